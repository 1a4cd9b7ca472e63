/*
 * Moves a school by stepping its root object in a straight line to a way-point while the fish
 * under it turn toward the heading. Both movers share swimToward, which reports arrival, and each
 * onFrame uses that answer to choose what comes next. The base class empties _playerMovePoint on
 * arrival and draws again on a later frame, while FishBehavior1 swaps it for the other end of its
 * run. A school without way-points logs one error and stays where it is.
 */
#include "game/targets/FishBehavior.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/targets/TargetSupport.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"

namespace apex {
namespace {

// The rotation whose forward (+Z) points along dir.
glm::quat lookRotation(glm::vec3 dir) {
    dir = glm::normalize(dir);
    const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    // Pitch is negated because a positive turn about X tips +Z downward: a climb straight up gives
    // -90. The clamp keeps rounding in the normalized vector from pushing asin out of its range.
    const float pitch = glm::degrees(std::asin(glm::clamp(-dir.y, -1.f, 1.f)));
    return engine::Transform::fromEuler({pitch, yaw, 0});
}

}  // namespace

bool FishBehavior::swimToward(const engine::GameObject& point, float speed) {
    const float dt = engine().time().deltaTime();
    const glm::vec3 root = transform().position(), goal = point.transform().position();
    // A root already on its goal has no direction, and normalizing a zero vector would give NaN
    // rotations.
    if (glm::distance(root, goal) > 1e-6f) {
        const glm::quat facing = lookRotation(goal - root);
        // Only the fish turn; the root keeps its own rotation, so their places around it do not
        // swing. At 0.02 s a frame each covers a fifth of the remaining turn.
        for (engine::GameObject* fish : gameObject().children())
            if (fish->compareTag("Fish"))
                fish->transform().setRotation(glm::slerp(fish->transform().rotation(), facing, glm::clamp(dt * 10, 0.f, 1.f)));
    }
    const glm::vec3 gap = goal - root;
    const float left = glm::length(gap), reach = dt * speed;
    transform().setPosition(left <= reach ? goal : root + gap * (reach / left));
    return glm::distance(transform().position(), goal) <= 1e-5f;
}

void FishBehavior::onFrame() {
    if (!targets::inGamePlay()) return;
    if (!_playerMovePoint) {
        std::vector<engine::GameObject*> points;
        for (auto& p : mt_MovePoints)
            if (p) points.push_back(p.get());
        if (points.empty()) {
            if (!warned_) engine::log::error("---- Fish school " + gameObject().name() + " has no way-points: it stays put");
            warned_ = true;
            return;
        }
        // The point just reached stays in the draw. If it comes up again, the school arrives at
        // once and draws anew on its next frame.
        _playerMovePoint = points[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(points.size())))];
    }
    if (gameObject().children().empty()) return;
    if (swimToward(*_playerMovePoint.get(), 1)) _playerMovePoint = {};
}

void FishBehavior1::onFirstFrame() {
    // A way-point set beforehand is kept; otherwise the first run heads for the second point.
    if (!_playerMovePoint && mt_MovePoints.size() >= 2) _playerMovePoint = mt_MovePoints[1];
}

void FishBehavior1::onFrame() {
    engine::GameObject* point = _playerMovePoint.get();
    if (!point) {
        if (!warned_) engine::log::error("---- Fish school " + gameObject().name() + " needs two way-points: it stays put");
        warned_ = true;
        return;
    }
    if (gameObject().children().empty()) return;
    if (!swimToward(*point, speed)) return;
    // Only the first two way-points are ends of the run; anywhere else the school stays.
    if (mt_MovePoints.size() >= 2) {
        if (point == mt_MovePoints[1].get()) _playerMovePoint = mt_MovePoints[0];
        else if (point == mt_MovePoints[0].get()) _playerMovePoint = mt_MovePoints[1];
    }
}

void FishBehavior::writeState(engine::StateWriter& w) const {
    int fish = 0;
    for (engine::GameObject* c : gameObject().children()) fish += c->compareTag("Fish") ? 1 : 0;
    w.set("fish", fish);
    w.set("wayPoint", _playerMovePoint ? _playerMovePoint->name() : std::string());
    w.set("position", transform().position());
}

}  // namespace apex
