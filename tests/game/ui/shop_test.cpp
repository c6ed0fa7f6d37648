// The shop: its rows' prices and buttons, purchases with their currency, stock, save and
// analytics events, the accessory chain, rows arriving after a rebuild, the advertisement
// buttons, switching lists, closing back to the loadout screen, the shopping bot, and the
// shop scene as shipped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "engine/ads/test_mode_ads.h"
#include "engine/platform/ads_settings.h"
#include "engine/platform/analytics.h"
#include "tests/game/ui/shop_fixture.h"

namespace game::shop_testing {

// Opens the fixture's shop, works it through the calls its buttons make, and compares what the
// rows show, what the player's record holds and what analytics recorded. A test calls OpenShop
// with its currencies first; rows arrive through asynchronous loads, so frames are run after
// opening or rebuilding a list before its rows are read. The power-up class is registered here,
// which the fixture's templates need in order to be made. ShippedShopTest leaves that content
// aside and checks the wiring of the real shop scene.
GRIMBLE_COMPONENT(ShopPowerup)

namespace {

using engine::AnalyticsEvent;
using engine::LogLevel;
using testing::ElementsAre;

// Compares with the list's own constant, so a change of shade needs no change here.
bool Red(const engine::ui::Text* text) {
    return text->color == ShopList::kPriceRed;
}
bool Black(const engine::ui::Text* text) {
    return text->color == engine::Color::Black();
}
bool Enabled(const ShopItemListItem* row) {
    return row->buyButton.Get()->interactable;
}
// The price's group is switched, not the text itself, so the parent's state is the one to read.
bool PremiumShown(const ShopItemListItem* row) {
    return row->premiumText.Get()->gameObject().parent()->activeSelf();
}
std::string Caption(const ShopItemListItem* row) {
    return row->buyButton.Get()->caption()->text;
}

// A parameter of an event, as text or a number.
std::string Param(const AnalyticsEvent& e, const std::string& name) {
    // Parameters are a variant. Numbers are cut to whole ones, so 200.0 reads "200". A missing
    // name, or a value that is neither string nor float, ends as "?", which makes a failed
    // comparison easy to read.
    for (const auto& [key, value] : e.params) {
        if (key != name) continue;
        if (const auto* s = std::get_if<std::string>(&value)) return *s;
        if (const auto* f = std::get_if<float>(&value)) return std::to_string(int(*f));
    }
    return "?";
}

class ShopTest : public ShopFixture {
  protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // Switched on before a test opens the shop, because store_opened is recorded during
        // opening and is expected as the first event.
        engine::GetAnalytics().KeepInMemory(true);
    }
    // The purchase events recorded so far, as "event currency amount item type context",
    // with the balance after a spending.
    std::vector<std::string> Purchases() {
        std::vector<std::string> out;
        for (const AnalyticsEvent& e : engine::GetAnalytics().recorded()) {
            // Leaves out other events such as store_opened, so a test can list exactly what its
            // purchases produced.
            if (e.name != "item_acquired" && e.name != "item_spent") continue;
            std::string line = e.name + " " + Param(e, "currency_type") + " " + Param(e, "amount") +
                               " " + Param(e, "item_id") + " " + Param(e, "item_type") + " " +
                               Param(e, "transaction_context");
            // A gain has no balance part. A spending reads, for example, "item_spent soft 200
            // Invincible consumable store balance 700".
            if (e.name == "item_spent") line += " balance " + Param(e, "balance");
            out.push_back(line);
        }
        return out;
    }
    std::vector<std::string> TransactionIds() {
        std::vector<std::string> ids;
        for (const AnalyticsEvent& e : engine::GetAnalytics().recorded()) {
            // rfind with position 0 can match only at the start, so this is a prefix test. Ids
            // come in recording order, one per event: a purchase paid in two currencies adds
            // three.
            if (e.name.rfind("item_", 0) == 0) ids.push_back(Param(e, "transaction_id"));
        }
        return ids;
    }
    int Warnings(const std::string& text) {  // the warnings holding text
        int count = 0;
        for (const engine::LogLine& line : log_.lines()) {
            // The condition is a bool and adds 1 for each matching line.
            count +=
                line.level == LogLevel::Warning && line.message.find(text) != std::string::npos;
        }
        return count;
    }
    // Invokes the handler directly without asking whether the button is interactable, so tests
    // that care check Enabled themselves.
    void Click(ShopItemListItem* row) { row->buyButton.Get()->onClick.Invoke(); }
};

TEST_F(ShopTest, PowerUpRowsComeInKindOrderWithPricesTheirButtonsFollow) {
    // With 100 coins and no premium, x2 at 10 is the one row within reach. Magnet fails on 750
    // coins, Invincible on both 200 coins and 5 premium.
    OpenShop(100, 0);
    ASSERT_EQ(shop_->openList(), shop_->itemList.Get());
    std::vector<ShopItemListItem*> rows = Rows(*shop_->itemList.Get());
    ASSERT_THAT(Names(rows), ElementsAre("Magnet", "x2", "Invincible"));
    struct Case {
        const char* price;
        bool enabled, coinRed, premiumShown, premiumRed;
    } cases[] = {{"750", false, true, false, false},
                 {"10", true, false, false, false},
                 {"200", false, true, true, true}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]->nameText.Get()->text);
        EXPECT_EQ(rows[i]->pricetext.Get()->text, cases[i].price);
        EXPECT_EQ(Enabled(rows[i]), cases[i].enabled);
        EXPECT_EQ(Red(rows[i]->pricetext.Get()), cases[i].coinRed);
        EXPECT_EQ(PremiumShown(rows[i]), cases[i].premiumShown);
        // A premium price of 0 is covered by a balance of 0, so the hidden premium texts stay
        // unmarked.
        EXPECT_EQ(Red(rows[i]->premiumText.Get()), cases[i].premiumRed);
        EXPECT_TRUE(rows[i]->countText.Get()->gameObject().activeSelf());
        EXPECT_EQ(rows[i]->countText.Get()->text, "Owned: 0");
    }
    EXPECT_EQ(rows[2]->premiumText.Get()->text, "5");
    EXPECT_EQ(rows[0]->icon.Get()->sprite.key(), "sprites/magnet");
    EXPECT_EQ(rows[0]->buyButton.Get()->GetComponent<engine::ui::Image>()->sprite.key(),
              "sprites/buy");
}

