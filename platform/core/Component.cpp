/*
 * Passes a component's requests on to its object and engine, and keeps its table of named
 * operations. Delayed calls and sequences go to the engine's scheduler, which is handed the
 * component itself. Whatever needs the engine reaches it through object_, so it may be called only
 * once the component is attached; binding operations does not need that.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !removed_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    engine().refreshHooks(*this);
    // Before creation only the flag and the hook lists change; Engine::runCreate later runs
    // onEnable if the flag is still set.
    if (removed_ || !created_) return;
    if (on && object_->activeInHierarchy()) engine().runEnable(*this);
    if (!on) engine().runDisable(*this);
}

void Component::bindOperation(std::string name, Operation op) {
    for (auto& [n, o] : operations_)
        if (n == name) {
            // A fresh pointer instead of assigning into the old function, so a call in progress
            // keeps the one it holds.
            o = std::make_shared<Operation>(std::move(op));
            return;
        }
    operations_.emplace_back(std::move(name), std::make_shared<Operation>(std::move(op)));
}

bool Component::hasOperation(std::string_view name) const {
    for (auto& [n, o] : operations_)
        if (n == name) return true;
    return false;
}

bool Component::callOperation(std::string_view name, const Value& arg) {
    if (removed_) return false;
    for (auto& [n, o] : operations_)
        if (n == name) {
            // Hold it: the operation may rebind this very entry while it runs.
            std::shared_ptr<Operation> op = o;
            (*op)(arg);
            // Leaves the loop at once: the operation may have bound new names and so moved the
            // vector being walked.
            return true;
        }
    return false;
}

void Component::invoke(std::string_view name, float delay, bool unscaled) {
    if (removed_) return;
    engine().scheduler().invoke(*this, name, delay, 0, false, unscaled);
}
void Component::invokeRepeating(std::string_view name, float firstDelay, float interval, bool unscaled) {
    if (removed_) return;
    engine().scheduler().invoke(*this, name, firstDelay, interval, true, unscaled);
}
void Component::cancelInvoke(std::string_view name) { engine().scheduler().cancel(*this, name); }
void Component::cancelInvoke() { engine().scheduler().cancelAll(*this); }
bool Component::isInvoking(std::string_view name) const { return engine().scheduler().isPending(*this, name); }

void Component::startSequence(Sequence sequence) {
    if (removed_ || !object_->activeInHierarchy()) return;  // an inactive object runs no sequence
    engine().scheduler().start(*this, std::move(sequence));
}
void Component::stopSequences() { engine().scheduler().stopSequences(*this); }

}  // namespace engine
