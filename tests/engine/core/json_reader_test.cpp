// The fast JSON reader must read every file exactly as nlohmann's own parser does.
#include "engine/core/json_reader.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonReader, ReadsWhatNlohmannReads) {
    // The largest unsigned 64-bit number shows whether a reader squeezes integers through a signed
    // or floating type, and -0.0 must keep its sign. For the doubled name the reference keeps the
    // last value, 2.
    const char* documents[] = {
        R"({"a": 1, "b": -2, "c": 18446744073709551615, "d": 1.5, "e": "t\u00e9xt", "f": [true, false, null]})",
        R"([{"nested": {"deep": [[], {}]}}, 0, -0.0, 1e300])",
        R"({"twice": 1, "twice": 2})",
        R"("just a string")",
    };
    for (const char* text : documents) {
        std::string error;
        std::optional<nlohmann::json> fast = engine::ParseJson(text, &error);
        ASSERT_TRUE(fast) << text << ": " << error;
        nlohmann::json reference = nlohmann::json::parse(text);
        EXPECT_EQ(*fast, reference) << text;
        // Equality alone would let 1 pass for 1.0, since nlohmann compares numbers across kinds;
        // their dumps, "1" and "1.0", differ.
        EXPECT_EQ(fast->dump(), reference.dump()) << text;  // the same number kinds too
    }
}

TEST(JsonReader, RefusesBrokenText) {
    // The last text is quoted properly, but its bytes are not valid UTF-8.
    for (const char* text : {"", "{", R"({"a": })", "[1, 2,]", "{\"a\": 1} trailing", "\"\xff\xfe\""}) {
        std::string error;
        EXPECT_FALSE(engine::ParseJson(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
