/*
 * Keeps a list of playing voices for each source: at most one started by Play or PlayDelayed, plus
 * any number of one-shots. Every start goes through StartVoice, which also registers the source
 * with the audio server; the server then calls Advance to move cursors, wrap loops and remove
 * finished voices. Pausing only sets a flag, so the voices keep their positions.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Shared by all sources, since the OpenAL backend tells voices apart by serial alone.
uint64_t g_nextSerial = 1;

MixerGroupId ResolveGroup(const AudioMixer& mixer, const std::string& nameOrPath) {
    // The lowest id wins when several groups share a name; a full path can tell them apart.
    for (MixerGroupId g = 0; g < mixer.groupCount(); ++g) {
        if (mixer.GroupName(g) == nameOrPath || mixer.GroupPath(g) == nameOrPath) return g;
    }
    return kNoMixerGroup;
}
}  // namespace

void AudioSource::Reflect(ClassBuilder<AudioSource>& c) {
    c.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("output", &AudioSource::outputName_)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause);
}

GRIMBLE_COMPONENT(AudioSource)

void AudioSource::Awake() {
    AudioServer* audio = FindAudio();
    // With no name or no server, output_ is left as it was.
    if (outputName_.empty() || !audio) return;
    output_ = ResolveGroup(audio->mixer(), outputName_);
    if (output_ == kNoMixerGroup) {
        Log::Error(
            fmt::format("No mixer group called {}; the sound goes to the listener", outputName_),
            gameObject().id());
    }
}

void AudioSource::OnEnable() {
    // Runs at each enabling, so a source that is disabled and enabled again starts its clip from
    // the beginning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::StartVoice(AssetRef<AudioClip> what, double delay, float scale, bool oneShot) {
    if (!oneShot) {
        // Only the voice that Play started is replaced; one-shots play on.
        std::erase_if(voices_, [](const AudioVoice& v) { return !v.oneShot; });
    }
    AudioVoice voice;
    voice.serial = g_nextSerial++;
    voice.clip = std::move(what);
    voice.delay = std::max(0.0, delay);
    voice.volumeScale = scale;
    voice.oneShot = oneShot;
    voices_.push_back(std::move(voice));
    if (AudioServer* audio = FindAudio()) audio->Register(*this);
}

void AudioSource::Play() {
    PlayDelayed(0.0f);
}

void AudioSource::PlayDelayed(float seconds) {
    if (!clip) {
        Log::Warning(fmt::format("AudioSource on {} has no clip to play", name()),
                     gameObject().id());
        return;
    }
    StartVoice(clip, seconds, 1.0f, false);
}

void AudioSource::PlayOneShot(AssetRef<AudioClip> shot, float volumeScale) {
    if (!shot) {
        Log::Warning(fmt::format("PlayOneShot on {} was given no clip", name()), gameObject().id());
        return;
    }
    StartVoice(std::move(shot), 0.0, volumeScale, true);
}

void AudioSource::Stop() {
    voices_.clear();
}

void AudioSource::Pause() {
    // Starting a voice does not clear this flag, so a Play after Pause stays held until UnPause.
    paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    // A voice still waiting out its delay counts as playing.
    return !paused_ && !voices_.empty();
}

float AudioSource::time() const {
    for (const AudioVoice& v : voices_) {
        if (!v.oneShot) return static_cast<float>(v.cursor);
    }
    return 0.0f;
}

void AudioSource::Advance(double seconds) {
    if (paused_) return;
    // The lower bound keeps the cursor moving forward even at zero or negative pitch.
    double rate = std::clamp(static_cast<double>(pitch), 0.01, 4.0);
    for (AudioVoice& v : voices_) {
        double heard = seconds;
        if (v.delay > 0.0) {
            // Only the part of the step after the delay is heard, so this must be computed before
            // the delay shrinks. With 0.3 s of delay and a 0.5 s step, 0.2 s is heard, and at
            // pitch 2 the cursor moves 0.4 s.
            heard = std::max(0.0, seconds - v.delay);
            v.delay = std::max(0.0, v.delay - seconds);
        }
        v.cursor += heard * rate;
    }
    for (AudioVoice& v : voices_) {
        double length = v.clip->length();
        // The length check keeps fmod from dividing by zero, which would give a NaN cursor that
        // never counts as finished.
        if (loop && !v.oneShot && length > 0.0 && v.cursor >= length) {
            // The overshoot is kept so the loop stays in time: 2.3 s into a 2 s clip becomes 0.3
            // s.
            v.cursor = std::fmod(v.cursor, length);
        }
    }
    // Must follow the wrapping above, or looping voices would be removed at their end.
    std::erase_if(voices_, [](const AudioVoice& v) { return v.cursor >= v.clip->length(); });
}

}  // namespace engine
