// The character and theme catalogues filled through the asset loader: one load however often
// it is started, one asset a frame, the first of two themes of one name, lookups by name, and
// loads that outlive scene changes on the shared runner.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/content/CharacterDatabase.h"
#include "game/content/CoroutineHandler.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"
#include "support/temp_folder.h"
#include "tests/engine/core/engine_fixture.h"

namespace {

using engine::LogLevel;
using game::CharacterDatabase;
using game::CoroutineHandler;
using game::ThemeDatabase;
using Json = nlohmann::json;

// The catalogues and the player record are static and outlive an engine, so whatever one test
// loads would otherwise be found by the next.
void DropEverything() {
    game::DropCharacterDatabaseForTesting();
    game::DropThemeDatabaseForTesting();
    game::DropPlayerDataForTesting();
}

// The object's name and characterName are set alike here, but lookups go by characterName.
Json CharacterObject(const std::string& name, int cost) {
    return {{"name", name},
            {"components",
             {{{"type", "Character"}, {"fields", {{"characterName", name}, {"cost", cost}}}}}}};
}

Json ThemeObject(const std::string& name, int cost) {
    return {{"name", name},
            {"components",
             {{{"type", "ThemeData"}, {"fields", {{"themeName", name}, {"cost", cost}}}}}}};
}

// Fills the loader with three templates under each of two labels, boots, and loads an empty scene.
// No catalogue is loaded at that point: each test starts the loads it needs and then runs frames.
class CatalogueTest : public engine::testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DropEverything();
        AddScene("start", {{"objects", Json::array()}});
        AddScene("main", {{"objects", Json::array()}});
        AddTemplate("Boy", CharacterObject("Boy", 0), {"characters"});
        // It carries the characters label but no Character component, so a load has to spend a
        // frame on it and then skip it.
        AddTemplate("Crate", {{"name", "Crate"}}, {"characters"});
        AddTemplate("Raccoon", CharacterObject("Raccoon", 2000), {"characters"});
        AddTemplate("Day", ThemeObject("Day", 0), {"themeData"});
        // Its themeName is Day, like the template before it; the cost of 500 tells the two apart.
        AddTemplate("DayAgain", ThemeObject("Day", 500), {"themeData"});
        AddTemplate("Night", ThemeObject("Night", 900), {"themeData"});
        Boot();
        ASSERT_NE(scenes().LoadNow("start"), nullptr);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        DropEverything();
    }

    // Runs frames until both catalogues are loaded, ten at most. A test that starts just one of
    // the loads therefore runs all ten, so the caller has to check loaded() itself.
    void RunUntilLoaded() {
        for (int i = 0; i < 10 && !(CharacterDatabase::loaded() && ThemeDatabase::loaded()); ++i) {
            RunFrames(1);
        }
    }
};

TEST_F(CatalogueTest, ACharacterLoadStartedTwiceLoadsOnce) {
    // Starting a load runs its first part at once: the dictionary is there before any frame has
    // run. A dictionary that is not null is therefore no sign of a finished load; loaded() is.
    engine::RoutineHandle first =
        CoroutineHandler::StartStaticCoroutine(CharacterDatabase::LoadDatabase());
    engine::RoutineHandle second =
        CoroutineHandler::StartStaticCoroutine(CharacterDatabase::LoadDatabase());
    EXPECT_TRUE(engine().routines().IsRunning(first));
    EXPECT_FALSE(engine().routines().IsRunning(second));  // ended at once, mid-load
    ASSERT_NE(CharacterDatabase::dictionary(), nullptr);
    EXPECT_FALSE(CharacterDatabase::loaded());

    // Three templates carry the label, so after two frames one is still to come. Characters that
    // have arrived can already be looked up.
    RunFrames(2);  // one asset a frame
    EXPECT_FALSE(CharacterDatabase::loaded());
    EXPECT_EQ(CharacterDatabase::GetCharacter("Boy")->characterName, "Boy");
    RunFrames(1);
    EXPECT_TRUE(CharacterDatabase::loaded());

    engine::RoutineHandle late =
        CoroutineHandler::StartStaticCoroutine(CharacterDatabase::LoadDatabase());
    EXPECT_FALSE(engine().routines().IsRunning(late));
    RunFrames(4);
    // Two of the three templates are characters. A repeated load would have met each name again
    // and logged the warning looked for below.
    EXPECT_EQ(CharacterDatabase::dictionary()->size(), 2u);
    EXPECT_FALSE(log_.Contains(LogLevel::Warning, "Two characters"));
}

TEST_F(CatalogueTest, CharactersAreFoundByNameInTheOrderTheyArrived) {
    EXPECT_EQ(CharacterDatabase::dictionary(), nullptr);
    EXPECT_EQ(CharacterDatabase::GetCharacter("Boy"), nullptr);  // before any load
    CoroutineHandler::StartStaticCoroutine(CharacterDatabase::LoadDatabase());
    RunUntilLoaded();
    ASSERT_TRUE(CharacterDatabase::loaded());
    const game::Character* raccoon = CharacterDatabase::GetCharacter("Raccoon");
    ASSERT_NE(raccoon, nullptr);
    EXPECT_EQ(raccoon->cost, 2000);
    // Lookup needs the exact name: one letter less finds nothing, and so does an empty name.
    EXPECT_EQ(CharacterDatabase::GetCharacter("Racoon"), nullptr);
    EXPECT_EQ(CharacterDatabase::GetCharacter(""), nullptr);
    // The order is that in which SetUp added the templates, with Crate left out.
    std::vector<std::string> names;
    for (const game::Character* c : CharacterDatabase::dictionary()->Items()) {
        names.push_back(c->characterName);
    }
    EXPECT_THAT(names, testing::ElementsAre("Boy", "Raccoon"));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Crate"));  // no Character: skipped, said
}

