/*
 * Tells the time as whole UTC seconds since 1970 and converts it to and from two text forms. Until
 * set() is called the time follows the system clock; afterwards it counts from the given moment by
 * the engine's unscaled time. What advance() adds applies in both cases. Both parsers end in
 * fromFields(), which decides whether a date exists.
 */
#include "platform/os/WallClock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Indexed by tm_wday and tm_mon, which count from 0 at Sunday and January, so the order matters.
// Using these tables keeps the text independent of the locale.
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

std::tm utc(std::int64_t epoch) {
    std::time_t t = static_cast<std::time_t>(epoch);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

// Fields checked by a round trip, so "2026-02-30" or "25:00" are refused.
std::optional<std::int64_t> fromFields(int y, int mo, int d, int h, int mi, int s) {
    if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
        s > 59)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm carries excess days into the next month and rewrites tm, so the result is compared
    // with the arguments: 30 February 2026 becomes 2 March and is refused.
    const std::int64_t epoch = timegm(&tm);
    const std::tm back = utc(epoch);
    if (back.tm_mday != d || back.tm_mon != mo - 1) return std::nullopt;
    return epoch;
}

}  // namespace

std::int64_t WallClock::now() const {
    // Fractions are added before rounding down: set at 100.0, advanced by 1.5 and read at 102.7
    // gives 4.2, so 4 seconds are added.
    if (base_) return *base_ + static_cast<std::int64_t>(std::floor(engine_.time().unscaledTime() - setAt_ + advanced_));
    return static_cast<std::int64_t>(std::time(nullptr)) + static_cast<std::int64_t>(std::floor(advanced_));
}

void WallClock::set(std::int64_t epoch) {
    base_ = epoch;
    setAt_ = engine_.time().unscaledTime();
    // Earlier advances are dropped, so now() starts exactly at epoch.
    advanced_ = 0;
}

void WallClock::advance(double seconds) {
    // One NaN or infinity would stay in the sum for good.
    if (std::isfinite(seconds)) advanced_ += seconds;
}

std::string WallClock::format(std::int64_t epoch) {
    const std::tm t = utc(epoch);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return buf;
}

std::optional<std::int64_t> WallClock::parse(std::string_view text) {
    if (text.size() != 19) return std::nullopt;
    const std::string s(text);
    int y, mo, d, h, mi, sec, n = 0;
    // %n is not counted among the six fields; it stores how far the scan got. "2026-1-05
    // 10:20:30x" is 19 long but stops at 18 and is refused.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &n) != 6 || n != 19)
        return std::nullopt;
    return fromFields(y, mo, d, h, mi, sec);
}

std::string WallClock::formatLong(std::int64_t epoch) {
    const std::tm t = utc(epoch);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d", kDays[t.tm_wday], t.tm_mday, kMonths[t.tm_mon],
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::optional<std::int64_t> WallClock::parseLong(std::string_view text) {
    if (text.size() > 60) return std::nullopt;
    const std::string s(text);
    char day[16], month[16];
    int d, y, h, mi, sec, n = 0;
    // The widths of 15 leave room for the terminator in the 16-byte arrays. The weekday must be
    // there as a word but has no part in the result.
    if (std::sscanf(s.c_str(), "%15[A-Za-z], %2d %15[A-Za-z] %4d %2d:%2d:%2d%n", day, &d, month, &y, &h, &mi, &sec, &n) != 7 ||
        n != static_cast<int>(s.size()))
        return std::nullopt;
    int mo = 0;
    for (int i = 0; i < 12; ++i)
        if (s.find(kMonths[i]) != std::string::npos && std::string(month) == kMonths[i]) mo = i + 1;
    if (mo == 0) return std::nullopt;
    return fromFields(y, mo, d, h, mi, sec);
}

}  // namespace engine
