// The game as a person plays it, headless: the app's servers (interface, advertisements in test
// mode, physics, navigation), a 540 x 960 screen, the shipped content, and a finger. Controls
// are pressed by putting the finger down on them and lifting it, after checking that nothing
// covers them; the level is played by holding the finger on the world.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/ads/test_mode_ads.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_server.h"
#include "engine/render/render_server.h"
#include "engine/stack/standard_servers.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_server.h"
#include "game/content/CharacterDatabase.h"
#include "game/content/ConsumableDatabase.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"
#include "game/level/DeadPlatform.h"
#include "game/level/Menu.h"
#include "game/shell/GameEvents.h"

namespace testing_support {

class PlayedGame {
  public:
    static constexpr int kFinger = 0;
    static constexpr glm::vec2 kWorldPoint{270.0f, 560.0f};  // over the road, under no panel

    // A new engine on data with the shipped content; call Launch to load a scene.
    explicit PlayedGame(const std::filesystem::path& data) {
        game::DropPlayerDataForTesting();
        DropCatalogues();
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineConfig{data, GRIMBLE_CONTENT_DIR, true, 1});
        std::string error;
        EXPECT_TRUE(engine::AddStandardServers(*engine_, {}, &error)) << error;
        // Nobody sees the frames: the interface still fills the overlay, but no scene is planned.
        if (engine::RenderServer* render = engine::FindRender()) render->SetPlanning(false);
        loaded_ = engine_->LoadContent(&error);
        EXPECT_TRUE(loaded_) << error;
        engine::GetScreen().SetSize(540, 960);
    }
    ~PlayedGame() {
        engine_.reset();
        game::DropPlayerDataForTesting();
        DropCatalogues();
        game::GameEvents::OnGameOver.RemoveAllListeners();
        game::GameEvents::OnGameRestart.RemoveAllListeners();
        game::GameEvents::OnGamestart.RemoveAllListeners();
    }

    // Loads scene as the app starts it, with the player record made from the data folder.
    // record, when given, changes the new player's record first (and it is saved).
    bool Launch(const std::string& scene = "main",
                const std::function<void(game::PlayerData&)>& record = {}) {
        if (!loaded_) return false;
        game::PlayerData::Create();
        if (record) {
            record(*game::PlayerData::instance());
            game::PlayerData::instance()->Save();
        }
        return engine_->scenes().LoadNow(scene) != nullptr;
    }

    // A returning player, past the first launch's set-up, whose stored level is level:
    // the main scene is launched and plays that level.
    bool LaunchAtLevel(int level) {
        prefs().SetInt("DataSetted", 1);
        prefs().SetInt("levelId", level);
        return Launch();
    }

