#pragma once
#include <cstdint>

namespace engine {

// Frame and step times. Scaled time stops when the time scale is 0; unscaled (real) time does
// not. Headless runs feed a fixed frame time, so the clock is virtual and repeatable.
class Time {
public:
    static constexpr float kFixedStep = 0.02f;

    // The scaled time of this frame; inside a fixed step, the fixed step.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime() : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedStep; }
    float time() const { return static_cast<float>(time_); }
    double timeAsDouble() const { return time_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double unscaledTimeAsDouble() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    // Fixed steps begun so far; inside a step, that step's number (from 1).
    std::uint64_t fixedStepCount() const { return fixedStepCount_; }
    // How far scaled time has run past the last fixed step, as a share of a step in [0, 1]:
    // where drawing puts things between their last two steps' poses.
    float fixedStepFraction() const {
        const double f = fixedAccumulator_ / kFixedStep;
        return static_cast<float>(f < 0 ? 0 : f > 1 ? 1 : f);
    }

private:
    friend class World;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedAccumulator_ = 0;
    float timeScale_ = 1;
    std::uint64_t frameCount_ = 0;
    std::uint64_t fixedStepCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
