// The level layout refuses a number no level could hold (past any int, or read as infinity)
// with a line naming the field, whoever calls it, instead of turning it into a broken level.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/levels/level_design.h"

namespace {

TEST(LevelLayout, RefusesNumbersOutOfRangeNamingTheField) {
    const struct {
        const char* design;
        const char* says;
    } cases[] = {
        {R"({"stock": 1000000000000000000000000000000000000000000000000000000000000000,
             "maximumBlocks": 12, "course": [{"finish": 1}]})",
         "level 3: \"stock\" is not a number from -1e6 to 1e6"},
        {R"({"stock": 4, "maximumBlocks": 12, "lives": 1e10, "course": [{"finish": 1}]})",
         "level 3: \"lives\" is not a number from -1e6 to 1e6"},
        {R"({"stock": 4, "maximumBlocks": 12, "course": [{"finish": -1e300}]})",
         "level 3: piece 1 (finish): \"finish\" is not a number from -1e6 to 1e6"},
        {R"({"stock": 4, "maximumBlocks": 12, "course": [{"road": 9, "hazards": [[2, 1e39]]}]})",
         "level 3: piece 1 (road) hazard: the side is not a number from -1e6 to 1e6"},
        // Pieces within the bound whose course is longer than a level may be.
        {R"({"stock": 4, "maximumBlocks": 12, "course": [{"road": 4000}, {"gap": 1001}]})",
         "level 3: piece 2 (gap): the course runs past 5000 m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.design);
        std::string error;
        auto level = levels::LayOut(nlohmann::json::parse(c.design), 3, &error);
        EXPECT_FALSE(level.has_value());
        EXPECT_EQ(error, c.says);
    }
    // The bound itself is a number a level may use.
    std::string error;
    auto level = levels::LayOut(
        nlohmann::json::parse(R"({"stock": 1e6, "maximumBlocks": 1e6, "course": [{"finish": 1}]})"),
        3, &error);
    ASSERT_TRUE(level.has_value()) << error;
    EXPECT_EQ(level->stock, 1000000);
}

}  // namespace
