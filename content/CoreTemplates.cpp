#include "content/CoreTemplates.h"

#include <string>

#include "content/PlaceholderShark.h"
#include "content/PlaceholderTarget.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace apex {
namespace {

void registerTarget(engine::Engine& engine, const std::string& name, const char* tag, TargetKind kind, float radius) {
    engine.registerTemplate(name, [name, tag, kind, radius](engine::Engine& e) {
        auto& o = e.createObject(name);
        o.setTag(tag);
        o.addComponent<engine::SphereCollider>(glm::vec3(0.f), radius).setTrigger(true);
        o.addComponent<PlaceholderTarget>().kind = kind;
        return &o;
    });
}

}  // namespace

void registerCoreTemplates(engine::Engine& engine) {
    for (int n = 1; n <= kPlaceholderSharks; ++n) {
        const std::string name = "PlayerShark_" + std::to_string(n);
        engine.registerTemplate(name, [name](engine::Engine& e) {
            auto& o = e.createObject(name);
            o.setTag("Player");
            auto& body = o.addComponent<engine::RigidBody>();
            body.setKinematic(true);
            body.setUseGravity(false);
            o.addComponent<engine::SphereCollider>(glm::vec3(0.f), 1.f);
            o.addComponent<PlaceholderShark>();
            return &o;
        });
    }
    for (int n = 1; n <= 10; ++n) registerTarget(engine, "Char_Male_" + std::to_string(n), "Character", TargetKind::People, 0.6f);
    for (int n = 1; n <= 9; ++n) registerTarget(engine, "Char_FeMale_" + std::to_string(n), "Character", TargetKind::People, 0.6f);
    registerTarget(engine, "Hunter", "Hunter", TargetKind::Hunters, 0.6f);
    registerTarget(engine, "ScubaDiver", "Scuba", TargetKind::Scuba, 0.8f);
    registerTarget(engine, "Boat_1", "Boat", TargetKind::Boats, 2.f);
    registerTarget(engine, "Boat_2", "Boat", TargetKind::Boats, 2.5f);
    registerTarget(engine, "Star", "Star", TargetKind::Stars, 0.8f);
}

}  // namespace apex
