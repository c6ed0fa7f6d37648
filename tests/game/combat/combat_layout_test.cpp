// The combat display beside the run's own screen, in a shooting level in play: no panel of the
// gun's display lies over a text, a picture or a control of the other canvases (the score,
// the distance, the multiplier, the hearts, the pause button, the level's own counters), on a
// 540 x 960 phone and on the other tall screens the game meets, and the crosshair rests in the
// middle of each. Out of play (the level-complete screen, the pause menu) the crosshair and the
// display are gone, and a person's tap in the middle of "Next" or "Resume" reaches it. A run
// ended by an enemy stops the play at once, and the rifle is drawn only while the level is the
// screen, never over the loadout or the game over.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/combat/CombatOverlay.h"
#include "game/combat/GunMount.h"
#include "game/shell/GameManager.h"
#include "game/util/Bot.h"
#include "game/util/TouchDrag.h"
#include "support/played_game.h"
#include "support/sanitized.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using engine::ui::ScreenRect;

engine::ui::Canvas* RootCanvasOf(engine::GameObject& object) {
    engine::ui::Canvas* root = nullptr;
    for (engine::GameObject* o = &object; o; o = o->parent())
        if (auto* canvas = o->GetComponent<engine::ui::Canvas>()) root = canvas;
    return root;
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string Describe(const ScreenRect& r) {
    return "(" + std::to_string(static_cast<int>(r.min.x)) + ", " +
           std::to_string(static_cast<int>(r.min.y)) + ")-(" +
           std::to_string(static_cast<int>(r.max.x)) + ", " +
           std::to_string(static_cast<int>(r.max.y)) + ")";
}

struct Shown {
    std::string name;
    ScreenRect rect;
};

// What a player reads or presses on the canvases other than the combat display and the
// crosshair's: texts with something written, controls, and pictures up to a quarter of the
// screen (the bars and counters, not the backdrops that fill it).
std::vector<Shown> OthersShown(const engine::ui::Canvas& combat, glm::vec2 screen) {
    std::vector<Shown> shown;
    auto add = [&](engine::ui::Graphic& graphic, bool always) {
        engine::GameObject& object = graphic.gameObject();
        if (!object.activeInHierarchy()) return;
        // The crosshair is dragged over everything by design.
        engine::ui::Canvas* canvas = RootCanvasOf(object);
        if (!canvas || canvas == &combat || canvas->gameObject().GetComponent<TouchDrag>()) return;
        auto* rect = object.GetComponent<engine::ui::RectTransform>();
        if (!rect) return;
        ScreenRect r = rect->screenRect();
        glm::vec2 size = r.size();
        if (size.x <= 0.0f || size.y <= 0.0f) return;
        if (!always && size.x * size.y > screen.x * screen.y / 4.0f) return;
        shown.push_back({object.name() + " under " +
                             (object.parent() ? object.parent()->name() : std::string("-")),
                         r});
    };
    for (auto* text : engine::FindObjectsOfType<engine::ui::Text>())
        if (!text->text.empty()) add(*text, true);
    for (auto* image : engine::FindObjectsOfType<engine::ui::Image>())
        add(*image, image->gameObject().GetComponent<engine::ui::Button>() != nullptr);
    // Where a carried power-up and the running ones show up, whether or not any is held now.
    engine::GameObject* run = engine::FindObject("RunCanvas");
    for (const char* place : {"WholeUI/Carried", "WholeUI/PowerupZone"}) {
        engine::GameObject* object = run ? run->FindChild(place) : nullptr;
        auto* rect = object ? object->GetComponent<engine::ui::RectTransform>() : nullptr;
        if (rect) shown.push_back({place, rect->screenRect()});
    }
    return shown;
}

TEST(CombatLayout, TheGunsPanelsCoverNothingOfTheRunScreen) {
    ::testing_support::TempFolder data;
    ::testing_support::PlayedGame game(data.path());
    ASSERT_TRUE(game.LaunchAtLevel(13));
    ASSERT_TRUE(game.Press("Drive!"));
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    game.Frames(5);
    engine::GameObject* display = engine::FindObject("CombatDisplay");
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->activeInHierarchy());
    auto* combat = display->GetComponent<engine::ui::Canvas>();

    // Phones from 9:16 to 9:21 and a 3:4 tablet, all held upright.
    for (glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(720, 1280), glm::vec2(1080, 2340),
                             glm::vec2(1080, 2520), glm::vec2(768, 1024)}) {
        engine::GetScreen().SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        game.Frames(1);
        std::vector<Shown> others = OthersShown(*combat, screen);
        ASSERT_GE(others.size(), 8u) << "the run screen is not up";
        int panels = 0;
        for (int i = 0; i < display->childCount(); ++i) {
            engine::GameObject* panel = display->GetChild(i);
            if (!panel->activeInHierarchy()) continue;
            auto* rect = panel->GetComponent<engine::ui::RectTransform>();
            if (!rect) continue;
            ++panels;
            ScreenRect mine = rect->screenRect();
            for (const Shown& other : others)
                EXPECT_FALSE(Overlap(mine, other.rect))
                    << screen.x << " x " << screen.y << ": " << panel->name() << " "
                    << Describe(mine) << " covers " << other.name << " " << Describe(other.rect);
        }
        EXPECT_EQ(panels, 3) << "the ammo, the grenade button and the time scale";
        auto* cross = engine::FindObject("Crosshair")->GetComponent<engine::ui::RectTransform>();
        EXPECT_LT(glm::distance(cross->anchoredPosition, screen * 0.5f), 0.01f)
            << screen.x << " x " << screen.y << ": the crosshair rests in the middle";
    }
}

