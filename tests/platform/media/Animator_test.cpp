/*
 * Checks an Animator's named parameters on a single object. A name holds one value of one kind;
 * asking for it as another kind reads as zero or false. Triggers are followed through being set,
 * consumed and reset, also across frames.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/media/Animator.h"

using namespace engine;

TEST(AnimatorParameters, TypedValuesAndUnknownNamesReadAsZero) {
    Engine e;
    auto& a = e.createObject("Human").addComponent<Animator>();
    EXPECT_EQ(a.getInteger("AnimCount"), 0);
    EXPECT_EQ(a.getFloat("Speed"), 0.f);
    EXPECT_FALSE(a.getBool("Dead"));
    EXPECT_FALSE(a.getTrigger("TakeHit"));
    EXPECT_FALSE(a.consumeTrigger("TakeHit"));
    EXPECT_EQ(a.parameterCount(), 0u);  // reading makes nothing

    a.setInteger("AnimCount", 3);
    a.setFloat("Speed", 1.5f);
    a.setBool("Dead", true);
    EXPECT_EQ(a.getInteger("AnimCount"), 3);
    EXPECT_EQ(a.getFloat("Speed"), 1.5f);
    EXPECT_TRUE(a.getBool("Dead"));
    // Read as another kind: nothing there.
    EXPECT_EQ(a.getFloat("AnimCount"), 0.f);
    EXPECT_FALSE(a.getTrigger("Dead"));
    // The last setter decides the kind.
    a.setFloat("AnimCount", 2.5f);
    EXPECT_EQ(a.getInteger("AnimCount"), 0);
    EXPECT_EQ(a.getFloat("AnimCount"), 2.5f);
    // AnimCount, Speed and Dead make three: changing the kind of AnimCount replaced its entry, and
    // the reads that found nothing added none.
    EXPECT_EQ(a.parameterCount(), 3u);
}

TEST(AnimatorParameters, TriggerStaysSetUntilConsumedOrReset) {
    Engine e;
    auto& a = e.createObject("Shark").addComponent<Animator>();
    a.setTrigger("TakeHit");
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);  // nobody consumed it
    EXPECT_TRUE(a.getTrigger("TakeHit"));
    EXPECT_TRUE(a.consumeTrigger("TakeHit"));
    EXPECT_FALSE(a.getTrigger("TakeHit"));
    // Consuming clears the trigger as it reports it, so one set gives one reaction.
    EXPECT_FALSE(a.consumeTrigger("TakeHit"));
    a.setTrigger("TakeHit");
    a.resetTrigger("TakeHit");
    EXPECT_FALSE(a.consumeTrigger("TakeHit"));
    a.setBool("Flag", true);
    a.resetTrigger("Flag");  // not a trigger: left alone
    EXPECT_TRUE(a.getBool("Flag"));
    EXPECT_FALSE(a.consumeTrigger("Flag"));

    a.play("Swim");
    // The state name is reported straight after play(), with no frame run in between.
    EXPECT_EQ(a.currentState(), "Swim");
}
