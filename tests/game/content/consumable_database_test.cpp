// The power-up catalogue: a data asset the state stack loads when it is enabled, indexed by
// kind once, from the first database loaded, with a clear word on entries that are not
// power-ups.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "game/content/ConsumableDatabase.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameManager.h"
#include "tests/engine/core/engine_fixture.h"

namespace {

using engine::LogLevel;
using game::ConsumableDatabase;
using game::ConsumableType;
using Json = nlohmann::json;

// A power-up of the test's own whose face is set in its template.
class TestPowerup : public game::Consumable {
  public:
    // These names are the keys that Powerup writes into its JSON; renaming a field on one side
    // alone would break the link.
    static void Reflect(engine::ClassBuilder<TestPowerup>& c) {
        c.Field("kind", &TestPowerup::kind).Field("label", &TestPowerup::label);
    }
    int kind = 0;
    std::string label;

    // The number from the template is cast as it is. The tests rely on 1 being COIN_MAG and 4
    // being EXTRALIFE.
    ConsumableType GetConsumableType() const override { return ConsumableType(kind); }
    std::string GetConsumableName() const override { return label; }
    // The price follows from the kind, so the magnet, kind 1, costs 10.
    int GetPrice() const override { return 10 * kind; }
    int GetPremiumCost() const override { return kind; }
};
// Registers the class under its own name, which the templates give as their component type.
GRIMBLE_COMPONENT(TestPowerup)

Json Powerup(int kind, const std::string& label) {
    return {{"name", label},
            {"components",
             {{{"type", "TestPowerup"}, {"fields", {{"kind", kind}, {"label", label}}}}}}};
}

// Prepares four templates and two databases that name them, and a scene whose GameManager refers
// to the first. Nothing is indexed until a test loads that scene, so each test can look at the
// state before and after.
class ConsumableDatabaseTest : public engine::testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        game::DropConsumableDatabaseForTesting();
        game::DropPlayerDataForTesting();
        AddTemplate("Magnet", Powerup(1, "Magnet"));
        AddTemplate("OtherMagnet", Powerup(1, "Other magnet"));
        AddTemplate("Life", Powerup(4, "Life"));
        AddTemplate("Crate", {{"name", "Crate"}});
        // The order matters: Magnet comes before OtherMagnet, which has the same kind, and Crate
        // between them is no power-up.
        AddDatabase("Powerups", {"Magnet", "Crate", "OtherMagnet", "Life"});
        AddDatabase("LaterPowerups", {"OtherMagnet"});
        AddScene("main", {{"objects",
                           {{{"name", "GameManager"},
                             {"components",
                              {{{"type", "GameManager"},
                                {"fields",
                                 {{"states", Json::array()},
                                  {"m_ConsumableDatabase", {{"asset", "Powerups"}}}}}}}}}}}});
        Boot();
        // The databases are registered by hand once the engine exists, and before any scene that
        // refers to them is loaded.
        for (const auto& [key, file] : databases_) {
            engine().assets().AddEntry({key, ConsumableDatabase::kAssetKind, content_ / file, {}});
        }
    }
    void TearDown() override {
        EngineFixture::TearDown();
        game::DropConsumableDatabaseForTesting();
        game::DropPlayerDataForTesting();
    }

    // Writes the database file and notes its key, no more. It can be loaded once an entry is added
    // to the assets, which SetUp does for the databases noted by then. The misspelt key in the
    // JSON is deliberate here: it has to match what the loader reads.
    void AddDatabase(const std::string& key, const std::vector<std::string>& templates) {
        Json refs = Json::array();
        for (const std::string& t : templates) refs.push_back({{"asset", t}});
        std::string file = "data/" + key + ".json";
        WriteContentFile(file, Json{{"consumbales", refs}}.dump());
        databases_.emplace_back(key, file);
    }

    std::vector<std::pair<std::string, std::string>> databases_;
};

TEST_F(ConsumableDatabaseTest, TheStateStackIndexesThePowerUpsByKind) {
    // No scene has been loaded yet, so there is no index and the lookup gives null.
    EXPECT_EQ(ConsumableDatabase::GetConsumbale(ConsumableType::COIN_MAG), nullptr);
    ASSERT_NE(scenes().LoadNow("main"), nullptr);
    const game::Consumable* magnet = ConsumableDatabase::GetConsumbale(ConsumableType::COIN_MAG);
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->GetConsumableName(), "Magnet");  // the first of a kind stays
    EXPECT_EQ(magnet->GetPrice(), 10);
    ASSERT_NE(ConsumableDatabase::GetTemplate(ConsumableType::EXTRALIFE), nullptr);
    EXPECT_EQ(ConsumableDatabase::GetTemplate(ConsumableType::EXTRALIFE)->key(), "Life");
    // A kind that no template has gives null from both lookups.
    for (ConsumableType none : {ConsumableType::NONE, ConsumableType::INVINCIBILITY}) {
        EXPECT_EQ(ConsumableDatabase::GetConsumbale(none), nullptr);
        EXPECT_EQ(ConsumableDatabase::GetTemplate(none), nullptr);
    }
    // The two entries left out are reported by asset name, each with its own reason.
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "'Crate', which is no power-up template"));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "'OtherMagnet' is left out"));
}

TEST_F(ConsumableDatabaseTest, TheFirstDatabaseLoadedIsTheOnlyOneIndexed) {
    ASSERT_NE(scenes().LoadNow("main"), nullptr);
    std::string error;
    auto later = engine().assets().Load<ConsumableDatabase>("LaterPowerups", &error);
    ASSERT_NE(later, nullptr) << error;
    // An explicit second Load must change nothing. Had it replaced the index, the magnet would be
    // called "Other magnet" and the extra life, which this database lacks, would be gone.
    later->Load();
    EXPECT_EQ(ConsumableDatabase::GetConsumbale(ConsumableType::COIN_MAG)->GetConsumableName(),
              "Magnet");
    EXPECT_NE(ConsumableDatabase::GetConsumbale(ConsumableType::EXTRALIFE), nullptr);
}

TEST_F(ConsumableDatabaseTest, ADatabaseNamingAMissingTemplateDoesNotLoad) {
    AddDatabase("Broken", {"Nowhere"});
    // SetUp has already registered its databases, so this one needs its own entry; back() is the
    // file just written.
    engine().assets().AddEntry(
        {"Broken", ConsumableDatabase::kAssetKind, content_ / databases_.back().second, {}});
    std::string error;
    EXPECT_EQ(engine().assets().Load<ConsumableDatabase>("Broken", &error), nullptr);
    // The message has to name both the missing template and the file that asks for it, so that the
    // faulty entry can be found.
    EXPECT_NE(error.find("Nowhere"), std::string::npos) << error;
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
}

}  // namespace
