/*
 * Moves volumes in two directions between the sliders and the mixer. Opening the popup reads
 * decibels from the mixer and places the sliders; a slider's change runs through SetVolume into
 * the mixer, the player's record and the popup's own copy. Close writes the record out, and
 * DeleteData finds the loadout to hand to the confirmation.
 */
#include "game/ui/SettingPopup.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_server.h"
#include "engine/ui/slider.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameManager.h"
#include "game/ui/DataDeleteConfirmation.h"
#include "game/ui/LoadoutState.h"

namespace game {

GRIMBLE_COMPONENT(SettingPopup)

void SettingPopup::Reflect(engine::ClassBuilder<SettingPopup>& c) {
    c.Field("masterSlider", &SettingPopup::masterSlider)
        .Field("musicSlider", &SettingPopup::musicSlider)
        .Field("masterSFXSlider", &SettingPopup::masterSFXSlider)
        .Field("loadoutState", &SettingPopup::loadoutState)
        .Field("confirmationPopup", &SettingPopup::confirmationPopup)
        .Operation("Open", &SettingPopup::Open)
        .Operation("Close", &SettingPopup::Close)
        .Operation("DeleteData", &SettingPopup::DeleteData)
        .Operation("MasterVolumeChangeValue", &SettingPopup::MasterVolumeChangeValue)
        .Operation("MusicVolumeChangeValue", &SettingPopup::MusicVolumeChangeValue)
        .Operation("MasterSFXVolumeChangeValue", &SettingPopup::MasterSFXVolumeChangeValue);
}

// Position 1 gives 0 dB, 0.75 gives 0.25 * -80 = -20 dB, and 0 gives -80 dB. Nothing is clamped,
// so a position outside 0 to 1 leaves that range.
float SettingPopup::SliderToVolume(float position) {
    return (1.0f - position) * k_MinVolume;
}

// The inverse of SliderToVolume: -20 dB gives -20 / 80 + 1 = 0.75. The two must change together,
// or a reopened popup shows its sliders in the wrong place.
float SettingPopup::VolumeToSlider(float volume) {
    return volume / -k_MinVolume + 1.0f;
}

engine::AudioMixer* SettingPopup::mixer() {
    engine::AudioServer* audio = engine::FindAudio();
    return audio ? &audio->mixer() : nullptr;
}

void SettingPopup::Open() {
    gameObject().SetActive(true);
    UpdateUI();
}

void SettingPopup::UpdateUI() {
    // Without a mixer the members keep their last values; at first these are 0 dB, which puts each
    // slider at its top.
    if (engine::AudioMixer* m = mixer()) {
        m->GetFloat(k_MasterVolumeFloatName, &m_MasterVolume);
        m->GetFloat(k_MusicVolumeFloatName, &m_MusicVolume);
        m->GetFloat(k_MasterSFXVolumeFloatName, &m_MasterSFXVolume);
    }
    // The sliders move without notifying, so that showing the current volumes is not taken for a
    // change by the player and written back.
    if (masterSlider) masterSlider->SetValueWithoutNotify(VolumeToSlider(m_MasterVolume));
    if (musicSlider) musicSlider->SetValueWithoutNotify(VolumeToSlider(m_MusicVolume));
    if (masterSFXSlider) masterSFXSlider->SetValueWithoutNotify(VolumeToSlider(m_MasterSFXVolume));
}

void SettingPopup::Close() {
    if (PlayerData* player = PlayerData::instance()) player->Save();
    gameObject().SetActive(false);
}

// The start scene has no loadout, and the main scene's lives in another template: the state
// stack knows it by name.
void SettingPopup::DeleteData() {
    DataDeleteConfirmation* confirmation = confirmationPopup.Get();
    if (!confirmation) return;
    LoadoutState* owner = loadoutState.Get();
    if (!owner) {
        GameManager* stack = GameManager::instance();
        // The owner can still be null here, with no state stack or when the state found is not a
        // LoadoutState; the confirmation is opened all the same.
        owner = stack ? dynamic_cast<LoadoutState*>(stack->FindState("Loadout")) : nullptr;
    }
    confirmation->Open(owner);
}

// Writes the record's field even when there is no mixer, and returns the decibels for the caller
// to keep as its own copy.
float SettingPopup::SetVolume(const char* parameter, float position, float& recordField) {
    float volume = SliderToVolume(position);
    if (engine::AudioMixer* m = mixer()) m->SetFloat(parameter, volume);
    recordField = volume;
    return volume;
}

void SettingPopup::MasterVolumeChangeValue(float value) {
    PlayerData* player = PlayerData::instance();
    // Without a player record the move is dropped before SetVolume, so the mixer stays as it was
    // too; the other two handlers do the same.
    if (!player) return;
    m_MasterVolume = SetVolume(k_MasterVolumeFloatName, value, player->masterVolume);
}

void SettingPopup::MusicVolumeChangeValue(float value) {
    PlayerData* player = PlayerData::instance();
    if (!player) return;
    m_MusicVolume = SetVolume(k_MusicVolumeFloatName, value, player->musicVolume);
}

void SettingPopup::MasterSFXVolumeChangeValue(float value) {
    PlayerData* player = PlayerData::instance();
    if (!player) return;
    m_MasterSFXVolume = SetVolume(k_MasterSFXVolumeFloatName, value, player->masterSFXVolume);
}

}  // namespace game
