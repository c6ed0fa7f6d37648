/*
 * Drives playback once a frame in two steps: BeginFrame advances the registered sources, then
 * Render rebuilds the list of audible voices from them and submits it whole to the backend.
 * Sources are held by handle, so one that is gone drops out at the next BeginFrame.
 */
#include "engine/audio/audio_server.h"

#include <algorithm>

namespace engine {

void HeadlessAudioBackend::Submit(const std::vector<VoiceMix>& voices, bool paused) {
    mix_ = voices;
    paused_ = paused;
}

void AudioListener::SetVolume(float volume) {
    volume_ = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;  // NaN too reads as silence
}

AudioServer::AudioServer(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>()),
      mixer_(AudioMixer::MakeGameMixer()) {}

void AudioServer::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
}

void AudioServer::Register(AudioSource& source) {
    Handle<AudioSource> handle(&source);
    // A source registers at each voice it starts; a second entry would advance it twice a frame
    // and submit its voices twice.
    if (std::find(sources_.begin(), sources_.end(), handle) == sources_.end()) {
        sources_.push_back(handle);
    }
}

float AudioServer::GainOf(const AudioSource& source, float volumeScale) const {
    // Only the source's own volume is limited to 0..1, with NaN as 0; volumeScale is taken as
    // given.
    float volume = source.volume > 0.0f ? std::min(source.volume, 1.0f) : 0.0f;
    return volume * volumeScale * mixer_.GroupGain(source.output()) * listener_.volume();
}

void AudioServer::BeginFrame() {
    std::erase_if(sources_, [](const Handle<AudioSource>& s) { return !s.Get(); });
    if (listener_.paused()) return;
    double dt = GetTime().unscaledDeltaTime();
    for (const Handle<AudioSource>& handle : sources_) handle.Get()->Advance(dt);
}

void AudioServer::Render() {
    mix_.clear();
    for (const Handle<AudioSource>& handle : sources_) {
        AudioSource* source = handle.Get();
        // A paused source's voices leave the mix, whereas a paused listener keeps them in it and
        // passes a flag. The OpenAL backend therefore stops the former and starts them again at
        // their cursor later.
        if (!source || source->isPaused()) continue;
        for (const AudioVoice& v : source->voices()) {
            if (v.delay > 0.0) continue;
            mix_.push_back({v.serial, v.clip.Get(), v.cursor, GainOf(*source, v.volumeScale),
                            source->pitch, source->loop && !v.oneShot});
        }
    }
    backend_->Submit(mix_, listener_.paused());
}

AudioServer* FindAudio() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindServer<AudioServer>() : nullptr;
}

}  // namespace engine
