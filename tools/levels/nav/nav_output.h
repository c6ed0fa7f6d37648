// The navigation meshes of the shipped scenes, baked ahead into the content folder's "nav", so
// that the game reads a level's mesh when it loads instead of baking it then.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace levels {

// Bakes the start scene's mesh and that of each level in levels on top of the main scene, as
// the game loads them, with the content folder's own scenes; *kept counts the meshes written
// (a set of scenes without walkable ground keeps none). False, with one line in *error, when
// a scene cannot be loaded or a mesh cannot be baked or written.
bool BakeNavigation(const std::filesystem::path& contentFolder, const std::vector<int>& levels,
                    int* kept, std::string* error);

}  // namespace levels
