// Reading meshes, materials, textures and models from JSON values and files; the asset kinds
// "mesh", "material", "texture" and "model" register themselves with these at start-up.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/json_tree.h"

#include "engine/render/model.h"

namespace engine {

// Each returns null and a reason (naming the place of the fault) on bad input.
std::shared_ptr<const Mesh> MeshFromJson(const JsonValue& value, std::string* error);
std::shared_ptr<const Material> MaterialFromJson(const JsonValue& value, std::string* error);
std::shared_ptr<const Model> ModelFromJson(const JsonValue& value, std::string* error);
std::shared_ptr<const Image> LoadImageFile(const std::filesystem::path& file, std::string* error);

}  // namespace engine
