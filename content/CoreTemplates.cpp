/*
 * Registers by name the functions that build a level's objects; registering builds nothing yet.
 * The placeholder sharks come first, then people, targets and rivals are added by their own
 * functions.
 */
#include "content/CoreTemplates.h"

#include <string>

#include "content/CreatureTemplates.h"
#include "content/PlaceholderShark.h"
#include "content/RivalTemplates.h"
#include "content/TargetTemplates.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace apex {

void registerPlaceholderShark(engine::Engine& engine, int n, bool steerable) {
    const std::string name = "PlayerShark_" + std::to_string(n);
    // Name and flag are captured by value because the function can run after this call has
    // returned.
    engine.registerTemplate(name, [name, steerable](engine::Engine& e) {
        auto& o = e.createObject(name);
        o.setTag("Player");
        auto& body = o.addComponent<engine::RigidBody>();
        // Kinematic and weightless, so physics neither pushes it nor drops it.
        body.setKinematic(true);
        body.setUseGravity(false);
        o.addComponent<engine::SphereCollider>(glm::vec3(0.f), 1.f);
        o.addComponent<PlaceholderShark>().steerable = steerable;
        return &o;
    });
}

void registerCoreTemplates(engine::Engine& engine) {
    for (int n = 1; n <= kPlaceholderSharks; ++n) registerPlaceholderShark(engine, n, true);
    registerPeopleTemplates(engine);
    registerTargetTemplates(engine);
    registerRivalTemplates(engine);
}

}  // namespace apex
