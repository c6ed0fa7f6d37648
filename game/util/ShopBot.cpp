#include "game/util/ShopBot.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "game/content/CharacterDatabase.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"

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

// The lists in the order they are visited, each with the caption of the tab that opens it.
struct Stop {
    const char* tab;
    ShopList* (*list)(const ShopUI&);
};
const Stop kStops[] = {
    {"Characters", [](const ShopUI& s) -> ShopList* { return s.characterList.Get(); }},
    {"Accessories", [](const ShopUI& s) -> ShopList* { return s.accessoriesList.Get(); }},
    {"Themes", [](const ShopUI& s) -> ShopList* { return s.themeList.Get(); }},
    {"Power-ups", [](const ShopUI& s) -> ShopList* { return s.itemList.Get(); }},
};

constexpr int kMostScrolls = 12;  // drags of one list before its last rows are given up
constexpr int kOpenFrames = 30;   // the shop scene takes a frame or two to come up after a tap

engine::ui::Button* ButtonCaptioned(std::string_view caption) {
    for (engine::ui::Button* button : engine::FindObjectsOfType<engine::ui::Button>()) {
        const engine::ui::Text* text = button->caption();
        if (text && text->text == caption && button->gameObject().activeInHierarchy())
            return button;
    }
    return nullptr;
}

// The shop's back control (its close button), which Esc would press too.
engine::ui::Button* BackControl(const ShopUI& shop) {
    for (engine::ui::Button* button : engine::FindObjectsOfType<engine::ui::Button>()) {
        if (button->back && button->gameObject().activeInHierarchy() &&
            button->gameObject().scene() == shop.gameObject().scene())
            return button;
    }
    return nullptr;
}

}  // namespace

void ShopBot::Start() {
    if (const PlayerData* player = PlayerData::instance()) {
        result_.coinsBefore = player->coins;
        result_.premiumBefore = player->premium;
    }
}

bool ShopBot::PressCaption(std::string_view caption) {
    engine::ui::Button* button = ButtonCaptioned(caption);
    return button && hands_.Tap(*button);
}

void ShopBot::Update() {
    if (phase_ == Phase::Done) return;
    hands_.Update();
    if (hands_.busy()) return;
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

// Presses the loadout's "Shop", then waits for the shop and for the catalogues its lists are
// made from.
void ShopBot::Open() {
    shop_ = engine::FindObjectOfType<ShopUI>();
    if (!shop_.Get()) {
        if (settle_-- <= 0 && PressCaption("Shop")) settle_ = kOpenFrames;
        return;
    }
    if (!CharacterDatabase::loaded() || !ThemeDatabase::loaded()) return;
    if (!OpenList(0)) return;
    result_.opened = true;
    phase_ = Phase::Shopping;
}

bool ShopBot::OpenList(size_t index) {
    if (!PressCaption(kStops[index].tab)) return false;
    list_ = index;
    settle_ = kSettleFrames;
    rows_ = -1;
    scrolls_ = 0;
    return true;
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
    if (list_ + 1 == std::size(kStops)) return Close();
    if (OpenList(list_ + 1)) tried_.clear();
}

// Presses the first affordable row not pressed yet, dragging the list up while that row lies
// below its view; false when there is none left.
bool ShopBot::BuyOne(ShopList& list) {
    engine::GameObject* root = list.listRoot.Get();
    for (int i = 0; root && i < root->childCount(); ++i) {
        engine::GameObject* object = root->GetChild(i);
        auto* row = object->activeSelf() ? object->GetComponent<ShopItemListItem>() : nullptr;
        engine::ui::Button* button = row ? row->buyButton.Get() : nullptr;
        engine::ui::Text* name = row ? row->nameText.Get() : nullptr;
        if (!button || !name || !button->interactable) continue;
        if (std::find(tried_.begin(), tried_.end(), i) != tried_.end()) continue;
        if (!ControlPresser::Reachable(*button)) {
            if (scrolls_++ >= kMostScrolls) return false;
            const auto* view = root->parent()
                                   ? root->parent()->GetComponent<engine::ui::RectTransform>()
                                   : nullptr;
            if (!view) return false;
            engine::ui::ScreenRect area = view->screenRect();
            glm::vec2 middle = area.center();
            hands_.Drag(middle, middle + glm::vec2(0.0f, area.size().y * 0.3f));
            settle_ = kSettleFrames;
            return true;
        }
        tried_.push_back(i);
        result_.bought.push_back(name->text);
        hands_.Tap(*button);
        return true;
    }
    return false;
}

void ShopBot::Close() {
    ShopUI* shop = shop_.Get();
    engine::ui::Button* back = shop ? BackControl(*shop) : nullptr;
    if (shop && !(back && hands_.Tap(*back))) return;  // again next frame
    phase_ = Phase::Closing;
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
