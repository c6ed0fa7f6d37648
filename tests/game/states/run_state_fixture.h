// The runner of tests/game/runner with a state stack around it: a loadout and a game-over
// stand-in that count their entries, the run state with a display of plain widgets, and the
// four power-up templates (the doubler's with a start effect, so that its late start shows).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_server.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/content/Consumable.h"
#include "game/shell/GameManager.h"
#include "game/states/GameState.h"
#include "tests/game/runner/runner_fixture.h"

namespace game::testing_support {

// A state that only notes that it was entered.
class StubState : public AState {
  public:
    static void Reflect(engine::ClassBuilder<StubState>&) {}
    std::string stateName;
    int entered = 0;

    // The state being left is ignored; only the count matters, so a test can tell one entry from
    // two or from none.
    void Enter(AState*) override { ++entered; }
    void Exit(AState*) override {}
    void Tick() override {}
    std::string GetName() override { return stateName; }
};

// A test goes through the helpers in order: EnterRun, then CountDown, then DieAndWait, each
// starting from where the one before it stopped. A run modifier or a premium balance that the run
// should start with is set before EnterRun.
class RunStateFixture : public RunnerFixture {
  protected:
    void AddContent() override {
        AddTemplate("fx/Burst", {{"name", "Burst"},
                                 {"components",
                                  {{{"type", "ParticleSystem"},
                                    {"fields", {{"duration", 0.5}, {"looping", false}}}}}}});
        AddPowerup("Magnet", "CoinMagnet", 5.0f);
        // The effect key has to match the template added above, since it is passed on as a plain
        // string in ActivatedParticleReference.
        AddPowerup("x2", "Score2Multiplier", 5.0f, "fx/Burst");
        AddPowerup("Invincible", "Invincibility", 5.0f);
        AddPowerup("Life", "ExtraLife", 0.1f);
    }

    // The base set-up goes first because the run state is handed the track that it leaves behind.
    void SetUp() override {
        RunnerFixture::SetUp();
        // The pause tests read the listener's paused flag through FindAudio, so an audio server
        // has to be there.
        engine().AddServer(std::make_unique<engine::AudioServer>());
        engine::GameObject* states = engine::CreateObject("States");
        loadout = AddStub(*states, "Loadout");
        gameOver = AddStub(*states, "GameOver");
        run = engine::CreateObject("Run")->AddComponent<GameState>();
        run->trackManager = track;
        BuildDisplay();
        manager = engine::CreateObject("GameManager")->AddComponent<GameManager>();
        // The loadout leads the list: a test that does nothing else expects to be on it, not in
        // the run.
        manager->states = {loadout, run, gameOver};
        // The component was added while its list was still empty. Switching it off and on again
        // makes any work it does on being enabled see the three states.
        manager->SetEnabled(false);
        manager->SetEnabled(true);
    }

    // The key serves both as the template's key and as the made object's name. With no effect
    // given, the reference field is still written, as an empty string.
    void AddPowerup(const std::string& key, const std::string& type, float duration,
                    const std::string& effect = "") {
        AddTemplate(
            key,
            {{"name", key},
             {"components",
              {{{"type", type},
                {"fields", {{"duration", duration}, {"ActivatedParticleReference", effect}}}}}}});
    }

    // Both stubs sit on one object, so the component type cannot tell them apart; stateName, which
    // GetName returns, does.
    StubState* AddStub(engine::GameObject& holder, const std::string& name) {
        StubState* state = holder.AddComponent<StubState>();
        state->stateName = name;
        return state;
    }

    // The RectTransform goes on before the widget itself. Without a parent the object is created
    // with a null one.
    template <class T>
    T* Widget(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* object = engine::CreateObject(name, parent);
        object->AddComponent<engine::ui::RectTransform>();
        return object->AddComponent<T>();
    }

    void BuildDisplay() {
        run->canvas = engine::CreateObject("Canvas");
        run->coinText = Widget<engine::ui::Text>("Coins");
        run->premiumText = Widget<engine::ui::Text>("Premium");
        run->scoreText = Widget<engine::ui::Text>("Score");
        run->distanceText = Widget<engine::ui::Text>("Distance");
        run->multiplierText = Widget<engine::ui::Text>("Multiplier");
        run->countdownText = Widget<engine::ui::Text>("Countdown");
        run->premiumCurrencyOwned = Widget<engine::ui::Text>("Owned");
        engine::GameObject* lives = engine::CreateObject("Lives");
        // Hearts are told apart by child index, not by name, as all are called "Heart"; the
        // figures test reads them with GetChild.
        for (int i = 0; i < GameState::k_MaxLives; ++i) Widget<engine::ui::Image>("Heart", lives);
        run->lifeRectTransform = lives;
        run->powerupZone = engine::CreateObject("Powerups");
        run->pauseMenu = engine::CreateObject("PauseMenu");
        run->wholeUI = engine::CreateObject("WholeUI");
        run->pauseButton = engine::CreateObject("PauseButton");
        run->inventoryIcon = Widget<engine::ui::Image>("Carried", engine::CreateObject("Holder"));
        run->gameOverPopup = engine::CreateObject("Popup");
        run->premiumForLifeButton = Widget<engine::ui::Button>("PremiumForLife");
        run->adsForLifeButton = engine::CreateObject("AdForLife");
    }

    // Enters the run and waits for the character; the countdown has begun.
    void EnterRun() {
        manager->SwitchState("Game");
        // A failed fatal assertion returns from this helper only, so the calling test goes on with
        // its next line.
        RunFrames(2);
        ASSERT_TRUE(track->isLoaded());
    }

    void EnterRunAndCountDown() {
        EnterRun();
        CountDown();
        ASSERT_TRUE(track->isMoving());
    }

    // From a full 5 the countdown needs about 3.33 s, which leaves some 0.42 s to spare.
    void CountDown() { Frames(15, 0.25f); }  // 3.75 s; the countdown takes 5 / 1.5 s

    // The lives are gone; after the two-second wait.
    void DieAndWait() {
        // No collision is needed, as the life count is set straight to zero. The 22 frames of 0.1
        // s make 2.2 s, just past the wait.
        controller->SetCurrentLife(0);
        Frames(22, 0.1f);
    }

    // A power-up of the template under key, made by the loader as the game makes them.
    Consumable* MakePowerup(const std::string& key) {
        // The quaternion takes w first, so this is no rotation, at the origin. The result is read
        // after one frame, and an operation that made no object gives null.
        engine::InstantiateOp op =
            engine::GetLoader().InstantiateAsync(key, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        RunFrames(1);
        engine::GameObject* made = op->result();
        return made ? made->GetComponent<Consumable>() : nullptr;
    }

    // An empty handle counts as not shown. Only the object's own flag is read, so a hidden parent
    // makes no difference.
    bool Shown(const engine::Handle<engine::GameObject>& object) const {
        return object.Get() && object.Get()->activeSelf();
    }

    // These are null until SetUp has run; they point at components on objects made through the
    // engine and are not deleted here.
    GameManager* manager = nullptr;
    GameState* run = nullptr;
    StubState* loadout = nullptr;
    StubState* gameOver = nullptr;
};

}  // namespace game::testing_support
