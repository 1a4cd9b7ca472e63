#pragma once
// The calendar clock: seconds since 1970 in universal time. A window reads
// the system's clock; headless runs and tests set it (--clock, `clock set`)
// and it then moves only with the engine's unscaled time and `advance`, so
// runs repeat exactly. Times are whole seconds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace engine {

class WallClock : public EngineSystem {
public:
    explicit WallClock(Engine& e) : engine_(e) {}
    static WallClock* of(Engine& e) { return e.system<WallClock>(); }

    std::int64_t now() const;
    // From now on the clock reads `epoch` and moves with the engine's time.
    void set(std::int64_t epoch);
    void advance(double seconds);
    bool fixed() const { return base_.has_value(); }

    // "2026-12-24 01:30:00", universal time, and back (nullopt when it does not parse).
    static std::string format(std::int64_t epoch);
    static std::optional<std::int64_t> parse(std::string_view text);
    // "Thursday, 24 December 2026 01:30:00", universal time, and back.
    static std::string formatLong(std::int64_t epoch);
    static std::optional<std::int64_t> parseLong(std::string_view text);

private:
    Engine& engine_;
    std::optional<std::int64_t> base_;
    double setAt_ = 0;
    double advanced_ = 0;
};

}  // namespace engine
