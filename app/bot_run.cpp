/*
 * Turns the bot's command-line options into a checked BotPlan, sets the game up for it and reports
 * the run as JSON. The order of calls matters: PlanBot looks levels up among the engine's scenes,
 * PrepareBot sets what the first scene starts from, and StartBot creates the bot once that scene
 * is loaded. The bot's callback fills the caller's results, which BotJson reads after the run.
 */
#include "app/bot_run.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/data/PlayerData.h"
#include "game/shell/StartUp.h"

namespace app {

namespace {

// Only digits get through, so the sign and leading spaces that %d would accept are refused, and
// the limit of six characters keeps the value inside an int. "007" gives 7; "", "+3" and "1234567"
// give nullopt.
std::optional<int> ParseLevel(const std::string& text) {
    int value = 0;
    char extra = 0;
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 6 || std::sscanf(text.c_str(), "%d%c", &value, &extra) != 1) {
        return std::nullopt;
    }
    return value;
}

// A level is a scene "levelN" at build index N, as the menu loads it.
bool IsLevel(engine::Engine& engine, int level) {
    return level >= 1 && engine.scenes().BuildIndexOf("level" + std::to_string(level)) == level;
}

}  // namespace

// Stops at the first gap: with levels 1, 2 and 4 it returns 2, and without a level 1 it returns 0.
int LastLevel(engine::Engine& engine) {
    int last = 0;
    while (IsLevel(engine, last + 1)) ++last;
    return last;
}

std::optional<BotPlan> PlanBot(engine::Engine& engine, const std::string& level,
                               const std::string& levels, std::string* error) {
    BotPlan plan;
    std::string first = level.empty() ? "1" : level;
    std::string last = first;
    if (!levels.empty()) {
        // "3-5" splits into "3" and "5", and "4" alone stands for 4 to 4. "3-" leaves an empty end
        // and "1-2-3" leaves "2-3", both of which ParseLevel refuses.
        size_t dash = levels.find('-');
        first = levels.substr(0, dash);
        last = dash == std::string::npos ? first : levels.substr(dash + 1);
        plan.testing = false;
    }
    std::optional<int> a = ParseLevel(first);
    std::optional<int> b = ParseLevel(last);
    const char* option = levels.empty() ? "--level" : "--levels";
    const std::string& given = levels.empty() ? level : levels;
    if (!a || !b || *b < *a) {
        *error = std::string(option) + " takes " + (levels.empty() ? "a level number" : "A-B") +
                 ", not \"" + given + "\"";
        return std::nullopt;
    }
    for (int n : {*a, *b}) {
        if (!IsLevel(engine, n)) {
            *error = std::string(option) + " " + given + ": there is no level " +
                     std::to_string(n) + " in the content";
            return std::nullopt;
        }
    }
    plan.first = *a;
    plan.last = *b;
    return plan;
}

void PrepareBot(engine::Engine& engine, const BotPlan& plan) {
    if (plan.testing) {
        game::StartUp::OverrideTestingLevel(plan.first);
        return;
    }
    game::StartUp::OverrideTestingLevel(std::nullopt);
    game::StartUp::WriteFirstRunValues(engine.prefs());
    // Set after the first-run values, so that the plan's level stands whatever they write.
    engine.prefs().SetInt("levelId", plan.first);
}

// A held level gets 1 attempt and a run of levels 2; with dieOnce that makes 2 and 3. The callback
// keeps the `results` pointer, so the vector must live until the bot has finished.
game::Bot* StartBot(const BotPlan& plan, bool window, std::vector<game::Bot::Result>* results) {
    constexpr float kDemoResultSeconds = 2.5f;
    auto* bot = engine::CreateObject("Bot")->AddComponent<game::Bot>();
    bot->resultSeconds = window ? kDemoResultSeconds : 0.0f;
    bot->firstLevel = plan.first;
    bot->lastLevel = plan.testing ? plan.first : plan.last;
    bot->noFire = plan.noFire;
    // A run of levels retries a level once after a death; the death asked for is one more.
    bot->attempts = (plan.testing ? 1 : 2) + (plan.dieOnce ? 1 : 0);
    bot->dieOnce = plan.dieOnce;
    bot->takeSecondChance = plan.takeSecondChance;
    bot->pauseOnce = plan.pauseOnce;
    bot->rounds = plan.rounds;
    // Until this runs the caller's vector is untouched. If it started empty and the run is cut
    // short, BotJson finds no result and says "timeout".
    bot->onFinished = [results](const std::vector<game::Bot::Result>& r) { *results = r; };
    return bot;
}

std::string BotJson(const BotPlan& plan, const std::vector<game::Bot::Result>& results) {
    nlohmann::ordered_json line;
    long frames = 0;
    nlohmann::ordered_json each = nlohmann::ordered_json::array();
    for (const game::Bot::Result& r : results) {
        // The total covers every result: 600 and 900 frames give 1500, while the other top-level
        // figures come from the last result alone.
        frames += r.frames;
        nlohmann::ordered_json one;
        one["level"] = r.level;
        one["outcome"] = r.outcome;
        one["multiplier"] = r.multiplier;
        one["frames"] = r.frames;
        one["coins"] = r.coins;
        one["premium"] = r.premium;
        one["shots"] = r.shots;
        one["hits"] = r.hits;
        one["enemiesDown"] = r.enemiesDown;
        one["grenades"] = r.grenades;
        each.push_back(one);
    }
    const game::Bot::Result* last = results.empty() ? nullptr : &results.back();
    line["level"] = last ? last->level : plan.first;
    line["outcome"] = last ? last->outcome : "timeout";
    line["multiplier"] = last ? last->multiplier : 0;
    line["frames"] = frames;
    if (last) {
        line["shots"] = last->shots;
        line["hits"] = last->hits;
        line["enemiesDown"] = last->enemiesDown;
        line["grenades"] = last->grenades;
    }
    if (!plan.testing) line["levels"] = each;
    // Without a record the key is left out, where PlayerJson itself would give null.
    if (game::PlayerData::instance()) line["player"] = PlayerJson();
    return line.dump();
}

nlohmann::ordered_json PlayerJson() {
    const game::PlayerData* player = game::PlayerData::instance();
    if (!player) return nullptr;
    nlohmann::ordered_json record;
    record["coins"] = player->coins;
    record["premium"] = player->premium;
    record["rank"] = player->rank;
    nlohmann::ordered_json scores = nlohmann::ordered_json::array();
    for (const game::HighscoreEntry& entry : player->highscores)
        scores.push_back({{"name", entry.name}, {"score", entry.score}});
    record["highscores"] = scores;
    engine::PreferenceStore& prefs = engine::GetPrefs();
    for (const char* key : {"Score", "gamesPlayed", "levelId"}) record[key] = prefs.GetInt(key);
    return record;
}

nlohmann::ordered_json TextsOnScreen() {
    // Made an array from the start, so that a screen without text gives [] and not null.
    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    for (engine::ui::Text* text : engine::FindObjectsOfType<engine::ui::Text>()) {
        if (text->isActiveAndEnabled() && !text->text.empty()) texts.push_back(text->text);
    }
    return texts;
}

}  // namespace app
