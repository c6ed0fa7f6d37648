// The level tool's fair player is a person: pressing and letting go a reaction time late, with
// the kit's own offsets on either side of the turn. A design only an ideal player gets through
// is refused.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/levels/level_design.h"

namespace {

nlohmann::ordered_json ShippedKit() {
    std::ifstream in(std::string(GRIMBLE_CONTENT_DIR) + "/levels/kit.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::ordered_json::parse(text.str());
}

levels::Rig RigOf(const nlohmann::ordered_json& kit) {
    std::string error;
    std::optional<levels::Rig> rig = levels::ReadRig(kit, &error);
    EXPECT_TRUE(rig) << error;
    return rig.value_or(levels::Rig{});
}

std::vector<std::string> Faults(const std::string& pieces, const levels::Rig& rig, int stock) {
    std::string text = R"({"stock": )" + std::to_string(stock) +
                       R"(, "maximumBlocks": 14, "course": [)" + pieces +
                       R"(, {"road": 10}, {"finish": 1}]})";
    std::string error;
    std::optional<levels::Level> level = levels::LayOut(nlohmann::json::parse(text), 4, &error);
    EXPECT_TRUE(level) << error;
    return level ? levels::Check(*level, rig) : std::vector<std::string>{"not laid out"};
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(LevelFairness, TheKitsRigIsReadFromTheVehicle) {
    levels::Rig rig = RigOf(ShippedKit());
    EXPECT_FLOAT_EQ(rig.first[0], 1.5f);
    EXPECT_FLOAT_EQ(rig.first[1], 1.5f);
    EXPECT_FLOAT_EQ(rig.pitch[0], 1.0f);
    EXPECT_FLOAT_EQ(rig.pitch[1], 1.0f);
    EXPECT_FLOAT_EQ(rig.vehicleLength, 2.0f);
    nlohmann::ordered_json kit = ShippedKit();
    for (auto& object : kit["objects"])
        if (object.value("tag", "") == "Player1")
            for (auto& c : object["components"])
                if (c["type"] == "PlatformSpawner") c["fields"]["leftOffset"] = {1, 0, 0};
    std::string error;
    EXPECT_FALSE(levels::ReadRig(kit, &error)) << "a builder that lays the bridge backwards";
    EXPECT_NE(error.find("kit: "), std::string::npos) << error;
}

// Each design is crossed by a player without reaction time, and refused for a person.
TEST(LevelFairness, ADesignOnlyAnIdealPlayerPassesIsRefused) {
    const levels::Rig rig = RigOf(ShippedKit());
    const struct {
        const char* label;
        std::string pieces;
        int stock;
        const char* says;
    } cases[] = {
        // Letting go late spends pieces past the far lip that the second gap then lacks.
        {"pieces spent letting go late", R"({"road": 20}, {"gap": 5}, {"road": 6}, {"gap": 4})", 10,
         "piece 4 (gap) at 31.0: 4.0 wide, a player who presses 0.15 s late and lets go"},
        // Pressing late at a pad's speed runs the vehicle off the near lip before a piece.
        {"a late press at speed",
         R"({"road": 20, "speed": {"at": 5, "speed": 8, "interval": 0.06}}, {"gap": 5})", 14,
         "piece 2 (gap) at 20.0: 5.0 wide: at speed 8.0 a player who presses 0.40 s late drops"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string faults = Joined(Faults(c.pieces, rig, c.stock));
        EXPECT_NE(faults.find(c.says), std::string::npos) << faults;
    }
    // The ideal player of the first design spends 5 and 4 of its 10 pieces and never drops.
    levels::Hold five = levels::PersonHolds(rig, 0, 5.0f, levels::kSlowestSpeed, 0.1f, 10, 0, 0);
    levels::Hold four = levels::PersonHolds(rig, 0, 4.0f, levels::kSlowestSpeed, 0.1f, 5, 0, 0);
    EXPECT_TRUE(five.across && four.across);
    EXPECT_LE(five.spent + four.spent, 10);
    levels::Hold fast = levels::PersonHolds(rig, 0, 5.0f, 8.0f, 0.06f, 14, 0, 0);
    EXPECT_TRUE(fast.across);
    EXPECT_FLOAT_EQ(fast.drop, 0.0f);
}

// After the turn the bridge starts where the left offsets put it: a first piece that lands
// under the vehicle's nose leaves a late player nothing to drive onto in time.
TEST(LevelFairness, GapsAfterTheTurnUseTheTurnsOffsets) {
    levels::Rig rig = RigOf(ShippedKit());
    rig.first[1] = 0.6f;
    const std::string before = R"({"road": 20}, {"gap": 5}, {"road": 8}, {"turn": "left"})";
    const std::string after = R"({"road": 20}, {"turn": "left"}, {"road": 8}, {"gap": 5})";
    EXPECT_TRUE(Faults(before, rig, 14).empty()) << Joined(Faults(before, rig, 14));
    std::string faults = Joined(Faults(after, rig, 14));
    EXPECT_NE(faults.find("piece 4 (gap) at 34.0: 5.0 wide: at speed 5.6 a player who presses"),
              std::string::npos)
        << faults;
}

}  // namespace
