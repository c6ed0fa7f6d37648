// Scene and template files (JSON).
//
//   scene:    {"objects": [OBJECT, ...]}
//   template: {"object": OBJECT}
//   OBJECT:   {"name": "Menu", "id": "menu", "tag": "Player1", "layer": "Obstacle" or 9,
//              "active": true, "position": [x, y, z], "rotation": [x, y, z] (Euler degrees),
//              "scale": [x, y, z], "components": [COMPONENT, ...], "children": [OBJECT, ...]}
//             or an instance of a template: {"template": "key", plus any of name, id, tag,
//              layer, active, position, rotation, scale}
//   COMPONENT: {"type": "Menu", "id": "menuBehaviour", "enabled": true,
//               "executionOrder": -100, "fields": {"levelId": 1, "StartMenu": {"ref": "start"}}}
// Ids are local to one file; references name them with {"ref": "id"}. A bad file yields
// one error naming the file, the object, the component and the field, and builds nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json_tree.h"

#include "engine/core/object.h"

namespace engine {

struct BuiltTree {
    std::vector<std::unique_ptr<GameObject>> roots;  // detached: in no scene, not awake
};

class SceneBuilder {
  public:
    static std::optional<BuiltTree> FromFile(const std::filesystem::path& file, std::string* error);
    // source names the file in error messages.
    static std::optional<BuiltTree> FromDocument(JsonValue document, const std::string& source,
                                                 std::string* error);
    static std::optional<BuiltTree> FromText(std::string_view text, const std::string& source,
                                             std::string* error);
};

}  // namespace engine
