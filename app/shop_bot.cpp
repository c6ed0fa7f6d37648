#include "app/shop_bot.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "game/util/Bot.h"

namespace app {

void StartShopBot(std::optional<game::ShopBot::Result>* result) {
    auto* bot = engine::FindObjectOfType<game::Bot>();
    if (!bot) return;
    bot->quitWhenFinished = false;
    engine::Handle<game::Bot> player(bot);
    bot->onFinished = [played = bot->onFinished, player,
                       result](const std::vector<game::Bot::Result>& levels) {
        if (played) played(levels);
        bool complete = player.Get() && player.Get()->allComplete();
        engine::GameObject* object = engine::CreateObject("ShopBot");
        engine::DontDestroyOnLoad(object);
        auto* shopper = object->AddComponent<game::ShopBot>();
        shopper->onFinished = [result, complete](const game::ShopBot::Result& visit) {
            *result = visit;
            engine::GetApp().Quit(complete && visit.opened ? 0 : 1);
        };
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
    shop["coins"] = {result->coinsBefore, result->coinsAfter};
    shop["premium"] = {result->premiumBefore, result->premiumAfter};
    line["shop"] = shop;
    return line.dump();
}

}  // namespace app