TEST_F(CatalogueTest, OfTwoThemesOfOneNameTheFirstToArriveStays) {
    CoroutineHandler::StartStaticCoroutine(ThemeDatabase::LoadDatabase());
    engine::RoutineHandle again =
        CoroutineHandler::StartStaticCoroutine(ThemeDatabase::LoadDatabase());
    EXPECT_FALSE(engine().routines().IsRunning(again));
    RunUntilLoaded();
    ASSERT_TRUE(ThemeDatabase::loaded());
    ASSERT_NE(ThemeDatabase::GetThemeData("Day"), nullptr);
    // Cost 0 belongs to the first Day; 500 would mean that DayAgain had replaced it.
    EXPECT_EQ(ThemeDatabase::GetThemeData("Day")->cost, 0);
    EXPECT_EQ(ThemeDatabase::GetThemeData("Night")->cost, 900);
    EXPECT_EQ(ThemeDatabase::dictionnary()->size(), 2u);
    EXPECT_EQ(ThemeDatabase::GetThemeData("Dusk"), nullptr);
}

TEST_F(CatalogueTest, CreatingTheRecordLoadsBothCataloguesThroughSceneChanges) {
    game::PlayerData::Create();
    ASSERT_NE(CharacterDatabase::dictionary(), nullptr);
    ASSERT_NE(ThemeDatabase::dictionnary(), nullptr);
    // The scene changes while both loads are under way. They can finish only if the runner that
    // drives them survives the change.
    scenes().LoadScene("main");
    RunUntilLoaded();
    EXPECT_TRUE(CharacterDatabase::loaded());
    EXPECT_TRUE(ThemeDatabase::loaded());
    EXPECT_EQ(scenes().loadedScenes().front()->name(), "main");
    // Both loads share one runner; a second would mean that one was made for each load or for each
    // scene.
    EXPECT_EQ(engine::FindObjectsOfType<CoroutineHandler>().size(), 1u);
}

TEST_F(CatalogueTest, TheRunnerIsMadeOnceAndGoesWhenDisabled) {
    CoroutineHandler* runner = CoroutineHandler::instance();
    EXPECT_EQ(CoroutineHandler::instance(), runner);
    EXPECT_EQ(runner->name(), "CoroutineHandler");
    // Disabling the runner destroys it, and the frame lets that finish. The local pointer must not
    // be followed after this.
    runner->SetEnabled(false);
    RunFrames(1);
    EXPECT_TRUE(engine::FindObjectsOfType<CoroutineHandler>(true).empty());
    EXPECT_NE(CoroutineHandler::instance(), nullptr);  // a new one, on demand
}

TEST_F(CatalogueTest, ACatalogueThatOutlivesItsEngineFindsNothing) {
    CoroutineHandler::StartStaticCoroutine(CharacterDatabase::LoadDatabase());
    RunUntilLoaded();
    ASSERT_NE(CharacterDatabase::GetCharacter("Boy"), nullptr);
    // The static catalogue stays when the engine goes, but what it refers to is gone with it.
    // Lookups have to give null and the list has to be empty, not hold stale pointers.
    engine_.reset();
    EXPECT_EQ(CharacterDatabase::GetCharacter("Boy"), nullptr);
    EXPECT_TRUE(CharacterDatabase::dictionary()->Items().empty());
}

// The content as it ships holds what a new player owns.
TEST(ShippedCatalogues, HoldWhatANewPlayerOwns) {
    // This test uses no fixture, so it clears the static catalogues itself, here and at its end.
    DropEverything();
    ::testing_support::TempFolder data;
    // The data folder is declared before the engine and so is destroyed after it.
    engine::Engine engine({data.path(), GRIMBLE_CONTENT_DIR, true, 1});
    std::string error;
    ASSERT_TRUE(engine.LoadContent(&error)) << error;
    game::PlayerData::Create();
    for (int i = 0; i < 10 && !(CharacterDatabase::loaded() && ThemeDatabase::loaded()); ++i) {
        engine.RunHeadlessFrame();
    }
    const game::PlayerData& record = *game::PlayerData::instance();
    // Asserted and not merely expected, because the first element of each list is read below.
    ASSERT_EQ(record.characters.size(), 1u);
    ASSERT_EQ(record.themes.size(), 1u);
    // The names in a new record have to exist in the shipped content, or a new player would own a
    // character or theme that cannot be found.
    EXPECT_NE(CharacterDatabase::GetCharacter(record.characters[0]), nullptr);
    EXPECT_NE(ThemeDatabase::GetThemeData(record.themes[0]), nullptr);
    DropEverything();
}

}  // namespace
