// The loadout screen in a small scene of its own: the run button waiting for the character
// catalogue, the choosers and their wrap-around, the accessories in their order, the power-up
// chooser, the model loaded by the asset loader, and the start of the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/CharacterDatabase.h"
#include "game/content/ConsumableDatabase.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameManager.h"
#include "game/ui/LoadoutState.h"
#include "tests/engine/core/engine_fixture.h"

namespace {

using engine::LogLevel;
using game::ConsumableType;
using game::LoadoutState;
using game::PlayerData;
using Json = nlohmann::json;

// The run state as far as the loadout sees it: a state named "Game" that counts its entries.
class LoadoutTestRun : public game::AState {
  public:
    // Binds no fields, so the scene needs to give this state no more than its type and id.
    static void Reflect(engine::ClassBuilder<LoadoutTestRun>&) {}
    int entered = 0;
    void Enter(AState*) override { ++entered; }
    void Exit(AState*) override {}
    void Tick() override {}
    std::string GetName() override { return "Game"; }
};
GRIMBLE_COMPONENT(LoadoutTestRun)

class LoadoutTestPowerup : public game::Consumable {
  public:
    // Takes over the base's reflected fields and adds none of its own.
    static void Reflect(engine::ClassBuilder<LoadoutTestPowerup>& c) { c.Inherit<Consumable>(); }
    // Must be the kind that the tests put in stock, or the chooser would have no matching power-up
    // to offer.
    ConsumableType GetConsumableType() const override { return ConsumableType::COIN_MAG; }
    std::string GetConsumableName() const override { return "Magnet"; }
    int GetPrice() const override { return 10; }
    int GetPremiumCost() const override { return 1; }
};
GRIMBLE_COMPONENT(LoadoutTestPowerup)

Json Widget(const std::string& id, const std::string& type, Json children = Json::array()) {
    // One string serves as object name and component id, so a test finds the object by the same
    // word that a "ref" uses. The id sits on the component, so the reference resolves to the Text,
    // Image or Button itself.
    return {{"name", id},
            {"components", Json::array({{{"type", type}, {"id", id}}})},
            {"children", std::move(children)}};
}

Json Panel(const std::string& id) {
    // Here the id belongs to the object, not to a component, so a reference yields the object,
    // which suits parts that are just shown or hidden.
    return {{"name", id}, {"id", id}};
}

Json Accessory(const std::string& name) {
    return {{"name", name},
            {"components", Json::array({{{"type", "CharacterAccessories"},
                                         {"id", name},
                                         {"fields", {{"accessoryName", name}}}}})}};
}

// Fills the references and the child objects in the same loop, so each "ref" has a child with that
// id. The order given is the accessory index: {"Cap", "Glasses"} makes Cap 0 and Glasses 1, the
// numbers the accessory test expects in usedAccessory.
Json CharacterWith(const std::string& name, const std::vector<std::string>& accessories) {
    Json refs = Json::array();
    Json children = Json::array();
    for (const std::string& a : accessories) {
        refs.push_back({{"ref", a}});
        children.push_back(Accessory(a));
    }
    return {{"name", name},
            {"components",
             {{{"type", "Character"}, {"fields", {{"characterName", name}, {"accessories", refs}}}},
              {{"type", "MeshFilter"}, {"fields", {{"shape", "Capsule"}}}},
              {{"type", "MeshRenderer"}}}},
            {"children", children}};
}

Json Theme(const std::string& name) {
    return {
        {"name", name},
        {"components", Json::array({{{"type", "ThemeData"}, {"fields", {{"themeName", name}}}}})}};
}

class LoadoutStateTest : public engine::testing_support::EngineFixture {
  protected:
    // Registers content without booting, so that each test can choose its player record first and
    // boot through Start.
    void SetUp() override {
        EngineFixture::SetUp();
        DropEverything();
        // The labels in the last argument are what sorts templates into the character and theme
        // catalogues. The Magnet below has none, because Start puts it into the consumable
        // database by hand.
        AddTemplate("Boy", CharacterWith("Boy", {"Cap", "Glasses"}), {"characters"});
        AddTemplate("Girl", CharacterWith("Girl", {}), {"characters"});
        AddTemplate("Ghost", CharacterWith("Spook", {}), {"characters"});  // no asset "Spook"
        AddTemplate("Day", Theme("Day"), {"themeData"});
        AddTemplate("Night", Theme("Night"), {"themeData"});
        AddTemplate("Magnet", {{"name", "Magnet"},
                               {"components", Json::array({{{"type", "LoadoutTestPowerup"}}})}});
        // The keys must match the names that LoadoutState reflects, letter for letter, including
        // "accesoryNameDisplay". Each "ref" must match an id given to a widget or panel of the
        // scene below.
        Json loadoutFields = {{"inventoryCanvas", {{"ref", "canvas"}}},
                              {"charNameDisplay", {{"ref", "charName"}}},
                              {"charSelect", {{"ref", "charSelect"}}},
                              {"charPosition", {{"ref", "charPosition"}}},
                              {"themeNameDisplay", {{"ref", "themeName"}}},
                              {"themeSelect", {{"ref", "themeSelect"}}},
                              {"powerupSelect", {{"ref", "powerupSelect"}}},
                              {"powerupIcon", {{"ref", "powerupIcon"}}},
                              {"powerupCount", {{"ref", "powerupCount"}}},
                              {"accessoriesSelector", {{"ref", "accessories"}}},
                              {"accesoryNameDisplay", {{"ref", "accessoryName"}}},
                              {"accessoryIconDisplay", {{"ref", "accessoryIcon"}}},
                              {"runButton", {{"ref", "runButton"}}}};
        // The run button's label is a child Text, which is where the test reads "Loading..." and
        // "Drive!" through caption().
        Json caption = {{"name", "Caption"}, {"components", Json::array({{{"type", "Text"}}})}};
        // The loadout and run states sit on an object outside the canvas, so hiding the canvas
        // when a run starts leaves them active. The manager lists the loadout first, which makes
        // it the opening state.
        AddObjects("main",
                   {{{"name", "Camera"},
                     {"tag", "MainCamera"},
                     {"components", Json::array({{{"type", "Camera"}}})}},
                    {{"name", "Loadout"},
                     {"components",
                      {{{"type", "LoadoutState"}, {"id", "loadout"}, {"fields", loadoutFields}},
                       {{"type", "LoadoutTestRun"}, {"id", "run"}}}}},
                    Widget("canvas", "Canvas",
                           {Widget("charName", "Text"), Panel("charSelect"), Panel("charPosition"),
                            Widget("themeName", "Text"), Panel("themeSelect"),
                            Panel("powerupSelect"), Widget("powerupIcon", "Image"),
                            Widget("powerupCount", "Text"), Panel("accessories"),
                            Widget("accessoryName", "Text"), Widget("accessoryIcon", "Image"),
                            Widget("runButton", "Button", Json::array({caption}))}),
                    {{"name", "GameManager"},
                     {"components",
                      {{{"type", "GameManager"},
                        {"fields", {{"states", {{{"ref", "loadout"}}, {{"ref", "run"}}}}}}}}}}});
    }
    void TearDown() override {
        EngineFixture::TearDown();
        DropEverything();
    }
    // These four are process-wide and survive an engine. Without dropping them, a test would begin
    // with catalogues already loaded and with the previous test's player.
    static void DropEverything() {
        game::DropCharacterDatabaseForTesting();
        game::DropThemeDatabaseForTesting();
        game::DropConsumableDatabaseForTesting();
        game::DropPlayerDataForTesting();
    }

