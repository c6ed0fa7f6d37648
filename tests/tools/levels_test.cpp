// grimble_levels: the committed level scenes are exactly what their designs make, every
// shipped design passes the checks, and an unfair or broken design is refused with a message
// that names the level and the place.
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// What one run of the tool left behind: exitCode stays -1 unless the process exited normally, and
// err holds everything it wrote to stderr.
struct ToolRun {
    int exitCode = -1;
    std::string err;
};

// Runs the tool through the shell and waits for it. The arguments and paths are not quoted, so a
// space in one would split it. Standard output is dropped, and errFile is written anew on each
// run, so a test can use the same file for several runs and read only the last one's messages.
ToolRun Levels(const std::string& args, const fs::path& errFile) {
    std::string command =
        std::string(GRIMBLE_LEVELS_BINARY) + " " + args + " >/dev/null 2>" + errFile.string();
    ToolRun run;
    int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit code of 1 arrives as
    // 256, and WEXITSTATUS turns it back into 1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto text = engine::ReadWholeFile(errFile, nullptr);
    if (text) run.err.assign(text->begin(), text->end());
    return run;
}

// Builds every shipped design into an empty folder and compares each result with the scene of the
// same name in content/scenes. The loop goes over the designs, so a scene that has no design is
// not noticed by the comparison; the count at the end pins how many designs there are.
TEST(LevelsTool, TheCommittedScenesAreWhatTheDesignsMake) {
    ::testing_support::TempFolder out;
    fs::path designs = fs::path(GRIMBLE_CONTENT_DIR) / "levels";
    ToolRun run =
        Levels("build " + designs.string() + " " + out.path().string(), out.path() / "stderr");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int levels = 0;
    for (const auto& entry : fs::directory_iterator(designs)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 is a starts-with test. It passes over the folder's other files,
        // such as kit.json and README.md, which make no scene.
        if (name.rfind("level", 0) != 0) continue;
        ++levels;
        auto made = engine::ReadWholeFile(out.path() / name, nullptr);
        auto kept = engine::ReadWholeFile(fs::path(GRIMBLE_CONTENT_DIR) / "scenes" / name, nullptr);
        ASSERT_TRUE(made) << name << " was not made from a design";
        ASSERT_TRUE(kept) << name << " is not committed";
        // Compared inside EXPECT_TRUE so that a difference prints the advice below and not the
        // contents of two whole scene files.
        EXPECT_TRUE(*made == *kept)
            << "content/scenes/" << name << " differs from its design: run grimble_levels build";
    }
    EXPECT_EQ(levels, 30) << "levels 1 to 30 have their designs";
}

// --combine: the same scenes, with a MeshCombiner on each level's course and scenery and nowhere
// else.
TEST(LevelsTool, CombineMarksEachLevelsCourseAndScenery) {
    ::testing_support::TempFolder out;
    fs::path designs = fs::path(GRIMBLE_CONTENT_DIR) / "levels";
    ToolRun run = Levels("build --combine " + designs.string() + " " + out.path().string(),
                         out.path() / "stderr");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Level 8 stands for the rest here; the other scenes of this build are not opened.
    auto text = engine::ReadWholeFile(out.path() / "level8.json", nullptr);
    ASSERT_TRUE(text);
    auto scene = nlohmann::json::parse(std::string(text->begin(), text->end()));
    std::vector<std::string> marked;
    for (const auto& object : scene["objects"]) {
        // An object may have no components at all, so a missing list is read as an empty one.
        for (const auto& c : object.value("components", nlohmann::json::array()))
            if (c["type"] == "MeshCombiner") marked.push_back(object["name"]);
    }
    // The whole list is compared, so an extra mark, a second combiner on one object or a change in
    // the order of the two objects fails as well.
    EXPECT_EQ(marked, (std::vector<std::string>{"Course", "Scenery"}));
}

// One refused design. The pointers are borrowed: the generated JSON has to live in an array that
// lasts as long as the tests, which is why the cases below are kept at namespace scope.
struct BadDesign {
    const char* name;
    const char* design;
    const char* message;  // a line of the tool's report
};

class LevelsToolRefuses : public testing::TestWithParam<BadDesign> {};

