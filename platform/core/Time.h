#pragma once
// Frame clock. Scaled time stands still at time scale 0: per-frame hooks still
// run (with delta 0), physics steps do not.
namespace engine {

class Time {
public:
    static constexpr float kFixedStep = 0.02f;

    float deltaTime() const { return inPhysicsStep_ ? kFixedStep : delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float fixedDeltaTime() const { return kFixedStep; }
    float timeScale() const { return scale_; }
    void setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
    double time() const { return time_; }                  // scaled seconds since start
    double unscaledTime() const { return unscaledTime_; }  // real seconds since start
    long frameCount() const { return frames_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

    // Driven by the engine's frame loop.
    void beginFrame(float unscaledDelta) {
        unscaledDelta_ = unscaledDelta;
        delta_ = unscaledDelta * scale_;
        time_ += delta_;
        unscaledTime_ += unscaledDelta;
        ++frames_;
    }
    void setInPhysicsStep(bool v) { inPhysicsStep_ = v; }

private:
    float delta_ = 0, unscaledDelta_ = 0, scale_ = 1;
    double time_ = 0, unscaledTime_ = 0;
    long frames_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace engine
