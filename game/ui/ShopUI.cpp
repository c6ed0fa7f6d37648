#include "game/ui/ShopUI.h"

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
    m_OpenList = itemList.Get();
    if (auto* list = m_OpenList.Get()) list->Open();
}

void ShopUI::Update() {
    const PlayerData* player = PlayerData::instance();
    if (!player) return;
    if (auto* coins = coinCounter.Get()) coins->SetText(std::to_string(player->coins));
    if (auto* premium = premiumCounter.Get()) premium->SetText(std::to_string(player->premium));
}

void ShopUI::Reopen() {
    if (auto* list = m_OpenList.Get()) list->Open();
}

void ShopUI::Switch(ShopList* list) {
    if (auto* open = m_OpenList.Get()) open->Close();
    m_OpenList = list;
    if (list) list->Open();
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

void ShopUI::LoadScene(std::string scene) {
    engine::GetScenes().LoadScene(scene);
}

void ShopUI::CloseScene() {
    engine::GetScenes().UnloadSceneAsync("shop");
    GameManager* manager = GameManager::instance();
    AState* top = manager ? manager->topState() : nullptr;
    if (auto* loadout = dynamic_cast<LoadoutState*>(top)) loadout->Refresh();
}

void ShopUI::CheatCoin() {}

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
