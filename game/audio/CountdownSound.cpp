/*
 * Each enabling starts the clip and a timer that Update runs down until it deactivates the object,
 * so enabling it again replays the sound.
 */
#include "game/audio/CountdownSound.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {

GRIMBLE_COMPONENT(CountdownSound)

void CountdownSound::OnEnable() {
    m_Source = engine::Handle<engine::AudioSource>(GetComponent<engine::AudioSource>());
    engine::AudioSource* source = m_Source.Get();
    if (!source || !source->clip) {
        engine::Log::Warning("CountdownSound has no audio source with a clip", gameObject().id());
        // With zero left, the first Update with a positive frame time switches the object off.
        m_TimeToDisable = 0.0f;
        return;
    }
    m_TimeToDisable = source->clip->length();
    source->PlayDelayed(k_StartDelay);
}

void CountdownSound::Update() {
    m_TimeToDisable -= engine::GetTime().deltaTime();
    if (m_TimeToDisable < 0.0f) gameObject().SetActive(false);
}

}  // namespace game
