// Vibration over the desktop's recording Java bridge: the handles fetched once, then one
// service call per operation with the names and arguments a phone expects.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/desktop_java_bridge.h"
#include "game/services/Vibration.h"

namespace game {
namespace {

// Checks the calls that static vibration functions make through a Java bridge, using a desktop
// bridge that records them instead of a phone. The first use fetches a class, an activity and a
// service, one from the other, and keeps the handles for later uses. Because the bridge and the
// handles are global, each test installs a new bridge and drops the handles, so its first
// vibration starts with those three fetches.
class VibrationTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        auto bridge = std::make_unique<engine::DesktopJavaBridge>();
        // The plain pointer is taken before the move, since the local unique_ptr gives up the
        // bridge there.
        bridge_ = bridge.get();
        engine::SetJavaBridge(std::move(bridge));
        // Handles kept from an earlier bridge mean nothing to this one, and with them in place the
        // fetches counted below would not happen.
        Vibration::DropHandlesForTesting();
    }
    void TearDown() override {
        engine::SetJavaBridge(nullptr);
        Vibration::DropHandlesForTesting();
        engine::Log::SetStderrEnabled(true);
    }

    engine::DesktopJavaBridge* bridge_ = nullptr;
};

TEST_F(VibrationTest, TheFirstUseFetchesTheVibratorOnceThenEachCallIsOneServiceCall) {
    Vibration::Vibrate(20);
    Vibration::Vibrate(20);
    const auto& calls = bridge_->recorded();
    // Three fetches and two vibrations; fetching again for the second call would make it eight.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].operation, "FindClass");
    EXPECT_EQ(calls[0].name, Vibration::kPlayerClass);
    EXPECT_EQ(calls[1].operation, "GetStaticObjectField");
    // Each fetch must act on the result of the one before: class, then activity, then service.
    EXPECT_EQ(calls[1].target, calls[0].result);
    EXPECT_EQ(calls[1].name, "currentActivity");
    EXPECT_EQ(calls[2].operation, "CallObjectMethod");
    EXPECT_EQ(calls[2].target, calls[1].result);
    EXPECT_EQ(calls[2].name, "getSystemService");
    EXPECT_EQ(calls[2].text, "vibrator");
    for (size_t i : {3u, 4u}) {
        EXPECT_EQ(calls[i].operation, engine::kJavaLongCall);
        EXPECT_EQ(calls[i].target, calls[2].result);
        EXPECT_EQ(calls[i].name, "vibrate");
        // The braces make a list holding the one value 20; parentheses would make twenty zeros.
        EXPECT_EQ(calls[i].longs, std::vector<int64_t>{20});
    }
}

TEST_F(VibrationTest, PatternsCancelAndThePlainBuzzReachTheService) {
    // Gets the three fetches out of the way, so that after the clearing only the service calls are
    // recorded.
    Vibration::Cancel();
    bridge_->ClearRecorded();
    // On Android a pattern alternates waits and buzzes in milliseconds: start at once, buzz 100,
    // rest 50, buzz 100. The -1 means no repeat.
    Vibration::Vibrate({0, 100, 50, 100}, -1);
    Vibration::Cancel();
    Vibration::Vibrate();
    const auto& calls = bridge_->recorded();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].operation, engine::kJavaLongArrayIntCall);
    EXPECT_EQ(calls[0].longs, (std::vector<int64_t>{0, 100, 50, 100}));
    EXPECT_EQ(calls[0].intArgument, -1);
    EXPECT_EQ(calls[1].operation, "CallVoidMethod");
    EXPECT_EQ(calls[1].name, "cancel");
    EXPECT_EQ(calls[2].longs, std::vector<int64_t>{Vibration::kDefaultMilliseconds});
    EXPECT_TRUE(Vibration::HasVibrator());
}

TEST_F(VibrationTest, EveryBridgeCallIsLoggedAtInformationLevel) {
    engine::LogCapture log;
    Vibration::Vibrate(35);
    // Three fetches and the vibration itself, one line each.
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "vibrate(35)"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "getSystemService(\"vibrator\")"));
}

// A long session vibrates at every bridge piece: the record keeps the latest calls, in order.
TEST_F(VibrationTest, TheBridgeKeepsOnlyTheLatestCalls) {
    const size_t kept = engine::DesktopJavaBridge::kKeptCalls;
    for (size_t i = 0; i < kept * 5; ++i) Vibration::Vibrate(static_cast<long>(i));
    const auto& calls = bridge_->recorded();
    // The bounds let the record grow to twice the kept number before it is cut back, so it need
    // not be trimmed at each call. If 100 were kept, 500 vibrations would leave 100 to 200
    // entries, ending in 498 and 499.
    EXPECT_GE(calls.size(), kept);
    EXPECT_LE(calls.size(), kept * 2);
    EXPECT_EQ(calls.back().longs, std::vector<int64_t>{static_cast<int64_t>(kept * 5 - 1)});
    EXPECT_EQ(calls[calls.size() - 2].longs,
              std::vector<int64_t>{static_cast<int64_t>(kept * 5 - 2)});
}

}  // namespace
}  // namespace game
