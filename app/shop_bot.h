// `--bot --shop`: once the bot has played its levels, a visit to the shop over the game, which
// buys what the player can afford; then the application quits.
#pragma once

#include <optional>
#include <string>

#include "game/util/ShopBot.h"

namespace app {

// Hands the end of the bot started by StartBot to a shop visit, whose result lands in *result.
// The exit code is the bot's, or 1 when the shop never opened.
void StartShopBot(std::optional<game::ShopBot::Result>* result);
// The bot's JSON line with the visit added under "shop" (null when there was none).
std::string WithShopJson(const std::string& botJson,
                         const std::optional<game::ShopBot::Result>& result);

}  // namespace app