TEST_F(ShopTest, BothPricesMustBeCovered) {
    // 1000 coins cover the 200 but 4 premium miss the 5. Each price is coloured by its own
    // currency, while the button needs both.
    OpenShop(1000, 4);
    ShopItemListItem* invincible = Row(*shop_->itemList.Get(), "Invincible");
    EXPECT_FALSE(Enabled(invincible));
    EXPECT_TRUE(Black(invincible->pricetext.Get()));
    EXPECT_TRUE(Red(invincible->premiumText.Get()));
}

TEST_F(ShopTest, BuyingAPowerUpPaysStocksSavesReportsAndOnlyEverDisables) {
    // Chosen so that one purchase changes another row: 900 covers Magnet at 750, but after
    // Invincible's 200 the remaining 700 does not. Premium falls from 5 to 0, which disables
    // Invincible itself, and x2 at 10 stays buyable.
    OpenShop(900, 5);
    ShopItemList& list = *shop_->itemList.Get();
    ASSERT_TRUE(Enabled(Row(list, "Magnet")));
    // The rank is expected back as the "level" of each item event.
    record().rank = 7;
    Click(Row(list, "Invincible"));

    EXPECT_EQ(record().coins, 700);
    EXPECT_EQ(record().premium, 0);
    EXPECT_EQ(record().consumables[ConsumableType::INVINCIBILITY], 1);
    EXPECT_EQ(Row(list, "Invincible")->countText.Get()->text, "Owned: 1");
    EXPECT_FALSE(Enabled(Row(list, "Magnet")));
    EXPECT_FALSE(Enabled(Row(list, "Invincible")));
    EXPECT_TRUE(Enabled(Row(list, "x2")));
    // The gain is reported before the spendings, and each currency paid has a spending with its
    // own remaining balance.
    EXPECT_THAT(Purchases(),
                ElementsAre("item_acquired soft 1 Invincible consumable store",
                            "item_spent soft 200 Invincible consumable store balance 700",
                            "item_spent premium 5 Invincible consumable store balance 0"));
    for (const AnalyticsEvent& e : engine::GetAnalytics().recorded()) {
        if (e.name.rfind("item_", 0) == 0) {
            EXPECT_EQ(Param(e, "level"), "7");
        }
    }
    std::vector<std::string> ids = TransactionIds();
    // The three events of one purchase share an id, which ties the item to both payments.
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[0], ids[2]);
    // The shape of a random (version 4) UUID: the third group starts with 4 and the fourth with 8,
    // 9, a or b.
    EXPECT_TRUE(std::regex_match(
        ids[0], std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));

    // Riches arriving later redraw nothing back to life; only a rebuild does.
    record().coins = 5000;
    record().premium = 50;
    // Refresh redraws the existing rows and may disable a button but never enables one, so Magnet
    // stays off even with 5000 coins.
    list.Refresh();
    EXPECT_FALSE(Enabled(Row(list, "Magnet")));
    Click(Row(list, "x2"));
    // The first purchase filled indexes 0 to 2, so index 3 is the first event of the second one
    // and must carry a new id.
    EXPECT_NE(TransactionIds()[3], ids[0]);
    shop_->Reopen();
    RunFrames(1);
    EXPECT_TRUE(Enabled(Row(list, "Magnet")));

    PlayerData::Create();  // what was saved
    // 5000 - 10 = 4990: the purchase of x2 wrote the whole record, including the coins the test
    // had set only in memory.
    EXPECT_EQ(record().coins, 4990);
    EXPECT_EQ(record().consumables[ConsumableType::INVINCIBILITY], 1);
    EXPECT_EQ(record().consumables[ConsumableType::SCORE_MULTIPLAYER], 1);
}