CombatOverlay& Overlay() {
    CombatOverlay* overlay = engine::FindObjectOfType<CombatOverlay>();
    EXPECT_NE(overlay, nullptr) << "no gun in this level";
    EXPECT_EQ(overlay->shownInPlay.size(), 2u) << "the crosshair's canvas and the display";
    return *overlay;
}

// Whether any part of the overlay is up; false when all of it is gone.
bool OverlayShown() {
    bool shown = false;
    for (const auto& part : Overlay().shownInPlay)
        shown = shown || (part.Get() && part.Get()->activeInHierarchy());
    return shown;
}

TEST(CombatLayout, OutOfPlayTheOverlayLeavesTheScreensToTheirControls) {
    ::testing_support::TempFolder data;
    ::testing_support::PlayedGame game(data.path());
    ASSERT_TRUE(game.LaunchAtLevel(12));
    // A tall phone: the crosshair starts in its middle, not where a 540 x 960 one has it.
    engine::GetScreen().SetSize(720, 1280);
    Bot* bot = engine::CreateObject("Bot")->AddComponent<Bot>();
    bot->firstLevel = bot->lastLevel = 12;
    bot->frameLimit = 4000;
    bool rested = false;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (!rested && game.prefs().GetInt("IsStart") == 1 && OverlayShown()) {
                rested = true;
                EXPECT_EQ(Overlay().crosshair->anchoredPosition, glm::vec2(360, 640));
            }
            return bot->finished();
        },
        6000));
    ASSERT_TRUE(rested) << "the overlay never came up in play";
    ASSERT_EQ(bot->results().size(), 1u);
    ASSERT_EQ(bot->results()[0].outcome, "complete");

    // Wherever the player left the crosshair, here on "Next", the tap goes to the control.
    engine::ui::Button* next = game.Control("Next");
    ASSERT_NE(next, nullptr);
    Overlay().crosshair->anchoredPosition =
        next->GetComponent<engine::ui::RectTransform>()->screenRect().center();
    game.Frames(2);
    EXPECT_FALSE(OverlayShown()) << "over the level-complete screen";
    ASSERT_TRUE(game.Press("Next"));
    ASSERT_TRUE(game.Press("Play"));
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    game.Frames(2);
    EXPECT_TRUE(OverlayShown()) << "level 13 in play";

    ASSERT_TRUE(game.PressAt("PauseButton"));
    EXPECT_FALSE(OverlayShown()) << "over the pause menu";
    ASSERT_TRUE(game.Press("Resume"));
    game.Frames(2);
    EXPECT_TRUE(OverlayShown()) << "back in play";
}

// Level 12 played without a shot: the enemies and the targets take the hearts (the runner's own
// collider meets them, not the vehicle), the run ends, goes through the second chance and the
// game over, and the player is back at the loadout. The last heart ends the level's play at
// once, so the second chance never comes up over a level still in play (before, the vehicle
// drove on and the gun kept its crosshair and display up over the popup); and in every frame
// the gun's camera draws exactly while the run's state is on top.
TEST(CombatLayout, ARunEndedByTheEnemiesLeavesPlayAndTheRifleLeavesWithTheLevel) {
    if (::testing_support::kSanitized) GTEST_SKIP() << "two whole plays, in the debug build";
    ::testing_support::TempFolder data;
    ::testing_support::PlayedGame game(data.path());
    ASSERT_TRUE(game.LaunchAtLevel(12));
    Bot* bot = engine::CreateObject("Bot")->AddComponent<Bot>();
    bot->firstLevel = bot->lastLevel = 12;
    bot->noFire = true;
    int popupFrames = 0, drawnFrames = 0, hiddenFrames = 0, frame = 0;
    std::string firstWrongDraw, firstPopupInPlay;  // the first frame of each fault, if any
    ASSERT_TRUE(game.RunUntil(
        [&] {
            ++frame;
            GameManager* manager = GameManager::instance();
            AState* top = manager ? manager->topState() : nullptr;
            GunMount* mount = engine::FindObjectOfType<GunMount>();
            if (top && mount && mount->gunCamera.Get()) {
                bool drawn = mount->gunCamera->enabled();
                (drawn ? drawnFrames : hiddenFrames) += 1;
                if (drawn != (top->GetName() == "Game") && firstWrongDraw.empty())
                    firstWrongDraw = "frame " + std::to_string(frame) + ", " + top->GetName() +
                                     (drawn ? " on top, the rifle drawn" : " on top, no rifle");
            }
            if (::testing_support::PlayedGame::Control("No thanks")) {
                ++popupFrames;
                if ((game.prefs().GetInt("IsStart") != 0 || OverlayShown()) &&
                    firstPopupInPlay.empty())
                    firstPopupInPlay = "frame " + std::to_string(frame);
            }
            return bot->finished();
        },
        4000));
    ASSERT_EQ(bot->results().size(), 1u);
    EXPECT_EQ(bot->results()[0].outcome, "dead");
    EXPECT_TRUE(bot->sawSecondChance() && bot->sawGameOver());
    EXPECT_GT(popupFrames, 0);
    EXPECT_EQ(firstPopupInPlay, "") << "the second chance over a level in play, its crosshair up";
    EXPECT_EQ(firstWrongDraw, "");
    EXPECT_GT(drawnFrames, 0) << "the rifle never came out in play";
    EXPECT_GT(hiddenFrames, 0) << "the loadout and the game over were never seen";
    game.Frames(2);
    GunMount* mount = engine::FindObjectOfType<GunMount>();
    ASSERT_TRUE(mount && mount->gunCamera.Get());
    EXPECT_FALSE(mount->gunCamera->enabled()) << "over the loadout the bot stopped at";
}

}  // namespace
}  // namespace game
