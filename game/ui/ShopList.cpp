/*
 * Fills and redraws a shop list from rows that load asynchronously. A derived list's Populate
 * clears the old rows and requests new ones; as each load completes, its row is checked, given its
 * offer and buy action, and chained for redraw. Buying goes through Pay, which changes the
 * player's record before the derived list redraws or rebuilds. The fill number ties each request
 * to the rebuild that made it, so ClearRows has to come before the new requests.
 */
#include "game/ui/ShopList.h"
#include "engine/platform/analytics.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/data/PlayerData.h"

namespace game {

using engine::GameObject;

GRIMBLE_COMPONENT(ShopList)

void ShopList::Open() {
    // Rebuilding first keeps rows left from an earlier opening from being shown again.
    Populate();
    gameObject().SetActive(true);
}

// The rows stay under listRoot here; what goes is their redraw callbacks, so a Refresh after this
// has nothing to run.
void ShopList::Close() {
    gameObject().SetActive(false);
    m_RefreshCallback.clear();
}

void ShopList::Refresh() {
    for (const RefreshCallback& redraw : m_RefreshCallback) redraw();
}

// Raising the fill number comes before the check of listRoot, so loads on their way turn stale
// even when there is no container to empty.
void ShopList::ClearRows() {
    ++m_Fill;
    m_RefreshCallback.clear();
    GameObject* root = listRoot.Get();
    if (!root) return;
    std::vector<GameObject*> rows;
    rows.reserve(static_cast<size_t>(root->childCount()));
    // The children are copied out first, because giving rows back while walking the container
    // could shift the indices.
    for (int i = 0; i < root->childCount(); ++i) rows.push_back(root->GetChild(i));
    for (GameObject* row : rows) {
        // Hidden now, so that neither the layout nor a finger meets it before it goes.
        row->SetActive(false);
        // The loader gets the first chance to take back what it made; a row it does not accept is
        // destroyed directly.
        if (!engine::GetLoader().ReleaseInstance(row)) engine::Destroy(row);
    }
}

void ShopList::RequestRow(const std::string& key, std::function<void(GameObject*)> done) {
    // Without its container a row would land loose in the scene.
    if (!listRoot.Get()) {
        engine::Log::Error("A shop list has no listRoot for its rows", id());
        return;
    }
    engine::InstantiateOp op = engine::GetLoader().InstantiateAsync(
        key, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), listRoot.Get());
    engine::Handle<ShopList> self(this);
    // The request runs its callbacks itself, so it outlives them: no need to own it here.
    engine::InstantiateRequest* request = op.get();
    // The fill number is captured by value at request time. If Populate runs twice before a load
    // ends, a request of fill 1 completes while m_Fill is 2, and its row is given back instead of
    // appearing beside its twin. The handle covers a list destroyed meanwhile: done, which may
    // hold a bare pointer to the list, is then not called.
    op->OnCompleted([self, request, fill = m_Fill, done = std::move(done)] {
        ShopList* list = self.Get();
        GameObject* row = request->result();
        if (list && list->m_Fill == fill) return done(row);
        if (row && !engine::GetLoader().ReleaseInstance(row)) engine::Destroy(row);
    });
}

// A failed load (null) and a row without the component both end in the warning and null; in the
// second case the object is also given back, so callers need only test the result.
ShopItemListItem* ShopList::RowOf(GameObject* row, const std::string& warning) {
    ShopItemListItem* item = row ? row->GetComponent<ShopItemListItem>() : nullptr;
    if (!item) {
        engine::Log::Warning(warning, id());
        if (row && !engine::GetLoader().ReleaseInstance(row)) engine::Destroy(row);
    }
    return item;
}

// The order matters: the button first gets its ordinary picture, and redraw runs last, so that a
// redraw which finds the item owned can put the owned picture over it. An offer without an icon
// leaves both the sprite and the colour of the template.
void ShopList::SetUpRow(ShopItemListItem& row, const Offer& offer, std::function<void()> buy,
                        const RefreshCallback& redraw) {
    if (auto* name = row.nameText.Get()) name->SetText(offer.name);
    if (auto* price = row.pricetext.Get()) price->SetText(std::to_string(offer.price));
    if (auto* icon = row.icon.Get(); icon && offer.icon) {
        icon->SetSprite(offer.icon);
        icon->SetColor(engine::Color::White());
    }
    engine::ui::Button* button = row.buyButton.Get();
    if (button && row.buyButtonSprite) {
        if (auto* picture = button->GetComponent<engine::ui::Image>()) {
            picture->SetSprite(row.buyButtonSprite);
        }
    }
    if (auto* premium = row.premiumText.Get()) {
        // The whole group around the premium text is switched, so whatever else sits beside the
        // number goes with it.
        GameObject* group = premium->gameObject().parent();
        if (group) group->SetActive(offer.premiumPrice > 0);
        if (offer.premiumPrice > 0) premium->SetText(std::to_string(offer.premiumPrice));
    }
    if (button) button->onClick.AddListener(std::move(buy));
    m_RefreshCallback.push_back(redraw);
    redraw();
}

