// Shipped texts read against what lies behind them at a contrast of at least 4.5:1 (the
// usual bar for body text, 3:1 for large text): the start title on the sky, the shop's "Buy"
// on its button, live and out of reach (the button's colour under its disabled tint, over the
// row's white), and every text of every screen a player goes through, as it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"
#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_server.h"
#include "game/shell/GameManager.h"
#include "support/overlay_raster.h"
#include "support/played_game.h"
#include "support/sanitized.h"
#include "support/temp_folder.h"

namespace {

glm::vec4 Hex(const std::string& text) {
    unsigned r = 0, g = 0, b = 0, a = 255;
    int n = std::sscanf(text.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a);
    EXPECT_GE(n, 3) << text;
    return glm::vec4(r, g, b, a) / 255.0f;
}

double Luminance(glm::vec3 c) {
    auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(glm::vec3 a, glm::vec3 b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

nlohmann::json Content(const std::string& file) {
    auto text = engine::ReadWholeFile(std::string(GRIMBLE_CONTENT_DIR) + "/" + file, nullptr);
    return nlohmann::json::parse(text.value_or("null"), nullptr, false);
}

// The first object named name, depth first, and a field of its component of a type.
const nlohmann::json* Find(const nlohmann::json& object, const std::string& name) {
    if (object.is_object() && object.value("name", "") == name) return &object;
    for (const char* key : {"objects", "children"}) {
        if (!object.is_object() || !object.contains(key)) continue;
        for (const nlohmann::json& child : object[key])
            if (const nlohmann::json* found = Find(child, name)) return found;
    }
    if (object.is_object() && object.contains("object")) return Find(object["object"], name);
    return nullptr;
}

std::string Field(const nlohmann::json* object, const std::string& type, const std::string& key) {
    if (!object) return "";
    for (const nlohmann::json& c : (*object)["components"])
        if (c.value("type", "") == type && c["fields"].contains(key))
            return c["fields"][key].get<std::string>();
    return "";
}

TEST(TextContrast, TheStartTitleReadsOnTheSky) {
    nlohmann::json start = Content("scenes/start.json");
    glm::vec3 title = Hex(Field(Find(start, "Title"), "Text", "color"));
    glm::vec3 sky = Hex(Field(Find(start, "ShowCamera"), "Camera", "backgroundColor"));
    EXPECT_GE(Contrast(title, sky), 4.5);
}

TEST(TextContrast, BuyReadsOnItsButtonLiveAndOutOfReach) {
    nlohmann::json row = Content("templates/shop/item_row.json");
    const nlohmann::json* buy = Find(row, "Buy");
    ASSERT_NE(buy, nullptr);
    glm::vec3 caption = Hex(Field(Find(*buy, "Caption"), "Text", "color"));
    glm::vec3 button = Hex(Field(buy, "Image", "color"));
    glm::vec3 rowColour = Hex(Field(Find(row, "ShopItemRow"), "Image", "color"));
    EXPECT_GE(Contrast(caption, button), 4.5) << "live";
    std::string disabled = Field(buy, "Button", "disabledColor");
    glm::vec4 tint = disabled.empty() ? glm::vec4(0.8f, 0.8f, 0.8f, 0.5f) : Hex(disabled);
    glm::vec3 seen = glm::mix(rowColour, button * glm::vec3(tint), tint.a);
    EXPECT_GE(Contrast(caption, seen), 4.5) << "out of reach";
}

// ---- Every text on every shipped screen, against what is drawn behind it -------------------
//
// The game is played through its screens with the interface drawing; on each, every text that
// shows is found in the picture (drawn once in a probe colour, once not at all) and its colour
// is measured against the picture behind its glyphs, pixel by pixel, the median counting. The
// 3D world behind the interface is not drawn here: it counts as white and, again, as black, so
// that a text over the world must bring its own backing to read on any sky, road or night.
// Large text (a size of 64 canvas units or more, 24 CSS pixels on a phone) needs 3:1.

namespace sweep {

using ::testing_support::PlayedGame;

constexpr glm::ivec2 kScreen{540, 960};
constexpr float kLargeText = 64.0f;
// Text i of a screen is drawn in its own shade of red to yellow, with no blue, so each one's
// glyphs are told apart where they are drawn whole (the middle of a stroke) and nothing lies
// over them: a glyph's edge blended with anything but a pure red-to-yellow is no probe shade.
glm::vec3 Probe(size_t i) {
    return {1.0f, static_cast<float>(3 * i + 8) / 255.0f, 0.0f};
}

struct Picture {
    engine::Image image;
    glm::vec3 at(int x, int y) const {  // y from the bottom, as the interface's
        size_t i = (static_cast<size_t>(kScreen.y - 1 - y) * kScreen.x + x) * 4;
        return glm::vec3(image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]) / 255.0f;
    }
};

std::vector<engine::ui::Text*> ShownTexts() {
    std::vector<engine::ui::Text*> texts;
    for (engine::ui::Text* text : engine::FindObjectsOfType<engine::ui::Text>()) {
        if (text->enabled() && text->gameObject().activeInHierarchy() && !text->text.empty() &&
            text->drawnColor().a > 0.05f)
            texts.push_back(text);
    }
    return texts;
}

// The pixels the texts' rectangles cover, a little wider: all that the readings look at.
std::vector<uint8_t> UnderTexts(const std::vector<engine::ui::Text*>& texts) {
    std::vector<uint8_t> only(static_cast<size_t>(kScreen.x) * kScreen.y, 0);
    for (engine::ui::Text* text : texts) {
        engine::ui::ScreenRect r = text->GetComponent<engine::ui::RectTransform>()->screenRect();
        int x0 = std::clamp(static_cast<int>(r.min.x) - 8, 0, kScreen.x);
        int x1 = std::clamp(static_cast<int>(r.max.x) + 8, 0, kScreen.x);
        int y0 = std::clamp(static_cast<int>(r.min.y) - 8, 0, kScreen.y);
        int y1 = std::clamp(static_cast<int>(r.max.y) + 8, 0, kScreen.y);
        for (int y = y0; y < y1; ++y)
            std::fill_n(only.begin() + static_cast<ptrdiff_t>(kScreen.y - 1 - y) * kScreen.x + x0,
                        std::max(0, x1 - x0), uint8_t{1});
    }
    return only;
}

// The interface as it stands, drawn over each world, with every text in its probe colour or
// hidden; only the pixels of only are drawn.
enum class Texts { Probe, Hidden };
std::vector<Picture> Draw(const std::vector<engine::ui::Text*>& texts, Texts how,
                          const std::vector<glm::vec3>& worlds, const std::vector<uint8_t>& only) {
    std::vector<engine::Color> kept;
    for (size_t i = 0; i < texts.size(); ++i) {
        kept.push_back(texts[i]->color);
        glm::vec3 probe = Probe(i);
        texts[i]->color = how == Texts::Probe ? engine::Color{probe.r, probe.g, probe.b, 1.0f}
                                              : engine::Color::Clear();
    }
    engine::DrawList2D& overlay = engine::FindRender()->overlay();
    overlay.Clear();
    engine::GetEngine().FindServer<engine::ui::UiServer>()->Render();
    std::vector<Picture> pictures;
    for (glm::vec3 world : worlds) {
        ::testing_support::OverlayRaster raster(kScreen, glm::vec4(world, 1.0f));
        raster.Draw(overlay, &only);
        pictures.push_back({raster.picture()});
    }
    for (size_t i = 0; i < texts.size(); ++i) texts[i]->color = kept[i];
    overlay.Clear();
    return pictures;
}

struct Reading {
    std::string text;
    double contrast;
    double needed;
};

// Each text's median contrast against what lies behind its glyphs that show in probe.
std::vector<Reading> ReadOver(const std::vector<engine::ui::Text*>& texts, const Picture& probe,
                              const Picture& behind) {
    EXPECT_LE(texts.size(), 82u) << "more texts than probe shades";
    std::vector<std::vector<double>> seen(texts.size());
    for (int y = 0; y < kScreen.y; ++y) {
        for (int x = 0; x < kScreen.x; ++x) {
            size_t at = (static_cast<size_t>(kScreen.y - 1 - y) * kScreen.x + x) * 4;
            const uint8_t* p = &probe.image.rgba[at];
            if (p[0] != 255 || p[2] != 0 || p[1] < 8 || (p[1] - 8) % 3 != 0) continue;
            size_t i = static_cast<size_t>(p[1] - 8) / 3;
            if (i >= texts.size()) continue;
            glm::vec4 colour = engine::ui::ToVec4(texts[i]->drawnColor());
            glm::vec3 back = behind.at(x, y);
            seen[i].push_back(Contrast(glm::mix(back, glm::vec3(colour), colour.a), back));
        }
    }
    std::vector<Reading> readings;
    for (size_t i = 0; i < texts.size(); ++i) {
        std::vector<double>& s = seen[i];
        if (s.empty()) continue;
        std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
        readings.push_back({texts[i]->gameObject().name() + " \"" + texts[i]->text + "\"",
                            s[s.size() / 2], texts[i]->fontSize >= kLargeText ? 3.0 : 4.5});
    }
    return readings;
}

// Each shown text's median contrast against what lies behind its visible glyphs, over each
// world; texts that something covers (no glyph shows) are left out.
std::vector<Reading> Read(const std::vector<glm::vec3>& worlds) {
    std::vector<engine::ui::Text*> texts = ShownTexts();
    std::vector<uint8_t> only = UnderTexts(texts);
    Picture probe = Draw(texts, Texts::Probe, {glm::vec3(0.0f)}, only)[0];
    std::vector<Picture> behind = Draw(texts, Texts::Hidden, worlds, only);
    std::vector<Reading> readings;
    for (size_t w = 0; w < worlds.size(); ++w) {
        for (Reading r : ReadOver(texts, probe, behind[w])) {
            r.text += worlds[w].r > 0.5f ? " over a white world" : " over a black world";
            readings.push_back(r);
        }
    }
    return readings;
}

class EveryTextTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(game.Launch("start", [](game::PlayerData& p) {
            p.coins = 3000;
            p.premium = 2;
        }));
        game.engine().FindServer<engine::ui::UiServer>()->SetDrawing(true);
    }

    // Reads the screen over a white and a black world and notes each text below its bar.
    void Check(const std::string& screen) {
        game.Frames(2);
        std::vector<Reading> readings = Read({glm::vec3(1.0f), glm::vec3(0.0f)});
        for (const Reading& r : readings)
            EXPECT_GE(r.contrast, r.needed) << screen << ": " << r.text;
        EXPECT_FALSE(readings.empty()) << screen << " shows no text";
        checked.push_back(screen);
    }

    void Key(engine::Key key) {
        engine::GetInput().InjectKey(key, true);
        game.Frames(2);
        engine::GetInput().InjectKey(key, false);
        game.Frames(10);
    }

    ::testing_support::TempFolder data;
    PlayedGame game{data.path()};
    std::vector<std::string> checked;
};

bool StateIs(std::string_view state) {
    game::AState* top = game::GameManager::instance()->topState();
    return top && top->GetName() == state;
}

TEST_F(EveryTextTest, EveryScreenReadsOnWhatIsBehindIt) {
    // Every screen drawn in software; the contrast is the game's.
    if (::testing_support::kSanitized) GTEST_SKIP() << "drawn in the debug build";
    ASSERT_TRUE(game.RunUntil([] { return PlayedGame::Control("Accept") != nullptr; }, 120));
    Check("the agreement");
    ASSERT_TRUE(game.Press("Accept"));
    Check("the start screen");
    ASSERT_TRUE(game.Press("Play"));
    ASSERT_TRUE(game.RunUntil([] { return PlayedGame::Control("Drive!") != nullptr; }, 300));
    Check("the loadout");
    ASSERT_TRUE(game.Press("Scores"));
    Check("the loadout's highscores");
    ASSERT_TRUE(game.Press("Close"));
    ASSERT_TRUE(game.PressAt("Loadout/Canvas/Settings"));
    Check("the settings");
    ASSERT_TRUE(game.Press("Done"));
    ASSERT_TRUE(game.Press("Shop"));
    for (const char* tab : {"Power-ups", "Characters", "Themes", "Accessories"}) {
        ASSERT_TRUE(game.Press(tab));
        game.Frames(30);
        Check(std::string("the shop's ") + tab);
    }
    Key(engine::Key::Escape);
    ASSERT_TRUE(game.Press("Drive!"));
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") != 1; }, 10));
    game.Frames(60);
    Check("the countdown");
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    game.Frames(20);
    Check("the run");
    Key(engine::Key::Escape);
    Check("the pause");
    Key(engine::Key::Escape);
    game.DriveToResult(false);
    ASSERT_TRUE(game.RunUntil([] { return PlayedGame::Control("No thanks") != nullptr; }, 400));
    Check("the second chance");
    ASSERT_TRUE(game.Press("No thanks"));
    ASSERT_TRUE(game.RunUntil([] { return StateIs("GameOver"); }, 60));
    Check("the game over");
    ASSERT_TRUE(game.Press("Leaderboard"));
    Check("the game over's highscores");
    ASSERT_TRUE(game.Press("Close"));
    ASSERT_TRUE(game.Press("Run again"));
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    game.DriveToResult(true);
    Check("the level complete");
    ASSERT_TRUE(game.Press("Next"));
    Check("the next level's start");
    EXPECT_EQ(checked.size(), 17u);
}

}  // namespace sweep

}  // namespace
