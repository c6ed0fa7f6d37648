/*
 * Runs the shop screen: Awake prepares the player's record and starts the catalogue loads before
 * opening the first list, and Update then compares the balances with those last seen to decide
 * whether the open list needs a rebuild, a redraw or nothing. The tab operations go through
 * Switch, which keeps m_OpenList and the tab colours in step. Purchases and advertisements are not
 * reported to this class; it notices them through the record and the list's fill number.
 */
#include "game/ui/ShopUI.h"
#include "engine/platform/analytics.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/content/CharacterDatabase.h"
#include "game/content/CoroutineHandler.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameManager.h"
#include "game/ui/LoadoutState.h"

namespace game {

GRIMBLE_COMPONENT(ShopUI)

void ShopUI::Reflect(engine::ClassBuilder<ShopUI>& c) {
    c.Field("consumableDatabase", &ShopUI::consumableDatabase)
        .Field("itemList", &ShopUI::itemList)
        .Field("characterList", &ShopUI::characterList)
        .Field("accessoriesList", &ShopUI::accessoriesList)
        .Field("themeList", &ShopUI::themeList)
        .Field("coinCounter", &ShopUI::coinCounter)
        .Field("premiumCounter", &ShopUI::premiumCounter)
        .Field("cheatButton", &ShopUI::cheatButton)
        .Field("itemTab", &ShopUI::itemTab)
        .Field("characterTab", &ShopUI::characterTab)
        .Field("themeTab", &ShopUI::themeTab)
        .Field("accessoriesTab", &ShopUI::accessoriesTab)
        .Operation("Reopen", &ShopUI::Reopen)
        .Operation("OpenItemList", &ShopUI::OpenItemList)
        .Operation("OpenCharacterList", &ShopUI::OpenCharacterList)
        .Operation("OpenAccessoriesList", &ShopUI::OpenAccessoriesList)
        .Operation("OpenThemeList", &ShopUI::OpenThemeList)
        .Operation("LoadScene", &ShopUI::LoadScene)
        .Operation("CloseScene", &ShopUI::CloseScene)
        .Operation("CheatCoin", &ShopUI::CheatCoin)
        .Operation("GetTenPremium", &ShopUI::GetTenPremium)
        .Operation("GetTwoPremium", &ShopUI::GetTwoPremium)
        .Operation("GetThreePremium", &ShopUI::GetThreePremium);
}

// The record is created first because the counters and the rows' redraws read it. Missing
// advertisements or a missing power-up catalogue are logged, and the shop opens all the same.
void ShopUI::Awake() {
    PlayerData::Create();
    engine::GameObject* adsObject = engine::FindWithTag("Ads");
    orrinads = adsObject ? adsObject->GetComponent<OrrinAds>() : nullptr;
    if (!orrinads.Get())
        engine::Log::Warning("The shop finds no advertisements (tag \"Ads\")", id());
    if (consumableDatabase) {
        consumableDatabase->Load();
    } else {
        engine::Log::Warning("The shop has no power-up catalogue (consumableDatabase)", id());
    }
    CoroutineHandler::StartStaticCoroutine(CharacterDatabase::LoadDatabase());
    // The theme list reads the theme catalogue as the other lists read the character one.
    CoroutineHandler::StartStaticCoroutine(ThemeDatabase::LoadDatabase());
    engine::GetAnalytics().StoreOpened(engine::StoreType::Soft);
    if (auto* cheat = cheatButton.Get()) cheat->SetInteractable(false);
    // Starting from the real balances keeps the first Update from taking them for a gain: 500
    // coins against an initial 0 would rebuild the list just opened.
    if (const PlayerData* player = PlayerData::instance()) {
        m_SeenCoins = player->coins;
        m_SeenPremium = player->premium;
    }
    m_OpenList = itemList.Get();
    if (auto* list = m_OpenList.Get()) list->Open();
    MarkTab();
}

void ShopUI::Update() {
    const PlayerData* player = PlayerData::instance();
    if (!player) return;
    if (auto* coins = coinCounter.Get()) coins->SetText(std::to_string(player->coins));
    if (auto* premium = premiumCounter.Get()) premium->SetText(std::to_string(player->premium));
    // Coins or premium coming in (an advertisement) can make a row affordable, which a redraw
    // never does: only a rebuild enables a button. Spending only disables, as a redraw does.
    // A list rebuilt since the last look (opened, or after a purchase) is already current.
    ShopList* list = m_OpenList.Get();
    // Buying a theme lowers the coins and also rebuilds its list, which raises fill, so the check
    // here saves a needless redraw. A purchase that leaves fill alone goes on to the comparison
    // below.
    bool rebuilt = list && list->fill() != m_SeenFill;
    bool richer = player->coins > m_SeenCoins || player->premium > m_SeenPremium;
    bool poorer = player->coins < m_SeenCoins || player->premium < m_SeenPremium;
    // Stored before the early return, so a change seen while no list is showing is not acted on
    // later; opening a list rebuilds it from the current balances anyway.
    m_SeenCoins = player->coins;
    m_SeenPremium = player->premium;
    if (!list || !list->gameObject().activeSelf() || rebuilt) {
        m_SeenFill = list ? list->fill() : 0;
        return;
    }
    // A gain wins over a loss: if coins rise while premium falls in the same frame, the list is
    // rebuilt, which covers the redraw as well.
    if (richer) {
        list->Populate();
    } else if (poorer) {
        list->Refresh();
    }
    // Read again because Populate may just have raised it; otherwise the next frame would take
    // this rebuild for someone else's and skip a change of balance.
    m_SeenFill = list->fill();
}

// The open list's tab turns over: its face takes its caption's colour and the other way round.
void ShopUI::MarkTab() {
    const ShopList* open = m_OpenList.Get();
    const std::pair<engine::ui::Button*, const ShopList*> tabs[] = {
        {itemTab.Get(), itemList.Get()},
        {characterTab.Get(), characterList.Get()},
        {themeTab.Get(), themeList.Get()},
        {accessoriesTab.Get(), accessoriesList.Get()}};
    for (size_t i = 0; i < std::size(tabs); ++i) {
        engine::ui::Button* tab = tabs[i].first;
        auto* face = tab ? tab->GetComponent<engine::ui::Image>() : nullptr;
        engine::ui::Text* caption = tab ? tab->caption() : nullptr;
        if (!face || !caption) continue;
        // Colours are read from the scene on the first pass only, before they are changed. Reading
        // them later would pick up a tab already swapped. A tab with a green face and white
        // caption is marked with a white face and green caption, and gets its own colours back
        // when another list opens.
        if (!m_TabLookKept) m_TabLook[i] = {face->color, caption->color};
        // The test of open matters when no list is open: a tab whose list is unset would otherwise
        // match null against null and be marked.
        bool marked = open && open == tabs[i].second;
        face->SetColor(marked ? m_TabLook[i].caption : m_TabLook[i].face);
        caption->SetColor(marked ? m_TabLook[i].face : m_TabLook[i].caption);
    }
    m_TabLookKept = true;
}

void ShopUI::Reopen() {
    if (auto* list = m_OpenList.Get()) list->Open();
}

// The old list closes before the new one opens, so choosing the tab of the list already open
// closes it and rebuilds it. A null list leaves nothing open and no tab marked.
void ShopUI::Switch(ShopList* list) {
    if (auto* open = m_OpenList.Get()) open->Close();
    m_OpenList = list;
    if (list) list->Open();
    MarkTab();
}

void ShopUI::OpenItemList() {
    Switch(itemList.Get());
}

void ShopUI::OpenCharacterList() {
    Switch(characterList.Get());
}

void ShopUI::OpenAccessoriesList() {
    Switch(accessoriesList.Get());
}

void ShopUI::OpenThemeList() {
    Switch(themeList.Get());
}

void ShopUI::LoadScene(const std::string& scene) {
    engine::GetScenes().LoadScene(scene);
}

// The unload is asynchronous, yet the loadout can redraw at once, since purchases are already in
// the record. With another state on top, or no manager, the cast gives null and only the unload
// happens.
void ShopUI::CloseScene() {
    engine::GetScenes().UnloadSceneAsync("shop");
    GameManager* manager = GameManager::instance();
    AState* top = manager ? manager->topState() : nullptr;
    if (auto* loadout = dynamic_cast<LoadoutState*>(top)) loadout->Refresh();
}

void ShopUI::CheatCoin() {}

// Like its two siblings, it does nothing without an advertisements object. A reward is not handled
// here: Update sees the higher balance and rebuilds the open list.
void ShopUI::GetTenPremium() {
    if (auto* ads = orrinads.Get()) ads->PlayRewarededAdforten();
}

void ShopUI::GetTwoPremium() {
    if (auto* ads = orrinads.Get()) ads->PlayRewarededAdfortwenty();
}

void ShopUI::GetThreePremium() {
    if (auto* ads = orrinads.Get()) ads->PlayRewarededAdforthirty();
}

}  // namespace game