// Each currency is judged by itself for colour, but one shortage is enough to disable the button.
// With 120 coins and 0 premium, an offer of 100 coins and 5 premium shows a black coin price, a
// red premium price and a disabled button. A balance equal to the price counts as enough.
void ShopList::RedrawPrices(ShopItemListItem& row, const Offer& offer) {
    const PlayerData* player = PlayerData::instance();
    if (!player) return;
    engine::ui::Button* button = row.buyButton.Get();
    bool coinsShort = player->coins < offer.price;
    bool premiumShort = player->premium < offer.premiumPrice;
    if ((coinsShort || premiumShort) && button) button->SetInteractable(false);
    if (auto* price = row.pricetext.Get()) {
        price->SetColor(coinsShort ? kPriceRed : engine::Color::Black());
    }
    if (auto* premium = row.premiumText.Get()) {
        premium->SetColor(premiumShort ? kPriceRed : engine::Color::Black());
    }
}

namespace {
constexpr engine::Color kOwnedColor{0.36f, 0.42f, 0.51f, 1.0f};  // slate, beside the green of Buy
}  // namespace

// Has to run after RedrawPrices and SetUpRow's picture change, since it overrides the look they
// leave. Without a disabledButtonSprite the current picture stays and only takes the owned colour.
void ShopList::ShowOwned(ShopItemListItem& row) {
    engine::ui::Button* button = row.buyButton.Get();
    if (!button) return;
    // Solid, not faded as a price the player cannot pay yet: owned is a state, not a lack.
    button->disabledColor = engine::Color::White();
    button->SetInteractable(false);
    if (auto* picture = button->GetComponent<engine::ui::Image>()) {
        if (row.disabledButtonSprite) picture->SetSprite(row.disabledButtonSprite);
        picture->SetColor(kOwnedColor);
    }
    button->SetCaption("Owned");
}

bool ShopList::Owns(const std::vector<std::string>& owned, const std::string& name) {
    return std::find(owned.begin(), owned.end(), name) != owned.end();
}

// Payment and item go into the record before the single Save, so both are written together. The
// report follows because it reads the balances left after paying. Without a record it returns
// false before add is called, and the caller can skip its rebuild.
bool ShopList::Pay(const Offer& offer, const std::string& itemId, const std::string& itemType,
                   const std::function<void(PlayerData&)>& add) {
    PlayerData* player = PlayerData::instance();
    if (!player) return false;
    player->coins -= offer.price;
    player->premium -= offer.premiumPrice;
    add(*player);
    player->Save();
    ReportPurchase(itemId, itemType, offer);
    if (engine::AudioSource* sound = purchaseSound.Get()) sound->Play();
    return true;
}

void ShopList::SetUpOwnedOnceRow(ShopItemListItem& row, const Offer& offer,
                                 std::vector<std::string> PlayerData::*owned,
                                 const std::string& ownedName, std::function<void()> buy) {
    // The redraw outlives this call on the list's chain, so it holds a handle to the row and
    // copies of the offer and name. The member pointer is applied to the record at each run, so a
    // purchase made since shows up.
    engine::Handle<ShopItemListItem> handle(&row);
    auto redraw = [handle, offer, owned, ownedName] {
        ShopItemListItem* shown = handle.Get();
        const PlayerData* player = PlayerData::instance();
        if (!shown || !player) return;
        RedrawPrices(*shown, offer);
        if (Owns(player->*owned, ownedName)) ShowOwned(*shown);
    };
    SetUpRow(row, offer, std::move(buy), redraw);
}

// Sends one event for the item and one for each price above zero, all with the same transaction
// id. From 500 coins, an item at 120 coins and no premium gives an acquired event of amount 1,
// then a spent event of amount 120 with balance 380. A free item gives only the first.
void ShopList::ReportPurchase(const std::string& itemId, const std::string& itemType,
                              const Offer& offer) {
    const PlayerData* player = PlayerData::instance();
    if (!player) return;
    engine::ItemTransaction t;
    t.currencyType = engine::CurrencyType::Soft;
    t.transactionContext = "store";
    t.amount = 1.0f;
    t.itemId = itemId;
    t.itemType = itemType;
    t.level = std::to_string(player->rank);
    t.transactionId = engine::Analytics::NewTransactionId();
    engine::Analytics& analytics = engine::GetAnalytics();
    analytics.ItemAcquired(t);
    if (offer.price > 0) {
        t.amount = static_cast<float>(offer.price);
        t.balance = static_cast<float>(player->coins);
        analytics.ItemSpent(t);
    }
    // The same transaction is reused, so currency, amount and balance must all be replaced before
    // it is sent again.
    if (offer.premiumPrice > 0) {
        t.currencyType = engine::CurrencyType::Premium;
        t.amount = static_cast<float>(offer.premiumPrice);
        t.balance = static_cast<float>(player->premium);
        analytics.ItemSpent(t);
    }
}

}  // namespace game
