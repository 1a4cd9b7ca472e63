// The player's shark in the real gameplay scenes: its start, jumping,
// propulsion and drag, the height arrows, what its bite does to what it
// touches, and the damage it takes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/media/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweener.h"
#include "tests/game/shark/PlayedLevel.h"

using apex::e_GamePlay;
using apex::e_Gamestate;
using apex::e_HumanState;
using shark_test::kStep;

namespace {

// Adds stick and body shorthands to the played level. Each test drives the shark through the same
// entry points as the game (stick, HUD flags, keys, touchObject, ApplyDamage), then steps time and
// reads the outcome from the body, the level's tallies or the log.
class SharkControls : public shark_test::PlayedLevel {
public:
    // Holds the stick at (x, y) and lets one physics step read it.
    void hold(float x, float y) {
        stick().pressAt(x, y);
        step();
    }
    // Steps once as hold does, so on return the drag already answers to the centred stick. Tests
    // that set a velocity do so after this call, which keeps earlier stick input from being mixed
    // into it.
    void release() {
        stick().releaseStick();
        step();
    }
    glm::vec3 position() { return shark().transform().position(); }
    // Leaves out the vertical part, so bobbing or falling at the surface does not count as speed:
    // a velocity of (3, -2, 4) gives 5.
    float horizontalSpeed() {
        glm::vec3 v = body().velocity();
        return std::hypot(v.x, v.z);
    }
    // A bare object with a solid volume, well away from the shark.
    engine::GameObject& prop(const char* name, const char* tag, glm::vec3 at = {40, 2, -80}) {
        // The engine owns the object; the caller gets only a reference, which dangles once the
        // object is destroyed. A test that outlives the object must hold an ObjectRef instead.
        auto& o = e().createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<engine::BoxCollider>(glm::vec3(0.f), glm::vec3(1.f));
        return o;
    }
};

}  // namespace

