#include "content/RivalTemplates.h"

#include "content/models/ModelKit.h"
#include "content/models/SharkModel.h"
#include "game/multiplayer/AISharkControlls.h"
#include "platform/core/Engine.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/TextLabel3D.h"

namespace apex {

SharkLook rivalLook() {
    SharkLook k = sharkLook(1);
    k.species = "Rival";
    k.bodyColor = {0.42f, 0.22f, 0.58f};
    k.finColor = {0.38f, 0.2f, 0.54f};
    k.finTipColor = {1.f, 0.48f, 0.1f};
    k.finTips = 1.f;
    k.stripeColor = {1.f, 0.48f, 0.1f};
    k.stripes = 3;
    k.length = 2.8f;
    return k;
}

void registerRivalTemplates(engine::Engine& engine) {
    engine.registerTemplate("AIShark_1", [](engine::Engine& e) {
        const SharkLook look = rivalLook();
        auto& o = e.createObject("AIShark_1");
        o.setTag("AIShark");
        // Carried by its agent. Two carried bodies never touch, so its volume is
        // a trigger: it meets the people and boats (carried too), fish and mines,
        // and pushes nobody, the player's shark included.
        auto& body = o.addComponent<engine::RigidBody>();
        body.setKinematic(true);
        body.setUseGravity(false);
        const float radius = look.length * look.girth * 1.4f;
        o.addComponent<engine::CapsuleCollider>(glm::vec3(0.f), radius, look.length * 0.85f, engine::CapsuleAxis::Z)
            .setTrigger(true);
        auto& animator = o.addComponent<engine::Animator>();
        buildSharkModel(e, o, look);
        modelkit::castShadow(o, look.length * 0.2f, look.length * 0.5f, 0.5f, 12.f);
        auto& agent = o.addComponent<engine::NavAgent>();
        agent.speed = 6;
        agent.acceleration = 10;
        agent.angularSpeed = 240;
        agent.radius = 0.6f;
        agent.height = 1;
        agent.areaMask = -1;
        auto& label = e.createObject("NameLabel", &o);
        label.transform().setLocalPosition({0, 1.8f, 0});
        auto& text = label.addComponent<engine::TextLabel3D>();
        text.characterSize = 0.6f;
        text.fontSize = 48;
        text.bold = true;
        text.color = {1.f, 0.78f, 0.3f, 1.f};
        auto& rival = o.addComponent<AISharkControlls>();
        rival._displayName = &text;
        rival.mg_BloodEffect = o.child("BloodEffect");
        rival.mf_HealthVal = 100;
        rival.mf_DamageVal = 20;
        // Swim effort for the tail: a rival is always on the move.
        animator.setFloat("Vertical", 1.f);
        return &o;
    });
}

}  // namespace apex
