// The flat JSON tree must read every file as the usual JSON readers do.
#include "engine/core/json_tree.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(JsonTree, ReadsWhatNlohmannReads) {
    // The string holds an escaped quote, which the tree must unescape when read and escape again
    // when dumped.
    const char* documents[] = {
        R"({"a": 1, "b": -2, "c": 18446744073709551615, "d": 1.5, "e": "t\u00e9x\"t", "f": [true, false, null]})",
        R"([{"nested": {"deep": [[], {}]}}, 0, -0.25, 1e300])",
        R"("just a string")",
    };
    for (const char* text : documents) {
        std::string error;
        auto tree = engine::JsonTree::Parse(text, &error);
        ASSERT_TRUE(tree) << text << ": " << error;
        nlohmann::json reference = nlohmann::json::parse(text);
        // The tree is compared through its own dump, so this checks writing as well as reading; a
        // quote left bare in the dump would make this second parse throw.
        EXPECT_EQ(nlohmann::json::parse(tree->root().dump()), reference) << text;
    }
}

TEST(JsonTree, LooksUpMembersAndElements) {
    std::string error;
    auto tree = engine::JsonTree::Parse(
        R"({"twice": 1, "list": [10, 20, 30], "nothing": null, "twice": 2})", &error);
    ASSERT_TRUE(tree) << error;
    engine::JsonValue root = tree->root();
    // Both members called "twice" count, so the size is 4, where an nlohmann object would hold 3.
    EXPECT_EQ(root.size(), 4u);
    EXPECT_EQ(root["twice"].get<int>(), 2);  // the last of two equal names wins
    EXPECT_EQ(root["list"][1].get<int>(), 20);
    // One past the last of three elements gives a value that does not exist, not an error.
    EXPECT_FALSE(root["list"][3].exists());
    EXPECT_TRUE(root["nothing"].exists());
    EXPECT_TRUE(root["nothing"].is_null());
    EXPECT_FALSE(root["absent"].exists());
    // A missing value can be indexed again, so a chain of look-ups needs just one check at its
    // end.
    EXPECT_FALSE(root["absent"]["deeper"].exists());
    std::vector<std::string> keys;
    for (engine::JsonValue member : root) keys.emplace_back(member.key());
    // Walking the members keeps file order and shows both equal names, unlike the look-up by name
    // above.
    EXPECT_EQ(keys, (std::vector<std::string>{"twice", "list", "nothing", "twice"}));
    int sum = 0;
    for (engine::JsonValue item : root["list"]) sum += item.get<int>();
    EXPECT_EQ(sum, 60);
}

TEST(JsonTree, RefusesBrokenText) {
    for (const char* text :
         {"", "{", R"({"a": })", "[1, 2,]", "{\"a\": 1} trailing", "\"\xff\xfe\""}) {
        std::string error;
        EXPECT_FALSE(engine::JsonTree::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
