#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kStreamBuffers = 4;
constexpr int64_t kStreamBufferFrames = 4096;  // about a tenth of a second at 44.1 kHz

// A voice of a streamed clip: its own decoder and a few buffers queued on its source, refilled
// as OpenAL plays them.
struct StreamedVoice {
    std::unique_ptr<AudioStream> stream;
    const AudioClip* clip = nullptr;
    std::array<ALuint, kStreamBuffers> buffers{};
    bool loop = false;
    bool ended = false;  // no more frames to queue
    std::vector<int16_t> scratch;
};

class OpenAlBackend : public AudioBackend {
  public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    ~OpenAlBackend() override;
    void Submit(const std::vector<VoiceMix>& voices, bool paused) override;

  private:
    ALuint BufferOf(const AudioClip& clip);
    void Start(const VoiceMix& voice);
    bool StartStream(ALuint source, const VoiceMix& voice);
    bool Fill(StreamedVoice& voice, ALuint buffer);  // false when nothing was left to queue
    void Refill(ALuint source, StreamedVoice& voice);
    void Stop(uint64_t serial, ALuint source);
    static void Update(ALuint source, const VoiceMix& voice, bool streamed);

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<uint64_t, ALuint> buffers_;         // by clip id
    std::unordered_map<uint64_t, ALuint> sources_;         // by voice serial
    std::unordered_set<uint64_t> dropped_;                 // voices OpenAL had no source for
    std::unordered_map<uint64_t, StreamedVoice> streams_;  // by voice serial
    bool paused_ = false;
};

OpenAlBackend::~OpenAlBackend() {
    for (auto& [serial, source] : sources_) Stop(serial, source);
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
    if (voice.clip->streamed()) {
        if (!StartStream(source, voice)) {
            alDeleteSources(1, &source);
            dropped_.insert(voice.serial);
            return;
        }
    } else {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferOf(*voice.clip)));
        alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(voice.cursor));
    }
    // Before it plays: a stem that starts silent must not blip.
    Update(source, voice, voice.clip->streamed());
    sources_[voice.serial] = source;
    if (!paused_) alSourcePlay(source);
}

// The stream starts at the voice's cursor, with every buffer filled and queued.
bool OpenAlBackend::StartStream(ALuint source, const VoiceMix& voice) {
    const AudioClip& clip = *voice.clip;
    std::string error;
    StreamedVoice streamed;
    streamed.stream = clip.OpenStream(&error);
    if (!streamed.stream) {
        Log::Warning(fmt::format("sound {} cannot be streamed: {}", clip.name(), error));
        return false;
    }
    int64_t frame = static_cast<int64_t>(voice.cursor * clip.sampleRate());
    if (voice.loop && clip.frames() > 0) frame %= clip.frames();
    if (frame > 0 && !streamed.stream->Seek(frame)) {
        Log::Warning(
            fmt::format("sound {} cannot be played from {:.2f} s", clip.name(), voice.cursor));
        return false;
    }
    streamed.clip = &clip;
    streamed.loop = voice.loop;
    streamed.scratch.resize(static_cast<size_t>(kStreamBufferFrames) * clip.channels());
    alGenBuffers(kStreamBuffers, streamed.buffers.data());
    for (ALuint buffer : streamed.buffers) {
        if (!Fill(streamed, buffer)) break;
        alSourceQueueBuffers(source, 1, &buffer);
    }
    streams_[voice.serial] = std::move(streamed);
    return true;
}

bool OpenAlBackend::Fill(StreamedVoice& voice, ALuint buffer) {
    if (voice.ended) return false;
    int channels = voice.clip->channels();
    int64_t got = 0;
    bool wrapped = false;  // so that a stream with no frames at all cannot go round forever
    while (got < kStreamBufferFrames) {
        int64_t n =
            voice.stream->Read(voice.scratch.data() + got * channels, kStreamBufferFrames - got);
        if (n < 0) {
            Log::Warning(fmt::format("sound {} cannot be read on; it stops", voice.clip->name()));
            voice.ended = true;
            break;
        }
        if (n == 0) {
            // A looping voice goes round to its start without a gap.
            if (voice.loop && !wrapped && voice.stream->Seek(0)) {
                wrapped = true;
                continue;
            }
            voice.ended = true;
            break;
        }
        wrapped = false;
        got += n;
    }
    if (got == 0) return false;
    ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, voice.scratch.data(),
                 static_cast<ALsizei>(got * channels * sizeof(int16_t)), voice.clip->sampleRate());
    return true;
}

// Buffers OpenAL has played are filled again and queued behind the rest.
void OpenAlBackend::Refill(ALuint source, StreamedVoice& voice) {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (Fill(voice, buffer)) alSourceQueueBuffers(source, 1, &buffer);
    }
    // A source that ran dry while frames were still coming (a slow frame) plays on.
    ALint state = 0, queued = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    if (!paused_ && state == AL_STOPPED && queued > 0) alSourcePlay(source);
}

void OpenAlBackend::Stop(uint64_t serial, ALuint source) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);  // lets go of the queue
    alDeleteSources(1, &source);
    auto streamed = streams_.find(serial);
    if (streamed == streams_.end()) return;
    alDeleteBuffers(kStreamBuffers, streamed->second.buffers.data());
    streams_.erase(streamed);
}

void OpenAlBackend::Update(ALuint source, const VoiceMix& voice, bool streamed) {
    alSourcef(source, AL_GAIN, voice.gain);
    alSourcef(source, AL_PITCH, voice.pitch > 0.01f ? voice.pitch : 0.01f);
    // A streamed voice loops by going on queueing from its start.
    alSourcei(source, AL_LOOPING, voice.loop && !streamed ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::Submit(const std::vector<VoiceMix>& voices, bool paused) {
    std::unordered_set<uint64_t> live;
    for (const VoiceMix& v : voices) {
        live.insert(v.serial);
        auto found = sources_.find(v.serial);
        if (found != sources_.end()) {
            auto streamed = streams_.find(v.serial);
            Update(found->second, v, streamed != streams_.end());
            if (streamed != streams_.end()) {
                streamed->second.loop = v.loop;
                Refill(found->second, streamed->second);
            }
        } else if (!dropped_.count(v.serial)) {
            Start(v);
        }
    }
    std::erase_if(dropped_, [&](uint64_t serial) { return !live.count(serial); });
    std::erase_if(sources_, [&](auto& entry) {
        if (live.count(entry.first)) return false;
        Stop(entry.first, entry.second);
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
    // No effect sends: the game mixes no reverb or echo, and OpenAL Soft gives each of its
    // 256 voices room for every send it may have (0.8 MB of the context's 8.7 MB for two).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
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
