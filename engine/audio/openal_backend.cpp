#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"

namespace engine {

namespace {

class OpenAlBackend : public AudioBackend {
  public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    ~OpenAlBackend() override;
    void Submit(const std::vector<VoiceMix>& voices, bool paused) override;

  private:
    ALuint BufferOf(const AudioClip& clip);
    void Start(const VoiceMix& voice);
    static void Update(ALuint source, const VoiceMix& voice);

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<uint64_t, ALuint> buffers_;  // by clip id
    std::unordered_map<uint64_t, ALuint> sources_;  // by voice serial
    std::unordered_set<uint64_t> dropped_;          // voices OpenAL had no source for
    bool paused_ = false;
};

OpenAlBackend::~OpenAlBackend() {
    for (auto& [serial, source] : sources_) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (auto& [clipId, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// The manifest's clips live the whole run: a buffer is made once a clip and kept. Buffers go
// by the clip's id, not its address, which a later clip could be given.
ALuint OpenAlBackend::BufferOf(const AudioClip& clip) {
    auto found = buffers_.find(clip.id());
    if (found != buffers_.end()) return found->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip.samples().data(),
                 static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)), clip.sampleRate());
    buffers_[clip.id()] = buffer;
    return buffer;
}

void OpenAlBackend::Start(const VoiceMix& voice) {
    ALuint source = 0;
    alGetError();  // so that the check below sees this call's error only
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("OpenAL has no free source; a sound is dropped");
        dropped_.insert(voice.serial);
        return;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferOf(*voice.clip)));
    alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(voice.cursor));
    Update(source, voice);  // before it plays: a stem that starts silent must not blip
    sources_[voice.serial] = source;
    if (!paused_) alSourcePlay(source);
}

void OpenAlBackend::Update(ALuint source, const VoiceMix& voice) {
    alSourcef(source, AL_GAIN, voice.gain);
    alSourcef(source, AL_PITCH, voice.pitch > 0.01f ? voice.pitch : 0.01f);
    alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::Submit(const std::vector<VoiceMix>& voices, bool paused) {
    std::unordered_set<uint64_t> live;
    for (const VoiceMix& v : voices) {
        live.insert(v.serial);
        auto found = sources_.find(v.serial);
        if (found != sources_.end()) Update(found->second, v);
        else if (!dropped_.count(v.serial)) Start(v);
    }
    std::erase_if(dropped_, [&](uint64_t serial) { return !live.count(serial); });
    std::erase_if(sources_, [&](auto& entry) {
        if (live.count(entry.first)) return false;
        alSourceStop(entry.second);
        alDeleteSources(1, &entry.second);
        return true;
    });
    if (paused == paused_) return;
    paused_ = paused;
    for (auto& [serial, source] : sources_) {
        if (paused)
            alSourcePause(source);
        else
            alSourcePlay(source);
    }
}

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenAlBackend(std::string* error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        *error = "OpenAL cannot open an output device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        *error = "OpenAL cannot make a context on its device";
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context);
}

void UseOpenAlSpeakers(AudioServer& server) {
    std::string error;
    std::unique_ptr<AudioBackend> backend = MakeOpenAlBackend(&error);
    if (!backend) {
        Log::Warning(error + "; the game runs silent");
        return;
    }
    server.SetBackend(std::move(backend));
}

}  // namespace engine
