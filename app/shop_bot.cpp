/*
 * Holds the playing bot still while a shop visit runs, wakes it from the visit's callback, and
 * separately folds the stored result into the bot's JSON line.
 */
#include "app/shop_bot.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "game/util/Bot.h"

namespace app {

void StartShopBot(std::optional<game::ShopBot::Result>* result) {
    engine::Handle<game::Bot> player(engine::FindObjectOfType<game::Bot>());
    if (game::Bot* bot = player.Get()) bot->SetEnabled(false);
    engine::GameObject* object = engine::CreateObject("ShopBot");
    engine::DontDestroyOnLoad(object);
    auto* shopper = object->AddComponent<game::ShopBot>();
    // Runs after this function has returned, so *result must outlive the visit. The handle is
    // asked again here, since Get can give null.
    shopper->onFinished = [result, player](const game::ShopBot::Result& visit) {
        *result = visit;
        if (!visit.opened) return engine::GetApp().Quit(1);
        if (game::Bot* bot = player.Get()) bot->SetEnabled(true);
    };
}

std::string WithShopJson(const std::string& botJson,
                         const std::optional<game::ShopBot::Result>& result) {
    nlohmann::ordered_json line = nlohmann::ordered_json::parse(botJson);
    if (!result) {
        line["shop"] = nullptr;
        return line.dump();
    }
    nlohmann::ordered_json shop;
    shop["opened"] = result->opened;
    shop["bought"] = result->bought;
    // Two numbers make a JSON array, before then after: 500 coins down to 120 gives [500,120].
    shop["coins"] = {result->coinsBefore, result->coinsAfter};
    shop["premium"] = {result->premiumBefore, result->premiumAfter};
    line["shop"] = shop;
    return line.dump();
}

}  // namespace app