TEST_F(ShopTest, CharactersAreBoughtOnceAndShowOwnedAfterTheRebuild) {
    // Premium is exactly Fox's price, so a balance equal to the price must be enough.
    OpenShop(1000, 10);
    shop_->OpenCharacterList();
    RunFrames(1);
    ShopCharacterList& list = *shop_->characterList.Get();
    ASSERT_THAT(Names(Rows(list)), ElementsAre("Boy", "Cat", "Fox"));
    ShopItemListItem* boy = Row(list, "Boy");
    EXPECT_FALSE(Enabled(boy));  // owned, though it costs nothing
    EXPECT_EQ(Caption(boy), "Owned");
    EXPECT_EQ(boy->buyButton.Get()->GetComponent<engine::ui::Image>()->sprite.key(),
              "sprites/owned");
    EXPECT_EQ(Caption(Row(list, "Fox")), "Buy");

    Click(Row(list, "Fox"));
    EXPECT_EQ(record().premium, 0);
    EXPECT_THAT(record().characters, ElementsAre("Boy", "Fox"));
    // Fox has no coin price, and a currency that costs nothing yields no spending event.
    EXPECT_THAT(Purchases(),
                ElementsAre("item_acquired soft 1 Fox non_consumable store",
                            "item_spent premium 10 Fox non_consumable store balance 0"));
    // Buying rebuilds this list, with the new rows arriving a frame later. The boy pointer from
    // above belongs to the old rows and is not used again.
    RunFrames(1);
    ASSERT_THAT(Names(Rows(list)), ElementsAre("Boy", "Cat", "Fox"));
    EXPECT_EQ(Caption(Row(list, "Fox")), "Owned");
    EXPECT_TRUE(Enabled(Row(list, "Cat")));
    // Reading the file again shows that the purchase was saved, not merely held in memory.
    PlayerData::Create();
    EXPECT_THAT(record().characters, ElementsAre("Boy", "Fox"));
}

TEST_F(ShopTest, ThemesAreBoughtOnceToo) {
    OpenShop(1000, 0);
    shop_->OpenThemeList();
    RunFrames(1);
    ShopThemeList& list = *shop_->themeList.Get();
    ASSERT_THAT(Names(Rows(list)), ElementsAre("Day", "Night"));
    EXPECT_EQ(Caption(Row(list, "Day")), "Owned");
    Click(Row(list, "Night"));
    RunFrames(1);
    // Night costs 900 of the 1000 coins. Day was free and owned from the start.
    EXPECT_EQ(record().coins, 100);
    EXPECT_THAT(record().themes, ElementsAre("Day", "Night"));
    EXPECT_EQ(Caption(Row(list, "Night")), "Owned");
    EXPECT_THAT(Purchases(),
                ElementsAre("item_acquired soft 1 Night non_consumable store",
                            "item_spent soft 900 Night non_consumable store balance 100"));
}