TEST_F(SharkControls, FirstFrameSetsGravityByPlayTypeAndFillsHealth) {
    struct Case {
        e_GamePlay play;
        bool gravity;
        const char* line;
    } cases[] = {
        {e_GamePlay::Surface, true, "<color=magenta>----This is Surface GamePlay</color>"},
        {e_GamePlay::UnderWater, false, "<color=magenta>----This is UnderWater GamePlay</color>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        load(c.play, c.play == e_GamePlay::Surface ? 1 : 2);
        // Spoiled between loading and the first frame, so a full bar afterwards can only mean that
        // the first frame refilled it.
        shark().mf_CurrentHeath = 5;
        // Cleared here so that the count of 1 below covers the first frame alone and not what
        // loading wrote.
        log.clear();
        firstFrame();
        EXPECT_EQ(body().useGravity(), c.gravity);
        EXPECT_EQ(log.count(c.line), 1);
        EXPECT_FLOAT_EQ(shark().mf_CurrentHeath, shark().mf_HealthVal);
        EXPECT_TRUE(shark().Sound_Swim->isPlaying());
        EXPECT_TRUE(shark().canJump);
    }
}

TEST_F(SharkControls, JumpNeedsTheStickPushedForwardBeyondHalf) {
    struct Case {
        float stickY;
        bool jumps;
    } cases[] = {{0, false}, {0.4f, false}, {1, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.stickY);
        // A fresh scene for each case: an accepted jump leaves canJump false for two seconds,
        // which would make the next case look like a refusal or a jump it did not earn.
        play(e_GamePlay::Surface);
        seconds(1);  // resting on the water
        hold(0, c.stickY);
        shark().Jump();  // the HUD's jump button
        step();
        EXPECT_EQ(shark().canJump, !c.jumps);
        // A force of 850 on a mass of 2.5 is an acceleration of 340, so a step of 0.02 s gives
        // about 6.8 before gravity and drag. The bounds of 5 and 0.5 keep a kick clearly apart
        // from bobbing on the water.
        if (c.jumps)
            EXPECT_GT(body().velocity().y, 5.f);  // 850 for one step on a body of 2.5
        else
            EXPECT_LT(body().velocity().y, 0.5f);
    }
}

TEST_F(SharkControls, AfterAJumpTheNextWaitsTwoSeconds) {
    play(e_GamePlay::Surface);
    seconds(1);
    hold(0, 1);
    shark().Jump();
    EXPECT_FALSE(shark().canJump);
    seconds(1);
    // Still waiting: a second press gives no second kick.
    const float vy = body().velocity().y;
    // Without a push, gravity and drag can only lower an upward speed, so a smaller value after
    // the step shows that the press was ignored.
    shark().Jump();
    step();
    EXPECT_LT(body().velocity().y, vy);
    // The 1 s above, one step of 0.02 s and this 0.88 s make 1.9 s. The 0.2 s further down takes
    // it to 2.1 s, so the two checks bracket the two-second wait.
    seconds(0.88);  // 1.9 s after the jump
    EXPECT_FALSE(shark().canJump);
    EXPECT_FALSE(shark().Sound_Jump->isPlaying());
    seconds(0.2);
    EXPECT_TRUE(shark().canJump);
    // The sound is silent at 1.9 s and playing at 2.1 s, so it goes with the end of the wait and
    // not with the press.
    EXPECT_TRUE(shark().Sound_Jump->isPlaying());
}

TEST_F(SharkControls, SpaceKeyJumpsOnlyAtTheSurface) {
    struct Case {
        e_GamePlay play;
        bool jumps;
    } cases[] = {{e_GamePlay::Surface, true}, {e_GamePlay::UnderWater, false}};
    for (auto c : cases) {
        SCOPED_TRACE(static_cast<int>(c.play));
        play(c.play);
        seconds(1);
        hold(0, 1);
        e().input().tapKey(engine::Key::Space);
        step(2);  // the key is seen in the first frame, the push lands in the next step
        // Underwater canJump must stay true. Gravity is off there, so a vertical speed within 0.05
        // of zero shows that the key gave no push.
        EXPECT_EQ(shark().canJump, !c.jumps);
        if (c.jumps)
            EXPECT_GT(body().velocity().y, 5.f);
        else
            EXPECT_NEAR(body().velocity().y, 0, 0.05f);
    }
}

TEST_F(SharkControls, DragFollowsTheStick) {
    play(e_GamePlay::UnderWater);
    struct Case {
        float x, y, drag;
    } cases[] = {
        {0, 1, 0.1f},         // hard and straight: glides
        {0.5f, 0.9f, 1},      // hard but turning
        {0.5f, 0.5f, 1},      // gentle and turning
        {0.1f, 0.5f, 0.3f},   // gentle and straight
        {0, -1, 0.1f},        // hard astern
        {0, 0, 1.9f},         // released: from 1 toward 10 by a tenth
    };
    // All cases run in one scene, one after another. The last expects 1 + 0.1 * (10 - 1) = 1.9
    // although the case before it left the drag at 0.1, so the released value is worked out from 1
    // and not from the previous drag.
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        hold(c.x, c.y);
        // Above the limit the drag follows another rule, rising by 1 each step, and the table
        // would no longer apply.
        ASSERT_LE(body().speed(), shark().mf_Magnitudelimit);
        EXPECT_NEAR(body().drag(), c.drag, 1e-4f);
    }
}

TEST_F(SharkControls, ReleasedStickSlowsItToAStop) {
    for (e_GamePlay p : {e_GamePlay::Surface, e_GamePlay::UnderWater}) {
        SCOPED_TRACE(static_cast<int>(p));
        play(p);
        seconds(1);
        release();
        // Flattened before normalizing, so the push is exactly 3 units a second along the water
        // even if the shark's nose is pitched.
        glm::vec3 ahead = shark().transform().forward();
        ahead.y = 0;
        body().setVelocity(glm::normalize(ahead) * 3.f);
        float last = horizontalSpeed();
        for (int i = 0; i < 150; ++i) {
            step();
            // Checked at each step, not just at the end, so a shark that speeds up for a moment
            // and slows again still fails. The small margin absorbs rounding once the speed is
            // close to zero.
            EXPECT_LE(horizontalSpeed(), last + 1e-5f);
            last = horizontalSpeed();
        }
        // Still 1.9 after 150 released steps, so the drag does not creep on toward 10. At that
        // drag each 0.02 s step divides the speed by 1.038, which takes 3 down to about 0.011,
        // under the bound below.
        EXPECT_NEAR(body().drag(), 1.9f, 1e-4f);
        EXPECT_LT(last, 0.02f);
    }
}

