#include "game/audio/MusicPlayer.h"

#include <algorithm>
#include <limits>

#include "engine/audio/audio_server.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/data/PlayerData.h"

namespace game {

GRIMBLE_COMPONENT(MusicPlayer)

MusicPlayer* MusicPlayer::s_Instance = nullptr;

engine::AudioMixer* MusicPlayer::mixer() const {
    engine::AudioServer* audio = engine::FindAudio();
    return audio ? &audio->mixer() : nullptr;
}

void MusicPlayer::Awake() {
    if (s_Instance && s_Instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    s_Instance = this;
    engine::GetTime().SetTargetFrameRate(30);
    if (engine::AudioServer* audio = engine::FindAudio()) audio->listener().SetPaused(false);
    engine::DontDestroyOnLoad(&gameObject());
}

void MusicPlayer::OnDestroy() {
    if (s_Instance == this) s_Instance = nullptr;
}

void MusicPlayer::Start() {
    RestoreVolumes();
    StartRoutine(RestartAllStems());
}

// A new record has never had its volumes set: the mixer's own values become the settings,
// kept by the record's next save (a launch that ends before one finds the same values again,
// so nothing is lost by not writing the file here, in the first frame of a first launch).
// After that the settings win over whatever the mixer starts with.
void MusicPlayer::RestoreVolumes() {
    if (!PlayerData::instance()) PlayerData::Create();
    PlayerData& data = *PlayerData::instance();
    engine::AudioMixer* m = mixer();
    if (!m) {
        engine::Log::Error("MusicPlayer has no audio mixer to restore the volumes into",
                           gameObject().id());
        return;
    }
    if (data.masterVolume <= std::numeric_limits<float>::lowest()) {
        m->GetFloat("MasterVolume", &data.masterVolume);
        m->GetFloat("MusicVolume", &data.musicVolume);
        m->GetFloat("MasterSFXVolume", &data.masterSFXVolume);
        return;
    }
    m->SetFloat("MasterVolume", data.masterVolume);
    m->SetFloat("MusicVolume", data.musicVolume);
    m->SetFloat("MasterSFXVolume", data.masterSFXVolume);
}

void MusicPlayer::SetStem(int index, engine::AssetRef<engine::AudioClip> clip) {
    if (index >= static_cast<int>(stems.size())) {
        engine::Log::Error("Trying to set an undefined stem", gameObject().id());
        return;
    }
    stems[index].clip = std::move(clip);
}

engine::AssetRef<engine::AudioClip> MusicPlayer::GetStem(int index) const {
    if (index >= static_cast<int>(stems.size())) return {};
    return stems[index].clip;
}

engine::Routine MusicPlayer::RestartAllStems() {
    for (Stem& stem : stems) {
        engine::AudioSource* source = stem.source.Get();
        if (!source) continue;
        source->clip = stem.clip;
        source->volume = 0.0f;
        source->Play();
    }
    co_await engine::WaitSeconds{0.05f};
    for (Stem& stem : stems) {
        if (engine::AudioSource* source = stem.source.Get()) {
            source->volume = stem.startingSpeedRatio <= 0.0f ? maxVolume : 0.0f;
        }
    }
}

void MusicPlayer::UpdateVolumes(float currentSpeedRatio) {
    float step = 0.5f * engine::GetTime().deltaTime();
    for (Stem& stem : stems) {
        engine::AudioSource* source = stem.source.Get();
        if (!source) continue;
        float target = stem.startingSpeedRatio <= currentSpeedRatio ? maxVolume : 0.0f;
        source->volume += std::clamp(target - source->volume, -step, step);
    }
}

}  // namespace game