// A folder of designs with the shipped kit.
void CopyKit(const fs::path& folder) {
    // copy_file throws if the folder already holds a kit.json, so this is called once for each
    // folder.
    fs::copy_file(fs::path(GRIMBLE_CONTENT_DIR) / "levels" / "kit.json", folder / "kit.json");
}

// Each design is saved as level4.json, which is where the "level 4" at the start of the expected
// messages comes from.
TEST_P(LevelsToolRefuses, NamingTheLevelAndThePlace) {
    ::testing_support::TempFolder folder;
    CopyKit(folder.path());
    // The unnamed stream is closed at the end of this statement, so the file is complete on disk
    // before the tool starts.
    std::ofstream(folder.path() / "level4.json") << GetParam().design;
    ToolRun run = Levels("check " + folder.path().string(), folder.path() / "stderr");
    EXPECT_EQ(run.exitCode, 1);
    // A substring search: an expected message may stop early, as the refill one does at "exceeds",
    // and other lines in the report do no harm.
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// Ends every course built by Design with a plain road and a bonus, then closes the list and the
// object. The bonus serves as the finish, so a case fails only for the fault it is about.
constexpr const char* kEnd = R"({"road": 10}, {"bonus": {}}]})";

// Joins the level's fields, given without braces, and its pieces into one design. The pieces have
// to end with a comma because kEnd follows them directly: a head with stock 14 and pieces of
// "road": 20 become a course of road 20, road 10 and a bonus.
std::string Design(const char* head, const char* pieces) {
    return std::string("{") + head + R"(, "course": [)" + pieces + kEnd;
}

// The suite below picks these by index, so a new case goes at the end or the indices move with it.
// The seventh is written out in full because Design would give it the finish it must lack.
const std::string kCases[] = {
    Design(R"("stock": 14, "maximumBlocks": 12)", R"({"road": 20},)"),
    Design(R"("stock": 8, "maximumBlocks": 12)", R"({"road": 20}, {"gap": 9},)"),
    Design(R"("stock": 8, "maximumBlocks": 12)",
           R"({"road": 20, "refill": {"at": 5, "add": 4, "cap": 16}},)"),
    Design(R"("stock": 12, "maximumBlocks": 12)",
           R"({"road": 20, "speed": {"at": 5, "speed": 8, "interval": 0.2}}, {"gap": 6},)"),
    Design(R"("stock": 12, "maximumBlocks": 12)", R"({"road": 20, "hazards": [[8, 0.5]]},)"),
    Design(R"("stock": 12, "maximumBlocks": 12)", R"({"road": 20, "noBuild": 18}, {"gap": 3},)"),
    R"({"stock": 12, "maximumBlocks": 12, "course": [{"road": 20}, {"gap": 3}]})",
    Design(R"("stock": 12, "maximumBlocks": 12)", R"({"road": 20, "ramp": 3},)"),
    Design(R"("stock": 12, "maximumBlocks": 12)", R"({"road": 20, "coins": [25]},)"),
    Design(R"("stock": 12, "maximumBlocks": 12)", R"({"road": 20, "coins": [1.5, 3.2]},)"),
};

// Pieces are counted from 1, and places are metres from the start of the course. After a road of
// 20 the gap is therefore piece 2 at 20.0, while a refill at 5 on the first road is reported at
// 5.0.
INSTANTIATE_TEST_SUITE_P(
    Designs, LevelsToolRefuses,
    testing::Values(
        BadDesign{"StockOverTheDisplay", kCases[0].c_str(),
                  "level 4: the stock of 14 does not fit maximumBlocks 12"},
        BadDesign{"GapWiderThanTheStock", kCases[1].c_str(),
                  "level 4: piece 2 (gap) at 20.0: 9.0 wide, a player who presses 0.15 s late "
                  "and lets go 0.30 s late needs 11 pieces, the stock there is 8 at most"},
        BadDesign{"RefillOverTheDisplay", kCases[2].c_str(),
                  "level 4: piece 1 (road) at 5.0: the refill's cap of 16 exceeds"},
        BadDesign{"SpeedPadOutrunsTheBridge", kCases[3].c_str(),
                  "level 4: piece 2 (gap) at 20.0: 6.0 wide: at speed 8.0"},
        BadDesign{"HazardInTheLane", kCases[4].c_str(),
                  "level 4: piece 1 (road) at 8.0: a hazard stands in the vehicle's lane"},
        BadDesign{"GapPastANoBuildZone", kCases[5].c_str(),
                  "level 4: piece 2 (gap) at 20.0: 3.0 wide, it lies past a no-build zone"},
        BadDesign{"NoFinish", kCases[6].c_str(), "level 4: the course has no finish"},
        BadDesign{"UnknownKey", kCases[7].c_str(), "level 4: piece 1: unknown key \"ramp\""},
        BadDesign{"ItemOffItsPiece", kCases[8].c_str(),
                  "level 4: piece 1 (road) coins: lies outside its piece"},
        BadDesign{"CoinWhereTheRunnerWaits", kCases[9].c_str(),
                  "level 4: piece 1 (road) at 3.2: a coin lies where the runner waits"}),
    [](const testing::TestParamInfo<BadDesign>& p) { return std::string(p.param.name); });

// Shooting sections on the first road (its start is 0 along the course), each broken one way.
std::string Shooting(const char* road, const char* shooting) {
    // Closes the road's object and adds the comma Design needs. The temporary string behind
    // c_str() lives until the end of the full expression, and Design has copied it into its result
    // by then.
    return Design(R"("stock": 12, "maximumBlocks": 12)",
                  (std::string("{") + road + R"(, "shooting": )" + shooting + "},").c_str());
}

// Used by index in the suite below, one fault each. The sixth closes the section and the road
// early and opens a gap, whose closing brace Shooting then supplies, so the course reads road 40,
// gap 3, road 10, bonus.
const std::string kShootingCases[] = {
    Shooting(R"("road": 40)", R"({"targets": [[10, 0]]})"),
    Shooting(
        R"("road": 40, "noBuild": 0)",
        R"({"doors": [{"at": 20, "side": "left", "enemies": 2, "trigger": 5, "height": -3}]})"),
    Shooting(R"("road": 40, "noBuild": 0)",
             R"({"doors": [{"at": 20, "side": "left", "enemies": 2, "trigger": 5}],
                 "group": {"at": 5, "count": 5, "pool": 2, "spawn": [20, 0]}})"),
    Shooting(R"("road": 40, "noBuild": 0)", R"({"metal": [[10, 0.5]]})"),
    Shooting(R"("road": 40, "noBuild": 0)", R"({"targets": [[30, 0]], "resume": 20})"),
    Shooting(R"("road": 40, "noBuild": 0)", R"({"targets": [[30, 0]]}}, {"gap": 3)"),
    Shooting(R"("road": 40, "noBuild": 0)", R"({"doors": [{"at": 20, "side": "up"}]})"),
};

