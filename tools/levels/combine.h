// The build option that draws each level's static course combined.
#pragma once

#include <nlohmann/json.hpp>

namespace levels {

// Puts a MeshCombiner on the scene's course and scenery, so that their unchanging pieces draw as
// a few merged meshes from the level's start; the combiner itself leaves out what can move, hide
// or be destroyed. A scene that has one already is left as it is.
void CombineStaticCourse(nlohmann::ordered_json& scene);

}  // namespace levels
