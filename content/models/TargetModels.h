#pragma once
// The looks of what the shark hunts and what hurts it: hunters with rifles,
// scuba divers, two boats, fish, sea mines, stars, bullets and the caustics
// over the sea bed. Models are built under a root the template made; the
// named children below are what the templates hand to the behaviours.
//
//   hunter  "Muzzle" at the rifle's end, with "MuzzleFlash" (particles)
//   diver   "Bubbles" (particles, always on)
//   boat    "Wake" (spray and foam, hidden when sunk), "SinkSplash" (particles)
//   boat    "Blast" (a BlastFx cued by "SinkSplash")
//   mine    "MineBody" (the touchable ball), "Blast" (hidden until it blows)
//   star    "Spin" (turned by a RotateObject), "Sparkle" (particles)
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "content/models/PersonModel.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Engine;
class GameObject;
class ParticleEffect;
}  // namespace engine

namespace apex {

// People with states of their own: a hunter's AnimCount is 0 Idle, 1 Shoot,
// 2 Die; a diver's 0 Swim, 1 Die. Their rig poses the person's joints.
PersonPose hunterPose(int state, float cycleTime, float height);
PersonPose diverPose(int state, float cycleTime, float height);

// Drawn as large as the people on the beach.
inline constexpr float kHunterHeight = 1.8f * kPersonShowScale;
inline constexpr float kDiverHeight = 1.75f * kPersonShowScale;

void buildHunterModel(engine::Engine& engine, engine::GameObject& root, int variant);
void buildDiverModel(engine::Engine& engine, engine::GameObject& root, int variant);
// kind 1: a white speedboat with an outboard; 2: a blue fishing boat with a cabin.
void buildBoatModel(engine::Engine& engine, engine::GameObject& root, int kind);
// One fish of a school, nose along +Z; variant picks its colours.
engine::GameObject& buildFishModel(engine::Engine& engine, engine::GameObject& parent, glm::vec3 at, int variant);
// A spiked ball; moored mines also have a chain down to an anchor block.
void buildMineModel(engine::Engine& engine, engine::GameObject& root, bool moored);
void buildStarModel(engine::Engine& engine, engine::GameObject& root);
void buildBulletModel(engine::Engine& engine, engine::GameObject& root);
// A gold burst where a star was taken.
void buildStarSparkle(engine::Engine& engine, engine::GameObject& root);
// A sheet of moving light just above the sea bed, scrolled by ScrollUV_Caustics.
engine::GameObject& buildCaustics(engine::Engine& engine, glm::vec3 centre, glm::vec2 size);

// The tracer of a bullet: a glowing streak from where it was fired to where
// it is, fading out once the bullet has reached the shark.
class BulletTrail : public engine::Component {
public:
    float fadeTime = 0.25f;
    void onFirstFrame() override;
    void onFrame() override;

private:
    glm::vec3 from_{0.f};
    float sinceArrival_ = -1;
};

// A ball of light that swells and fades out over life seconds once shown.
class FlashBall : public engine::Component {
public:
    float life = 0.4f, start = 1.5f, end = 7.f;
    void onEnable() override;
    void onFrame() override;

private:
    float age_ = 0;
};

// A blast of fire, smoke and debris, with a splash at the sea's surface or
// bubbles below it. It goes off when its object is shown or, given a cue,
// when the cue effect plays; then it leaves its parent where it stands (so
// the smoke stays while a mine is removed or a boat sinks) and is gone after
// life seconds. Looks only: nothing the game reads changes.
class BlastFx : public engine::Component {
public:
    engine::Ref<engine::ParticleEffect> cue;
    float life = 3.f;
    void onEnable() override;
    void onFrame() override;
    bool fired() const { return fired_; }

private:
    void fire();
    bool fired_ = false;
    int cuePlays_ = 0;
};
// Builds a blast under parent; scale 1 is a mine's. Hull bits fly from a boat.
engine::GameObject& buildBlast(engine::Engine& engine, engine::GameObject& parent, const char* name, float scale,
                               bool hullBits);

// Wags the tails of a school's fish, each a little out of step.
class FishSwim : public engine::Component {
public:
    void onFrame() override;

private:
    float clock_ = 0;
};

}  // namespace apex