// The numbers in the messages follow from the cases: a door height of -3 is a yard 3.0 below the
// road; a door with 2 enemies and a group pool of 2 hold 4 against a count of 5; a resume at 20
// comes before the target at 30.
INSTANTIATE_TEST_SUITE_P(
    Shooting, LevelsToolRefuses,
    testing::Values(
        BadDesign{"OutsideANoBuildZone", kShootingCases[0].c_str(),
                  "level 4: piece 1 (road) at 10.0: the shooting section does not lie in a "
                  "no-build zone"},
        BadDesign{"DoorWithoutAPath", kShootingCases[1].c_str(),
                  "level 4: piece 1 (road) door 1 at 20.0: its enemies have no path to the road: "
                  "the yard lies 3.0 below it with no climb place"},
        BadDesign{"GroupLargerThanThePools", kShootingCases[2].c_str(),
                  "level 4: piece 1 (road) group at 5.0: it releases 5 enemies, the pools hold 4"},
        BadDesign{"MetalInTheLane", kShootingCases[3].c_str(),
                  "level 4: piece 1 (road) metal at 10.0: a metal plate stands in the vehicle's "
                  "lane and cannot be shot away"},
        BadDesign{"ResumedTooEarly", kShootingCases[4].c_str(),
                  "level 4: piece 1 (road) at 20.0: building starts again before the section's "
                  "last threat at 30.0"},
        BadDesign{"GapAfterASectionThatNeverEnds", kShootingCases[5].c_str(),
                  "level 4: piece 2 (gap) at 40.0: 3.0 wide, it lies past a no-build zone"},
        BadDesign{"DoorOnNoSide", kShootingCases[6].c_str(),
                  "level 4: piece 1 (road) door 1: \"side\" is \"left\" or \"right\""}),
    [](const testing::TestParamInfo<BadDesign>& p) { return std::string(p.param.name); });

