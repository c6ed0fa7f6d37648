/*
 * Keeps one process-wide table of 32 names, filled on first use, and turns names into layer
 * numbers and bit masks. SetName writes the table that the lookups read, so a new name counts from
 * the next call.
 */
#include "engine/core/layers.h"

#include <array>

#include "engine/core/log.h"

namespace engine::Layers {
namespace {

std::array<std::string, kCount>& Names() {
    static std::array<std::string, kCount> names = [] {
        std::array<std::string, kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Coin";
        n[9] = "Obstacle";
        n[10] = "PowerUp";
        n[11] = "Gun";
        return n;
    }();
    return names;
}

}  // namespace

int NameToLayer(std::string_view name) {
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i) {
        // An empty name matches no layer, although unnamed layers hold one. Of two equal names the
        // lowest layer wins.
        if (!names[i].empty() && names[i] == name) return i;
    }
    return -1;
}

std::string LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[layer];
}

uint32_t GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        // Unknown names add no bit. "UI" and "Coin" set bits 5 and 8, giving 32 + 256 = 288.
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

void SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        Log::Error(fmt::format("Layer {} does not exist; layers run from 0 to 31", layer));
        return;
    }
    Names()[layer] = std::move(name);
}

}  // namespace engine::Layers
