/*
 * Keeps the engine's clocks and converts between calendar dates and 100 ns ticks. BeginFrame
 * advances the clocks and adds the frame's game time to an accumulator, from which FixedStepsDue
 * takes whole physics steps. BeginFixedStep and EndFixedStep go around each step, since the flag
 * they share switches deltaTime() and time() to the step's values.
 */
#include "engine/core/time.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/log.h"

namespace engine {
namespace {

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Whole days from 0001-01-01 to 1 January of year, with Gregorian leap years: year 1 gives 0, year
// 2 gives 365, year 5 gives 1461.
int64_t DaysBeforeYear(int year) {
    int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

int DayOfYear(int year, int month, int day) {
    static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return kBefore[month - 1] + day + (month > 2 && IsLeap(year) ? 1 : 0);
}

const auto kProcessStart = std::chrono::steady_clock::now();

}  // namespace

LocalDateTime MakeLocalDateTime(int year, int month, int day, int hour, int minute, int second) {
    int doy = DayOfYear(year, month, day);
    int64_t days = DaysBeforeYear(year) + doy - 1;
    int64_t seconds = days * 86400 + int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
    return {year, month, day, hour, minute, second, doy, seconds * 10'000'000};
}

LocalDateTime LocalDateTimeFromTicks(int64_t ticks) {
    constexpr int64_t kTicksPerSecond = 10'000'000;
    int64_t seconds = ticks / kTicksPerSecond;
    int64_t days = seconds / 86400;
    // A low first guess, as no year exceeds 366 days; the loop then steps up. Day 1461 starts at
    // year 4 and moves to 5.
    int year = static_cast<int>(days / 366) + 1;
    while (DaysBeforeYear(year + 1) <= days) ++year;
    int doy = static_cast<int>(days - DaysBeforeYear(year)) + 1;
    int month = 1;
    while (month < 12 && DayOfYear(year, month + 1, 1) <= doy) ++month;
    int day = doy - DayOfYear(year, month, 1) + 1;
    int64_t inDay = seconds % 86400;
    LocalDateTime t =
        MakeLocalDateTime(year, month, day, static_cast<int>(inDay / 3600),
                          static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
    // The rebuilt value has whole seconds only; this restores the fraction.
    t.ticks = ticks;
    return t;
}

void Time::SetTimeScale(float scale) {
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Error(fmt::format("Time scale {} refused: it must be 0 or more", scale));
        return;
    }
    timeScale_ = scale;
}

void Time::SetTargetFrameRate(int fps) {
    if (fps < 1 || fps > 1000) {
        Log::Error(fmt::format("Target frame rate {} refused: it must be from 1 to 1000", fps));
        return;
    }
    targetFrameRate_ = fps;
}

double Time::realtimeSinceStartup() const {
    if (headless_) return unscaledTime_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

LocalDateTime Time::Now() const {
    if (clock_) return clock_();
    auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    std::time_t now = std::chrono::duration_cast<std::chrono::seconds>(since1970).count();
    std::tm local{};
    localtime_r(&now, &local);
    LocalDateTime t = MakeLocalDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                        local.tm_hour, local.tm_min, local.tm_sec);
    // The part below a second, in ticks: 250 ms adds 2,500,000.
    t.ticks += std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() %
               1'000'000'000 / 100;
    return t;
}

void Time::SetClockForTesting(std::function<LocalDateTime()> clock) {
    clock_ = std::move(clock);
}

void Time::BeginFrame(float unscaledDelta) {
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDelta;
    unscaledTime_ += unscaledDelta;
    // The cap comes before the scale: a 1 s frame at scale 2 gives 2/3 s of game time, while
    // unscaledTime_ gets the full second.
    deltaTime_ = std::min(unscaledDelta, kMaximumDeltaTime) * timeScale_;
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
}

int Time::FixedStepsDue() {
    // A tiny tolerance keeps 0.02 s frames from drifting into an extra or missing step.
    int steps = static_cast<int>(std::floor((accumulator_ + 1e-9) / kFixedDeltaTime));
    // The remainder waits for the next frame: 0.05 s gives 2 steps and leaves about 0.01 s.
    accumulator_ -= steps * static_cast<double>(kFixedDeltaTime);
    // The tolerance can grant a step slightly early, leaving a tiny negative remainder.
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    return steps;
}

void Time::BeginFixedStep() {
    inFixedStep_ = true;
    // Advanced before the step runs, so the first step sees time() at 0.02.
    fixedTime_ += kFixedDeltaTime;
}

void Time::EndFixedStep() {
    inFixedStep_ = false;
}

}  // namespace engine
