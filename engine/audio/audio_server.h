// The audio server: the listener, the mixer, and the sources that play. Every frame it moves
// what plays on by the unscaled frame time (at the frame's start, unless the listener is
// paused) and, after the frame's updates, hands the backend the mix: each audible voice with
// the gain that reaches the speaker (source volume x group gains x listener volume).
//
// Backends: OpenAL (openal_backend.h) plays the mix; the headless backend keeps the last mix
// for whoever asks, so tests and the headless runner hear the same gains and play states.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace engine {

// One audible voice as the backend receives it; valid for the frame it is handed out in.
struct VoiceMix {
    uint64_t serial;
    const AudioClip* clip;
    double cursor;  // seconds into the clip
    float gain;     // what reaches the speaker, 0..
    float pitch;
    bool loop;
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Submit(const std::vector<VoiceMix>& voices, bool paused) = 0;  // once a frame
};

// Keeps the mix it is given: what a speaker would get.
class HeadlessAudioBackend : public AudioBackend {
  public:
    void Submit(const std::vector<VoiceMix>& voices, bool paused) override;
    const std::vector<VoiceMix>& lastMix() const { return mix_; }  // the last Submit's voices
    bool paused() const { return paused_; }                        // the last Submit's pause

  private:
    std::vector<VoiceMix> mix_;
    bool paused_ = false;
};

class AudioListener {
  public:
    float volume() const { return volume_; }           // 0..1, over every sound
    void SetVolume(float volume);                      // clamped to 0..1
    bool paused() const { return paused_; }            // the global pause
    void SetPaused(bool paused) { paused_ = paused; }  // holds every source where it is

  private:
    float volume_ = 1.0f;
    bool paused_ = false;
};

class AudioServer : public Server {
  public:
    // The backend plays the mix; null: a headless backend. The mixer starts as the game's.
    explicit AudioServer(std::unique_ptr<AudioBackend> backend = nullptr);

    AudioMixer& mixer() { return mixer_; }           // the game's mixer
    AudioListener& listener() { return listener_; }  // the one listener
    AudioBackend& backend() { return *backend_; }    // what plays the mix
    // Replaces the backend (null: a headless one); the new one takes over what plays.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    void Register(AudioSource& source);  // a source that plays; called by the source
    float GainOf(const AudioSource& source, float volumeScale = 1.0f) const;  // at the speaker
    const std::vector<VoiceMix>& mix() const { return mix_; }                 // the last frame's

    void BeginFrame() override;  // moves what plays on by the unscaled frame time
    void Render() override;      // hands the backend this frame's mix

  private:
    std::unique_ptr<AudioBackend> backend_;
    AudioMixer mixer_;
    AudioListener listener_;
    std::vector<Handle<AudioSource>> sources_;
    std::vector<VoiceMix> mix_;
};

AudioServer* FindAudio();  // the current engine's audio server; null when it has none

}  // namespace engine
