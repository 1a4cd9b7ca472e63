/*
 * Steps particle effects through whole frames and checks when they start, end, loop and carry out
 * their stop action. Time builds up from the engine's scaled clock, so the frame step and each
 * effect's duration decide the frame in which it ends.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/media/ParticleEffect.h"

using namespace engine;

namespace {
// Durations are read against this step: 0.45 ends in the fifth frame, 0.15 in the second, 0.05 in
// the first.
const float kFrame = 0.1f;
}

TEST(ParticleEffectPlayback, NonLoopingStopsAfterItsDurationOnTheScaledClock) {
    Engine e;
    auto& o = e.createObject("Splash");
    ParticleEffect* p = nullptr;
    {
        // Awake waits for the scope to close, so fields set inside it are in place when
        // playOnAwake is read.
        Engine::BuildScope scope(e);
        p = &o.addComponent<ParticleEffect>();
        p->duration = 0.45f;  // between frames, clear of rounding
    }
    EXPECT_TRUE(p->isPlaying());  // playOnAwake
    for (int i = 0; i < 4; ++i) e.runFrame(kFrame);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->time(), 0.4f, 1e-5f);
    e.time().setTimeScale(0);  // a pause holds it
    for (int i = 0; i < 10; ++i) e.runFrame(kFrame);
    EXPECT_TRUE(p->isPlaying());
    e.time().setTimeScale(1);
    e.runFrame(kFrame);
    EXPECT_FALSE(p->isPlaying());

    p->play();
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->time(), 0.f);
    // The start on awake was the first play, this one the second.
    EXPECT_EQ(p->playCount(), 2);
    p->stop();
    EXPECT_FALSE(p->isPlaying());
}

TEST(ParticleEffectPlayback, LoopsChildrenActivationAndStopActions) {
    Engine e;
    auto& parent = e.createObject("Blood");
    auto& child = e.createObject("Drops", &parent);
    ParticleEffect *pp, *cp;
    {
        Engine::BuildScope scope(e);
        pp = &parent.addComponent<ParticleEffect>();
        pp->playOnAwake = false;
        pp->loop = true;
        pp->duration = 0.2f;
        cp = &child.addComponent<ParticleEffect>();
        cp->playOnAwake = false;
        cp->duration = 0.15f;
        cp->stopAction = ParticleStopAction::Destroy;
    }
    EXPECT_FALSE(pp->isPlaying());
    pp->play();  // children too
    EXPECT_TRUE(cp->isPlaying());
    for (int i = 0; i < 5; ++i) e.runFrame(kFrame);
    EXPECT_TRUE(pp->isPlaying());  // looping goes on
    // Five frames add up to 0.5, more than two loops of 0.2, so time() must start over with each
    // loop.
    EXPECT_LT(pp->time(), 0.2f);
    EXPECT_EQ(e.find("Drops"), nullptr);  // stopped and removed itself

    parent.setActive(false);
    EXPECT_FALSE(pp->isPlaying());

    auto& puff = e.createObject("Puff");
    auto& fx = puff.addComponent<ParticleEffect>();
    fx.duration = 0.05f;
    fx.stopAction = ParticleStopAction::Disable;
    e.runFrame(kFrame);
    // The stop action switches off the whole object, not just the component.
    EXPECT_FALSE(puff.activeSelf());
    puff.setActive(true);  // enabling again plays again
    EXPECT_TRUE(fx.isPlaying());
}
