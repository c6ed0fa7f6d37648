// One row of a leaderboard: the rank, the name (shown, or typed into the input on the row of
// the player who just finished a run) and the score.
#pragma once

#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"

namespace game {

class HighscoreUI : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<HighscoreUI>& c) {
        c.Field("number", &HighscoreUI::number)
            .Field("playerName", &HighscoreUI::playerName)
            .Field("inputName", &HighscoreUI::inputName)
            .Field("score", &HighscoreUI::score);
    }

    engine::Handle<engine::ui::Text> number;
    engine::Handle<engine::ui::Text> playerName;
    engine::Handle<engine::ui::TextInput> inputName;
    engine::Handle<engine::ui::Text> score;
};

}  // namespace game
