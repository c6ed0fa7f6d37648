// The gun's overlay: the crosshair's canvas and the combat display. In a shooting level both are
// up only while the level is in play and the run is not paused, so that neither lies over the
// start menu, the level-complete and death screens, the second chance or the pause menu (their
// canvases are drawn under the gun's), nor catches a tap meant for one of their controls. The
// crosshair starts in the middle of the screen, and when the screen changes size it keeps its
// place on it, since its anchored position is read as screen pixels.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"
#include "game/states/GameState.h"

namespace game {

class CombatOverlay : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<CombatOverlay>& c) {
        c.Field("crosshair", &CombatOverlay::crosshair)
            .Field("shownInPlay", &CombatOverlay::shownInPlay)
            .Field("inPlayOnly", &CombatOverlay::inPlayOnly);
    }

    engine::Handle<engine::ui::RectTransform> crosshair;
    std::vector<engine::Handle<engine::GameObject>> shownInPlay;  // switched on and off together
    bool inPlayOnly = true;  // false: always up (the range, where no screen comes over the play)

  protected:
    void Start() override;   // the crosshair to the middle of the screen
    void Update() override;  // follows the screen's size, then shows or hides the overlay

  private:
    bool InPlay();  // "IsStart" is 1 and the run's pause menu is not up
    void Show(bool shown);

    engine::Handle<GameState> run_;  // the run's state, with its pause menu
    glm::vec2 screen_{0.0f};         // the screen's size when last seen
};

}  // namespace game
