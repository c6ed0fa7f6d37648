// The usage analytics service: named events with ordered parameters, stamped with real time.
//
// Events go to a JSON Lines file (one {"time", "event", "params"} object a line, appended and
// closed each time, never through a link) and, for tests, to an in-memory list. Past
// kFileLimit bytes the file moves to "analytics.jsonl.1", replacing the older one, and starts
// anew. It is a server of the engine (the standard stack adds it); GetAnalytics() finds it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

using AnalyticsValue = std::variant<bool, int, float, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;  // order is kept

struct AnalyticsEvent {
    double time;  // real seconds since start
    std::string name;
    AnalyticsParams params;
};

enum class CurrencyType { Soft, Premium };
enum class StoreType { Soft, Premium };

struct ItemTransaction {
    CurrencyType currencyType = CurrencyType::Soft;
    std::string transactionContext;  // where it happened, e.g. "shop" or "level_reward"
    float amount = 0.0f;
    std::string itemId;
    float balance = 0.0f;  // the currency balance after the transaction
    std::string itemType;
    std::string level;
    std::string transactionId;  // from Analytics::NewTransactionId
};

class Analytics : public Server {
  public:
    static constexpr size_t kFileLimit = size_t{1} << 20;  // about a thousand runs

    Analytics();

    // ---- Sinks ------------------------------------------------------------------
    void SetClock(std::function<double()> realSecondsSinceStart);  // stamps every event
    void SetFile(std::filesystem::path file);  // appends events to it; an empty path stops that
    void KeepInMemory(bool keep);              // also records events in recorded()
    const std::vector<AnalyticsEvent>& recorded() const { return recorded_; }
    void ClearRecorded() { recorded_.clear(); }

    // ---- Events -----------------------------------------------------------------
    void CustomEvent(std::string name, AnalyticsParams params = {});  // any event
    void GameStart(AnalyticsParams params);                           // "game_start"
    void GameOver(AnalyticsParams params);                            // "game_over"
    void LevelUp(int levelIndex);                                     // "level_up"
    void ItemAcquired(const ItemTransaction& transaction);            // "item_acquired"
    void ItemSpent(const ItemTransaction& transaction);               // "item_spent"
    void StoreOpened(StoreType storeType);                            // "store_opened"
    void FirstInteraction(std::string actionId);                      // "first_interaction"

    static std::string NewTransactionId();  // a random version-4 UUID, "8-4-4-4-12" hex

  private:
    void AppendToFile(const AnalyticsEvent& event);

    std::function<double()> clock_;
    std::optional<std::filesystem::path> file_;
    bool keepInMemory_ = false;
    bool fileFailing_ = false;  // warned once; quiet until a write succeeds again
    std::vector<AnalyticsEvent> recorded_;
};

Analytics& GetAnalytics();  // the current engine's analytics; stops the program when it has none

}  // namespace engine
