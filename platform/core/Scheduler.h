#pragma once
// Delayed calls of named operations and timed sequences. Both belong to a
// component and end with it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Sequence.h"

namespace engine {

class Component;
class Time;

class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();

    void invoke(Component& target, std::string_view name, float delay, float interval, bool repeating,
                bool unscaled);
    void cancel(Component& target, std::string_view name);
    void cancelAll(Component& target);
    bool isPending(const Component& target, std::string_view name) const;
    std::size_t pendingCount() const { return scaled_.size() + unscaled_.size(); }

    void start(Component& owner, Sequence sequence);
    void stopSequences(Component& owner);
    std::size_t sequenceCount() const;  // running ones

    // Due times within this of the clock count as due: float frame steps
    // must not push "after 0.1 s" one frame late.
    static constexpr double kEpsilon = 1e-5;

    // Runs every delayed call and sequence that has come due.
    void run();

private:
    struct Call {
        double due;
        std::uint64_t order;
        Component* target;
        std::string name;
        float interval;
        bool repeating;
    };
    struct Later {
        bool operator()(const Call& a, const Call& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    struct Running {
        Sequence::Handle handle;
        Component* owner;
        bool dead = false;
    };
    void runQueue(std::vector<Call>& queue, double now);
    void finish(Running& r);

    const Time& time_;
    std::vector<Call> scaled_, unscaled_;
    std::vector<Running> sequences_;
    std::uint64_t order_ = 0;
    Sequence::Handle resuming_{};
};

}  // namespace engine
