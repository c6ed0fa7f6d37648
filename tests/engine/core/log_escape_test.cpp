// Text from files reaching a log line: escape sequences never reach the terminal, and a value
// of any length is shown at a readable one.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_file.h"

namespace {

TEST(LogEscape, ControlCharactersAndBrokenTextBecomeEscapes) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain Nacht \xC3\xBC", "plain Nacht \xC3\xBC"},
        {"\x1b[2Jgone", "\\x1b[2Jgone"},
        {"two\nlines\r\t", "two\\nlines\\r\\t"},
        {"del\x7F", "del\\x7f"},
        {"c1 \xC2\x9B"
         "31m",
         "c1 \\x9b31m"},
        {"bad \xFF\xC3", "bad \\xff\\xc3"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::EscapeForLog(c.text), c.shown) << c.shown;
    EXPECT_EQ(engine::Quoted(std::string(100, 'k'), 8), "'kkkkkkkk... (100 bytes)'");
}

TEST(LogEscape, EveryLineIsEscapedAndCut) {
    engine::LogCapture log;
    engine::Log::SetStderrEnabled(false);
    const std::string message = "name \x1b]0;owned\x07 " + std::string(1'000'000, 'x');
    engine::Log::Warning(message);
    engine::Log::SetStderrEnabled(true);
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0].message;
    EXPECT_LE(line.size(), engine::kMaxLogLine + 32);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    EXPECT_TRUE(line.starts_with("name \\x1b]0;owned\\x07 xxx")) << line.substr(0, 40);
    EXPECT_TRUE(line.ends_with("(" + std::to_string(message.size()) + " bytes)"))
        << line.substr(line.size() - 40);
}

// A scene file's unknown key of a megabyte is named in a few dozen bytes.
TEST(LogEscape, AnUnknownKeyIsQuotedShort) {
    std::string key = "\\u001b[31m" + std::string(1 << 20, 'k');  // the escape, as JSON writes it
    std::string text = R"({"objects": [{"name": "A", ")" + key + R"(": 1}]})";
    std::string error;
    EXPECT_FALSE(engine::SceneBuilder::FromText(text, "big.json", &error));
    EXPECT_LT(error.size(), 300u) << error.substr(0, 300);
    EXPECT_NE(error.find("unknown key '\\x1b[31mkkkk"), std::string::npos) << error;
}

}  // namespace
