// The single owner of the music: a set of stems that play in lockstep, each heard once the
// run's speed ratio passes its own threshold, so that the music thickens as the runner speeds
// up. It lives from the first scene on, restores the player's three volume settings into the
// mixer when it starts, and the game states swap the first stem's clip as the themes change.
// The mixer is the audio server's: "Master" with "Music" and "SFX" under it.
#pragma once

#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace game {

class MusicPlayer : public engine::Behaviour {
  public:
    struct Stem {
        static void Reflect(engine::RecordBuilder<Stem>& r) {
            r.Field("source", &Stem::source)
                .Field("clip", &Stem::clip)
                .Field("startingSpeedRatio", &Stem::startingSpeedRatio);
        }
        engine::Handle<engine::AudioSource> source;
        engine::AssetRef<engine::AudioClip> clip;
        float startingSpeedRatio = 0.0f;  // 0 the slowest run speed, 1 the fastest
    };

    static void Reflect(engine::ClassBuilder<MusicPlayer>& c) {
        c.Field("stems", &MusicPlayer::stems)
            .Field("maxVolume", &MusicPlayer::maxVolume)
            .Routine("RestartAllStems", &MusicPlayer::RestartAllStems);
    }

    static MusicPlayer* instance() { return s_Instance; }  // null until one wakes

    std::vector<Stem> stems;
    float maxVolume = 0.5f;  // the volume of a stem that is on

    engine::AudioMixer* mixer() const;  // the game's mixer; null without an audio server
    void SetStem(int index, engine::AssetRef<engine::AudioClip> clip);  // heard after a restart
    engine::AssetRef<engine::AudioClip> GetStem(int index) const;       // none when out of range
    engine::Routine RestartAllStems();            // every stem from its start; callers run it
    void UpdateVolumes(float currentSpeedRatio);  // every frame of a run; fades at 0.5 a second

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void RestoreVolumes();

    static MusicPlayer* s_Instance;
};

}  // namespace game
