// Engine time. Game time is scaled by the time scale (0 stops it); unscaled time is not.
// In the window a frame takes real time; headless, every frame advances by exactly
// 1 / target frame rate, so a headless run repeats exactly and runs as fast as it can.
// Physics steps are fixed at 0.02 s of game time.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

struct LocalDateTime {
    int year, month, day;  // month 1..12, day 1..31
    int hour, minute, second;
    int dayOfYear;  // 1..366
    int64_t ticks;  // 100 ns intervals since 0001-01-01 00:00 local time
};

LocalDateTime MakeLocalDateTime(int year, int month, int day, int hour, int minute, int second);
LocalDateTime LocalDateTimeFromTicks(int64_t ticks);  // the date and time ticks stand for

class Time {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  // caps the fixed steps of one frame

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);  // negative or not finite: refused with an error

    // Seconds of the current frame (scaled); inside a physics step the fixed step.
    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }  // game seconds
    double fixedTime() const { return fixedTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const;  // headless: the sum of frame times
    int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps);  // 1..1000; anything else is refused with an error

    LocalDateTime Now() const;  // local date and time, ticks to the 100 ns (or the set clock)
    // Replaces the wall clock (tests; a recorded session, whose clock is part of its start).
    void SetClockForTesting(std::function<LocalDateTime()> clock);

    // ---- Driven by the engine's frame loop ------------------------------------------
    void BeginFrame(float unscaledDelta);  // advances frame count and both clocks
    int FixedStepsDue();                   // consumes accumulated game time
    void BeginFixedStep();
    void EndFixedStep();
    void SetHeadless(bool headless) { headless_ = headless; }

  private:
    float timeScale_ = 1.0f;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double accumulator_ = 0.0;
    int64_t frameCount_ = 0;
    int targetFrameRate_ = 60;
    bool inFixedStep_ = false;
    bool headless_ = true;
    std::function<LocalDateTime()> clock_;
};

}  // namespace engine
