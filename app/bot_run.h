// The command line's built-in player: which levels `--bot` plays, how the launch is set up for
// them, and the one JSON line that tells how it went.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/util/Bot.h"

namespace engine {
class Engine;
}

namespace app {

struct BotPlan {
    int first = 1;
    int last = 1;
    bool testing = true;            // --level: the developer switch holds the game at the level
    bool dieOnce = false;           // --bot-die-once
    bool takeSecondChance = false;  // --bot-continue
    bool noFire = false;            // --bot-no-fire: the shooting sections without a shot
    bool pauseOnce = false;         // --bot-pause: a pause and a resume in a shooting section
    int rounds = 1;                 // --rounds: levels A-B this many times in one process
};

// The plan for --level N or --levels A-B (level 1 when neither is given); nullopt and a reason
// when a level is not a number or not one of the content's levels.
std::optional<BotPlan> PlanBot(engine::Engine& engine, const std::string& level,
                               const std::string& levels, std::string* error);
int LastLevel(engine::Engine& engine);  // the content's highest level of an unbroken run from 1
// Before the main scene loads: testing mode at the level, or first-run values and "levelId".
void PrepareBot(engine::Engine& engine, const BotPlan& plan);
// After the first scene loads: the bot itself, handing its results to `results` when it is
// done; in the window it lingers on each result screen, as a demo.
game::Bot* StartBot(const BotPlan& plan, bool window, std::vector<game::Bot::Result>* results);
// The last level played, its outcome ("timeout" when none was seen), its multiplier, the frames
// of every level together, with a range each level's own record, and the player's record.
std::string BotJson(const BotPlan& plan, const std::vector<game::Bot::Result>& results);
// The player's record as the summaries show it: coins, premium, rank, highscores and the
// preference keys "Score", "gamesPlayed" and "levelId"; null before there is a record.
nlohmann::ordered_json PlayerJson();
// Every text the screen shows now, in drawing order of its canvas (empty ones left out).
nlohmann::ordered_json TextsOnScreen();

}  // namespace app
