// `--bot --shop`: before the bot drives, a visit to the shop from the loadout screen, which
// buys what the player can afford and closes back to the loadout; then the bot plays its
// levels with whatever was bought.
#pragma once

#include <optional>
#include <string>

#include "game/util/ShopBot.h"

namespace app {

// Holds the bot started by StartBot until a shop visit is over; the visit's result lands in
// *result. A visit whose shop never opened quits the application with 1.
void StartShopBot(std::optional<game::ShopBot::Result>* result);
// The bot's JSON line with the visit added under "shop" (null when there was none).
std::string WithShopJson(const std::string& botJson,
                         const std::optional<game::ShopBot::Result>& result);

}  // namespace app