TEST_F(ShopTest, AccessoriesComeOneAtATimeUnderTheirCharactersHeaders) {
    // 60 coins and 3 premium put Hat (100 coins) out of reach but cover Scarf (3 premium) and
    // Glasses (50 coins).
    OpenShop(60, 3);
    shop_->OpenAccessoriesList();
    // The rows load as a chain, each asked for after the one before, so five entries need several
    // frames; eight leave some room. Boy has no accessories and therefore no header.
    RunFrames(8);
    ShopAccessoriesList& list = *shop_->accessoriesList.Get();
    ASSERT_THAT(Names(Rows(list)), ElementsAre("Cat", "Hat", "Scarf", "Fox", "Glasses"));
    EXPECT_FALSE(Enabled(Row(list, "Hat")));
    EXPECT_EQ(list.rowCallbackCount(), 3);  // headers are not redrawn

    Click(Row(list, "Scarf"));
    // An accessory is stored as character and name joined by a colon, so two characters may have
    // accessories of the same name.
    EXPECT_THAT(record().characterAccessories, ElementsAre("Cat:Scarf"));
    // Checked without running a frame, since the click redraws the existing rows in place. Glasses
    // stays enabled because the purchase took no coins.
    EXPECT_EQ(Caption(Row(list, "Scarf")), "Owned");  // redrawn, not rebuilt
    EXPECT_TRUE(Enabled(Row(list, "Glasses")));
    EXPECT_THAT(Purchases(),
                ElementsAre("item_acquired soft 1 Cat:Scarf non_consumable store",
                            "item_spent premium 3 Cat:Scarf non_consumable store balance 0"));
}

TEST_F(ShopTest, AFailedAccessoryRowIsSkippedAndAFailedHeaderEndsTheChain) {
    OpenShop(0, 0);
    ShopAccessoriesList& list = *shop_->accessoriesList.Get();
    // Set before the list is opened, so that the chain starts with the bad template. Each of the
    // three accessories then warns and is passed over, while both headers still appear.
    list.itemTemplate = "Missing";
    shop_->OpenAccessoriesList();
    RunFrames(8);
    EXPECT_THAT(Names(Rows(list)), ElementsAre("Cat", "Fox"));
    EXPECT_EQ(Warnings("Unable to load shop accessory list Missing."), 3);

    // Cleared so that the counts below cover the second run alone.
    log_.Clear();
    list.headerTemplate = "NoHeader";
    shop_->Reopen();
    RunFrames(8);
    EXPECT_TRUE(Rows(list).empty());
    // One warning, not one for each of the two characters with accessories: the chain stops at the
    // first header, and no accessory is even tried.
    EXPECT_EQ(Warnings("Unable to load header NoHeader."), 1);
    EXPECT_EQ(Warnings("Unable to load shop accessory list"), 0);
}

TEST_F(ShopTest, EachListNamesTheRowTemplateItCouldNotMake) {
    OpenShop(0, 0);
    struct Case {
        ShopList* list;
        const char* warning;
    } cases[] = {{shop_->itemList.Get(), "Unable to load item shop list Missing."},
                 {shop_->characterList.Get(), "Unable to load character shop list Missing."},
                 {shop_->themeList.Get(), "Unable to load theme shop list Missing."}};
    for (const Case& c : cases) {
        c.list->itemTemplate = "Missing";
        // Called directly, so the character and theme lists are tested without being opened
        // through the shop.
        c.list->Populate();
        RunFrames(1);
        EXPECT_TRUE(Rows(*c.list).empty());
        // At least one, so the check does not depend on how many rows the catalogue asks for.
        EXPECT_GE(Warnings(c.warning), 1) << c.warning;
    }
}

TEST_F(ShopTest, RowsWhoseLoadsCompleteAfterARebuildAreDropped) {
    OpenShop(100, 0);
    ShopItemList& items = *shop_->itemList.Get();
    // Two rebuilds within one frame leave the first one's loads pending. If they were kept, each
    // power-up would show twice; the callback count shows that dropped rows are not registered for
    // redrawing either.
    items.Populate();
    items.Populate();
    RunFrames(1);
    EXPECT_EQ(Rows(items).size(), 3u);
    EXPECT_EQ(items.rowCallbackCount(), 3);

    shop_->OpenAccessoriesList();
    RunFrames(1);  // the first chain has made its first header
    // Interrupts the accessory chain midway, when its first header exists but the rest has still
    // to be requested.
    shop_->Reopen();
    RunFrames(10);
    // The first chain stops at its next row; the second one shows all five.
    EXPECT_EQ(Rows(*shop_->accessoriesList.Get()).size(), 5u);
    // Reopen rebuilds the list that is open and does not go back to the power-ups.
    EXPECT_FALSE(shop_->itemList.Get()->gameObject().activeSelf());
}