    engine::Engine& engine() { return *engine_; }
    engine::PreferenceStore& prefs() { return engine_->prefs(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine_->RunHeadlessFrame();
    }

    // Runs frames until done() holds; false when maxFrames went by first.
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine_->RunHeadlessFrame();
        }
        return done();
    }

    // The control on screen whose caption reads caption, or null.
    static engine::ui::Button* Control(std::string_view caption) {
        for (engine::ui::Button* button : engine::FindObjectsOfType<engine::ui::Button>()) {
            const engine::ui::Text* text = button->caption();
            if (text && text->text == caption && button->gameObject().activeInHierarchy())
                return button;
        }
        return nullptr;
    }

    // Waits up to maxFrames for the control, then taps it; false (with the reason) when it
    // never showed or something else lies over its middle.
    testing::AssertionResult Press(std::string_view caption, int maxFrames = 600) {
        if (!RunUntil([&] { return Control(caption) != nullptr; }, maxFrames))
            return testing::AssertionFailure() << "no control \"" << caption << "\" on screen";
        // A screen coming in may still lie over it for a few frames.
        RunUntil(
            [&] {
                return Control(caption) && Covers(*Control(caption), Middle(*Control(caption)));
            },
            30);
        return Tap(*Control(caption), caption);
    }

    // Taps the control at path ("root/child/..."), for controls that show a picture only.
    testing::AssertionResult PressAt(std::string_view path) {
        engine::GameObject* object = engine::FindObject(std::string(path));
        engine::ui::Button* button = object ? object->GetComponent<engine::ui::Button>() : nullptr;
        if (!button || !object->activeInHierarchy())
            return testing::AssertionFailure() << "no control at " << path;
        RunUntil([&] { return Covers(*button, Middle(*button)); }, 30);
        return Tap(*button, path);
    }

    // Taps button (one of several with the same caption, found by the caller).
    testing::AssertionResult PressButton(engine::ui::Button& button, std::string_view name) {
        RunUntil([&] { return Covers(button, Middle(button)); }, 30);
        return Tap(button, name);
    }

    void TapAt(glm::vec2 at) {
        engine::GetInput().InjectTouch(kFinger, engine::TouchPhase::Began, at);
        Frames(3);
        engine::GetInput().InjectTouch(kFinger, engine::TouchPhase::Ended, at);
        Frames(2);
    }

    // Puts the finger down on the world, or lifts it.
    void Hold(bool down) {
        if (down == holding_) return;
        engine::GetInput().InjectTouch(
            kFinger, down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, kWorldPoint);
        holding_ = down;
    }

    // Plays the level as a player who sees the road: the finger goes down when a gap comes
    // near and lifts once the bridge reaches the far side; with bridge false it never goes
    // down. Returns when the level-complete or the death screen shows, or maxFrames went by.
    // everyFrame, when given, looks at each frame played.
    void DriveToResult(bool bridge, int maxFrames = 4000,
                       const std::function<void()>& everyFrame = {}) {
        RunUntil(
            [&] {
                game::Menu* menu = engine::FindObjectOfType<game::Menu>();
                if (menu && (Shown(menu->LevelComplete) || Shown(menu->GameOver))) return true;
                Hold(bridge && GapAhead());
                if (everyFrame) everyFrame();
                return false;
            },
            maxFrames);
        Hold(false);
        Frames(1);
    }

    static bool Shown(const engine::Handle<engine::GameObject>& panel) {
        return panel.Get() && panel.Get()->activeInHierarchy();
    }

  private:
    // The catalogues outlive an engine: each game loads them again from its own content.
    static void DropCatalogues() {
        game::DropCharacterDatabaseForTesting();
        game::DropThemeDatabaseForTesting();
        game::DropConsumableDatabaseForTesting();
    }

    static glm::vec2 Middle(const engine::ui::Button& button) {
        return button.GetComponent<engine::ui::RectTransform>()->screenRect().center();
    }

    testing::AssertionResult Tap(engine::ui::Button& button, std::string_view name) {
        glm::vec2 at = Middle(button);
        if (!Covers(button, at))
            return testing::AssertionFailure() << "\"" << name << "\" is covered";
        TapAt(at);
        return testing::AssertionSuccess();
    }

    static bool GroundAt(glm::vec3 at) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(at, {0.0f, -1.0f, 0.0f}, &hit, 2.5f,
                                      engine::kDefaultRaycastLayers, engine::QueryTriggers::Ignore))
            return false;
        return hit.collider && !hit.collider->gameObject().GetComponent<game::DeadPlatform>();
    }

    // While not holding: a gap within 3 units ahead. While holding: any gap before the far side.
    bool GapAhead() {
        engine::GameObject* car = engine::FindWithTag("Player1");
        if (!car || engine_->prefs().GetInt("IsStart") != 1) return false;
        glm::vec3 facing = car->transform().forward();
        facing.y = 0.0f;
        if (glm::length(facing) < 1e-3f) return false;
        facing = glm::normalize(facing);
        glm::vec3 from = car->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
        auto first = [&](float a, float b, bool ground) {
            for (float d = a; d <= b; d += 0.5f)
                if (GroundAt(from + facing * d) == ground) return d;
            return -1.0f;
        };
        if (holding_) return first(1.5f, glm::dot(farSide_ - from, facing), false) >= 0.0f;
        float gap = first(1.5f, 3.0f, false);
        if (gap < 0.0f) return false;
        float ground = first(gap, 20.0f, true);
        farSide_ = from + facing * (ground < 0.0f ? 20.0f : ground);
        return true;
    }

    bool Covers(const engine::ui::Button& button, glm::vec2 at) const {
        auto* ui = engine_->FindServer<engine::ui::UiServer>();
        for (engine::GameObject* o = ui ? ui->RaycastTarget(at) : nullptr; o; o = o->parent()) {
            if (o == &button.gameObject()) return true;
        }
        return false;
    }

    std::unique_ptr<engine::Engine> engine_;
    bool loaded_ = false;
    bool holding_ = false;
    glm::vec3 farSide_{0.0f};
};

}  // namespace testing_support
