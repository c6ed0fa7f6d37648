// Reading meshes, materials, textures and models from JSON values and files; the asset kinds
// "mesh", "material", "texture" and "model" register themselves with these at start-up.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/json_tree.h"

#include "engine/render/model.h"

namespace engine {

// Each returns null and a reason (naming the place of the fault) on bad input.
std::shared_ptr<const Mesh> MeshFromJson(const JsonValue& value, std::string* error);
std::shared_ptr<const Material> MaterialFromJson(const JsonValue& value, std::string* error);
std::shared_ptr<const Model> ModelFromJson(const JsonValue& value, std::string* error);
std::shared_ptr<const Image> LoadImageFile(const std::filesystem::path& file, std::string* error);
// The same from a file's bytes (PNG, JPEG, BMP, TGA...); over kMaxTextureSide a side is refused.
inline constexpr int kMaxTextureSide = 8192;
std::shared_ptr<const Image> DecodeImage(std::string_view bytes, std::string* error);
// Reads the file and its header (size, limits) now and decodes its pixels at the first
// Image::Pixels(), which the renderer calls when it first draws the picture.
std::shared_ptr<const Image> LoadImageFileLazily(const std::filesystem::path& file,
                                                 std::string* error);

}  // namespace engine