TEST_F(ShopTest, OpensOnPowerUpsSwitchesListsAndKeepsTheCountersCurrent) {
    OpenShop(1234, 56);
    EXPECT_EQ(shop_->coinCounter.Get()->text, "1234");
    EXPECT_EQ(shop_->premiumCounter.Get()->text, "56");
    EXPECT_FALSE(shop_->cheatButton.Get()->interactable);
    EXPECT_EQ(engine::GetAnalytics().recorded().front().name, "store_opened");
    EXPECT_EQ(Param(engine::GetAnalytics().recorded().front(), "store_type"), "soft");

    shop_->OpenCharacterList();
    EXPECT_FALSE(shop_->itemList.Get()->gameObject().activeSelf());
    // Closing a list also releases its row callbacks, so a later redraw cannot reach rows that are
    // no longer shown.
    EXPECT_EQ(shop_->itemList.Get()->rowCallbackCount(), 0);
    EXPECT_TRUE(shop_->characterList.Get()->gameObject().activeSelf());
    EXPECT_EQ(shop_->openList(), shop_->characterList.Get());

    shop_->CheatCoin();
    record().coins = 7;
    // The counters follow the record frame by frame: a direct change of coins shows without a
    // purchase or a redraw call.
    RunFrames(1);
    EXPECT_EQ(shop_->coinCounter.Get()->text, "7");
}

TEST_F(ShopTest, AdButtonsEarnOnlyWhenAnAdIsReady) {
    // The service and its settings file are set up before OpenShop creates the advertisement
    // controller, so both are there when it starts.
    auto& service = engine().AddServer(std::make_unique<engine::TestModeAds>());
    WriteContentFile(engine::kAdsSettingsFile, R"({"gameId": "4827361", "testMode": true})");
    service.SetReadyForTesting("Rewarded_Android", false);
    OpenShop(10, 0, true);
    ASSERT_NE(shop_->ads(), nullptr);

    shop_->GetTenPremium();
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "Rewareded ad is not ready!"));
    // The refused request must leave no reward waiting: even a finish reported now pays nothing,
    // and the coins stay at 10.
    shop_->ads()->OnOrrinAdsDidFinish("Rewarded_Android", engine::ShowResult::Finished);
    RunFrames(1);
    EXPECT_EQ(shop_->coinCounter.Get()->text, "10");

    service.SetReadyForTesting("Rewarded_Android", true);
    // Totals carry over from one case to the next. Starting from 10 coins and 0 premium, the first
    // button pays 50 coins, the second 5 premium and the third 10 premium, giving 60 and 15 at the
    // end.
    struct Case {
        void (ShopUI::*button)();
        int coins, premium;
    } cases[] = {{&ShopUI::GetTenPremium, 60, 0},
                 {&ShopUI::GetTwoPremium, 60, 5},
                 {&ShopUI::GetThreePremium, 60, 15}};
    for (const Case& c : cases) {
        (shop_->*c.button)();
        EXPECT_TRUE(service.isShowing());
        // The finish is reported to the controller directly, so the test need not wait for the
        // advertisement to run; the reward is that of the button pressed last.
        shop_->ads()->OnOrrinAdsDidFinish("Rewarded_Android", engine::ShowResult::Finished);
        RunFrames(1);
        EXPECT_EQ(shop_->coinCounter.Get()->text, std::to_string(c.coins));
        EXPECT_EQ(shop_->premiumCounter.Get()->text, std::to_string(c.premium));
    }
}

