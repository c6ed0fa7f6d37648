/*
 * Checks that an analytics call ends up as one JSON line in a file and, on request, as one event
 * in memory. The fixture gives Analytics a fake clock and a file in a temporary folder, and tests
 * read that file back to see what was written. A table of events, each with a send function and
 * its expected line, runs through a single parameterised test. The remaining tests cover the
 * in-memory list, a file that cannot be written, and transaction ids.
 */
#include "engine/platform/analytics.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public testing::Test {
  protected:
    // The clock lambda reads now_ at each call, so a test changes the time of later events by
    // assigning to it. Stderr logging is switched off for the whole process, which is why TearDown
    // has to switch it back on.
    void SetUp() override {
        dir_ = temp_.path();
        file_ = dir_ / "analytics.jsonl";
        analytics_.SetClock([this] { return now_; });
        analytics_.SetFile(file_);
        Log::SetStderrEnabled(false);
    }
    void TearDown() override { Log::SetStderrEnabled(true); }

    // Reads from disk on every call, so it reflects what has reached the file so far. A file that
    // does not exist gives an empty vector.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        std::ifstream in(file_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    ::testing_support::TempFolder temp_;
    fs::path dir_, file_;
    double now_ = 12.5;
    // Members are destroyed in reverse order, so analytics_ goes before now_, which its clock
    // reads, and before the temporary folder that holds its file.
    Analytics analytics_;
    LogCapture log_;
};

// 25.0 and 75.5 are exact in binary, so they print the same as float or double and the expected
// lines can hold them as written.
ItemTransaction SampleTransaction(CurrencyType currency) {
    return {currency, "shop", 25.0f, "magnet", 75.5f, "power_up", "level_3", "tx-1"};
}

struct EventCase {
    const char* name;
    std::function<void(Analytics&)> send;
    const char* expected;  // the whole line; compared after a round trip, so types and order count
};

class AnalyticsEventTest : public AnalyticsTest, public testing::WithParamInterface<EventCase> {};

TEST_P(AnalyticsEventTest, WritesOneJsonLine) {
    GetParam().send(analytics_);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The ordered JSON type keeps keys as they were written, so a changed field order is noticed.
    // With exceptions off, a malformed line comes back as discarded and the next assertion can
    // print it.
    nlohmann::ordered_json line = nlohmann::ordered_json::parse(lines[0], nullptr, false);
    ASSERT_FALSE(line.is_discarded()) << lines[0];
    // Dumping both sides removes the spaces and line breaks of the expected text but keeps number
    // types apart: 25 and 25.0 dump differently.
    EXPECT_EQ(line.dump(), nlohmann::ordered_json::parse(GetParam().expected).dump());
}

