/*
 * Connects a component to the program's Navigation, which does the path work. Enabling looks it up
 * and joins it, disabling leaves it, and the calls between pass through the kept pointer. While
 * that pointer is null, requests return false and velocity is zero.
 */
#include "platform/nav/NavAgent.h"

#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/nav/Navigation.h"

namespace engine {

void NavAgent::onEnable() {
    nav_ = Navigation::of(engine());
    if (!nav_) {
        log::error("NavAgent on \"" + gameObject().name() + "\": the program has no Navigation; it stays idle");
        return;
    }
    nav_->addAgent(*this);
}

void NavAgent::onDisable() {
    if (nav_) nav_->removeAgent(*this);
    // Cleared after leaving, so later calls take the idle answers instead of asking a navigation
    // that no longer lists this agent.
    nav_ = nullptr;
}

bool NavAgent::setDestination(const glm::vec3& point) { return nav_ && nav_->setDestination(*this, point); }

float NavAgent::remainingDistance() const {
    // Tested first, so an agent with nowhere to go reports 0 even without a navigation; infinity
    // means a destination whose distance can't be told.
    if (!hasDestination_) return 0.f;
    return nav_ ? nav_->remainingDistance(*this) : std::numeric_limits<float>::infinity();
}

bool NavAgent::hasPath() const { return nav_ && nav_->hasPath(*this); }
bool NavAgent::pathPending() const { return nav_ && nav_->pathPending(*this); }

void NavAgent::setStopped(bool stopped) {
    // Remembered here as well, so isStopped() answers correctly without a navigation.
    stopped_ = stopped;
    if (nav_) nav_->setStopped(*this, stopped);
}

glm::vec3 NavAgent::velocity() const { return nav_ ? nav_->velocity(*this) : glm::vec3(0.f); }
bool NavAgent::warp(const glm::vec3& point) { return nav_ && nav_->warp(*this, point); }
bool NavAgent::isOnNavMesh() const { return nav_ && nav_->isOnMesh(*this); }

void NavAgent::writeState(StateWriter& w) const {
    w.set("onNavMesh", isOnNavMesh());
    w.set("destination", destination_);
    w.set("hasPath", hasPath());
    w.set("remainingDistance", remainingDistance());  // infinity shows as null
    w.set("isStopped", stopped_);
    w.set("velocity", velocity());
    w.set("speed", speed);
}

}  // namespace engine
