// The polygon flags of our navigation meshes, shared by the bake and the queries.
#pragma once

namespace engine {

constexpr unsigned short kNavWalkFlag = 1;  // every polygon and link agents may use

}  // namespace engine
