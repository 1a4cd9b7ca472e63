/*
 * Runs delayed calls by name and coroutine sequences for components, each against the scaled or
 * unscaled clock or the frame count. run first empties both call heaps of what is due, then
 * resumes the sequences whose wait is over. Each component carries counters of its pending calls
 * and running sequences, which let cancel and stop return early, so every path that adds or ends
 * one must keep them right. Stopped entries are only marked at first and are cleared away later.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace engine {

namespace detail {
double scaledNow() { return Engine::current().time().time(); }
double unscaledNow() { return Engine::current().time().unscaledTime(); }
long frameNow() { return Engine::current().time().frameCount(); }
}  // namespace detail

Scheduler::~Scheduler() {
    // Frames destroyed earlier have a null handle, so none is destroyed twice.
    for (auto& r : sequences_)
        if (r.handle) r.handle.destroy();
}

void Scheduler::invoke(Component& target, std::string_view name, float delay, float interval, bool repeating,
                       bool unscaled) {
    auto& queue = unscaled ? unscaled_ : scaled_;
    double now = unscaled ? time_.unscaledTime() : time_.time();
    queue.push_back(Call{now + std::max(0.f, delay), order_++, &target, std::string(name), interval, repeating});
    std::push_heap(queue.begin(), queue.end(), Later{});
    ++target.pendingInvokes_;
}

void Scheduler::cancel(Component& target, std::string_view name) {
    if (target.pendingInvokes_ == 0) return;
    for (auto* q : {&scaled_, &unscaled_})
        for (auto& c : *q)
            if (c.target == &target && c.name == name) {
                // The call stays in the heap, since taking it out of the middle would break the
                // heap order. runQueue throws it away when it reaches the front.
                c.target = nullptr;
                --target.pendingInvokes_;
            }
}

void Scheduler::cancelAll(Component& target) {
    if (target.pendingInvokes_ == 0) return;
    for (auto* q : {&scaled_, &unscaled_})
        for (auto& c : *q)
            if (c.target == &target) c.target = nullptr;
    target.pendingInvokes_ = 0;
}

bool Scheduler::isPending(const Component& target, std::string_view name) const {
    if (target.pendingInvokes_ == 0) return false;
    for (auto* q : {&scaled_, &unscaled_})
        for (auto& c : *q)
            if (c.target == &target && c.name == name) return true;
    return false;
}

std::size_t Scheduler::sequenceCount() const {
    return static_cast<std::size_t>(
        std::count_if(sequences_.begin(), sequences_.end(), [](const Running& r) { return !r.dead; }));
}

void Scheduler::runQueue(std::vector<Call>& queue, double now) {
    now += kEpsilon;
    // Calls queued from here on get a higher order and wait for the next run. A repeat due at 1.0
    // every 0.1 s, met at 1.35, runs once now; its next call, due at 1.1, waits for the next run.
    const std::uint64_t startOrder = order_;
    while (!queue.empty() && queue.front().due <= now && queue.front().order < startOrder) {
        std::pop_heap(queue.begin(), queue.end(), Later{});
        Call call = std::move(queue.back());
        queue.pop_back();
        if (!call.target) continue;
        Component* target = call.target;
        if (call.repeating) {
            // Re-queue before calling so the operation may cancel itself.
            Call next{call.due + std::max(call.interval, 1e-4f), order_++, target, call.name, call.interval, true};
            queue.push_back(std::move(next));
            std::push_heap(queue.begin(), queue.end(), Later{});
        } else {
            // Counted down before the call, so the operation can queue itself again and see a
            // correct count.
            --target->pendingInvokes_;
        }
        target->callOperation(call.name);
    }
}

void Scheduler::finish(Running& r) {
    if (r.handle) r.handle.destroy();
    r.handle = {};
    if (r.owner) --r.owner->runningSequences_;
    r.owner = nullptr;
    r.dead = true;
}

void Scheduler::start(Component& owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    ++owner.runningSequences_;
    // Listed before the first resume, so a stopSequences from inside the body finds it.
    sequences_.push_back(Running{h, &owner});
    // An index, because the body may start more sequences and the vector may then move its
    // storage.
    std::size_t index = sequences_.size() - 1;
    // A sequence can start another while it runs; the outer handle is put back so stopSequences
    // still recognises it as running.
    Sequence::Handle outer = resuming_;
    resuming_ = h;
    h.resume();
    resuming_ = outer;
    Running& r = sequences_[index];
    // stopSequences has already lowered the owner's count and cleared the owner, so only the frame
    // is left to destroy.
    if (r.dead) {  // stopped from inside itself
        h.destroy();
        r.handle = {};
    } else if (h.done()) {
        finish(r);
    }
}

void Scheduler::stopSequences(Component& owner) {
    if (owner.runningSequences_ == 0) return;
    for (auto& r : sequences_) {
        if (r.owner != &owner || !r.handle) continue;
        if (r.handle == resuming_) {
            // Destroying the frame that is running now would pull the floor
            // from under it: mark it and let run()/start() finish it.
            --owner.runningSequences_;
            r.owner = nullptr;
            r.dead = true;
        } else {
            finish(r);
        }
    }
}

void Scheduler::run() {
    runQueue(scaled_, time_.time());
    runQueue(unscaled_, time_.unscaledTime());

    // Sequences started during this pass have already run up to their first wait in start, so they
    // are first checked on the next run.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (sequences_[i].dead || !sequences_[i].handle) continue;
        Sequence::Handle h = sequences_[i].handle;
        auto& p = h.promise();
        bool due = (p.wait == WaitKind::Scaled && time_.time() + kEpsilon >= p.wakeAt) ||
                   (p.wait == WaitKind::Unscaled && time_.unscaledTime() + kEpsilon >= p.wakeAt) ||
                   (p.wait == WaitKind::Frame && time_.frameCount() >= p.wakeFrame) || p.wait == WaitKind::None;
        if (!due) continue;
        resuming_ = h;
        h.resume();
        resuming_ = {};
        // Looked up again after the resume, as a start inside it may have moved the storage.
        Running& r = sequences_[i];
        if (r.dead) {  // stopped from inside itself
            h.destroy();
            r.handle = {};
        } else if (h.done()) {
            finish(r);
        }
    }
    // Erasing only after the loop keeps the indices used by run and start valid.
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(), [](const Running& r) { return r.dead; }),
                     sequences_.end());
}

}  // namespace engine
