/*
 * Turns game events into timestamped records and hands them to a file, a list in memory, or both.
 * The named event methods only choose a name and pack parameters; all of them end in CustomEvent,
 * which stamps the time and feeds the sinks. The file sink formats an event as one JSON line and
 * appends it. At the end, a factory is registered that connects the service to the engine's clock
 * and data folder.
 */
#include "engine/platform/analytics.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <random>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using OrderedJson = nlohmann::ordered_json;

// A float goes out as its shortest decimal ("0.1", not "0.10000000149011612").
OrderedJson FloatToJson(float value) {
    // JSON has no NaN or infinity, so these are written as null.
    if (!std::isfinite(value)) return nullptr;
    std::string text = fmt::format("{}", value);
    double shortest = value;
    // Parsing the short text as a double keeps the value a JSON number: 0.1f prints as "0.1", and
    // the double nearest to that prints as 0.1 again.
    std::from_chars(text.data(), text.data() + text.size(), shortest);
    return shortest;
}

OrderedJson ValueToJson(const AnalyticsValue& value) {
    // Floats are taken out first, since the visit below would widen them to double with all their
    // digits.
    if (const float* f = std::get_if<float>(&value)) return FloatToJson(*f);
    return std::visit([](const auto& v) { return OrderedJson(v); }, value);
}

const char* CurrencyName(CurrencyType type) {
    return type == CurrencyType::Premium ? "premium" : "soft";
}

const char* StoreName(StoreType type) {
    return type == StoreType::Premium ? "premium" : "soft";
}

AnalyticsParams TransactionParams(const ItemTransaction& t) {
    // A const char* can also convert to bool, so the explicit std::string settles which
    // alternative of the variant is taken.
    return {{"currency_type", std::string(CurrencyName(t.currencyType))},
            {"transaction_context", t.transactionContext},
            {"amount", t.amount},
            {"item_id", t.itemId},
            {"balance", t.balance},
            {"item_type", t.itemType},
            {"level", t.level},
            {"transaction_id", t.transactionId}};
}

// One event as its JSON Lines line, without the line break.
std::string FormatAnalyticsLine(const AnalyticsEvent& event) {
    OrderedJson params = OrderedJson::object();
    // A key given twice keeps its first position and takes its last value.
    for (const auto& [key, value] : event.params) params[key] = ValueToJson(value);
    OrderedJson line = {{"time", event.time}, {"event", event.name}, {"params", std::move(params)}};
    // Indent -1 puts everything on one line, and line breaks inside strings are escaped, so one
    // event stays one line. Invalid UTF-8 is replaced instead of making dump throw.
    return line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace

Analytics::Analytics() {
    // Until SetClock replaces it, time counts from construction on a steady clock, which changes
    // to the system time do not move.
    auto start = std::chrono::steady_clock::now();
    clock_ = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

void Analytics::SetClock(std::function<double()> realSecondsSinceStart) {
    clock_ = std::move(realSecondsSinceStart);
}

void Analytics::SetFile(std::filesystem::path file) {
    file_ = file.empty() ? std::nullopt : std::optional(std::move(file));
    // A new file starts with a clean state, so its first failure is logged even if the previous
    // file was failing.
    fileFailing_ = false;
}

void Analytics::KeepInMemory(bool keep) {
    keepInMemory_ = keep;
}

void Analytics::CustomEvent(std::string name, AnalyticsParams params) {
    // An empty function given to SetClock stamps events with 0.
    AnalyticsEvent event{clock_ ? clock_() : 0.0, std::move(name), std::move(params)};
    // The file comes first because recording in memory moves the event away.
    if (file_) AppendToFile(event);
    if (keepInMemory_) recorded_.push_back(std::move(event));
}

// A broken analytics file must not flood the log: one warning until writing works again.
void Analytics::AppendToFile(const AnalyticsEvent& event) {
    std::string error;
    // The engine:: prefix selects the free function; the member of the same name would hide it.
    if (engine::AppendToFile(*file_, FormatAnalyticsLine(event) + "\n", kFileLimit, &error)) {
        fileFailing_ = false;
        return;
    }
    // Only the first failure of a streak warns: fail, fail, success, fail logs twice.
    if (!fileFailing_) {
        Log::Warning(fmt::format("Cannot write analytics event \"{}\" to {}: {}", event.name,
                                 file_->string(), error));
    }
    fileFailing_ = true;
}

void Analytics::GameStart(AnalyticsParams params) {
    CustomEvent("game_start", std::move(params));
}
void Analytics::GameOver(AnalyticsParams params) {
    CustomEvent("game_over", std::move(params));
}
void Analytics::LevelUp(int levelIndex) {
    CustomEvent("level_up", {{"level_index", levelIndex}});
}

void Analytics::ItemAcquired(const ItemTransaction& transaction) {
    CustomEvent("item_acquired", TransactionParams(transaction));
}

void Analytics::ItemSpent(const ItemTransaction& transaction) {
    CustomEvent("item_spent", TransactionParams(transaction));
}

void Analytics::StoreOpened(StoreType storeType) {
    CustomEvent("store_opened", {{"store_type", std::string(StoreName(storeType))}});
}

void Analytics::FirstInteraction(std::string actionId) {
    CustomEvent("first_interaction", {{"action_id", std::move(actionId)}});
}

// Wall-clock nanoseconds at the first call make ids differ between runs; the counter makes
// them differ within one.
std::string Analytics::NewTransactionId() {
    // Seeded by the device, not the engine's generator: identifiers must differ between runs,
    // and a report must never shift the seeded sequence the game plays by.
    static std::mt19937_64 generator{std::random_device{}()};
    uint64_t high = generator();
    uint64_t low = generator();
    // Bits 12 to 15 become 4, so a third group of abcd turns into 4bcd.
    high = (high & ~0xF000ULL) | 0x4000ULL;                // version 4
    // The top two bits become binary 10, so the fourth group starts with 8, 9, a or b; ffff turns
    // into bfff.
    low = (low & ~(0xC000ULL << 48)) | (0x8000ULL << 48);  // the RFC 4122 variant
    // The first number supplies 32, 16 and 16 bits, the second 16 and 48, which gives the
    // 8-4-4-4-12 digits.
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF,
                       high & 0xFFFF, low >> 48, low & 0xFFFFFFFFFFFFULL);
}

namespace {
// The variable exists for its initialiser, which registers the factory during static
// initialisation.
[[maybe_unused]] const bool kAnalyticsBuiltIn =
    RegisterBuiltInServer([](Engine& engine) -> std::unique_ptr<Server> {
        auto analytics = std::make_unique<Analytics>();
        // The clock holds the engine by reference, so it must not be called after the engine is
        // gone.
        analytics->SetClock([&engine] { return engine.time().realtimeSinceStartup(); });
        analytics->SetFile(engine.config().dataFolder / "analytics.jsonl");
        return analytics;
    });
}  // namespace

Analytics& GetAnalytics() {
    return GetEngine().RequireServer<Analytics>("analytics");
}

}  // namespace engine
