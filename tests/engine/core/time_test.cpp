/*
 * Feeds Time frames of known length and checks the fixed steps, scaled time and unscaled time that
 * come out, then checks the conversion between calendar dates and ticks. BeginFrame advances the
 * clock and FixedStepsDue is read after it, once a frame. The fixed step is 0.02 seconds, since
 * one second of frames yields 50 steps. Two table-driven suites cover step counts and dates; the
 * plain tests cover the time scale and the replaceable clock.
 */
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/log.h"
#include "support/case_names.h"

namespace engine {
namespace {

// One run of equal frames. The frame length is in seconds before scaling, and steps is the total
// over the whole run, not per frame.
struct StepCase {
    float frameLength;
    int frames;
    float scale;
    int steps;
};

class FixedStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(FixedStepTest, FramesAccumulateFixedSteps) {
    const StepCase& c = GetParam();
    Time time;
    time.SetTimeScale(c.scale);
    int steps = 0;
    for (int i = 0; i < c.frames; ++i) {
        time.BeginFrame(c.frameLength);
        // A frame may owe no step, and the remainder carries over. At 60 frames a second, 16.7 ms
        // gives none, 33.3 ms makes one due and 50 ms a second, hence 2 steps after 3 frames.
        steps += time.FixedStepsDue();
    }
    EXPECT_EQ(steps, c.steps);
}

// Expected steps are frames × length × scale / 0.02, rounded down: 60 frames at half scale give
// 0.5 / 0.02 = 25. The one-second stall counts as a third of a second, and 0.333 / 0.02 leaves 16.
INSTANTIATE_TEST_SUITE_P(
    Rates, FixedStepTest,
    testing::Values(StepCase{1.0f / 60.0f, 3, 1.0f, 2},      // two and a half steps are due
                    StepCase{1.0f / 60.0f, 60, 1.0f, 50},    // one second
                    StepCase{1.0f / 60.0f, 600, 1.0f, 500},  // no drift over ten
                    StepCase{1.0f / 60.0f, 60, 0.5f, 25}, StepCase{1.0f / 60.0f, 60, 0.0f, 0},
                    StepCase{0.02f, 50, 1.0f, 50},
                    StepCase{1.0f, 1, 1.0f, 16}),  // a stall is capped at a third of a second
    [](const testing::TestParamInfo<StepCase>& p) {
        // GoogleTest wants unique names made of letters and digits, so the frame length is turned
        // into a rounded rate: 0.02 becomes 50.
        const StepCase& c = p.param;
        return "At" + std::to_string(std::lround(1.0f / c.frameLength)) + "HzFor" +
               std::to_string(c.frames) + "FramesScale" + ::testing_support::CaseNumber(c.scale);
    });

TEST(TimeTest, TimeScaleZeroStopsGameTimeButNotUnscaledTime) {
    Time time;
    time.SetTimeScale(0.0f);
    time.BeginFrame(0.5f);
    EXPECT_EQ(time.deltaTime(), 0.0f);
    EXPECT_EQ(time.time(), 0.0);
    // Half a second is longer than the cap on a stall, yet unscaled time receives all of it.
    EXPECT_DOUBLE_EQ(time.unscaledTime(), 0.5);
    EXPECT_EQ(time.frameCount(), 1);
}

TEST(TimeTest, RefusesANegativeTimeScale) {
    LogCapture log;
    // The error is expected, so it is kept off the console; the capture still counts it. Output is
    // switched on again before the checks.
    Log::SetStderrEnabled(false);
    Time time;
    time.SetTimeScale(-1.0f);
    Log::SetStderrEnabled(true);
    EXPECT_EQ(time.timeScale(), 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Ticks are units of 100 ns counted from the start of year 1, and dayOfYear starts at 1.
struct DateCase {
    int year, month, day, hour, minute, second;
    int dayOfYear;
    int64_t ticks;  // -1: not checked
};

class DateTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateTest, LocalDateTimeCountsTicksFromYearOne) {
    const DateCase& c = GetParam();
    LocalDateTime t = MakeLocalDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(t.dayOfYear, c.dayOfYear);
    if (c.ticks >= 0) {
        EXPECT_EQ(t.ticks, c.ticks);
    }
    // 1234 ticks are 123.4 microseconds: too little to change a calendar field, but the way back
    // must still keep them in ticks.
    LocalDateTime back = LocalDateTimeFromTicks(t.ticks + 1234);  // within the same second
    EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second),
              std::tie(c.year, c.month, c.day, c.hour, c.minute, c.second));
    EXPECT_EQ(back.dayOfYear, c.dayOfYear);
    EXPECT_EQ(back.ticks, t.ticks + 1234);
}

// One day and one second are 86,401 seconds, or 864,010,000,000 ticks. The first of March is day
// 31 + 29 + 1 = 61 in a leap year and day 60 otherwise.
INSTANTIATE_TEST_SUITE_P(Dates, DateTest,
                         testing::Values(DateCase{1, 1, 1, 0, 0, 0, 1, 0},
                                         DateCase{1, 1, 2, 0, 0, 1, 2, 864'010'000'000},
                                         DateCase{2000, 1, 1, 0, 0, 0, 1, 630'822'816'000'000'000},
                                         DateCase{2024, 3, 1, 12, 0, 0, 61, -1},
                                         DateCase{2023, 3, 1, 0, 0, 0, 60, -1},
                                         DateCase{2100, 3, 1, 0, 0, 0, 60, -1},  // not a leap year
                                         DateCase{2024, 12, 31, 23, 59, 59, 366, -1}),
                         [](const testing::TestParamInfo<DateCase>& p) {
                             const DateCase& c = p.param;
                             return fmt::format("{:04}_{:02}_{:02}_{:02}{:02}{:02}", c.year,
                                                c.month, c.day, c.hour, c.minute, c.second);
                         });

TEST(TimeTest, NowReadsTheTestClockOrTheLocalDate) {
    Time time;
    LocalDateTime real = time.Now();
    EXPECT_GE(real.year, 2024);
    // Rebuilding the reading from its whole-second fields gives the lower bound; the real ticks
    // may exceed it by less than 10,000,000, one second.
    int64_t second =
        MakeLocalDateTime(real.year, real.month, real.day, real.hour, real.minute, real.second)
            .ticks;
    EXPECT_GE(real.ticks, second);
    EXPECT_LT(real.ticks, second + 10'000'000) << "to the 100 ns within its second";
    // Once set, this clock replaces the local date in Now. The 29th of February is day 31 + 29 =
    // 60.
    time.SetClockForTesting([] { return MakeLocalDateTime(2024, 2, 29, 8, 30, 0); });
    LocalDateTime fake = time.Now();
    EXPECT_EQ(fake.dayOfYear, 60);
    EXPECT_EQ(fake.hour, 8);
}

}  // namespace
}  // namespace engine
