// The base of the shop's lists (power-ups, characters, themes, accessories): a behaviour on the
// list's object whose rows are made from itemTemplate through the asynchronous asset loader and
// placed under listRoot in the order their loads complete. Each row shown hangs one redraw
// callback on the list's chain; Refresh redraws them all, Close drops them.
//
// A rebuild drops the rows of every earlier fill whose loads are still on their way, so no row
// shows twice. A redraw only ever disables a buy button; only a rebuild enables it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/color.h"
#include "engine/core/reflection.h"
#include "game/data/PlayerData.h"
#include "game/ui/ShopItemListItem.h"

namespace game {

class ShopList : public engine::Behaviour {
  public:
    using RefreshCallback = std::function<void()>;
    static constexpr engine::Color kPriceRed{0.86f, 0.12f, 0.12f, 1.0f};  // a price not covered

    static void Reflect(engine::ClassBuilder<ShopList>& c) {
        c.Field("itemTemplate", &ShopList::itemTemplate)
            .Field("listRoot", &ShopList::listRoot)
            .Field("purchaseSound", &ShopList::purchaseSound)
            .Operation("Open", &ShopList::Open)
            .Operation("Close", &ShopList::Close)
            .Operation("Refresh", &ShopList::Refresh);
    }

    std::string itemTemplate;                           // the asset key of the row template
    engine::Handle<engine::GameObject> listRoot;        // the rows' container
    engine::Handle<engine::AudioSource> purchaseSound;  // rings when a row is bought

    void Open();                         // rebuilds the list, then shows it
    void Close();                        // hides the list and drops every redraw callback
    void Refresh();                      // every row shown redraws its prices and buy button
    virtual void Populate() = 0;         // rebuilds the list from its catalogue
    int fill() const { return m_Fill; }  // counts the rebuilds so far
    int rowCallbackCount() const {       // the redraw callbacks chained now, one per row shown
        return static_cast<int>(m_RefreshCallback.size());
    }

  protected:
    // What a row sells: its name, its picture and its two prices, both of which are paid.
    struct Offer {
        std::string name;
        engine::AssetRef<engine::ui::Sprite> icon;  // none: the row keeps its template's
        int price = 0;                              // in coins
        int premiumPrice = 0;                       // in premium currency
    };

    // Empties the redraw chain and destroys every row under listRoot.
    void ClearRows();
    // Asks the loader for a row of key under listRoot; done gets it, or null when nothing was
    // made, in a later frame and only while this list still exists.
    void RequestRow(const std::string& key, std::function<void(engine::GameObject*)> done);
    // The row's ShopItemListItem; null, with the list's warning, when there is none.
    ShopItemListItem* RowOf(engine::GameObject* row, const std::string& warning);
    // Shows the offer on the row, makes its button call buy, and chains redraw (run once now).
    void SetUpRow(ShopItemListItem& row, const Offer& offer, std::function<void()> buy,
                  const RefreshCallback& redraw);
    // Disables the button of what the player cannot afford and colours its prices.
    static void RedrawPrices(ShopItemListItem& row, const Offer& offer);
    static void ShowOwned(ShopItemListItem& row);  // disabled, the owned picture, "Owned"
    // True when name is one of owned.
    static bool Owns(const std::vector<std::string>& owned, const std::string& name);
    // Reports a purchase just paid for: the item acquired and each currency spent.
    static void ReportPurchase(const std::string& itemId, const std::string& itemType,
                               const Offer& offer);
    // Takes both prices from the record, lets add put the item in, saves and reports the
    // purchase of itemId; false, with nothing changed, when there is no record.
    bool Pay(const Offer& offer, const std::string& itemId, const std::string& itemType,
             const std::function<void(PlayerData&)>& add);
    // SetUpRow for an item bought once: its prices, and "Owned" once the record's list owned
    // holds ownedName.
    void SetUpOwnedOnceRow(ShopItemListItem& row, const Offer& offer,
                           std::vector<std::string> PlayerData::*owned,
                           const std::string& ownedName, std::function<void()> buy);

    std::vector<RefreshCallback> m_RefreshCallback;

  private:
    int m_Fill = 0;  // rises with every rebuild; a row of an older fill is given back unseen
};

}  // namespace game
