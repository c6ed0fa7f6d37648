/*
 * Replaces the stored screen size as a whole, or logs an error and keeps the old size when either
 * dimension is unusable.
 */
#include "engine/core/screen.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error(fmt::format("Screen.SetSize: {}x{} is not a screen size; kept {}x{}", width,
                               height, size_.x, size_.y));
        return;
    }
    size_ = {width, height};
}

}  // namespace engine