TEST_F(SharkControls, AboveTheSpeedLimitOnlyDragActsAndItClimbsEveryStep) {
    play(e_GamePlay::UnderWater);
    hold(0, 1);  // full ahead: it would push if it could
    // Set after hold, whose step has already brought the drag to 0.1. The first limited step
    // therefore raises it to 1.1 and the next to 2.1.
    body().setVelocity(shark().transform().forward() * 6.f);
    int limited = 0;
    while (body().speed() > shark().mf_Magnitudelimit) {
        // Both values are taken before the step, but the decay below uses the drag read after it,
        // because the raised drag already acts in the same step. From 6, drag 1.1 gives 6 / 1.022
        // = 5.87, then drag 2.1 gives 5.87 / 1.042 = 5.63.
        const glm::vec3 before = body().velocity();
        const float drag = body().drag();
        step();
        ++limited;
        EXPECT_NEAR(body().drag(), drag + 1, 1e-4f) << "step " << limited;
        // Nothing but drag: no gravity underwater, and no push.
        const glm::vec3 decayed = before / (1 + body().drag() * kStep);
        EXPECT_LT(glm::distance(body().velocity(), decayed), 1e-3f) << "step " << limited;
        // Ends the test if the shark does not slow down; without it the loop could run forever.
        ASSERT_LT(limited, 20);
    }
    EXPECT_GE(limited, 5);
    // Back under the limit the stick pushes again and the shark glides.
    const float speed = body().speed();
    // One step is enough for the drag to fall straight back to 0.1, however high it had climbed;
    // it is not wound down by 1 a step.
    step();
    EXPECT_GT(body().speed(), speed);
    EXPECT_NEAR(body().drag(), 0.1f, 1e-4f);
}

TEST_F(SharkControls, HeightArrowsMoveAndPitchTheShark) {
    struct Case {
        bool up;
        float perStep;
        float pitch;
    } cases[] = {{true, 0.095f, -15}, {false, -0.095f, 15}};
    for (auto c : cases) {
        SCOPED_TRACE(c.up ? "up" : "down");
        play(e_GamePlay::UnderWater);
        release();
        // With no velocity and no gravity, the arrow is the only thing that can change the height.
        body().setVelocity(glm::vec3(0.f));
        (c.up ? hud().MoveUp : hud().MoveDown) = true;
        const float y0 = position().y;
        // Height moves by a fixed amount while pitch closes a fifth of the remaining gap: going
        // up, the nose is at -3 after one step, -5.4 after two and about -13.4 after ten, by which
        // time the shark has risen 0.95.
        for (int i = 1; i <= 10; ++i) {
            step();
            EXPECT_NEAR(position().y, y0 + i * c.perStep, 1e-3f) << "step " << i;
            // Eased by a fifth each step.
            EXPECT_NEAR(shark().Desiredeulerangle.x, c.pitch * (1 - std::pow(0.8f, static_cast<float>(i))), 1e-3f);
        }
        (c.up ? hud().MoveUp : hud().MoveDown) = false;
        // Thirty steps shrink the 13.4 degrees left over by 0.8 each, to about 0.02. The height
        // must hold meanwhile, so a nose that is still tilted does not move the shark by itself.
        step(30);
        EXPECT_NEAR(position().y, y0 + 10 * c.perStep, 1e-3f);
        EXPECT_NEAR(shark().Desiredeulerangle.x, 0, 0.05f);  // levels out again
    }
}

TEST_F(SharkControls, ClimbingStopsAtHeightTwentyButTheNoseStillRises) {
    play(e_GamePlay::UnderWater);
    release();
    glm::vec3 p = position();
    // Chosen so that two climbs of 0.095 cross the ceiling: 19.9 to 19.995, still below 20, then
    // to 20.09. The limit is tested before the move, so the shark may end up to one step's climb
    // above it.
    p.y = 19.9f;
    shark().transform().setPosition(p);
    body().setVelocity(glm::vec3(0.f));
    hud().MoveUp = true;
    step();
    EXPECT_NEAR(position().y, 19.995f, 1e-3f);
    step();  // one last climb from just below 20
    const float top = position().y;
    EXPECT_NEAR(top, 20.09f, 1e-3f);
    float pitch = shark().Desiredeulerangle.x;
    for (int i = 0; i < 30; ++i) {
        step();
        EXPECT_NEAR(position().y, top, 1e-4f);
        // Strictly lower each time, so the held arrow keeps pitching the nose after the climb has
        // stopped. After 32 steps in all the pitch is within about 0.012 of -15.
        EXPECT_LT(shark().Desiredeulerangle.x, pitch);
        pitch = shark().Desiredeulerangle.x;
    }
    EXPECT_NEAR(pitch, -15, 0.1f);
}

