// A model: parts, each a mesh placed in the model's space with a material. Made in JSON
// under content/ and loaded as the asset kind "model":
//
//   {"parts": [{"name": "deck", "mesh": "Box", "position": [0, 0.5, 0], "rotation": [0, 0, 0],
//               "scale": [2, 0.2, 4], "material": {"color": "#ffcc33"}},
//              {"mesh": {"shape": "Cylinder", "radius": 0.3, "height": 0.2, "segments": 10},
//               "material": {"asset": "Rubber"}}]}
//
// A mesh is a primitive's name, a shape with its measures, or {"asset": key} of a "mesh"
// asset; a material is inline or {"asset": key} of a "material" asset. The kinds "mesh",
// "material" and "texture" (a PNG file) load on their own too; their formats are in
// render_assets.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

struct ModelPart {
    std::string name;
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 localMatrix{1.0f};  // part space to model space
    std::shared_ptr<const Material> material;
};

struct Model {
    static constexpr const char* kAssetKind = "model";

    std::string name;
    std::vector<ModelPart> parts;
    Bounds bounds;  // of every part, in model space
};

}  // namespace engine
