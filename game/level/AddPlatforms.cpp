/*
 * On the first collision with a "Player" object, raises the stored "PlatformsNumber", plays the
 * sound looked up in Start if there is one, and switches its own object off.
 */
#include "game/level/AddPlatforms.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(AddPlatforms)

void AddPlatforms::Start() {
    if (!haveAudio) return;
    engine::GameObject* source = engine::FindWithTag("Audio_1");
    audioSource = source ? source->GetComponent<engine::AudioSource>() : nullptr;
}

void AddPlatforms::OnCollisionEnter(const engine::Collision& collision) {
    if (Check || !collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
    engine::PreferenceStore& prefs = engine::GetPrefs();
    // With 8 stored, addNumber 5 and a cap of 10, the sum 13 is stored as 10.
    nowPlatforms = std::min(maxPlatfroms, prefs.GetInt("PlatformsNumber") + addNumber);
    prefs.SetInt("PlatformsNumber", nowPlatforms);
    if (engine::AudioSource* sound = audioSource.Get(); haveAudio && sound) sound->Play();
    Check = true;
    gameObject().SetActive(false);
}

}  // namespace game
