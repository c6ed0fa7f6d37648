// What the fatal hit of a run leaves behind for the game-over report.
#pragma once

#include <string>

namespace game {

struct DeathEvent {
    std::string character;
    std::string obstacleType;  // never filled
    std::string themeUsed;     // never filled
    int coins = 0;
    int premium = 0;
    int score = 0;
    float worldDistance = 0.0f;
};

}  // namespace game