// The accepted counterpart of GapAfterASectionThatNeverEnds: building resumes at 36, after the
// last target at 30 and before the gap at 40. It also shows that the road and bonus every case
// ends with are accepted, so the refusals above come from their own faults.
TEST(LevelsTool, ASectionThatEndsInAResumeMayBeFollowedByAGap) {
    ::testing_support::TempFolder folder;
    CopyKit(folder.path());
    std::ofstream(folder.path() / "level4.json")
        << Shooting(R"("road": 40, "noBuild": 0)",
                    R"({"doors": [{"at": 20, "side": "left", "enemies": 2, "trigger": 5}],
                        "targets": [[30, 0]], "resume": 36}}, {"gap": 3)");
    ToolRun run = Levels("check " + folder.path().string(), folder.path() / "stderr");
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

// The designs' README carries the curve table between its markers: check refuses one that
// no longer says what the designs hold, and table writes it again.
TEST(LevelsTool, TheCurveTableOfTheReadmeIsWhatTheDesignsHold) {
    // Only the opening marker is looked for in the shipped file; the table's contents are tested
    // on the small folder below.
    auto shipped =
        engine::ReadWholeFile(fs::path(GRIMBLE_CONTENT_DIR) / "levels" / "README.md", nullptr);
    ASSERT_TRUE(shipped);
    EXPECT_NE(std::string(shipped->begin(), shipped->end()).find("<!-- curve: "), std::string::npos)
        << "the shipped README lost its curve table's markers";

    ::testing_support::TempFolder folder;
    CopyKit(folder.path());
    // A sound design, so the stale table is the only thing check can object to. Its hazard stands
    // 2.5 to the side, where HazardInTheLane has one at 0.5.
    std::ofstream(folder.path() / "level1.json")
        << R"({"stock": 12, "maximumBlocks": 12, "course": [{"road": 20, "coins": [5, 6],
              "hazards": [[8, 2.5]]}, {"gap": 3}, {"road": 10}, {"finish": 2}]})";
    std::ofstream(folder.path() / "README.md")
        << "# Designs\n\n<!-- curve: written by grimble_levels table -->\n\n| 1 | stale |\n\n"
           "<!-- /curve -->\n\nAfter the table.\n";
    ToolRun check = Levels("check " + folder.path().string(), folder.path() / "stderr");
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.err.find("README.md: the curve table is not what the designs hold"),
              std::string::npos)
        << check.err;
    // Rewrites the README in place, between the markers, so the same file can be read and checked
    // again afterwards.
    ToolRun table = Levels("table " + folder.path().string(), folder.path() / "stderr");
    ASSERT_EQ(table.exitCode, 0) << table.err;
    auto written = engine::ReadWholeFile(folder.path() / "README.md", nullptr);
    ASSERT_TRUE(written);
    std::string text(written->begin(), written->end());
    // The row starts with the level's number, its one gap of 3, and 12/12 for a stock of 12 with a
    // maximumBlocks of 12. The columns are matched to the space, so a change to the table's layout
    // has to be made here too.
    EXPECT_NE(text.find("| 1 | 1: 3 | 12/12 |  |  |  |  | 1 |  |  | 1 | x2 | 2/0 |\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("stale"), std::string::npos) << text;
    // The closing marker and the text after it have to survive, since people write the rest of the
    // README by hand.
    EXPECT_NE(text.find("<!-- /curve -->\n\nAfter the table.\n"), std::string::npos) << text;
    // What table writes has to satisfy check, or the two would disagree about the same designs.
    EXPECT_EQ(Levels("check " + folder.path().string(), folder.path() / "stderr").exitCode, 0);
}

TEST(LevelsTool, ADamagedDesignIsNamedAndNothingIsWritten) {
    ::testing_support::TempFolder folder;
    // The designs get a folder of their own. If they lay in the output folder, the damaged
    // level2.json itself would be found by the last expectation.
    fs::path designs = folder.path() / "designs";
    fs::create_directories(designs);
    fs::copy_file(fs::path(GRIMBLE_CONTENT_DIR) / "levels" / "kit.json", designs / "kit.json");
    // The text breaks off after a comma, so it cannot be parsed at all.
    std::ofstream(designs / "level2.json") << "{\"stock\": 3,";
    ToolRun run = Levels("build " + designs.string() + " " + folder.path().string(),
                         folder.path() / "stderr");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("level 2: level2.json is not valid JSON"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder.path() / "level2.json"));
}