INSTANTIATE_TEST_SUITE_P(
    StandardEvents, AnalyticsEventTest,
    testing::Values(
        EventCase{"GameStart",
                  [](Analytics& a) {
                      // Covers one parameter of each kind: text, integer, boolean and float. The
                      // float is the delicate one: 1.1f widened to double would dump as
                      // 1.10000002..., while the expected line needs plain 1.1.
                      a.GameStart({{"mode", std::string("run")},
                                   {"lives", 3},
                                   {"tutorial", true},
                                   {"speed", 1.1f}});
                  },
                  R"({"time": 12.5, "event": "game_start",
                      "params": {"mode": "run", "lives": 3, "tutorial": true, "speed": 1.1}})"},
        EventCase{"GameOver",
                  [](Analytics& a) {
                      a.GameOver({{"score", 1200}});
                  },
                  R"({"time": 12.5, "event": "game_over", "params": {"score": 1200}})"},
        EventCase{"LevelUp", [](Analytics& a) { a.LevelUp(4); },
                  R"({"time": 12.5, "event": "level_up", "params": {"level_index": 4}})"},
        EventCase{"ItemAcquired",
                  [](Analytics& a) { a.ItemAcquired(SampleTransaction(CurrencyType::Soft)); },
                  R"({"time": 12.5, "event": "item_acquired", "params": {
                      "currency_type": "soft", "transaction_context": "shop", "amount": 25.0,
                      "item_id": "magnet", "balance": 75.5, "item_type": "power_up",
                      "level": "level_3", "transaction_id": "tx-1"}})"},
        EventCase{"ItemSpent",
                  [](Analytics& a) { a.ItemSpent(SampleTransaction(CurrencyType::Premium)); },
                  R"({"time": 12.5, "event": "item_spent", "params": {
                      "currency_type": "premium", "transaction_context": "shop", "amount": 25.0,
                      "item_id": "magnet", "balance": 75.5, "item_type": "power_up",
                      "level": "level_3", "transaction_id": "tx-1"}})"},
        EventCase{"StoreOpenedSoft", [](Analytics& a) { a.StoreOpened(StoreType::Soft); },
                  R"({"time": 12.5, "event": "store_opened", "params": {"store_type": "soft"}})"},
        EventCase{"StoreOpenedPremium", [](Analytics& a) { a.StoreOpened(StoreType::Premium); },
                  R"({"time": 12.5, "event": "store_opened",
                      "params": {"store_type": "premium"}})"},
        EventCase{"FirstInteraction", [](Analytics& a) { a.FirstInteraction("build_tap"); },
                  R"({"time": 12.5, "event": "first_interaction",
                      "params": {"action_id": "build_tap"}})"},
        EventCase{"CustomWithoutParams", [](Analytics& a) { a.CustomEvent("tutorial_skipped"); },
                  R"({"time": 12.5, "event": "tutorial_skipped", "params": {}})"}),
    [](const testing::TestParamInfo<EventCase>& p) { return p.param.name; });

// The first event is sent before memory is switched on and must not show up there later. The
// second is sent at time 20, which shows that the stored time comes from the clock at the moment
// of the call. Clearing the list leaves the file alone.
TEST_F(AnalyticsTest, KeepsEventsInMemoryOnlyWhenAsked) {
    analytics_.LevelUp(1);
    EXPECT_TRUE(analytics_.recorded().empty());

    analytics_.KeepInMemory(true);
    now_ = 20.0;
    analytics_.StoreOpened(StoreType::Premium);
    ASSERT_EQ(analytics_.recorded().size(), 1u);
    const AnalyticsEvent& event = analytics_.recorded()[0];
    EXPECT_EQ(event.time, 20.0);
    EXPECT_EQ(event.name, "store_opened");
    EXPECT_EQ(event.params, (AnalyticsParams{{"store_type", std::string("premium")}}));

    analytics_.ClearRecorded();
    EXPECT_TRUE(analytics_.recorded().empty());
    EXPECT_EQ(Lines().size(), 2u);  // the file got both, one line each
}

// The target's parent folder does not exist, so both writes fail, yet there is one warning and
// memory still gets both events. Setting a good file resumes writing with the third event. The
// single line at the end shows that the two failed ones are not written afterwards.
TEST_F(AnalyticsTest, FailingFileWarnsOnceAndKeepsEvents) {
    analytics_.KeepInMemory(true);
    analytics_.SetFile(dir_ / "missing" / "analytics.jsonl");
    analytics_.LevelUp(1);
    analytics_.LevelUp(2);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, (dir_ / "missing").string()));
    EXPECT_EQ(analytics_.recorded().size(), 2u);

    analytics_.SetFile(file_);
    analytics_.LevelUp(3);
    EXPECT_EQ(Lines().size(), 1u);
}

// The set drops duplicates, so a size of 1000 means no id was repeated.
TEST_F(AnalyticsTest, TransactionIdsAreUnique) {
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) ids.insert(Analytics::NewTransactionId());
    EXPECT_EQ(ids.size(), 1000u);
    EXPECT_EQ(ids.begin()->find_first_not_of("0123456789abcdef-"), std::string::npos);
}

}  // namespace
}  // namespace engine
