// Every group of levels and every theme has a look of its own: window screenshots of a level of
// each group, and of the first level in each theme, differ measurably in their mean colour.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"
#include "engine/core/engine.h"
#include "engine/render/render_assets.h"
#include "game/data/PlayerData.h"
#include "support/image_probe.h"
#include "support/sanitized.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

struct Look {
    std::string name;  // "level 6", "theme Night"
    int level = 1;
    std::string theme;  // empty: the new player's Day
    fs::path data;
    double r = 0, g = 0, b = 0;
};

// The first level of each group of five that the content holds.
std::vector<int> GroupLevels() {
    auto text = engine::ReadWholeFile(fs::path(GRIMBLE_CONTENT_DIR) / "manifest.json", nullptr);
    nlohmann::json manifest =
        text ? nlohmann::json::parse(text->begin(), text->end(), nullptr, false) : nullptr;
    std::vector<int> levels;
    if (!manifest.is_object()) return levels;
    for (const auto& scene : manifest["scenes"]) {
        std::string name = scene.value("name", "");
        if (name.rfind("level", 0) != 0) continue;
        int n = std::atoi(name.c_str() + 5);
        if (n % 5 == 1) levels.push_back(n);
    }
    return levels;
}

// A record that owns theme and drives in it.
void WriteRecordWithTheme(const fs::path& data, const std::string& theme) {
    game::DropPlayerDataForTesting();
    engine::Engine engine(engine::EngineConfig{data, GRIMBLE_CONTENT_DIR, true, 1});
    game::PlayerData::Create();
    game::PlayerData* player = game::PlayerData::instance();
    player->AddTheme(theme);
    player->usedTheme = static_cast<int32_t>(player->themes.size()) - 1;
    player->Save();
    game::DropPlayerDataForTesting();
}

// The mean colour of the world between the run's top bar and its bottom panel.
void Measure(const engine::Image& image, Look& look) {
    long n = 0;
    for (int y = image.height / 10; y < image.height * 9 / 10; y += 2)
        for (int x = 0; x < image.width; x += 2) {
            ::testing_support::Pixel p = ::testing_support::At(image, x, y);
            look.r += p.r;
            look.g += p.g;
            look.b += p.b;
            ++n;
        }
    look.r /= static_cast<double>(n);
    look.g /= static_cast<double>(n);
    look.b /= static_cast<double>(n);
}

double Distance(const Look& a, const Look& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                     (a.b - b.b) * (a.b - b.b));
}

TEST(WorldLookScreenshot, EachGroupAndEachThemeHasItsOwnMeanColour) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    // A level of each group drawn in software; the colours are the game's.
    if (::testing_support::kSanitized) GTEST_SKIP() << "drawn in the debug build";
    ::testing_support::TempFolder folder;
    std::vector<Look> looks;
    for (int level : GroupLevels()) {
        Look look;
        look.name = "level " + std::to_string(level);
        look.level = level;
        looks.push_back(look);
    }
    ASSERT_GE(looks.size(), 2u) << "the content holds fewer than two groups of levels";
    for (const char* theme : {"Night", "Sunset"}) {
        Look look;
        look.name = std::string("theme ") + theme;
        look.theme = theme;
        looks.push_back(look);
    }
    // All of them at once, each on a display and a data folder of its own.
    std::string command;
    for (size_t i = 0; i < looks.size(); ++i) {
        Look& look = looks[i];
        look.data = folder.path() / ("look" + std::to_string(i));
        fs::create_directories(look.data);
        if (!look.theme.empty()) WriteRecordWithTheme(look.data, look.theme);
        command +=
            "(ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run -a -f " +
            (look.data / "Xauthority").string() + " -s '-screen 0 1024x1024x24' " + GRIMBLE_BINARY +
            " --data-dir " + look.data.string() + " --bot --fixed-step --level " +
            std::to_string(look.level) + " --screenshot " + (look.data / "shot.png").string() +
            " --at-frame 200 >/dev/null 2>&1 </dev/null) & ";
    }
    ASSERT_EQ(std::system((command + "wait").c_str()), 0);
    for (Look& look : looks) {
        std::string why;
        auto image = engine::LoadImageFile(look.data / "shot.png", &why);
        ASSERT_TRUE(image) << look.name << ": " << why;
        Measure(*image, look);
    }
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_GE(Distance(looks[i], looks[j]), 12.0)
                << looks[i].name << " (" << looks[i].r << ", " << looks[i].g << ", " << looks[i].b
                << ") looks like " << looks[j].name << " (" << looks[j].r << ", " << looks[j].g
                << ", " << looks[j].b << ")";
    for (const Look& look : looks)
        RecordProperty(look.name, std::to_string(static_cast<int>(look.r)) + " " +
                                      std::to_string(static_cast<int>(look.g)) + " " +
                                      std::to_string(static_cast<int>(look.b)));
}

}  // namespace
