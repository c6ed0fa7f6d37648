// Clips what its object's children draw, and where they take pointers, to its rectangle (for
// lists that scroll, and fields whose text runs long). Masks inside masks clip to the overlap.
#pragma once

#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine::ui {

class RectMask : public Behaviour {
  public:
    static void Reflect(ClassBuilder<RectMask>& c);  // no fields: it clips while enabled
};

}  // namespace engine::ui
