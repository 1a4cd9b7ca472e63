#pragma once
// Movers of a school of fish. The component sits on the school's root; the
// fish are its direct children, tagged "Fish", and each turns to face the
// way the school travels.
//   FishBehavior   heads for way-points drawn at random, 1 unit a second,
//                  and holds still whenever the level is not being played.
//   FishBehavior1  shuttles between the first two way-points at `speed`,
//                  whatever the game state.
#include <vector>

#include "platform/core/Engine.h"

namespace apex {

class FishBehavior : public engine::Component {
public:
    std::vector<engine::ObjectRef> mt_MovePoints;
    engine::ObjectRef _playerMovePoint;  // the way-point headed for; empty: choose one

    void onFrame() override;
    const char* stateName() const override { return "FishBehavior"; }
    void writeState(engine::StateWriter& w) const override;

protected:
    // Turns the fish and moves the root toward the way-point; true on arrival.
    bool swimToward(const engine::GameObject& point, float speed);
    bool warned_ = false;
};

class FishBehavior1 : public FishBehavior {
public:
    float speed = 1;

    void onFirstFrame() override;
    void onFrame() override;
    const char* stateName() const override { return "FishBehavior1"; }
};

}  // namespace apex
