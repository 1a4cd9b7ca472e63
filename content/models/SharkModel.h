#pragma once
#include <functional>
// The looks of the player's sharks: four species built from procedural
// meshes, and the rig that moves their tail, jaw and body from the root's
// Animator ("Vertical" 0..1 swim effort, triggers "Jump" and "TakeHit").
//
// A model faces +Z (Y up, +X right) with its origin at its centre. Under the
// root it adds "SharkModel" (the swaying body with its "RearPivot",
// "TailPivot" and "JawPivot" joints) and two inactive effects the controller
// shows and hides: "BloodEffect" (a red cloud) and "WaterEffect" (a foam ring
// at the water line).
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class ParticleEffect;
class Animator;
class GameObject;
}  // namespace engine

namespace apex {

struct SharkLook {
    int kind = 1;  // 1 reef shark, 2 great white, 3 tiger shark, 4 hammerhead
    std::string species;
    glm::vec3 bodyColor{0.45f, 0.52f, 0.6f};
    glm::vec3 bellyColor{0.92f, 0.92f, 0.9f};
    glm::vec3 finColor{0.42f, 0.49f, 0.57f};
    glm::vec3 finTipColor{0.08f, 0.08f, 0.1f};
    float finTips = 0;  // 0 plain fins .. 1 black tips
    glm::vec3 stripeColor{0.2f, 0.2f, 0.15f};
    int stripes = 0;  // dark bars across the back
    glm::vec3 flankColor{0.9f, 0.95f, 0.98f};
    float flankBand = 0;  // 0 none .. 1 a pale streak along each flank, rising towards the tail
    glm::vec3 eyeColor{0.03f, 0.03f, 0.04f};
    float length = 3;            // snout to tail tip, metres
    float girth = 0.09f;         // widest half-width over length
    float snoutBluntness = 0.4f; // 0 pointed .. 1 blunt
    float dorsalHeight = 0.13f;  // over length
    float tailSpan = 0.3f;       // caudal fin height over length
    float lowerLobe = 0.55f;     // lower caudal lobe over the upper one
    float shadeEdge = 0.12f;     // softness of the line between back and belly
    bool hammerHead = false;
};

// The looks of the player's sharks 1..4; another number logs an error and gives shark 1.
SharkLook sharkLook(int n);

// Builds the model under root and adds a SharkRig to root; returns "SharkModel".
engine::GameObject& buildSharkModel(engine::Engine& engine, engine::GameObject& root, const SharkLook& look);

// Moves a shark model every frame from its root's Animator: the tail beats
// faster and wider with "Vertical", the body undulates against it,
// "TakeHit" snaps the jaw open and shut, "Jump" arches the body.
class SharkRig : public engine::Component {
public:
    float idleBeat = 0.7f, swimBeat = 2.3f;        // tail beats per second
    float idleSwing = 9.f, swimSwing = 30.f;       // tail swing, degrees each way
    float biteDuration = 0.3f, biteAngle = 38.f;   // jaw open, degrees
    float jumpDuration = 1.f, jumpArch = 24.f;     // degrees at the top of the arch

    float tailAngle() const { return tailAngle_; }  // TailPivot's heading
    float jawAngle() const { return jawAngle_; }    // JawPivot's pitch
    float arch() const { return arch_; }            // 0..1 through a jump
    bool biting() const { return biteTime_ < biteDuration; }
    bool jumping() const { return jumpTime_ < jumpDuration; }

    engine::GameObject* model() const { return model_.get(); }
    engine::GameObject* bloodEffect() const { return blood_.get(); }
    engine::GameObject* waterEffect() const { return water_.get(); }

    const char* stateName() const override { return "SharkRig"; }
    void writeState(engine::StateWriter& w) const override;
    void onCreate() override;
    void onFrame() override;
    void onBeforeDraw() override;

    float modelLength = 3;  // metres; within this of the sea the foam keeps to the water line

private:
    void findParts();
    void animateEffects(float dt);
    void splash(float size);

    engine::ObjectRef model_, rear_, tail_, jaw_, pectoralL_, pectoralR_, blood_, water_;
    engine::Ref<engine::Animator> animator_;
    float phase_ = 0, beat_ = 0, swing_ = 0, effort_ = 0;
    float tailAngle_ = 0, jawAngle_ = 0, arch_ = 0;
    float biteTime_ = 1e9f, jumpTime_ = 1e9f;
    float bloodTime_ = 0, waterTime_ = 0;
    bool bloodShown_ = false, waterShown_ = false;
    bool airborne_ = false;
    engine::ObjectRef splash_;
};

// Each time the effect on its object starts, moves the object to the water
// line under `target` (the player's shark): the level's splashes happen where
// the shark is, not where the effect was made. Looks: white water or blood.
class PlayAtTarget : public engine::Component {
public:
    std::function<engine::GameObject*()> target;
    void onFrame() override;
    static void styleSplash(engine::ParticleEffect& fx, bool blood);

private:
    int seen_ = 0;
};

}  // namespace apex
