// A sprite: a region of an image, drawn by Image widgets. The asset kind "sprite" reads one
// from the manifest: an image file (PNG, read as textures are) is one sprite of the whole
// picture; an atlas description
// (JSON: {"image": "icons.png", "sprites": {"coin": {"rect": [x, y, w, h], "border":
// [l, b, r, t]}}}) gives the sprite named by the key's last part ("icons/coin" -> "coin").
// Sprites of one atlas share one image. Regions count pixels from the image's top left.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/assets.h"
#include "engine/render/draw_list_2d.h"

namespace engine::ui {

struct Sprite {
    static constexpr const char* kAssetKind = "sprite";
    std::string name;
    std::shared_ptr<const Image> texture;
    glm::ivec4 rect{0};   // x, y, width, height in pixels, from the top left
    glm::vec4 border{0};  // left, bottom, right, top: the edges a sliced image keeps unstretched
    glm::vec2 uvMin() const;  // the region's top-left corner in 0..1 image coordinates
    glm::vec2 uvMax() const;  // its bottom-right corner
};

// The sprite of a manifest entry (see above); null with a reason on failure.
std::shared_ptr<const Sprite> LoadSpriteAsset(const AssetEntry& entry, std::string* error);
// A sprite of a whole image, for code that draws its own pictures.
std::shared_ptr<const Sprite> MakeSprite(std::shared_ptr<const Image> image, std::string name);

}  // namespace engine::ui
