// The built-in player: goes through the game's screens as a person would, pressing the
// controls it reads (the agreement's "Accept", the start "Play", the loadout's "Drive!", the
// level's "Play" and "Next", the second chance's "Continue for 3 premium" or "No thanks", the
// game over's name box and "Run again"), and plays each level by holding a finger while the
// road ahead of the vehicle has a gap, letting go once the bridge reaches the far side. It has
// no other hands than a person's: a control is pressed by a finger put down and lifted in the
// middle of its rectangle, once nothing covers that point, and names are typed as keys (all
// injected input, so a recorded session holds them). It knows what happened from what the
// screen shows: the panels up and the texts on them. It judges the road only by looking at
// it: rays cast down ahead of the vehicle that meet nothing solid, or only a hazard floor, are
// a gap.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "game/util/BotGunner.h"
#include "game/util/ControlPresser.h"

namespace game {

class Bot : public engine::Behaviour {
  public:
    struct Result {
        int level = 0;
        std::string outcome;  // "complete", "dead" or "timeout"
        int multiplier = 0;
        long frames = 0;  // frames from the start of play to the outcome (or of waiting for it)
        int coins = 0;    // the player's coins and premium when the outcome was seen
        int premium = 0;
        int shots = 0;        // fired in the level's shooting sections
        int hits = 0;         // of them, those that met something that can be shot
        int enemiesDown = 0;  // enemies and fixed targets that fell while it played
        int grenades = 0;     // thrown with the grenade button
    };

    static void Reflect(engine::ClassBuilder<Bot>& c);

    int firstLevel = 1;          // the level the bot starts on
    int lastLevel = 1;           // goes on through the next-level control up to this level
    int rounds = 1;              // times on to the last level (then the game goes back ten)
    int frameLimit = 6000;       // frames one level may wait and play before it counts as a timeout
    int attempts = 1;            // plays of one level, retries after a death included
    float resultSeconds = 0.0f;  // a demo lingers this long on each result screen, as a person
    std::string name = "Bot";    // typed into the game over's name box
    bool noFire = false;         // drives the shooting sections without shooting
    bool dieOnce = false;        // lets its first run end at the gaps, then plays fairly
    bool takeSecondChance = false;  // pays for the second chance when it can
    bool pauseOnce = false;         // pauses once in a shooting section, reads the menu and resumes
    std::function<void(const std::vector<Result>&)> onFinished;  // then the application quits
    std::function<void()> atLoadout;  // once, the first time the loadout is ready to drive

    bool finished() const { return phase_ == Phase::Done; }          // every level has an outcome
    const std::vector<Result>& results() const { return results_; }  // in the order played
    bool allComplete() const;  // finished, and every level played ended "complete"
    bool sawSecondChance() const { return sawSecondChance_; }  // the popup came up after a death
    bool sawGameOver() const { return sawGameOver_; }          // and then the game-over screen
    bool resumed() const { return resumed_; }  // pauseOnce: it paused, and resumed from the menu

  protected:
    void Awake() override;  // the bot goes with the player from scene to scene
    void Update() override;

  private:
    enum class Phase { Navigating, Playing, Lingering, Done };
    enum class PauseStep { Waiting, Tapped, Resuming, Done };

    void Navigate();
    engine::ui::Button* FindControl() const;
    const std::vector<engine::Handle<engine::ui::Button>>& LiveButtons() const;
    bool TypeName();
    void Play();
    void Finish(const char* outcome);
    void GoOn();
    void Stop();
    bool ShouldHold();
    float FirstAlong(glm::vec3 from, glm::vec3 facing, float nearest, float farthest,
                     bool ground) const;
    void SetFinger(bool down);
    void Press(engine::ui::Button& control, const std::string& caption);
    bool PauseOnce();  // true while the pause takes the bot's hands

    Phase phase_ = Phase::Navigating;
    std::string seen_;  // the control the bot is about to press
    // The scenes' active buttons in their order, and the trees' version they were found at.
    mutable std::vector<engine::Handle<engine::ui::Button>> buttons_;
    mutable uint64_t buttonsVersion_ = 0;
    mutable bool buttonsFound_ = false;
    float seenSince_ = 0.0f;  // since when it has shown
    float resultSince_ = 0.0f;
    long frames_ = 0;
    int tries_ = 0;  // plays of the current level
    int level_ = 0;  // the level being played
    bool holding_ = false;
    bool calledAtLoadout_ = false;
    int round_ = 1;          // the round being played
    bool givingUp_ = false;  // the last try failed: file the run and stop at the loadout
    bool sawSecondChance_ = false;
    bool sawGameOver_ = false;
    bool falling_ = false;      // --bot-die-once: this run ends at the gaps
    glm::vec3 farSide_{0.0f};   // where the gap being bridged ends, at the rays' height
    glm::vec2 fingerAt_{0.0f};  // where the building finger came down
    BotGunner gunner_;          // fights where building has stopped
    long downAtStart_ = 0;      // the enemies down before this level
    bool parked_ = false;       // without shooting: the crosshair is up in the sky
    ControlPresser hands_;
    PauseStep pause_ = PauseStep::Waiting;
    int pauseFrames_ = 0;  // frames into the step of the pause
    bool resumed_ = false;
    enum class Typing { None, Tapped, Cleared, Typed } typing_ = Typing::None;
    engine::Handle<engine::GameObject> vehicle_;  // goes with its level
    std::vector<Result> results_;
};

}  // namespace game
