// The shop's controller, on the shop scene that the loadout and game-over screens load over the
// game: it keeps the coin and premium counters up to date, keeps exactly one list open at a
// time, offers the three rewarded advertisements that earn currency, and on closing unloads
// the scene and has the loadout screen underneath redraw what may have been bought.
#pragma once

#include <array>

#include <string>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/content/ConsumableDatabase.h"
#include "game/services/OrrinAds.h"
#include "game/ui/ShopAccessoriesList.h"
#include "game/ui/ShopCharacterList.h"
#include "game/ui/ShopItemList.h"
#include "game/ui/ShopThemeList.h"

namespace game {

class ShopUI : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ShopUI>& c);

    static constexpr int k_CheatCoins = 1000000;
    static constexpr int k_CheatPremium = 1000;

    engine::AssetRef<ConsumableDatabase> consumableDatabase;
    engine::Handle<ShopItemList> itemList;  // open when the shop starts
    engine::Handle<ShopCharacterList> characterList;
    engine::Handle<ShopAccessoriesList> accessoriesList;
    engine::Handle<ShopThemeList> themeList;
    engine::Handle<engine::ui::Text> coinCounter;
    engine::Handle<engine::ui::Text> premiumCounter;
    engine::Handle<engine::ui::Button> cheatButton;  // never interactable
    // The tabs that open the lists, in the lists' order; the open list's tab is marked.
    engine::Handle<engine::ui::Button> itemTab;
    engine::Handle<engine::ui::Button> characterTab;
    engine::Handle<engine::ui::Button> themeTab;
    engine::Handle<engine::ui::Button> accessoriesTab;

    ShopList* openList() const { return m_OpenList.Get(); }  // the list open now, or null
    OrrinAds* ads() const { return orrinads.Get(); }         // the ads of the "Ads" object

    void Reopen();                             // rebuilds the open list
    void OpenItemList();                       // closes the open list and opens the power-ups
    void OpenCharacterList();                  // likewise the characters
    void OpenAccessoriesList();                // likewise the accessories
    void OpenThemeList();                      // likewise the themes
    void LoadScene(const std::string& scene);  // replaces every loaded scene by that one
    void CloseScene();       // unloads the shop; the loadout screen on top redraws
    void CheatCoin();        // does nothing: there is no cheating in a shipped game
    void GetTenPremium();    // a finished rewarded ad grants 50 coins
    void GetTwoPremium();    // a finished rewarded ad grants 5 premium
    void GetThreePremium();  // a finished rewarded ad grants 10 premium

  protected:
    void Awake() override;   // reads the record, finds the ads, loads catalogues, opens power-ups
    void Update() override;  // the counters; a change of currency rebuilds the open list

  private:
    void Switch(ShopList* list);
    void MarkTab();

    engine::Handle<ShopList> m_OpenList;
    struct TabLook {
        engine::Color face;
        engine::Color caption;
    };
    std::array<TabLook, 4> m_TabLook{};  // each tab as the scene made it
    bool m_TabLookKept = false;
    int m_SeenFill = 0;  // the open list's rebuilds as last seen
    int m_SeenCoins = 0;
    int m_SeenPremium = 0;
    engine::Handle<OrrinAds> orrinads;
};

}  // namespace game
