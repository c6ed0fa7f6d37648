#include "game/util/ShopBot.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/content/CharacterDatabase.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameManager.h"
#include "game/ui/LoadoutState.h"

namespace game {

GRIMBLE_COMPONENT(ShopBot)

namespace {

// A list has settled when its rows have not changed for this many frames: rows arrive a frame
// after they are asked for, the accessory chain's one a frame.
constexpr int kSettleFrames = 3;

int RowCount(const ShopList& list) {
    const engine::GameObject* root = list.listRoot.Get();
    return root ? root->childCount() : 0;
}

// The lists in the order they are visited, each with the control that opens it.
struct Stop {
    void (ShopUI::*open)();
    ShopList* (*list)(const ShopUI&);
};
const Stop kStops[] = {
    {&ShopUI::OpenCharacterList,
     [](const ShopUI& s) -> ShopList* { return s.characterList.Get(); }},
    {&ShopUI::OpenAccessoriesList,
     [](const ShopUI& s) -> ShopList* { return s.accessoriesList.Get(); }},
    {&ShopUI::OpenThemeList, [](const ShopUI& s) -> ShopList* { return s.themeList.Get(); }},
    {&ShopUI::OpenItemList, [](const ShopUI& s) -> ShopList* { return s.itemList.Get(); }},
};

}  // namespace

void ShopBot::Start() {
    if (const PlayerData* player = PlayerData::instance()) {
        result_.coinsBefore = player->coins;
        result_.premiumBefore = player->premium;
    }
    GameManager* manager = GameManager::instance();
    if (auto* loadout = dynamic_cast<LoadoutState*>(manager ? manager->topState() : nullptr)) {
        loadout->GoToStore();
    } else {
        engine::GetScenes().LoadScene("shop", engine::LoadSceneMode::Additive);
    }
}

void ShopBot::Update() {
    if (phase_ == Phase::Done) return;
    if (++frames_ > frameLimit && phase_ != Phase::Closing) {
        engine::Log::Warning("The shopping bot ran out of time", id());
        return shop_.Get() ? Close() : Finish();
    }
    if (phase_ == Phase::Opening) return Open();
    if (phase_ == Phase::Shopping) {
        if (ShopUI* shop = shop_.Get()) return Shop(*shop);
        return Finish();
    }
    if (!engine::GetScenes().GetSceneByName("shop")) Finish();
}

// Waits for the shop and for the catalogues its lists are made from.
void ShopBot::Open() {
    shop_ = engine::FindObjectOfType<ShopUI>();
    if (!shop_.Get() || !CharacterDatabase::loaded() || !ThemeDatabase::loaded()) return;
    result_.opened = true;
    phase_ = Phase::Shopping;
    (shop_.Get()->*kStops[0].open)();
    settle_ = kSettleFrames;
}

void ShopBot::Shop(ShopUI& shop) {
    ShopList* list = kStops[list_].list(shop);
    if (list && RowCount(*list) != rows_) {
        rows_ = RowCount(*list);
        settle_ = kSettleFrames;
    }
    if (settle_-- > 0) return;
    if (list && BuyOne(*list)) {
        // A character or theme purchase rebuilds the list: let the new rows arrive.
        settle_ = kSettleFrames;
        return;
    }
    tried_.clear();
    if (++list_ == std::size(kStops)) return Close();
    (shop.*kStops[list_].open)();
    settle_ = kSettleFrames;
}

// Presses the first affordable row not pressed yet; false when there is none.
bool ShopBot::BuyOne(ShopList& list) {
    engine::GameObject* root = list.listRoot.Get();
    for (int i = 0; root && i < root->childCount(); ++i) {
        engine::GameObject* object = root->GetChild(i);
        auto* row = object->activeSelf() ? object->GetComponent<ShopItemListItem>() : nullptr;
        engine::ui::Button* button = row ? row->buyButton.Get() : nullptr;
        engine::ui::Text* name = row ? row->nameText.Get() : nullptr;
        if (!button || !name || !button->interactable) continue;
        if (std::find(tried_.begin(), tried_.end(), i) != tried_.end()) continue;
        tried_.push_back(i);
        result_.bought.push_back(name->text);
        button->onClick.Invoke();
        return true;
    }
    return false;
}

void ShopBot::Close() {
    phase_ = Phase::Closing;
    if (ShopUI* shop = shop_.Get()) shop->CloseScene();
}

void ShopBot::Finish() {
    phase_ = Phase::Done;
    if (const PlayerData* player = PlayerData::instance()) {
        result_.coinsAfter = player->coins;
        result_.premiumAfter = player->premium;
    }
    if (onFinished) onFinished(result_);
}

}  // namespace game
