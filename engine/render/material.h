// What a surface looks like: a colour lit by the scene's lights, an emission added unlit, and
// an optional texture that multiplies the colour. Materials are shared and never change
// after loading; a renderer's tint varies a shared material per object.
#pragma once

#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/render/draw_list_2d.h"

namespace engine {

struct Material {
    static constexpr const char* kAssetKind = "material";

    std::string name;
    Color color = Color::White();
    Color emission = Color::Black();
    std::shared_ptr<const Image> texture;  // null: none
    bool blinks = false;  // follows the global "_BlinkingValue" (the invincible runner)
};

std::shared_ptr<const Material> DefaultMaterial();  // plain white, shared

}  // namespace engine