    // Boots with the record the test prepares, loads the scene and lets the catalogues arrive.
    void Start(const std::function<void(PlayerData&)>& prepare = nullptr, bool settle = true) {
        // The engine comes first because GetAssets needs it. The power-up and the player record
        // follow, and the scene is loaded last so that the loadout finds both when it opens.
        Boot();
        game::ConsumableDatabase powerups;
        powerups.consumbales.emplace_back(
            "Magnet", engine::GetAssets().Load<engine::Template>("Magnet", nullptr));
        powerups.Load();
        // The record has to exist before prepare can change it.
        PlayerData::Create();
        if (prepare) {
            prepare(*PlayerData::instance());
            // Saved as well as changed in memory, so that reading the record again brings back the
            // prepared state instead of the defaults.
            PlayerData::instance()->Save();
        }
        ASSERT_NE(scenes().LoadNow("main"), nullptr);
        // Fetched again on every Start, since a pointer from an earlier engine would dangle.
        loadout = engine::FindObject("Loadout")->GetComponent<LoadoutState>();
        // Ninety frames cover the catalogues and the first model. Passing settle as false leaves
        // the test at the moment before they arrive.
        if (settle) RunFrames(90);
    }

    // Finds active objects, so the named one must be on screen: there is no fallback for a hidden
    // text.
    std::string TextOf(const char* name) const {
        return engine::FindObject(name)->GetComponent<engine::ui::Text>()->text;
    }
    // The lookup skips inactive objects, so a null result is read as hidden.
    bool Shown(const char* name) const { return engine::FindObject(name) != nullptr; }
    PlayerData& player() const { return *PlayerData::instance(); }

