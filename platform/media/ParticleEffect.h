#pragma once
// A particle effect as state: whether it plays, for how long, and hints the
// drawing layer uses to draw its particles. Time runs on the scaled clock,
// so a pause holds it. A non-looping effect stops by itself once duration
// seconds have passed since play(); stopAction then says what happens to
// its object.
//
// Enabling the object plays the effect when playOnAwake is set; disabling it
// stops the effect.
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace engine {

enum class ParticleStopAction { None, Disable, Destroy };

class ParticleEffect : public Component {
public:
    float duration = 1.f;  // seconds
    bool loop = false;
    bool playOnAwake = true;
    ParticleStopAction stopAction = ParticleStopAction::None;

    // Drawing hints.
    glm::vec4 startColor{1.f, 1.f, 1.f, 1.f};
    float startSize = 0.5f;      // world units
    float startSpeed = 2.f;      // world units per second
    float startLifetime = 1.f;   // seconds each particle lives
    int maxParticles = 50;
    float emissionRate = 20.f;   // particles per second while playing
    glm::vec3 gravity{0.f};      // world units per second squared
    std::string texture;         // a picture name; empty: soft dots
    float endSize = 0.6f;        // size at the end of a particle's life, as a share of startSize
    float upBias = 1.2f;         // how much the throw leans along the object's up (0: every way alike)
    float drag = 0.f;            // per second: how fast the throw dies away (gravity is not slowed)
    float speedSpread = 0.f;     // 0..1: particles thrown up to this share slower than startSpeed
    float fadeIn = 0.f;          // share of its life a particle takes to appear
    float fadeFrom = 0.f;        // share of its life after which it fades out
    bool hardEdged = false;      // tumbling chips instead of soft dots (debris)

    // play() starts again from time 0; withChildren also plays (stops) the
    // effects on the descendants.
    void play(bool withChildren = true);
    void stop(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }  // seconds since play()
    // How many times play() started the effect; the drawing layer restarts
    // its particles when this changes.
    int playCount() const { return plays_; }

    // Advances the effect; onFrame calls it with the frame's scaled delta.
    void advance(float dt);

    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    void finish();
    bool playing_ = false;
    float time_ = 0.f;
    int plays_ = 0;
};

}  // namespace engine
