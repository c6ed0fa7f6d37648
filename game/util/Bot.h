// The built-in player: plays the loaded level as a person would, pressing the menu's controls
// and holding a finger (an injected touch) while the road ahead of the vehicle has a gap,
// letting go once the bridge reaches the far side. It judges the road only by looking at it:
// rays cast down ahead of the vehicle that meet nothing solid, or only a hazard floor, are a gap.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/reflection.h"
#include "game/level/Menu.h"

namespace game {

class Bot : public engine::Behaviour {
  public:
    struct Result {
        int level = 0;
        std::string outcome;  // "complete", "dead" or "timeout"
        int multiplier = 0;
        long frames = 0;  // frames from pressing play to the outcome (or of waiting for it)
    };

    static void Reflect(engine::ClassBuilder<Bot>& c);

    int firstLevel = 1;     // the level loaded when the bot starts
    int lastLevel = 1;      // goes on through the next-level control up to this level
    int frameLimit = 6000;  // frames one level may wait and play before it counts as a timeout
    float resultSeconds = 0.0f;  // a demo lingers this long on each result screen, as a person
    std::function<void(const std::vector<Result>&)> onFinished;  // then the application quits
    // Starts play once the start menu has settled; unset, the menu's own play control. A run
    // started through the run states sets this, and the bot plays on from the same moment.
    std::function<void(Menu&)> startPlay;

    bool finished() const { return phase_ == Phase::Done; }          // every level has an outcome
    const std::vector<Result>& results() const { return results_; }  // in the order played
    bool allComplete() const;  // finished, and every level played ended "complete"

  protected:
    void Update() override;

  private:
    enum class Phase { Waiting, Playing, Lingering, Done };

    void Wait();
    void Play();
    void Finish(const char* outcome);
    void GoOn();
    bool ShouldHold();
    float FirstAlong(glm::vec3 from, glm::vec3 facing, float nearest, float farthest,
                     bool ground) const;
    void SetFinger(bool down);

    Phase phase_ = Phase::Waiting;
    float waitingSince_ = -1.0f;
    float resultSince_ = 0.0f;
    long frames_ = 0;
    bool holding_ = false;
    glm::vec3 farSide_{0.0f};    // where the gap being bridged ends, at the rays' height
    engine::Handle<Menu> menu_;  // in the main scene, which outlives the levels
    engine::Handle<engine::GameObject> vehicle_;  // goes with its level
    std::vector<Result> results_;
};

}  // namespace game
