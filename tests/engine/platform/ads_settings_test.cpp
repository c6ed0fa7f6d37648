// The advertising settings file: what it must hold, and a clear reason when it does not.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/ads_settings.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

TEST(AdsSettings, ReadsTheGameIdentifierAndTheTestModeFlag) {
    ::testing_support::TempFolder folder;
    // The temporary stream is destroyed at the end of this statement. That flushes and closes the
    // file before ReadAdsSettings opens it.
    std::ofstream(folder.path() / "ads.json") << R"({"gameId": "4827361", "testMode": false})";
    std::string error;
    auto settings = ReadAdsSettings(folder.path() / "ads.json", &error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->gameId, "4827361");
    EXPECT_FALSE(settings->testMode);
}

TEST(AdsSettings, AMissingOrDamagedFileIsRefusedWithItsReason) {
    struct Case {
        const char* text;  // null: no file
        const char* reason;
    };
    // The cases move from no file, through broken JSON and a wrong top-level type, to single bad
    // fields. The identifier must be a string: the number 4827361 is refused with the same "seven
    // digits" reason as the text "12a4567".
    for (const Case& c :
         {Case{nullptr, "cannot be read"}, Case{"{\"gameId\": ", "not valid JSON"},
          Case{"[1]", "not a JSON object"}, Case{R"({"testMode": true})", "\"gameId\""},
          Case{R"({"gameId": "12a4567", "testMode": true})", "seven digits"},
          Case{R"({"gameId": 4827361, "testMode": true})", "seven digits"},
          Case{R"({"gameId": "4827361", "testMode": "yes"})", "\"testMode\""}}) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        ::testing_support::TempFolder folder;
        if (c.text) std::ofstream(folder.path() / "ads.json") << c.text;
        // Declared inside the loop, so a reason left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(ReadAdsSettings(folder.path() / "ads.json", &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Reads the real content folder named at build time, so a bad edit to the shipped settings fails
// here.
TEST(AdsSettings, TheShippedFileIsUsable) {
    std::string error;
    EXPECT_TRUE(
        ReadAdsSettings(std::filesystem::path(GRIMBLE_CONTENT_DIR) / kAdsSettingsFile, &error))
        << error;
}

}  // namespace
}  // namespace engine
