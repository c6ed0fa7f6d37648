// Layers 0 to 31 with names. Built in: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI", 8 "Coin", 9 "Obstacle", 10 "PowerUp".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

namespace Layers {
constexpr int kCount = 32;
int NameToLayer(std::string_view name);  // -1 when no layer has that name
std::string LayerToName(int layer);      // "" for an unnamed or invalid layer
uint32_t GetMask(std::initializer_list<std::string_view> names);  // bits of the named layers
void SetName(int layer, std::string name);  // names a free layer (content may add its own)
}  // namespace Layers

}  // namespace engine
