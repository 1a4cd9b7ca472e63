/*
 * Posts and booked answers share one list, entries_, under one mutex. A post is ready from the
 * start, while a booked entry becomes ready through fulfil, which also wakes a drain that is
 * waiting for it. drain moves the ready, due entries out, sorts them, and runs them with the mutex
 * released.
 */
#include "platform/core/MainThreadQueue.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {

namespace {
// Same tolerance as the scheduler: float frame steps must not push an answer
// due "after 0.1 s" one frame late.
constexpr double kEpsilon = 1e-5;
}  // namespace

void MainThreadQueue::post(Task task) {
    std::lock_guard lock(mutex_);
    // The hugely negative due time makes a post due at once and sorts it ahead of booked answers.
    // Posts tie on ticket 0, so the stable sort keeps their order.
    entries_.push_back({0, -1e300, true, std::move(task)});
}

MainThreadQueue::Ticket MainThreadQueue::expect(double due) {
    std::lock_guard lock(mutex_);
    Ticket t = next_++;
    entries_.push_back({t, due, false, {}});
    return t;
}

void MainThreadQueue::fulfil(Ticket ticket, Task task) {
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.ticket == ticket; });
        if (it == entries_.end() || it->ready) return;
        it->ready = true;
        it->task = std::move(task);
    }
    // Notifies after the lock is released, so the woken drain does not block on it straight away.
    filled_.notify_all();
}

void MainThreadQueue::drop(Ticket ticket) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.ticket == ticket; });
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    // An answer that is filled but not yet due still counts; ticket 0 leaves out plain posts.
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.ticket != 0; }));
}

std::size_t MainThreadQueue::drain(double now) {
    running_.clear();
    {
        std::unique_lock lock(mutex_);
        if (entries_.empty()) return 0;
        auto dueUnfilled = [&] {
            // With the tolerance, an answer due at 0.1 is already due when now is 0.099995.
            return std::any_of(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return !e.ready && e.due <= now + kEpsilon; });
        };
        if (deterministic_ && dueUnfilled()) {
            ++waits_;
            const auto start = std::chrono::steady_clock::now();
            // The wait lets go of the mutex, so workers can call fulfil meanwhile. One wait covers
            // all due answers and shares a single waitLimit.
            if (!filled_.wait_for(lock, waitLimit, [&] { return !dueUnfilled(); })) {
                ++late_;
                log::error("main-thread queue: a worker's answer is late; it runs when it arrives");
            }
            waited_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        // Take every ready, due entry; keep the rest in booking order.
        std::size_t keep = 0;
        for (auto& e : entries_) {
            if (e.ready && e.due <= now + kEpsilon) running_.push_back(std::move(e));
            else entries_[keep++] = std::move(e);
        }
        entries_.resize(keep);
    }
    std::stable_sort(running_.begin(), running_.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.ticket < b.ticket;
    });
    // Tasks may post or book more; those run at the next drain.
    std::vector<Entry> batch;
    // The batch is local and the mutex is free, so a task may call post, expect or even drain
    // without upsetting this loop.
    batch.swap(running_);
    const std::size_t ran = batch.size();
    for (auto& e : batch)
        if (e.task) e.task();
    batch.clear();
    running_.swap(batch);  // keeps the storage for the next drain
    return ran;
}

}  // namespace engine