    LoadoutState* loadout = nullptr;
};

TEST_F(LoadoutStateTest, TheRunButtonSaysDriveOnlyOnceTheCharacterCatalogueHasLoaded) {
    Start(nullptr, false);
    auto* run = engine::FindObject("runButton")->GetComponent<engine::ui::Button>();
    int frames = 0;
    // The limit of 20 frames turns a catalogue that does not arrive into a failure at the
    // assertion below instead of an endless loop.
    while (!game::CharacterDatabase::loaded() && frames < 20) {
        EXPECT_FALSE(run->interactable);
        EXPECT_EQ(run->caption()->text, "Loading...");
        RunFrames(1);
        ++frames;
    }
    ASSERT_TRUE(game::CharacterDatabase::loaded());
    // Shows that the loop really saw the waiting state for more than one frame; otherwise its
    // checks could have passed without running.
    EXPECT_GT(frames, 1);
    // The button is updated by the loadout's own frame, so it can follow the catalogue by one.
    RunFrames(1);
    EXPECT_TRUE(run->interactable);
    EXPECT_EQ(run->caption()->text, "Drive!");
}

TEST_F(LoadoutStateTest, OneOwnedCharacterAndThemeHideTheirChoosers) {
    Start();
    EXPECT_EQ(TextOf("charName"), "Boy");
    EXPECT_FALSE(Shown("charSelect"));
    EXPECT_FALSE(Shown("themeSelect"));
    EXPECT_FALSE(Shown("powerupSelect"));  // nothing in stock
    // Changed in memory without a save or a call to the loadout: the next frame alone must notice
    // that there are now two to choose from.
    player().AddCharacter("Girl");
    player().AddTheme("Night");
    RunFrames(1);
    EXPECT_TRUE(Shown("charSelect"));
    EXPECT_TRUE(Shown("themeSelect"));
}

TEST_F(LoadoutStateTest, CharactersAndThemesWrapAroundAndShowTheSelection) {
    Start([](PlayerData& p) {
        p.AddCharacter("Girl");
        p.AddTheme("Night");
    });
    // With two characters owned, 0 - 1 wraps to 1, which is Girl.
    loadout->ChangeCharacter(-1);  // from the first to the last
    RunFrames(2);
    EXPECT_EQ(player().usedCharacter, 1);
    EXPECT_EQ(TextOf("charName"), "Girl");
    ASSERT_NE(loadout->shownCharacter(), nullptr);
    EXPECT_EQ(loadout->shownCharacter()->GetComponent<game::Character>()->characterName, "Girl");
    EXPECT_EQ(loadout->shownCharacter()->layer(), 5);
    loadout->ChangeCharacter(1);  // from the last to the first
    RunFrames(2);
    EXPECT_EQ(player().usedCharacter, 0);
    EXPECT_EQ(TextOf("charName"), "Boy");
    // The replaced model can outlast the swap for a moment, so its absence is checked two frames
    // later.
    RunFrames(2);
    EXPECT_EQ(engine::FindObject("Girl"), nullptr);  // the old model went back

    loadout->ChangeTheme(1);
    RunFrames(1);
    EXPECT_EQ(player().usedTheme, 1);
    EXPECT_EQ(TextOf("themeName"), "Night");
    // With two themes owned, 1 + 1 wraps to 0, which is Day.
    loadout->ChangeTheme(1);
    RunFrames(1);
    EXPECT_EQ(TextOf("themeName"), "Day");
}

TEST_F(LoadoutStateTest, AccessoriesStepThroughNoneFirstSecondNone) {
    Start([](PlayerData& p) {
        // Ownership is stored as "character:accessory", so the same accessory name can belong to
        // different characters separately.
        p.AddAccessory("Boy:Cap");
        p.AddAccessory("Boy:Glasses");
    });
    EXPECT_TRUE(Shown("accessories"));
    auto* icon = engine::FindObject("accessoryIcon")->GetComponent<engine::ui::Image>();
    EXPECT_EQ(TextOf("accessoryName"), "None");
    EXPECT_FALSE(icon->enabled());
    struct Step {
        int dir;
        int used;
        const char* name;
    };
    // None counts as a stop of its own, stored as -1. The steps run from -1 to 0, 1 and back to
    // -1, and the last one goes backwards from -1 to 1, which proves the wrap in both directions.
    for (Step step :
         {Step{1, 0, "Cap"}, Step{1, 1, "Glasses"}, Step{1, -1, "None"}, Step{-1, 1, "Glasses"}}) {
        loadout->ChangeAccessory(step.dir);
        EXPECT_EQ(player().usedAccessory, step.used) << step.name;
        EXPECT_EQ(TextOf("accessoryName"), step.name);
        EXPECT_EQ(icon->enabled(), step.used != -1);
        engine::GameObject* model = loadout->shownCharacter();
        // The accessory is switched on the model already shown, so no frame is needed. FindChild
        // has to return the Glasses even while they are inactive, as they are for Cap and None.
        EXPECT_EQ(model->FindChild("Glasses")->activeSelf(), step.used == 1) << step.name;
    }
    // The choice must come from the player's record and not be reset to None by the reload.
    loadout->Refresh();  // coming back from the shop reloads the model with the same choice
    EXPECT_EQ(player().usedAccessory, 1);
    EXPECT_EQ(loadout->usedAccessoryPosition(), 1);
}

TEST_F(LoadoutStateTest, ACharacterWithoutOwnedAccessoriesHidesTheirChooser) {
    // The owned accessory is Girl's while Boy is shown, so what counts is the shown character's
    // share, not whether the player owns anything.
    Start([](PlayerData& p) { p.AddAccessory("Girl:Cap"); });
    EXPECT_FALSE(Shown("accessories"));
}

TEST_F(LoadoutStateTest, ThePowerupChooserVisitsOnlyKindsInStock) {
    Start([](PlayerData& p) { p.consumables[ConsumableType::COIN_MAG] = 2; });
    EXPECT_TRUE(Shown("powerupSelect"));
    // The count stays blank until a kind is chosen, even though two magnets are in stock.
    EXPECT_EQ(TextOf("powerupCount"), "");
    loadout->ChangeConsumable(1);
    EXPECT_EQ(loadout->powerupToUse(), ConsumableType::COIN_MAG);
    EXPECT_EQ(TextOf("powerupCount"), "2");
    // The magnet is the sole kind in stock, so the next stop after it is NONE, and a step back
    // from NONE returns to it.
    loadout->ChangeConsumable(1);
    EXPECT_EQ(loadout->powerupToUse(), ConsumableType::NONE);
    loadout->ChangeConsumable(-1);
    EXPECT_EQ(loadout->powerupToUse(), ConsumableType::COIN_MAG);

    player().consumables.clear();  // spent elsewhere: entering again forgets the choice
    loadout->Enter(nullptr);
    EXPECT_EQ(loadout->powerupToUse(), ConsumableType::NONE);
    EXPECT_FALSE(Shown("powerupSelect"));
}

TEST_F(LoadoutStateTest, ACharacterTheLoaderCannotMakeIsReportedAndTheOldModelStays) {
    // Spook is the characterName inside the template called "Ghost". The catalogue knows the
    // character by that name, but loading an asset of that name fails.
    Start([](PlayerData& p) { p.AddCharacter("Spook"); });
    engine::GameObject* boy = loadout->shownCharacter();
    ASSERT_NE(boy, nullptr);
    loadout->ChangeCharacter(1);
    RunFrames(3);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Unable to load character Spook."));
    // The same pointer means that the old model was kept, not replaced by an equal one.
    EXPECT_EQ(loadout->shownCharacter(), boy);
    loadout->ChangeCharacter(-1);  // a later choice loads again
    RunFrames(3);
    // Going back to Boy loads a new object although his old model was still on show. The old
    // pointer is just compared here, since its object may be gone.
    EXPECT_NE(loadout->shownCharacter(), boy);
    EXPECT_EQ(TextOf("charName"), "Boy");
}

TEST_F(LoadoutStateTest, StartingTheRunMovesTheFirstRunOnOnlyAfterTheTutorial) {
    struct Case {
        bool tutorialDone;
        int ftueBefore;
        int ftueAfter;
    };
    // Level 1 moves to 2 when the tutorial is done and stays at 1 when it is not. Level 2 stays at
    // 2, so later runs do not raise it again.
    for (Case c : {Case{true, 1, 2}, Case{false, 1, 1}, Case{true, 2, 2}}) {
        // Each case needs its own boot. The record and catalogues of the case before must go, or
        // its level would carry over.
        DropEverything();
        if (engine_) engine_.reset();
        Start([c](PlayerData& p) {
            p.tutorialDone = c.tutorialDone;
            p.ftueLevel = c.ftueBefore;
        });
        loadout->StartGame();
        EXPECT_EQ(game::GameManager::instance()->topState()->GetName(), "Game");
        EXPECT_EQ(player().ftueLevel, c.ftueAfter);
        // Replaces the record in memory with the one on disk, so the same check again proves that
        // StartGame saved the level.
        PlayerData::instance()->Read();
        EXPECT_EQ(player().ftueLevel, c.ftueAfter) << "saved";
        EXPECT_FALSE(Shown("canvas"));
    }
}

// Driving off while the model is still on its way: it must not turn up in the level.
TEST_F(LoadoutStateTest, AModelThatArrivesAfterTheRunBeganIsGivenBack) {
    Start(nullptr, false);
    RunFrames(2);  // the catalogue is in; the model is being made
    loadout->StartGame();
    // As long as Start waits for a model to settle, so a late arrival has had time to show up.
    RunFrames(90);
    engine::GameObject* anchor = loadout->charPosition.Get();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->childCount(), 0);
    // Goes further than the empty anchor: no active character may be left anywhere else in the
    // scene either.
    EXPECT_TRUE(engine::FindObjectsOfType<game::Character>().empty());
}

}  // namespace
