/*
 * Reflects a component with no settings, so it binds no fields.
 */
#include "engine/ui/rect_mask.h"

namespace engine::ui {

void RectMask::Reflect(ClassBuilder<RectMask>&) {}
GRIMBLE_COMPONENT(RectMask)

}  // namespace engine::ui
