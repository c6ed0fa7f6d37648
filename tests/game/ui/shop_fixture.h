// A small shop of the tests' own: three power-ups, three characters (two with accessories),
// two themes, a row and a header template and two button pictures, the shop scene with its
// controller and four lists, and a main scene whose state stack starts on the loadout screen.
// Each test starts from a new process's record and catalogues. The power-up class is
// registered by shop_test.cpp.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/content/CharacterDatabase.h"
#include "game/content/ConsumableDatabase.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"
#include "game/ui/LoadoutState.h"
#include "game/ui/ShopUI.h"
#include "tests/engine/core/engine_fixture.h"

namespace game::shop_testing {

using Json = nlohmann::json;

// A power-up whose face is set in its template.
class ShopPowerup : public Consumable {
  public:
    // These names are the keys PowerupObject writes under "fields", so both must change together.
    // Inherit adds the base class's fields, among them the icon that AddPowerups sets on the
    // magnet.
    static void Reflect(engine::ClassBuilder<ShopPowerup>& c) {
        c.Inherit<Consumable>()
            .Field("kind", &ShopPowerup::kind)
            .Field("label", &ShopPowerup::label)
            .Field("price", &ShopPowerup::price)
            .Field("premium", &ShopPowerup::premium);
    }
    // Cast unchecked to ConsumableType, so a template must give a number the enumeration has; the
    // fixture uses 1 to 3.
    int kind = 0;
    std::string label;
    int price = 0;
    int premium = 0;
    ConsumableType GetConsumableType() const override { return ConsumableType(kind); }
    std::string GetConsumableName() const override { return label; }
    int GetPrice() const override { return price; }
    int GetPremiumCost() const override { return premium; }
};

// The id goes on the Text component, not the object, so that a {"ref", id} elsewhere in the same
// template yields the component itself.
inline Json TextObject(const std::string& name, const std::string& id, bool active = true) {
    return {{"name", name}, {"active", active}, {"components", {{{"type", "Text"}, {"id", id}}}}};
}

// A row: icon, name, coin price, premium price in a group of its own, stock, and a buy button.
inline Json RowObject() {
    // Each "ref" must match an id given to a component among the children below; the two sprites
    // are asset keys, registered in SetUp.
    Json item = {{"type", "ShopItemListItem"},
                 {"fields",
                  {{"icon", {{"ref", "icon"}}},
                   {"nameText", {{"ref", "name"}}},
                   {"pricetext", {{"ref", "price"}}},
                   {"premiumText", {{"ref", "premium"}}},
                   {"countText", {{"ref", "count"}}},
                   {"buyButton", {{"ref", "buy"}}},
                   {"buyButtonSprite", {{"asset", "sprites/buy"}}},
                   {"disabledButtonSprite", {{"asset", "sprites/owned"}}}}}};
    // The Image shares the object with the Button, as the tests read the button's current sprite
    // from there: "sprites/buy" while on sale, "sprites/owned" afterwards.
    Json button = {{"name", "Buy"},
                   {"components", {{{"type", "Image"}}, {{"type", "Button"}, {"id", "buy"}}}},
                   {"children",
                    {{{"name", "Caption"},
                      {"components", {{{"type", "Text"}, {"fields", {{"text", "Buy"}}}}}}}}}};
    // The premium text sits in its own group so that price and group can be hidden together;
    // PremiumShown in shop_test.cpp looks at that parent. The count starts inactive, and the
    // power-up list has to switch it on.
    return {{"name", "Row"},
            {"components", {item}},
            {"children",
             {{{"name", "Icon"}, {"components", {{{"type", "Image"}, {"id", "icon"}}}}},
              TextObject("Name", "name"),
              TextObject("Price", "price"),
              {{"name", "PremiumGroup"}, {"children", {TextObject("Premium", "premium")}}},
              TextObject("Count", "count", false),
              button}}};
}

// A header is a ShopItemListItem with only nameText set, so Rows and Names treat it like a row.
// Its button, prices and icon stay unset and must not be read.
inline Json HeaderObject() {
    return {{"name", "Header"},
            {"components",
             {{{"type", "ShopItemListItem"}, {"fields", {{"nameText", {{"ref", "name"}}}}}}}},
            {"children", {TextObject("Name", "name")}}};
}

// Takes fields by value because it adds the root to its own copy. The name doubles as the
// component's id: "Items" gives a list with id "Items" and a root with id "ItemsRoot", which
// ShopObject's refs rely on. Lists start inactive, so one shows only once the shop opens it.
inline Json List(const std::string& name, const std::string& type, Json fields) {
    fields["listRoot"] = {{"ref", name + "Root"}};
    return {{"name", name},
            {"active", false},
            {"components", {{{"type", type}, {"id", name}, {"fields", fields}}}},
            {"children", {{{"name", "Root"}, {"id", name + "Root"}}}}};
}

// SetUp boots an engine on generated content but opens nothing: shop_ stays null until a test
// calls OpenShop. Row pointers handed out by Rows and Row belong to the current build of a list,
// so look them up again after a purchase or Reopen that rebuilds it.
class ShopFixture : public engine::testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The record and catalogues are static, so leftovers from another suite in the same
        // program would hide this content. They are dropped here as well as in TearDown.
        DropAll();
        AddPowerups();
        AddCharacters();
        AddTemplate("Day", ThemeObject("Day", 0, 0), {"themeData"});
        AddTemplate("Night", ThemeObject("Night", 900, 0), {"themeData"});
        AddTemplate("ShopRow", RowObject());
        AddTemplate("ShopHeader", HeaderObject());
        AddObjects("main", {MainObjects()});
        AddObjects("shop", {ShopObject()});
        WriteContentFile("sprites/pixel.png", PixelPng());
        WriteContentFile("data/powerups.json", PowerupDatabase().dump());
        // Templates, scenes and files are written before this call creates the engine. The entries
        // below go straight into that engine's asset catalogue and so have to come after it.
        Boot();
        // The three keys share one picture, since the tests compare sprite keys and never pixels.
        for (const char* key : {"sprites/buy", "sprites/owned", "sprites/magnet"}) {
            engine().assets().AddEntry({key, "sprite", content_ / "sprites/pixel.png", {}});
        }
        engine().assets().AddEntry(
            {"Powerups", ConsumableDatabase::kAssetKind, content_ / "data/powerups.json", {}});
    }
    void TearDown() override {
        // The engine goes first, so its objects are gone before the record and catalogues they use
        // are dropped.
        EngineFixture::TearDown();
        DropAll();
    }

    // Loads the main scene, gives the player these currencies (saved), then opens the shop
    // over it and lets the catalogues and the first list arrive.
    // With ads, the main scene's "Ads" object carries the advertisement controller.
    void OpenShop(int coins, int premium, bool withAds = false) {
        ASSERT_NE(scenes().LoadNow("main"), nullptr);
        if (withAds) {
            engine::GameObject* ads = engine::CreateObject("Menu");
            ads->SetTag("Ads");
            ads->AddComponent<OrrinAds>();
        }
        PlayerData::Create();
        record().coins = coins;
        record().premium = premium;
        // Saved as well as set, so a later PlayerData::Create reads these amounts back instead of
        // a new player's.
        ASSERT_TRUE(record().Save());
        ASSERT_NE(scenes().LoadNow("shop", engine::LoadSceneMode::Additive), nullptr);
        shop_ = engine::FindObjectOfType<ShopUI>();
        ASSERT_NE(shop_, nullptr);
        // Catalogues load over several frames. The wait ends as soon as both are ready and gives
        // up after 20 frames without failing; a catalogue that never came shows as missing rows in
        // the test. The extra frame after the loop is for the first list's rows.
        for (int i = 0; i < 20 && !(CharacterDatabase::loaded() && ThemeDatabase::loaded()); ++i) {
            RunFrames(1);
        }
        RunFrames(1);
    }

    PlayerData& record() { return *PlayerData::instance(); }

    // The rows under a list's root, in order, as their ShopItemListItem.
    std::vector<ShopItemListItem*> Rows(const ShopList& list) {
        std::vector<ShopItemListItem*> rows;
        engine::GameObject* root = list.listRoot.Get();
        // An unset root gives an empty result, as the condition fails before childCount is read.
        for (int i = 0; root && i < root->childCount(); ++i) {
            engine::GameObject* row = root->GetChild(i);
            // Inactive children are left out. An active child lacking the component would be added
            // as null, which Names and Row dereference, so a root must hold only rows and headers.
            if (row->activeSelf()) rows.push_back(row->GetComponent<ShopItemListItem>());
        }
        return rows;
    }
    // Returns the first row showing the name, so names must be unique within a list. A missing one
    // is recorded with ADD_FAILURE, because the fatal assertions need a function returning void;
    // the caller then gets null.
    ShopItemListItem* Row(const ShopList& list, const std::string& name) {
        for (ShopItemListItem* row : Rows(list)) {
            if (row->nameText.Get()->text == name) return row;
        }
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    static std::vector<std::string> Names(const std::vector<ShopItemListItem*>& rows) {
        std::vector<std::string> names;
        names.reserve(rows.size());
        for (ShopItemListItem* row : rows) names.push_back(row->nameText.Get()->text);
        return names;
    }

    ShopUI* shop_ = nullptr;

  private:
    static void DropAll() {
        DropPlayerDataForTesting();
        DropConsumableDatabaseForTesting();
        DropCharacterDatabaseForTesting();
        DropThemeDatabaseForTesting();
    }

    // The label serves as object name and shown name alike, which is how Row finds it.
    static Json PowerupObject(int kind, const std::string& label, int price, int premium) {
        return {{"name", label},
                {"components",
                 {{{"type", "ShopPowerup"},
                   {"fields",
                    {{"kind", kind}, {"label", label}, {"price", price}, {"premium", premium}}}}}}};
    }
    void AddPowerups() {
        Json magnet = PowerupObject(1, "Magnet", 750, 0);
        // Reaches into the object just built: first component, its fields. Only the magnet gets an
        // icon, which is enough to check that a row takes its sprite from the template.
        magnet["components"][0]["fields"]["icon"] = {{"asset", "sprites/magnet"}};
        AddTemplate("Magnet", magnet);
        // The prices separate the cases: x2 is cheap enough to stay affordable, the magnet costs
        // coins alone, and Invincible needs coins and premium together.
        AddTemplate("x2", PowerupObject(2, "x2", 10, 0));
        AddTemplate("Invincible", PowerupObject(3, "Invincible", 200, 5));
    }
    static Json PowerupDatabase() {
        Json refs = Json::array();
        // Listed in a different order from the kinds (3, 1, 2), so rows appearing as Magnet, x2,
        // Invincible prove that the shop sorts by kind.
        for (const char* key : {"Invincible", "Magnet", "x2"}) refs.push_back({{"asset", key}});
        return {{"consumbales", refs}};
    }

    // The name is also the component's id, which CharacterObject uses for its refs; accessory
    // names must therefore be unique within a character.
    static Json AccessoryObject(const std::string& name, int cost, int premium) {
        return {
            {"name", name},
            {"components",
             {{{"type", "CharacterAccessories"},
               {"id", name},
               {"fields", {{"accessoryName", name}, {"cost", cost}, {"premiumCost", premium}}}}}}};
    }
    static Json CharacterObject(const std::string& name, int cost, int premium,
                                const std::vector<Json>& accessories) {
        // The accessories go in twice: as child objects that hold the components, and as refs to
        // them in the character's own list.
        Json refs = Json::array();
        for (const Json& a : accessories) refs.push_back({{"ref", a["name"]}});
        return {{"name", name},
                {"components",
                 {{{"type", "Character"},
                   {"fields",
                    {{"characterName", name},
                     {"cost", cost},
                     {"premiumCost", premium},
                     {"accessories", refs}}}}}},
                {"children", Json(accessories)}};
    }
    // Boy has no accessories and so gets no header in the accessory list. Cat costs coins and Fox
    // premium, and the accessories mix both currencies, so each can be bought or refused on its
    // own.
    void AddCharacters() {
        AddTemplate("Boy", CharacterObject("Boy", 0, 0, {}), {"characters"});
        AddTemplate(
            "Cat",
            CharacterObject("Cat", 500, 0,
                            {AccessoryObject("Hat", 100, 0), AccessoryObject("Scarf", 0, 3)}),
            {"characters"});
        AddTemplate("Fox", CharacterObject("Fox", 0, 10, {AccessoryObject("Glasses", 50, 0)}),
                    {"characters"});
    }
    static Json ThemeObject(const std::string& name, int cost, int premium) {
        return {{"name", name},
                {"components",
                 {{{"type", "ThemeData"},
                   {"fields", {{"themeName", name}, {"cost", cost}, {"premiumCost", premium}}}}}}};
    }

    // The loadout state sits beside the manager and is its one listed state, which makes it the
    // screen the scene starts on.
    static Json MainObjects() {
        return {{"name", "GameManager"},
                {"components",
                 {{{"type", "LoadoutState"}, {"id", "loadout"}},
                  {{"type", "GameManager"},
                   {"fields",
                    {{"states", {{{"ref", "loadout"}}}},
                     {"m_ConsumableDatabase", {{"asset", "Powerups"}}}}}}}}};
    }
    // The four list refs must equal the names passed to List below; the counters and the cheat
    // button are found by their component ids.
    static Json ShopObject() {
        Json fields = {{"consumableDatabase", {{"asset", "Powerups"}}},
                       {"itemList", {{"ref", "Items"}}},
                       {"characterList", {{"ref", "Characters"}}},
                       {"accessoriesList", {{"ref", "Accessories"}}},
                       {"themeList", {{"ref", "Themes"}}},
                       {"coinCounter", {{"ref", "coins"}}},
                       {"premiumCounter", {{"ref", "premium"}}},
                       {"cheatButton", {{"ref", "cheat"}}}};
        Json row = {{"itemTemplate", "ShopRow"}};
        // The accessory list alone needs a second template, for the character headers between its
        // rows.
        Json accessories = {{"itemTemplate", "ShopRow"}, {"headerTemplate", "ShopHeader"}};
        return {{"name", "Shop"},
                {"components", {{{"type", "ShopUI"}, {"fields", fields}}}},
                {"children",
                 {TextObject("Coins", "coins"),
                  TextObject("Premium", "premium"),
                  {{"name", "Cheat"}, {"components", {{{"type", "Button"}, {"id", "cheat"}}}}},
                  List("Items", "ShopItemList", row),
                  List("Characters", "ShopCharacterList", row),
                  List("Themes", "ShopThemeList", row),
                  List("Accessories", "ShopAccessoriesList", accessories)}}};
    }
    static std::string PixelPng() {  // a picture of one pixel
        static const unsigned char png[] = {
            0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
            0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
            0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
            0xda, 0x63, 0xfc, 0xcf, 0xc0, 0x50, 0x0f, 0x00, 0x04, 0x85, 0x01, 0x80, 0x84, 0xa9,
            0x8c, 0x21, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
        // The size is passed because the data holds zero bytes, the first at index 8; built from
        // the pointer alone, the string would end there.
        return std::string(reinterpret_cast<const char*>(png), sizeof(png));
    }
};

}  // namespace game::shop_testing
