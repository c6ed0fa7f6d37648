/*
 * Takes the cross's anchoredPosition as a screen point, with the near clip distance as depth, and
 * moves the marker to the matching world point.
 */
#include "game/level/StayInsideCamera.h"

namespace game {

GRIMBLE_COMPONENT(StayInsideCamera)

void StayInsideCamera::Update() {
    engine::GameObject* marker = fractionMarker.Get();
    engine::ui::RectTransform* cross = CrossAim.Get();
    engine::Camera* view = camera.Get();
    if (!marker || !cross || !view) return;
    glm::vec2 at = cross->anchoredPosition;
    marker->transform().SetPosition(view->ScreenToWorldPoint({at.x, at.y, view->nearClipPlane}));
}

}  // namespace game
