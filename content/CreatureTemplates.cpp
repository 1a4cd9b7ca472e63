#include "content/CreatureTemplates.h"

#include <cmath>
#include <string>

#include "content/CoreTemplates.h"
#include "content/models/ModelKit.h"
#include "content/models/PersonModel.h"
#include "content/models/SharkModel.h"
#include "game/shark/SharkControlls_New.h"
#include "game/targets/HumanBehaviorHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/MapMarker.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace apex {

void PersonStroll::onFrame() {
    auto* animator = gameObject().getComponent<engine::Animator>();
    auto* agent = gameObject().getComponent<engine::NavAgent>();
    if (!animator || !agent || !agent->isActiveAndEnabled()) return;
    const int state = animator->getInteger("AnimCount");
    if (state == static_cast<int>(e_HumanState::Dead)) return;
    const bool inWater = state == static_cast<int>(e_HumanState::SwimIdle) || state == static_cast<int>(e_HumanState::Swim);
    agent->areaMask = inWater ? kWaterAreas : kSandAreas;
    if (state != static_cast<int>(e_HumanState::Walk) || !agent->isOnNavMesh()) return;
    if (agent->pathPending() || (agent->hasPath() && agent->remainingDistance() > 0.8f)) return;
    // Legs of 9 to 15 m along the shore, alternating; staggered by where the
    // walker started (not by object numbers, which any new object shifts).
    if (leg_ <= 0) {
        const glm::vec3 p = transform().position();
        leg_ = 9.f + static_cast<float>(static_cast<int>(std::fabs(p.x * 7.f + p.z * 3.f)) % 7);
    }
    const float leg = leg_;
    agent->setDestination(transform().position() + glm::vec3(leftward_ ? -leg : leg, 0, 0));
    leftward_ = !leftward_;
}

SharkStats sharkStats(int n) {
    // speed (push per unit of stick), health, damage per hit, camera distance and height, body mass.
    // Close behind and a little above, so the shark fills the lower middle of
    // the screen; the push is strong enough to reach the speed limit (4) in
    // about half a second, so a turn and a dash feel quick. Bigger sharks sit
    // further away so each fills about the same share of the view.
    switch (n) {
        case 2: return {7.5f, 160, 15, 6.8f, 2.6f, 3.5f};  // great white: big and tough
        case 3: return {8.0f, 130, 14, 6.2f, 2.4f, 3.0f};  // tiger: quick
        case 4: return {8.5f, 200, 10, 6.4f, 2.4f, 3.2f};  // hammerhead: fastest, toughest
        default: return {8.0f, 100, 20, 5.0f, 2.0f, 2.5f};  // reef shark: the first one
    }
}

namespace {

engine::GameObject* makeShark(engine::Engine& e, int n) {
    const SharkLook look = sharkLook(n);
    const SharkStats stats = sharkStats(n);
    auto& o = e.createObject("PlayerShark_" + std::to_string(n));
    o.setTag("Player");
    auto& body = o.addComponent<engine::RigidBody>();
    body.setMass(stats.mass);
    body.friction = 0;  // it glides over the water's floor and up the sand
    body.setFreezeRotation(true);
    const float radius = look.length * look.girth * 1.4f;
    o.addComponent<engine::CapsuleCollider>(glm::vec3(0.f), radius, look.length * 0.85f, engine::CapsuleAxis::Z);
    o.addComponent<engine::Animator>();
    buildSharkModel(e, o, look);
    modelkit::castShadow(o, look.length * 0.2f, look.length * 0.5f, 0.5f, 12.f);

    auto& shark = o.addComponent<SharkControlls_New>();
    shark.mf_Speed = stats.speed;
    shark.mf_HealthVal = stats.health;
    shark.mf_CurrentHeath = stats.health;
    shark.mf_DamageVal = stats.damage;
    shark.mf_Distval = stats.distance;
    shark.mf_Heightval = stats.height;
    shark.mg_BloodEffect = o.child("BloodEffect");
    shark.WaterEffect = o.child("WaterEffect");
    auto& swim = e.createObject("Sound_Swim", &o).addComponent<engine::AudioSource>();
    swim.clip = "swim";
    swim.loop = true;
    swim.volume = 0.3f;
    shark.Sound_Swim = &swim;
    auto& jump = e.createObject("Sound_Jump", &o).addComponent<engine::AudioSource>();
    jump.clip = "splash";
    jump.volume = 0.8f;
    shark.Sound_Jump = &jump;
    return &o;
}

engine::GameObject* makePerson(engine::Engine& e, bool female, int n) {
    const PersonLook look = personLook(female, n);
    auto& o = e.createObject(std::string(female ? "Char_FeMale_" : "Char_Male_") + std::to_string(n));
    o.setTag("Character");
    // Moved by its agent; the sharks' bodies meet it as a solid.
    auto& body = o.addComponent<engine::RigidBody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    // One volume for both lives: a swimmer's origin is the water line with the
    // body below it, a walker's is the feet. This spans a swimmer's chest and
    // a walker's legs and hips, where a shark at the surface meets either.
    o.addComponent<engine::CapsuleCollider>(glm::vec3(0, 0.2f, 0), 0.45f, 2.2f, engine::CapsuleAxis::Y);
    o.addComponent<engine::Animator>();
    auto& agent = o.addComponent<engine::NavAgent>();
    agent.speed = 1.5f;
    agent.radius = 0.4f;
    agent.height = look.height;
    agent.acceleration = 6;
    agent.areaMask = -1;
    buildPersonModel(e, o, look);
    modelkit::castShadow(o, 0.35f * kPersonShowScale, 0.3f * kPersonShowScale, 0.4f, 4.f);
    o.addComponent<HumanBehaviorHandler>();
    o.addComponent<PersonStroll>();
    o.addComponent<engine::MapMarker>().icon = "Person";
    return &o;
}

}  // namespace

void registerCreatureTemplates(engine::Engine& engine) {
    for (int n = 1; n <= kSharkCount; ++n)
        engine.registerTemplate("PlayerShark_" + std::to_string(n), [n](engine::Engine& e) { return makeShark(e, n); });
    // The placeholders past the real sharks have no controller: not playable.
    for (int n = kSharkCount + 1; n <= kPlaceholderSharks; ++n) registerPlaceholderShark(engine, n, false);
    registerPeopleTemplates(engine);
}

void registerPeopleTemplates(engine::Engine& engine) {
    for (int n = 1; n <= 10; ++n)
        engine.registerTemplate("Char_Male_" + std::to_string(n), [n](engine::Engine& e) { return makePerson(e, false, n); });
    for (int n = 1; n <= 9; ++n)
        engine.registerTemplate("Char_FeMale_" + std::to_string(n), [n](engine::Engine& e) { return makePerson(e, true, n); });
}

}  // namespace apex
