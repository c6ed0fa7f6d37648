/*
 * Pins down a seeded random generator: the exact numbers it yields, that a seed repeats its
 * sequence, and which ends its float and int ranges include. Seeds are fixed, so a run gives the
 * same result each time.
 */
#include "engine/core/random.h"
#include "support/case_names.h"

#include <climits>
#include <cstdint>
#include <set>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RandomTest, IsThePcg32Sequence) {
    // pcg32 seeded with 42 as both state and stream, from the reference algorithm.
    Random random(42);
    EXPECT_EQ(random.NextUInt(), 1085446021u);
    EXPECT_EQ(random.NextUInt(), 176895750u);
    EXPECT_EQ(random.NextUInt(), 789123591u);
}

TEST(RandomTest, SameSeedRepeatsAndReseedingRestarts) {
    Random a(7);
    Random b(7);
    Random c(8);
    uint32_t first = a.NextUInt();
    EXPECT_EQ(first, b.NextUInt());
    EXPECT_NE(first, c.NextUInt());
    // Moves the generator further on, so that the match below can only come from reseeding.
    a.NextUInt();
    a.Seed(7);
    EXPECT_EQ(a.NextUInt(), first);
}

// Both ends of a float range can be drawn, unlike the upper end of an int range. ASSERT stops at
// the first bad value instead of reporting up to a million.
TEST(RandomTest, FloatRangeReachesBothEndsAndNothingBeyond) {
    Random random(225);  // a seed whose first million draws hold an exact 0 and an exact 1
    bool low = false;
    bool high = false;
    for (int i = 0; i < 1'000'000; ++i) {
        float v = random.Range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = low || v == 0.0f;
        high = high || v == 1.0f;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
}

struct IntCase {
    int min, max;
    std::set<int> values;  // every value a long run yields
};

class IntRangeTest : public testing::TestWithParam<IntCase> {};

// The sets must be equal, so a value outside the range fails, and so does one that never turns up
// in 10,000 draws.
TEST_P(IntRangeTest, IntRangeExcludesItsMax) {
    Random random(3);
    std::set<int> seen;
    for (int i = 0; i < 10'000; ++i) seen.insert(random.Range(GetParam().min, GetParam().max));
    EXPECT_EQ(seen, GetParam().values);
}

// An empty range such as 5 to 5 and a reversed one such as 9 to 2 both give their min.
INSTANTIATE_TEST_SUITE_P(Ranges, IntRangeTest,
                         testing::Values(IntCase{0, 3, {0, 1, 2}}, IntCase{-2, 1, {-2, -1, 0}},
                                         IntCase{5, 6, {5}}, IntCase{5, 5, {5}},
                                         IntCase{9, 2, {9}}),
                         [](const testing::TestParamInfo<IntCase>& p) {
                             using ::testing_support::CaseNumber;
                             return "From" + CaseNumber(p.param.min) + "To" +
                                    CaseNumber(p.param.max);
                         });

// The width here is 4294967295, which overflows a signed int. Only the upper bound needs checking,
// as no int lies below INT_MIN.
TEST(RandomTest, WidestIntRangeStaysInside) {
    Random random(11);
    for (int i = 0; i < 10'000; ++i) EXPECT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);
}

}  // namespace
}  // namespace engine
