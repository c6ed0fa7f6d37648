/*
 * Matches the listed overlay objects to the state of play on each frame and rescales the
 * crosshair's position with the screen. screen_ holds the size last seen, so Update has to compare
 * and scale before it stores the new one.
 */
#include "game/combat/CombatOverlay.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(CombatOverlay)

void CombatOverlay::Start() {
    screen_ = engine::GetScreen().size();
    if (engine::ui::RectTransform* rect = crosshair.Get()) rect->anchoredPosition = screen_ * 0.5f;
    if (inPlayOnly) Show(InPlay());
}

void CombatOverlay::Update() {
    const glm::vec2 screen = engine::GetScreen().size();
    engine::ui::RectTransform* rect = crosshair.Get();
    // From 1000 by 500 to 2000 by 1000, a crosshair at (500, 250) moves to (1000, 500). An old
    // size of zero would divide by zero.
    if (rect && screen != screen_ && screen_.x > 0.0f && screen_.y > 0.0f)
        rect->anchoredPosition *= screen / screen_;
    screen_ = screen;
    if (inPlayOnly) Show(InPlay());
}

bool CombatOverlay::InPlay() {
    if (engine::GetPrefs().GetInt("IsStart") != 1) return false;
    if (!run_.Get()) run_ = engine::FindObjectOfType<GameState>();
    const GameState* run = run_.Get();
    const engine::GameObject* pause = run ? run->pauseMenu.Get() : nullptr;
    return !pause || !pause->activeInHierarchy();
}

void CombatOverlay::Show(bool shown) {
    for (engine::Handle<engine::GameObject>& each : shownInPlay) {
        engine::GameObject* object = each.Get();
        if (object && object->activeSelf() != shown) object->SetActive(shown);
    }
}

}  // namespace game