// The shipped kit with one more object.
std::string KitWith(const nlohmann::json& object) {
    auto kit =
        engine::ReadWholeFile(fs::path(GRIMBLE_CONTENT_DIR) / "levels" / "kit.json", nullptr);
    // With an unreadable kit this starts from an empty object, and push_back then makes the list,
    // so the result holds only the added object.
    nlohmann::json parsed = nlohmann::json::parse(kit.value_or("{}"));
    parsed["objects"].push_back(object);
    return parsed.dump();
}

// A damaged kit or design is one line naming it, whichever way it is damaged, and the scenes
// written before stay whole; check reads the kit as build does.
TEST(LevelsTool, DamagedInputIsOneLineAndLeavesTheScenesWhole) {
    // Goes with the damaged kits, so that the kit is the only thing wrong in those cases.
    const std::string sound = R"({"stock": 10, "maximumBlocks": 14, "course": [{"road": 20}, )"
                              R"({"finish": 1}]})";
    // The brackets balance, so the nesting depth of 100000 is the only fault and not a syntax
    // error.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The start of the message tells how far the tool got. A kit with no vehicle is refused as a
    // kit, while the shipped kit plus a stray string still has its vehicle and fails only when
    // level 1 uses it. Places in the raw JSON count from 0, as in course[0].gap, but pieces of the
    // course count from 1.
    const struct {
        const char* label;
        std::string kit;  // empty: the shipped kit
        std::string design;
        const char* says;
    } cases[] = {
        {"a kit without a vehicle", R"({"objects": ["oops"]})", sound,
         "kit: there is no vehicle (an object tagged \"Player1\")"},
        {"a kit object of the wrong type", KitWith("oops"), sound, "level 1: kit.json: "},
        {"a kit nested too deep", R"({"objects": )" + deep + "}", sound,
         "kit: kit.json nests deeper than 64 levels"},
        {"a design nested too deep", "", deep, "level 1: level1.json nests deeper than 64"},
        {"lives past any int", "",
         R"({"stock": 10, "maximumBlocks": 14, "lives": 1e10, "course": [{"finish": 1}]})",
         "level 1: lives is not a number from -1e6 to 1e6"},
        {"a gap past any float", "",
         R"({"stock": 10, "maximumBlocks": 14, "course": [{"gap": 1e300}, {"finish": 1}]})",
         "level 1: course[0].gap is not a number"},
        {"a number where a list goes", "",
         R"({"stock": 10, "maximumBlocks": 14, "course": [{"road": 9, "coins": 3}, )"
         R"({"finish": 1}]})",
         "level 1: piece 1 (road): \"coins\" is a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ::testing_support::TempFolder folder;
        fs::path designs = folder.path() / "designs";
        fs::create_directories(designs);
        if (c.kit.empty()) {
            CopyKit(designs);
        } else {
            std::ofstream(designs / "kit.json") << c.kit;
        }
        std::ofstream(designs / "level1.json") << c.design;
        // Stands in the output folder, not among the designs, as the result of an earlier build
        // that a failed one must not touch.
        std::ofstream(folder.path() / "level1.json") << "the scene before";
        // The trailing space separates the command from the folder. Only build takes a second
        // folder to write to, so check runs without it.
        for (const char* command : {"check ", "build "}) {
            std::string args = command + designs.string();
            if (command[0] == 'b') args += " " + folder.path().string();
            ToolRun run = Levels(args, folder.path() / "stderr");
            EXPECT_EQ(run.exitCode, 1) << command;
            // Exactly one line break means one report for one fault: no follow-up errors, and no
            // parser message spread over several lines.
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        }
        // Looked at after both commands have run. A file that was removed fails too, because an
        // empty optional never equals the text.
        EXPECT_EQ(engine::ReadWholeFile(folder.path() / "level1.json", nullptr),
                  "the scene before");
    }
}

}  // namespace
