#include "game/ui/Leaderboard.h"

#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "game/data/PlayerData.h"
#include "game/ui/ScreenParts.h"

namespace game {

GRIMBLE_COMPONENT(Leaderboard)

namespace {

// Reads the score text as a whole number; false when it is not one.
bool ParseScore(const HighscoreUI& entry, int32_t& out) {
    const engine::ui::Text* text = entry.score.Get();
    if (!text) return false;
    const std::string& s = text->text;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

void Leaderboard::Reflect(engine::ClassBuilder<Leaderboard>& c) {
    c.Field("entriesRoot", &Leaderboard::entriesRoot)
        .Field("entriesCount", &Leaderboard::entriesCount)
        .Field("playerEntry", &Leaderboard::playerEntry)
        .Field("forcePlayerDisplay", &Leaderboard::forcePlayerDisplay)
        .Field("displayPlayer", &Leaderboard::displayPlayer)
        .Field("emptyNote", &Leaderboard::emptyNote)
        .Operation("Open", &Leaderboard::Open)
        .Operation("Close", &Leaderboard::Close)
        .Operation("Populate", &Leaderboard::Populate);
}

void Leaderboard::Open() {
    gameObject().SetActive(true);
    Populate();
}

void Leaderboard::Close() {
    gameObject().SetActive(false);
}

void Leaderboard::Populate() {
    engine::GameObject* root = entriesRoot.Get();
    HighscoreUI* player = playerEntry.Get();
    if (!root || !player || !PlayerData::instance()) {
        engine::Log::Error("Leaderboard needs entriesRoot, playerEntry and the player record",
                           id());
        return;
    }
    if (player->gameObject().parent() != root) {
        engine::Log::Error("Leaderboard's playerEntry must be a child of entriesRoot", id());
        return;
    }
    int place = PlacePlayer(*root, player->gameObject());
    FillRows(*root, player->gameObject());
    if (forcePlayerDisplay) player->gameObject().SetActive(true);
    SetText(player->number, std::to_string(place + 1));
    bool anyRow = false;
    for (int i = 0; i < root->childCount(); ++i) anyRow = anyRow || root->GetChild(i)->activeSelf();
    if (engine::GameObject* note = emptyNote.Get()) note->SetActive(!anyRow);
}

// Puts the player's row at the end, or among the rows at the place its score earns, and
// hides the row that falls off the bottom; the place, -1 when the row is not slotted in.
int Leaderboard::PlacePlayer(engine::GameObject& root, engine::GameObject& player) {
    player.SetSiblingIndex(root.childCount() - 1);
    for (int i = 0; i < entriesCount && i < root.childCount(); ++i) {
        root.GetChild(i)->SetActive(true);
    }
    int place = -1;
    bool slotted = false;
    if (displayPlayer) {
        int32_t score = 0;
        if (ParseScore(*playerEntry, score)) {
            place = PlayerData::instance()->GetScorePlace(score);
        } else {
            engine::Log::Warning("Leaderboard's player row shows no whole-number score", id());
        }
        if (place >= 0 && place < entriesCount) {
            player.SetActive(true);
            player.SetSiblingIndex(place);
            slotted = true;
        }
    }
    // Slotted in, the player's row pushed the table's last row off the bottom, where no fill
    // reaches it; left at the end, the player's row shows under a full table when forced.
    int entries = static_cast<int>(PlayerData::instance()->highscores.size());
    if (slotted || !(forcePlayerDisplay && entries >= entriesCount)) {
        root.GetChild(root.childCount() - 1)->SetActive(false);
    }
    return place;
}

// The table rows, skipping the player's: entry t on each until the table runs out, hidden
// after that. A row's rank is its place on the screen.
void Leaderboard::FillRows(engine::GameObject& root, engine::GameObject& player) {
    const std::vector<HighscoreEntry>& table = PlayerData::instance()->highscores;
    size_t t = 0;
    for (int i = 0; i < entriesCount && i < root.childCount(); ++i) {
        engine::GameObject* child = root.GetChild(i);
        HighscoreUI* row = child->GetComponent<HighscoreUI>();
        if (child == &player || !row) continue;
        if (t >= table.size()) {
            child->SetActive(false);
            continue;
        }
        child->SetActive(true);
        SetText(row->playerName, table[t].name);
        SetText(row->number, std::to_string(i + 1));
        SetText(row->score, std::to_string(table[t].score));
        ++t;
    }
}

}  // namespace game
