// A sound source on a scene object. It plays its clip (one at a time, from the start, now or
// after a delay), and any number of one-shot clips over it; each is heard at the source's
// volume times the gains of its output group and the groups above it, times the listener's
// volume. The audio server advances what plays with the engine's unscaled frame time; without
// an audio server nothing advances.
//
// Fields in a file: "clip" (an audio asset), "volume" (0..1), "pitch" (playback speed),
// "loop", "playOnAwake", "output" (a mixer group's name or path; none: straight to the
// listener). Disabling the source or deactivating its object stops it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {

// One clip playing on a source.
struct AudioVoice {
    uint64_t serial = 0;  // new for every start, so a backend can tell a restart
    AssetRef<AudioClip> clip;
    double cursor = 0.0;  // seconds into the clip
    double delay = 0.0;   // seconds until it is heard
    float volumeScale = 1.0f;
    bool oneShot = false;
};

class AudioSource : public Behaviour {
  public:
    static void Reflect(ClassBuilder<AudioSource>& c);

    AssetRef<AudioClip> clip;  // what Play starts
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    // ---- Playing --------------------------------------------------------------------------
    void Play();                      // the clip from its start, replacing what Play started
    void PlayDelayed(float seconds);  // the same, heard after seconds
    void PlayOneShot(AssetRef<AudioClip> shot, float volumeScale = 1.0f);  // over all, once
    void Stop();   // everything this source plays
    void Pause();  // holds everything where it is
    void UnPause();

    // ---- State ----------------------------------------------------------------------------
    bool isPlaying() const;  // something started and not over, and the source not paused
    bool isPaused() const { return paused_; }  // held by Pause
    float time() const;                        // seconds into the clip Play started; 0 when none
    const std::vector<AudioVoice>& voices() const { return voices_; }  // what it plays now

    MixerGroupId output() const { return output_; }          // kNoMixerGroup: the listener
    void SetOutput(MixerGroupId group) { output_ = group; }  // kNoMixerGroup: the listener

    // Moves every voice on by seconds of real time; for the audio server.
    void Advance(double seconds);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void StartVoice(AssetRef<AudioClip> what, double delay, float scale, bool oneShot);

    std::string outputName_;
    MixerGroupId output_ = kNoMixerGroup;
    std::vector<AudioVoice> voices_;
    bool paused_ = false;
};

}  // namespace engine