TEST_F(SharkControls, WhatWasTouchedOnceIsNotTouchedAgain) {
    // Points is the total for two touches, so a second one that scored would double it. The make
    // function runs after play, so the target belongs to the scene of its own case, and check
    // receives the fixture because the lambdas capture nothing.
    struct Case {
        const char* what;
        int points;
        std::function<engine::GameObject&(SharkControls&)> make;
        std::function<void(SharkControls&, engine::GameObject&)> check;
    } cases[] = {
        {"tube", 50,
         [](SharkControls& t) -> engine::GameObject& {
             auto& tube = t.prop("Tube_3", "Untagged");
             tube.addComponent<engine::RigidBody>().setUseGravity(false);
             tube.addComponent<engine::Animator>();
             return tube;
         },
         [](SharkControls& t, engine::GameObject& tube) {
             EXPECT_EQ(tube.name(), "Done");
             EXPECT_FALSE(tube.getComponent<engine::Animator>()->enabled());
             // Pushed off to the shark's right.
             EXPECT_GT(glm::dot(tube.getComponent<engine::RigidBody>()->velocity(), t.shark().transform().right()), 0.5f);
             // Taken while the tube still exists. It turns false when the tube is destroyed,
             // whereas the plain reference must not be used after the wait.
             engine::ObjectRef ref(&tube);
             t.seconds(1.5);
             EXPECT_FALSE(ref) << "a tube is removed 1.5 s after the bite";
         }},
        {"boat-tagged prop", 50, [](SharkControls& t) -> engine::GameObject& { return t.prop("Crate", "Boat"); },
         [](SharkControls&, engine::GameObject& crate) { EXPECT_EQ(crate.tag(), "Done"); }},
        {"person", 100, [](SharkControls& t) -> engine::GameObject& { return t.person().gameObject(); },
         [](SharkControls& t, engine::GameObject& man) {
             // One and not two: the second touch may raise neither the people tally nor the number
             // of targets done.
             EXPECT_EQ(t.level().mi_CurrentPeoples, 1);
             EXPECT_EQ(t.level()._iTargetDoneCount, 1);
             EXPECT_EQ(man.getComponent<apex::HumanBehaviorHandler>()->m_HumanState, e_HumanState::Dead);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        play(e_GamePlay::Surface);
        engine::GameObject& target = c.make(*this);
        const int score = gm().mi_DamageScore;
        shark().touchObject(target);
        // Lets whatever the first touch left for the next step finish, so the second touch meets
        // the target in its settled state.
        step();
        shark().touchObject(target);
        step();
        EXPECT_EQ(gm().mi_DamageScore - score, c.points);
        c.check(*this, target);
    }
}

TEST_F(SharkControls, ABittenPersonIsCarriedInTheJaws) {
    play(e_GamePlay::Surface);
    struct Case {
        e_HumanState state;
        float below;
    } cases[] = {{e_HumanState::SwimIdle, 2}, {e_HumanState::Idle, 3.25f}, {e_HumanState::Walk, 2}};
    // The loop takes a different person for each state, as one already in the jaws cannot be
    // bitten afresh; with fewer than three it would index past the end.
    ASSERT_GE(level().mlist_Humans.size(), 3u);
    const glm::quat carried = engine::Transform::fromEuler({0, -90, 0});
    for (std::size_t i = 0; i < 3; ++i) {
        const Case c = cases[i];
        SCOPED_TRACE(static_cast<int>(c.state));
        engine::GameObject& man = *level().mlist_Humans[i].get();
        // Set before the touch, because the state at the moment of the bite decides how far below
        // the shark the person hangs: 3.25 for Idle, 2 for the other two.
        man.getComponent<apex::HumanBehaviorHandler>()->SetBehaviorState(static_cast<int>(c.state));
        shark().touchObject(man);
        // Read before any step, so the shark has not moved since the person was placed.
        EXPECT_LT(glm::distance(man.transform().position(), position() - glm::vec3(0, c.below, 0)), 1e-4f);
        // A quaternion and its negative are the same rotation, so only the size of the dot product
        // counts.
        EXPECT_GT(std::abs(glm::dot(man.transform().rotation(), carried)), 0.9999f);
        EXPECT_EQ(man.parent(), &shark().gameObject());
        EXPECT_FALSE(man.getComponent<engine::Collider>()->enabled());
        EXPECT_TRUE(shark().mg_BloodEffect->activeSelf());
        step();
    }
    EXPECT_EQ(level()._iTargetDoneCount, 3);
    // Counted from the third bite, after one more step. The three bites follow one another
    // closely, so this also shows that repeated bites do not leave the effect switched on.
    seconds(0.5);
    EXPECT_FALSE(shark().mg_BloodEffect->activeSelf());
}

TEST_F(SharkControls, AFishIsAlwaysEatenButCountedOnlyWhileTheTallyLasts) {
    struct Case {
        int tally;
        int counted;
    } cases[] = {{0, 0}, {1, 1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.tally);
        play(e_GamePlay::Surface);
        level().mi_FishCount = c.tally;
        // Only the reference is kept, because the fish is gone after the next step and could not
        // be asked.
        engine::ObjectRef fish(&prop("Fish_1", "Fish"));
        const int score = gm().mi_DamageScore, done = level()._iTargetDoneCount;
        shark().touchObject(*fish.get());
        step();
        EXPECT_FALSE(fish) << "eaten either way";
        EXPECT_EQ(gm().mi_DamageScore - score, 20);
        // Both cases end at 0: a tally of 1 is used up, and a tally of 0 must not drop to -1. The
        // 20 points are given either way.
        EXPECT_EQ(level().mi_FishCount, 0);
        EXPECT_EQ(level().mi_CurrentFish, c.counted);
        EXPECT_EQ(level()._iTargetDoneCount - done, c.counted);
        EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);  // people are left
    }
}

TEST_F(SharkControls, TouchesCountOnlyDuringPlay) {
    play(e_GamePlay::Surface);
    apex::HumanBehaviorHandler& man = person();
    // One person serves all four states, so a touch wrongly accepted in one of them would also
    // fail the states that follow.
    for (e_Gamestate s : {e_Gamestate::Pause, e_Gamestate::LF, e_Gamestate::LC, e_Gamestate::Revive}) {
        SCOPED_TRACE(apex::gameStateName(s));
        gm().m_GameState = s;
        shark().touchObject(man.gameObject());
        EXPECT_EQ(gm().mi_DamageScore, 0);
        EXPECT_NE(man.m_HumanState, e_HumanState::Dead);
        EXPECT_TRUE(man.gameObject().getComponent<engine::Collider>()->enabled());
    }
}

TEST_F(SharkControls, EachHitCostsTheDamageValueWhateverItsArgument) {
    struct Case {
        float damage;
        std::vector<int> logged;
    } cases[] = {{20, {80, 60, 40, 20, 0}}, {30, {70, 40, 10, -20}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        play(e_GamePlay::Surface);
        ASSERT_FLOAT_EQ(shark().mf_CurrentHeath, 100);
        shark().mf_DamageVal = c.damage;
        // Raised beforehand, so finding it false later proves that the emptied bar cleared it.
        gm()._isTimeBasedLF = true;
        log.clear();
        for (std::size_t i = 0; i < c.logged.size(); ++i) {
            // Checked before each hit, so the offer can open only with the last one. The argument
            // of 999 would empty the bar at once if it were used as the damage.
            EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
            shark().ApplyDamage(999);
            EXPECT_EQ(log.count("---- Health:::: " + std::to_string(c.logged[i])), 1);
        }
        // With a damage of 30 the last line logged is -20, yet the stored health is 0: the value
        // is logged first and then held at zero.
        EXPECT_FLOAT_EQ(shark().mf_CurrentHeath, 0);
        EXPECT_FALSE(gm()._isTimeBasedLF);
        EXPECT_EQ(gm().m_GameState, e_Gamestate::Revive);
        // At 0 a further hit only asks for the offer again.
        shark().ApplyDamage(1);
        EXPECT_FLOAT_EQ(shark().mf_CurrentHeath, 0);
        // The bare prefix matches a health line of any value, so this total shows that the extra
        // hit at 0 logged none.
        EXPECT_EQ(log.count("---- Health:::: "), static_cast<int>(c.logged.size()));
    }
}

TEST_F(SharkControls, AtZeroHealthTheReviveOfferOpensOnlyFromPlay) {
    struct Case {
        e_Gamestate before, after;
    } cases[] = {{e_Gamestate::GamePlay, e_Gamestate::Revive},
                 {e_Gamestate::LC, e_Gamestate::LC},
                 {e_Gamestate::LF, e_Gamestate::LF},
                 {e_Gamestate::Pause, e_Gamestate::Pause}};
    for (auto c : cases) {
        SCOPED_TRACE(apex::gameStateName(c.before));
        play(e_GamePlay::Surface);
        gm().m_GameState = c.before;
        // The damage value is left at its default, so five hits empty a bar of 100 only while that
        // default is at least 20.
        for (int i = 0; i < 5; ++i) shark().ApplyDamage(0);
        EXPECT_FLOAT_EQ(shark().mf_CurrentHeath, 0) << "a shot costs health in any state";
        EXPECT_EQ(gm().m_GameState, c.after);
    }
}
