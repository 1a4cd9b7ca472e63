#pragma once
// Ease curves and loop kinds of the tween facility. Both are stored as plain
// integers in scene content, so the numeric values below are fixed: never
// reorder, only append.
namespace engine {

enum class Ease {
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    linear,
    spring,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
    punch,
};
inline constexpr int kEaseCount = 33;

enum class Loop {
    None = 0,
    Loop = 1,      // restart from the beginning
    PingPong = 2,  // there and back, endlessly
};

// The value between start and end at progress t (clamped to 0..1). Every curve
// gives exactly start at 0 and exactly end at 1, except punch, which kicks
// towards end (a peak of end - start) and settles back on start.
float ease(Ease curve, float start, float end, float t);

// The curve's own name ("easeOutBack"); "unknown" for a value out of range.
const char* easeName(Ease curve);

// Stored integers to kinds; a value out of range logs an error and gives
// linear (or Loop::None).
Ease easeFromInt(int stored);
Loop loopFromInt(int stored);

}  // namespace engine
