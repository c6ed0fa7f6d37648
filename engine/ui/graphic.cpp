/*
 * Multiplies color by the state tint channel by channel, so alpha 0.5 under a tint alpha of 0.5 is
 * drawn at 0.25.
 */
#include "engine/ui/graphic.h"

namespace engine::ui {

glm::vec4 ToVec4(Color c) {
    return {c.r, c.g, c.b, c.a};
}

void Graphic::Reflect(ClassBuilder<Graphic>& c) {
    c.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Operation("SetAlpha", &Graphic::SetAlpha);
}

Color Graphic::drawnColor() const {
    return {color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b,
            color.a * stateTint_.a};
}

}  // namespace engine::ui
