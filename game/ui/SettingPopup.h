// The settings popup: three sliders for the master, music and effects volumes. A slider's
// range 0 to 1 is linear in decibels, from -80 dB (silent) at its bottom to 0 dB at its top.
// Moving a slider sets the game's mixer and the player's record at once; the record reaches
// the save file when the popup closes. It also leads to the delete-data confirmation.
#pragma once

#include "engine/core/reflection.h"

namespace engine {
class AudioMixer;
}

namespace engine::ui {
class Slider;
}

namespace game {

class DataDeleteConfirmation;
class LoadoutState;

class SettingPopup : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<SettingPopup>& c);  // the scene's fields, controls

    static constexpr float k_MinVolume = -80.0f;  // decibels at a slider's bottom
    static constexpr const char* k_MasterVolumeFloatName = "MasterVolume";
    static constexpr const char* k_MusicVolumeFloatName = "MusicVolume";
    static constexpr const char* k_MasterSFXVolumeFloatName = "MasterSFXVolume";

    engine::Handle<engine::ui::Slider> masterSlider;
    engine::Handle<engine::ui::Slider> musicSlider;
    engine::Handle<engine::ui::Slider> masterSFXSlider;
    // The loadout to redraw after a reset; when the scene has none, the state stack's "Loadout".
    engine::Handle<LoadoutState> loadoutState;
    engine::Handle<DataDeleteConfirmation> confirmationPopup;

    static float SliderToVolume(float position);  // 0..1 to -80..0 dB
    static float VolumeToSlider(float volume);    // -80..0 dB to 0..1

    void Open();        // shows the popup with the sliders on the mixer's current volumes
    void UpdateUI();    // reads the three volumes from the mixer and moves the sliders there
    void Close();       // saves the player's record and hides the popup
    void DeleteData();  // opens the confirmation for the loadout
    void MasterVolumeChangeValue(float value);  // a slider position, 0..1
    void MusicVolumeChangeValue(float value);
    void MasterSFXVolumeChangeValue(float value);

  private:
    static engine::AudioMixer* mixer();  // the audio server's; null without one
    float SetVolume(const char* parameter, float position, float& recordField);

    float m_MasterVolume = 0.0f;
    float m_MusicVolume = 0.0f;
    float m_MasterSFXVolume = 0.0f;
};

}  // namespace game
