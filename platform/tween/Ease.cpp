/*
 * Turns a curve kind and a progress value into a number between, or for some curves briefly
 * beyond, a start and an end. ease() answers the end points and NaN itself and passes only
 * progress strictly between 0 and 1 to unit(), whose formulas count on that range. The fraction
 * that comes back blends start and end. The other functions map enum values to names and stored
 * integers to kinds, with a fallback for numbers out of range.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Every curve below maps 0..1 onto a unit step: u(0) = 0, u(1) = 1 (up to
// rounding; ease() pins the end points).

float outBounce(float t) {
    // Four parabolas of equal steepness that meet at height 1. The first ends at t = 1/2.75, where
    // k * t * t = 7.5625 / 7.5625 = 1; the second is centred on 1.5/2.75 and dips to 0.75.
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

constexpr float kBack = 1.70158f;           // about 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;

// Period 0.3 of the duration; the phase shift starts the sine at its crest.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPeriodInOut = kElasticPeriod * 1.5f;

// The growing swing of ease-in (x from -1 to 0) and the dying one of ease-out (x from 0 to 1).
float elasticGrow(float x, float period) { return std::exp2(10 * x) * std::sin((x - period / 4) * 2 * kPi / period); }
// At x = 0 the sine is sin(-pi / 2) = -1, so easeOutElastic adds 1 to start at 0, and
// easeInElastic negates elasticGrow() to end at 1.
float elasticDie(float x, float period) { return std::exp2(-10 * x) * std::sin((x - period / 4) * 2 * kPi / period); }

// A decaying sine with three swings, scaled so its first peak is 1.
constexpr float kPunchDecay = 5.f;
constexpr float kPunchFreq = 6 * kPi;
float punchRaw(float t) { return std::exp(-kPunchDecay * t) * std::sin(kPunchFreq * t); }
float punchUnit(float t) {
    // The slope is zero where tan(kPunchFreq * t) = kPunchFreq / kPunchDecay, which puts the first
    // crest at t of about 0.07 with a raw height near 0.68. It is worked out once and kept.
    static const float peak = punchRaw(std::atan(kPunchFreq / kPunchDecay) / kPunchFreq);
    return punchRaw(t) / peak;
}

float unit(Ease e, float t) {
    // The polynomial in-out cases double t, run the ease-in at half height below 1 and mirror it
    // above. For easeInOutQuad t = 0.75 becomes 1.5, then 0.5, giving -0.5 * (0.5 * -1.5 - 1) =
    // 0.875.
    switch (e) {
        case Ease::easeInQuad: return t * t;
        case Ease::easeOutQuad: return -t * (t - 2);
        case Ease::easeInOutQuad:
            t *= 2;
            if (t < 1) return 0.5f * t * t;
            t -= 1;
            return -0.5f * (t * (t - 2) - 1);
        case Ease::easeInCubic: return t * t * t;
        case Ease::easeOutCubic: t -= 1; return t * t * t + 1;
        case Ease::easeInOutCubic:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t + 2);
        case Ease::easeInQuart: return t * t * t * t;
        case Ease::easeOutQuart: t -= 1; return 1 - t * t * t * t;
        case Ease::easeInOutQuart:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t;
            t -= 2;
            return -0.5f * (t * t * t * t - 2);
        case Ease::easeInQuint: return t * t * t * t * t;
        case Ease::easeOutQuint: t -= 1; return t * t * t * t * t + 1;
        case Ease::easeInOutQuint:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t * t * t + 2);
        case Ease::easeInSine: return 1 - std::cos(t * kPi / 2);
        case Ease::easeOutSine: return std::sin(t * kPi / 2);
        case Ease::easeInOutSine: return -0.5f * (std::cos(kPi * t) - 1);
        // At t = 0 this formula gives 2^-10, about 0.001; ease() returns start there itself, so
        // the curve begins exactly.
        case Ease::easeInExpo: return std::exp2(10 * (t - 1));
        case Ease::easeOutExpo: return 1 - std::exp2(-10 * t);
        case Ease::easeInOutExpo:
            t *= 2;
            if (t < 1) return 0.5f * std::exp2(10 * (t - 1));
            return 0.5f * (2 - std::exp2(-10 * (t - 1)));
        case Ease::easeInCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::easeOutCirc: t -= 1; return std::sqrt(1 - t * t);
        case Ease::easeInOutCirc:
            t *= 2;
            if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
            t -= 2;
            return 0.5f * (std::sqrt(1 - t * t) + 1);
        case Ease::linear: return t;
        case Ease::spring: {
            // A sine whose frequency rises as it dies away: overshoots, then settles.
            float wobble = std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f);
            // At t = 0.5 wobble is about 0.157, so the result is 0.657 * 1.6 = 1.05, already past
            // the end.
            return (wobble + t) * (1 + 1.2f * (1 - t));
        }
        case Ease::easeInBounce: return 1 - outBounce(1 - t);
        case Ease::easeOutBounce: return outBounce(t);
        case Ease::easeInOutBounce:
            // The first half is the bounce backwards and upside down at half size: t = 0.25 gives
            // 0.5 * (1 - 0.765625), about 0.117.
            if (t < 0.5f) return 0.5f * (1 - outBounce(1 - 2 * t));
            return 0.5f * outBounce(2 * t - 1) + 0.5f;
        case Ease::easeInBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::easeOutBack: t -= 1; return t * t * ((kBack + 1) * t + kBack) + 1;
        case Ease::easeInOutBack:
            t *= 2;
            if (t < 1) return 0.5f * t * t * ((kBackInOut + 1) * t - kBackInOut);
            t -= 2;
            return 0.5f * (t * t * ((kBackInOut + 1) * t + kBackInOut) + 2);
        case Ease::easeInElastic: return -elasticGrow(t - 1, kElasticPeriod);
        case Ease::easeOutElastic: return elasticDie(t, kElasticPeriod) + 1;
        case Ease::easeInOutElastic:
            t *= 2;
            if (t < 1) return -0.5f * elasticGrow(t - 1, kElasticPeriodInOut);
            return 0.5f * elasticDie(t - 1, kElasticPeriodInOut) + 1;
        case Ease::punch: return punchUnit(t);
    }
    return t;  // not a known curve: stay useful
}

}  // namespace

float ease(Ease curve, float start, float end, float t) {
    // !(t > 0) also catches NaN.
    if (curve == Ease::punch) {
        // A punch returns to where it began, so both ends give start; end is the reach of its
        // first swing.
        if (!(t > 0) || t >= 1) return start;
        return start + (end - start) * unit(curve, t);
    }
    if (!(t > 0)) return start;
    if (t >= 1) return end;
    return start + (end - start) * unit(curve, t);
}

const char* easeName(Ease curve) {
    static const char* const names[kEaseCount] = {
        "easeInQuad", "easeOutQuad", "easeInOutQuad",
        "easeInCubic", "easeOutCubic", "easeInOutCubic",
        "easeInQuart", "easeOutQuart", "easeInOutQuart",
        "easeInQuint", "easeOutQuint", "easeInOutQuint",
        "easeInSine", "easeOutSine", "easeInOutSine",
        "easeInExpo", "easeOutExpo", "easeInOutExpo",
        "easeInCirc", "easeOutCirc", "easeInOutCirc",
        "linear", "spring", "easeInBounce",
        "easeOutBounce", "easeInOutBounce", "easeInBack",
        "easeOutBack", "easeInOutBack", "easeInElastic",
        "easeOutElastic", "easeInOutElastic", "punch",
    };
    // The enum value is the index, so the names must stay in the enum's numeric order.
    int i = static_cast<int>(curve);
    return i >= 0 && i < kEaseCount ? names[i] : "unknown";
}

Ease easeFromInt(int stored) {
    if (stored >= 0 && stored < kEaseCount) return static_cast<Ease>(stored);
    log::error("Ease kind " + std::to_string(stored) + " does not exist; using linear");
    return Ease::linear;
}

Loop loopFromInt(int stored) {
    // The upper bound is written out, so a further Loop kind falls back to None until this 2 is
    // raised.
    if (stored >= 0 && stored <= 2) return static_cast<Loop>(stored);
    log::error("Loop kind " + std::to_string(stored) + " does not exist; using none");
    return Loop::None;
}

}  // namespace engine
