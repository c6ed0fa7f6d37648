/*
 * Matches objects by exact name and checks each on its own, so a second run adds nothing.
 */
#include "tools/levels/combine.h"

#include "tools/levels/scene_json.h"

namespace levels {

void CombineStaticCourse(nlohmann::ordered_json& scene) {
    for (nlohmann::ordered_json& object : scene["objects"]) {
        const std::string name = object.value("name", "");
        if (name != "Course" && name != "Scenery") continue;
        nlohmann::ordered_json& components = object["components"];
        // Indexing a missing key creates it as null, which has to become an array before the
        // search and the push.
        if (components.is_null()) components = nlohmann::ordered_json::array();
        bool has = false;
        for (const auto& c : components) has = has || c.value("type", "") == "MeshCombiner";
        if (!has) components.push_back(Component("MeshCombiner"));
    }
}

}  // namespace levels
