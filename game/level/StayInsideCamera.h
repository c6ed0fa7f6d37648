// Keeps a world marker under the on-screen aiming cross, on the camera's near plane.
#pragma once

#include "engine/core/reflection.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace game {

class StayInsideCamera : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<StayInsideCamera>& c) {
        c.Field("fractionMarker", &StayInsideCamera::fractionMarker)
            .Field("CrossAim", &StayInsideCamera::CrossAim)
            .Field("camera", &StayInsideCamera::camera);
    }

    engine::Handle<engine::GameObject> fractionMarker;
    engine::Handle<engine::ui::RectTransform> CrossAim;
    engine::Handle<engine::Camera> camera;

  protected:
    void Update() override;
};

}  // namespace game
