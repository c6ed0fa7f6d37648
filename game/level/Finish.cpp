#include "game/level/Finish.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(Finish)

void Finish::Start() {
    levelId = engine::GetPrefs().GetInt("levelId");
}

void Finish::OnTriggerEnter(engine::Collider& other) {
    engine::PreferenceStore& prefs = engine::GetPrefs();
    if (!other.CompareTag("Player1") || levelId != prefs.GetInt("levelId")) return;
    prefs.SetInt("IsStart", 0);
    prefs.SetInt("xScore", xScore);
    prefs.SetInt("LevelComplete", 1);
    // A bonus pad rings its multiplier in on its own source.
    if (auto* own = GetComponent<engine::AudioSource>()) own->Play();
}

}  // namespace game
