// Audio clips, read from WAV (PCM 8, 16, 24 or 32 bit, or 32-bit float) or Ogg Vorbis files
// (libvorbisfile), and the "audio" asset kind of the manifest. A short clip is decoded into
// memory once, a WAV file's at its first use (loading reads its layout and keeps its bytes, so
// the sounds a run never plays are never decoded); music and long clips are streamed: the clip
// knows its layout and length, and whoever plays it opens a stream that decodes from the file a
// small buffer at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Frames of one clip, decoded in order from where the stream was put.
class AudioStream {
  public:
    virtual ~AudioStream() = default;
    // Up to frames interleaved 16-bit frames into out: how many it gave, 0 at the end of the
    // clip, -1 when the file cannot be read on.
    virtual int64_t Read(int16_t* out, int64_t frames) = 0;
    virtual bool Seek(int64_t frame) = 0;  // false when the file cannot be put there
};

using AudioStreamOpener = std::function<std::unique_ptr<AudioStream>(std::string* error)>;
// Gives a clip's interleaved frames, once; it cannot fail (its bytes were checked at load).
using AudioDecoder = std::function<std::vector<int16_t>()>;

class AudioClip {
  public:
    static constexpr const char* kAssetKind = "audio";

    // samples: interleaved 16-bit frames of channels (1 or 2) at sampleRate; frames() counts
    // them a channel, length() in seconds.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
    // A streamed clip of frames frames, which open decodes from its file.
    AudioClip(std::string name, int sampleRate, int channels, int64_t frames,
              AudioStreamOpener open);
    // A clip in memory whose frames decode gives (frames a channel) at the first samples().
    AudioClip(std::string name, int sampleRate, int channels, int64_t frames, AudioDecoder decode);

    uint64_t id() const { return id_; }                // never the same for two clips of one run
    const std::string& name() const { return name_; }  // the file's stem
    int sampleRate() const { return sampleRate_; }     // frames a second
    int channels() const { return channels_; }         // 1 or 2
    int64_t frames() const { return frames_; }
    float length() const { return static_cast<float>(frames()) / sampleRate_; }  // seconds
    bool streamed() const { return static_cast<bool>(open_); }
    // Interleaved; empty for a streamed clip, whose frames come from OpenStream. The first call
    // decodes a clip made with a decoder.
    const std::vector<int16_t>& samples() const;
    bool decoded() const { return !decode_; }  // false until a lazy clip's first samples()
    // A stream from the clip's first frame (for a clip in memory, over its samples); null with
    // a reason when its file cannot be opened.
    std::unique_ptr<AudioStream> OpenStream(std::string* error) const;

  private:
    uint64_t id_;
    std::string name_;
    int sampleRate_;
    int channels_;
    int64_t frames_;
    mutable std::vector<int16_t> samples_;
    mutable AudioDecoder decode_;
    AudioStreamOpener open_;
};

// Clips labelled "music", and any clip longer than this, are streamed.
inline constexpr double kStreamClipsLongerThan = 10.0;  // seconds

// Decodes a whole WAV file held in memory; null with a reason when it is not one we read.
std::shared_ptr<const AudioClip> DecodeWav(std::string_view bytes, std::string name,
                                           std::string* error);
// Decodes a whole Ogg Vorbis file held in memory; null with a reason on failure.
std::shared_ptr<const AudioClip> DecodeOgg(std::string_view bytes, std::string name,
                                           std::string* error);
// The clip (in memory) as a 16-bit PCM WAV file.
std::string EncodeWav(const AudioClip& clip);
// Reads a clip from a .wav or .ogg file (told apart by their contents); null with a reason. A
// clip longer than kStreamClipsLongerThan, or any when stream is set, is streamed from the file.
std::shared_ptr<const AudioClip> LoadAudioClip(const std::filesystem::path& file,
                                               std::string* error, bool stream = false);

}  // namespace engine
