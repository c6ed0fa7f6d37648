// One line of the highscore table: who and how much.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct HighscoreEntry {
    std::string name;
    int32_t score = 0;

    // Negative when other scored less, zero when equal, positive when more: higher sorts first.
    int CompareTo(const HighscoreEntry& other) const {
        return (other.score > score) - (other.score < score);
    }
    friend bool operator==(const HighscoreEntry&, const HighscoreEntry&) = default;
};

}  // namespace game
