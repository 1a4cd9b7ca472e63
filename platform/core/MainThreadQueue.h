#pragma once
// Work finished on another thread comes back to the main thread here and
// runs at a frame boundary (the engine drains the queue at the start of every
// frame), so game code never sees a callback on a worker.
//
// Two ways in:
//   post(task)            any thread; runs at the next drain, in post order
//   expect(due) + fulfil  the main thread books an answer due at a time of the
//                         clock the queue is drained with (the engine's
//                         unscaled clock); a worker fills it in later. Answers
//                         run in (due, booking) order once due and filled.
//
// Deterministic runs (headless, tests) must not depend on how fast a worker
// is: there a drain that finds a due answer not yet filled waits for it (at
// most waitLimit, then it is left for a later frame and counted). Windowed
// runs never wait; a late answer simply runs on a later frame.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Task = std::function<void()>;
    using Ticket = std::uint64_t;

    void post(Task task);
    Ticket expect(double due);
    // Filling a ticket twice, or one that was dropped, does nothing.
    void fulfil(Ticket ticket, Task task);
    // The answer is no longer wanted; it will not run.
    void drop(Ticket ticket);

    // Main thread: runs what is ready and due at `now`; returns how many ran.
    std::size_t drain(double now);

    void setDeterministic(bool on) { deterministic_ = on; }
    bool deterministic() const { return deterministic_; }
    std::chrono::milliseconds waitLimit{2000};

    // Booked answers not yet run.
    std::size_t pending() const;
    // Drains that had to wait for a worker, and waits that ran out.
    long waits() const { return waits_; }
    long lateAnswers() const { return late_; }
    // Wall time drains spent waiting for workers, in seconds.
    double waitedSeconds() const { return waited_; }

private:
    struct Entry {
        Ticket ticket;  // 0: a plain post
        double due;
        bool ready;
        Task task;
    };

    mutable std::mutex mutex_;
    std::condition_variable filled_;
    std::vector<Entry> entries_;
    std::vector<Entry> running_;  // reused between drains
    Ticket next_ = 1;
    bool deterministic_ = true;
    long waits_ = 0, late_ = 0;
    double waited_ = 0;
};

}  // namespace engine
