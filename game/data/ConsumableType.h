// The kinds of power-up, as the save file and the shop number them.
#pragma once

#include <cstdint>

namespace game {

enum class ConsumableType : int32_t {
    NONE = 0,
    COIN_MAG = 1,
    SCORE_MULTIPLAYER = 2,
    INVINCIBILITY = 3,
    EXTRALIFE = 4,
    MAX_COUNT = 5,
};

}  // namespace game