TEST_F(ShopTest, ClosingUnloadsTheShopAndTheLoadoutOffersWhatWasBought) {
    OpenShop(1000, 0);
    // Belongs to the main scene, which stays loaded under the shop, so the pointer remains good
    // after the shop is unloaded.
    auto* loadout = engine::FindObjectOfType<LoadoutState>();
    ASSERT_NE(loadout, nullptr);
    RunFrames(70);  // its first model, once the catalogue knows the character
    ASSERT_NE(loadout->shownCharacter(), nullptr);
    // The id is kept instead of the pointer, because the old model is destroyed and a new one
    // could be given the same address.
    engine::ObjectId first = loadout->shownCharacter()->id();
    shop_->OpenCharacterList();
    RunFrames(1);
    Click(Row(*shop_->characterList.Get(), "Cat"));

    shop_->CloseScene();
    RunFrames(3);
    EXPECT_EQ(scenes().GetSceneByName("shop"), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<ShopUI>(), nullptr);
    ASSERT_NE(loadout->shownCharacter(), nullptr);
    EXPECT_NE(loadout->shownCharacter()->id(), first);  // the model is made anew
    // One step on from Boy, the first owned character, reaches Cat, which shows that the loadout
    // has taken in the purchase.
    loadout->ChangeCharacter(1);
    RunFrames(3);
    EXPECT_EQ(loadout->shownCharacter()->GetComponent<Character>()->characterName, "Cat");
}

// The shop scene as shipped: its controller wired to its lists and counters, every control
// bound, and rows made from the shipped templates.
class ShippedShopTest : public engine::testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DropPlayerDataForTesting();
        DropCharacterDatabaseForTesting();
        DropThemeDatabaseForTesting();
        // Builds the engine on the real content folder in place of the fixture's Boot, so no
        // generated template or scene is involved. A fatal failure in SetUp keeps the test body
        // from running.
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineConfig{data_, GRIMBLE_CONTENT_DIR, true, 1});
        std::string error;
        ASSERT_TRUE(engine_->LoadContent(&error)) << error;
    }
    void TearDown() override {
        // Takes the engine down before the static record and catalogues that its scene uses.
        EngineFixture::TearDown();
        DropPlayerDataForTesting();
        DropCharacterDatabaseForTesting();
        DropThemeDatabaseForTesting();
    }
};

TEST_F(ShippedShopTest, ItsControlsAreBoundAndItsRowsAreMade) {
    ASSERT_NE(scenes().LoadNow("shop"), nullptr);
    auto* shop = engine::FindObjectOfType<ShopUI>();
    ASSERT_NE(shop, nullptr);
    // The double negation turns each handle into a plain bool, so handles of different types fit
    // in one list.
    for (bool wired : {!!shop->itemList, !!shop->characterList, !!shop->themeList,
                       !!shop->accessoriesList, !!shop->coinCounter, !!shop->premiumCounter}) {
        EXPECT_TRUE(wired);
    }
    std::vector<std::string> bound;
    for (auto* button : engine::FindObjectsOfType<engine::ui::Button>()) {
        for (const auto& binding : button->onClick.bindings()) {
            // Fatal, so that a binding without a resolved operation stops the test before its name
            // is read below.
            ASSERT_TRUE(binding.target.Get() && binding.operation);
            bound.push_back(binding.operation->name);
        }
    }
    // Order is free but the match is exact: a missing, doubled or extra binding fails, so a new
    // control in the scene needs its operation added here.
    EXPECT_THAT(bound,
                testing::UnorderedElementsAre("CloseScene", "OpenItemList", "OpenCharacterList",
                                              "OpenThemeList", "OpenAccessoriesList",
                                              "GetTenPremium", "GetTwoPremium", "GetThreePremium"));

    // Waits at most 30 frames for the catalogue, since the character rows are made from it.
    for (int i = 0; i < 30 && !CharacterDatabase::loaded(); ++i) RunFrames(1);
    shop->OpenCharacterList();
    RunFrames(1);
    engine::GameObject* root = shop->characterList.Get()->listRoot.Get();
    // Fatal, because the next line takes the first child without checking.
    ASSERT_GE(root->childCount(), 1);
    auto* boy = root->GetChild(0)->GetComponent<ShopItemListItem>();
    ASSERT_NE(boy, nullptr);
    // Checks the shipped row template: an unset reference here would leave part of each row
    // undrawn.
    for (bool wired :
         {!!boy->icon, !!boy->nameText, !!boy->pricetext, !!boy->premiumText, !!boy->buyButton,
          !!boy->countText, !!boy->buyButtonSprite, !!boy->disabledButtonSprite}) {
        EXPECT_TRUE(wired);
    }
    EXPECT_EQ(boy->nameText.Get()->text, "Boy");
    // A new record owns Boy, so his row takes the owned path and shows that the shipped button's
    // caption is replaced.
    EXPECT_EQ(boy->buyButton.Get()->caption()->text, "Owned");
}

}  // namespace
}  // namespace game::shop_testing
