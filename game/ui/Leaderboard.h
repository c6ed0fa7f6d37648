// A highscore table on the screen: the rows under entriesRoot show the player record's
// highscores, best first, and the player's own row (playerEntry, also a child of entriesRoot)
// can be slotted in at the rank its score earns. The rows below it then show one rank more.
#pragma once

#include "engine/core/reflection.h"
#include "game/ui/HighscoreUI.h"

namespace game {

class Leaderboard : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<Leaderboard>& c);

    engine::Handle<engine::GameObject> entriesRoot;
    int entriesCount = 0;  // the table rows under entriesRoot, playerEntry not counted
    engine::Handle<HighscoreUI> playerEntry;
    bool forcePlayerDisplay = false;  // the player's row always shows, after a full table too
    bool displayPlayer = true;        // slot the player's row in by the score it shows
    engine::Handle<engine::GameObject> emptyNote;  // shown when no row is ("No scores yet")

    void Open();      // shows the panel and fills it
    void Close();     // hides the panel
    void Populate();  // fills the rows from the highscores and places the player's row

  private:
    int PlacePlayer(engine::GameObject& root, engine::GameObject& player);
    void FillRows(engine::GameObject& root, engine::GameObject& player);
};

}  // namespace game
