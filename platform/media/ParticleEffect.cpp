/*
 * Runs a play clock: play() restarts it, onFrame() feeds it scaled time through advance(), and the
 * end of a non-looping effect leads to finish() and its stop action. Playing or stopping with
 * children reaches every effect further down that isn't removed.
 */
#include "platform/media/ParticleEffect.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

namespace {
// Goes depth first and leaves out o's own effects. A removed object is skipped with everything
// below it.
template <class F>
void eachBelow(GameObject& o, F fn) {
    for (GameObject* c : o.children()) {
        if (c->removed()) continue;
        for (auto& comp : c->components())
            if (auto* p = dynamic_cast<ParticleEffect*>(comp.get()); p && !p->removed()) fn(*p);
        eachBelow(*c, fn);
    }
}
}  // namespace

void ParticleEffect::play(bool withChildren) {
    playing_ = true;
    time_ = 0.f;
    ++plays_;
    // The walk already reaches all depths, so each effect is played without children; otherwise
    // deeper ones would restart several times and raise their play count each time.
    if (withChildren) eachBelow(gameObject(), [](ParticleEffect& p) { p.play(false); });
}

void ParticleEffect::stop(bool withChildren) {
    playing_ = false;
    if (withChildren) eachBelow(gameObject(), [](ParticleEffect& p) { p.stop(false); });
}

void ParticleEffect::advance(float dt) {
    if (!playing_ || !(dt > 0.f)) return;
    time_ += dt;
    if (loop) {
        // Keeps the overshoot so loops don't drift: with duration 1, 0.9 + 0.3 goes on from 0.2.
        if (duration > 0.f && time_ >= duration) time_ = std::fmod(time_, duration);
        return;
    }
    // A duration of zero ends on the first advance with a positive dt.
    if (!(time_ < duration)) finish();
}

void ParticleEffect::finish() {
    playing_ = false;
    switch (stopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Disable: gameObject().setActive(false); break;
        case ParticleStopAction::Destroy: engine().destroy(gameObject()); break;
    }
}

void ParticleEffect::onEnable() {
    // Effects on child objects follow their own playOnAwake, so they aren't started from here.
    if (playOnAwake) play(false);
}

void ParticleEffect::onDisable() { playing_ = false; }

void ParticleEffect::onFrame() { advance(engine().time().deltaTime()); }

}  // namespace engine
