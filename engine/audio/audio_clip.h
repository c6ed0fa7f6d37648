// Audio clips: decoded sound in memory, read from WAV (PCM 8, 16, 24 or 32 bit, or 32-bit
// float) or Ogg Vorbis files, and the "audio" asset kind of the manifest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
  public:
    static constexpr const char* kAssetKind = "audio";

    // samples: interleaved 16-bit frames of channels (1 or 2) at sampleRate; frames() counts
    // them a channel, length() in seconds.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

    uint64_t id() const { return id_; }                // never the same for two clips of one run
    const std::string& name() const { return name_; }  // the file's stem
    int sampleRate() const { return sampleRate_; }     // frames a second
    int channels() const { return channels_; }         // 1 or 2
    int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    float length() const { return static_cast<float>(frames()) / sampleRate_; }  // seconds
    const std::vector<int16_t>& samples() const { return samples_; }             // interleaved

  private:
    uint64_t id_;
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
};

// Decodes a whole WAV file held in memory; null with a reason when it is not one we read.
std::shared_ptr<const AudioClip> DecodeWav(std::string_view bytes, std::string name,
                                           std::string* error);
// Decodes a whole Ogg Vorbis file held in memory; null with a reason on failure.
std::shared_ptr<const AudioClip> DecodeOgg(std::string_view bytes, std::string name,
                                           std::string* error);
// The clip as a 16-bit PCM WAV file.
std::string EncodeWav(const AudioClip& clip);
// Reads a clip from a .wav or .ogg file (told apart by their contents); null with a reason.
std::shared_ptr<const AudioClip> LoadAudioClip(const std::filesystem::path& file,
                                               std::string* error);

}  // namespace engine
