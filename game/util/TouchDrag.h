// Lets the player drag an interface rectangle with one finger, and keeps it 100 pixels away
// from the screen edges. The rectangle's anchored position is read as screen pixels, so it
// belongs on a constant-pixel-size canvas, anchored at the bottom-left corner.
#pragma once

#include "engine/core/reflection.h"
#include "engine/input/input_types.h"
#include "engine/ui/rect_transform.h"

namespace game {

class TouchDrag : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<TouchDrag>& c) {
        c.Field("speedModifier", &TouchDrag::speedModifier)
            .Field("draggedRect", &TouchDrag::draggedRect);
    }

    engine::Touch touch;  // the last touch 0 read
    float speedModifier = 1.0f;
    engine::Handle<engine::ui::RectTransform> draggedRect;
    engine::Handle<engine::ui::RectTransform> CanvasRect;  // draggedRect's parent, at start

  protected:
    void Start() override;
    void Update() override;

  private:
    static constexpr float kEdgeMargin = 100.0f;
};

}  // namespace game
