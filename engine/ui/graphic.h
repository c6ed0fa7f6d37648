// Something a rectangle shows: the base of Image and Text. A graphic that is a raycast target
// takes pointers: it is what the pointer is over, and it hands presses to the control above it.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Font;

// What a graphic draws with: the draw list, the interface's font (null: none loaded) and the
// clip rectangle of the masks above it (x, y, width, height in screen pixels; none: no mask).
struct DrawContext {
    DrawList2D& list;
    Font* font;
    std::optional<glm::ivec4> clip;
};

glm::vec4 ToVec4(Color color);  // the draw list's colour from ours

class Graphic : public Behaviour {
  public:
    static void Reflect(ClassBuilder<Graphic>& c);  // what scene files set and bind

    Color color = Color::White();
    bool raycastTarget = true;

    void SetColor(Color c) { color = c; }
    void SetAlpha(float alpha) { color.a = alpha; }
    // The tint a control lays over the graphic (pressed, disabled); white leaves it as it is.
    void SetStateTint(Color tint) { stateTint_ = tint; }
    Color drawnColor() const;  // color times the state tint
    virtual void Draw(DrawContext& context, const UiFrame& frame) = 0;  // adds its quads

  private:
    Color stateTint_ = Color::White();
};

}  // namespace engine::ui
