#include "engine/audio/audio_clip.h"

#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/assets.h"
#include "engine/core/durable_file.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint32_t ReadU32(std::string_view b, size_t at) {
    auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

uint16_t ReadU16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                 (static_cast<uint8_t>(b[at + 1]) << 8));
}

struct WavFormat {
    uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
};

int16_t ConvertSample(std::string_view data, size_t at, const WavFormat& f) {
    if (f.tag == kFormatFloat) {
        uint32_t raw = ReadU32(data, at);
        float v;
        std::memcpy(&v, &raw, sizeof v);
        if (!(v > -1.0f)) v = -1.0f;
        if (v > 1.0f) v = 1.0f;
        return static_cast<int16_t>(v * 32767.0f);
    }
    switch (f.bits) {
        case 8:
            return static_cast<int16_t>((static_cast<uint8_t>(data[at]) - 128) << 8);
        case 16:
            return static_cast<int16_t>(ReadU16(data, at));
        case 24:
            return static_cast<int16_t>(ReadU16(data, at + 1));
        default:
            return static_cast<int16_t>(ReadU16(data, at + 2));
    }
}

bool CheckFormat(const WavFormat& f, std::string* error) {
    bool pcm = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    bool flt = f.tag == kFormatFloat && f.bits == 32;
    if (!pcm && !flt) {
        *error = fmt::format("unsupported WAV encoding (format {}, {} bits)", f.tag, f.bits);
        return false;
    }
    if (f.channels < 1 || f.channels > 2 || f.sampleRate < 1000 || f.sampleRate > 192000) {
        *error =
            fmt::format("unsupported WAV layout ({} channels at {} Hz)", f.channels, f.sampleRate);
        return false;
    }
    return true;
}

WavFormat ReadFormatChunk(std::string_view b, size_t at, size_t size) {
    WavFormat f;
    if (size < 16) return f;
    f.tag = ReadU16(b, at);
    f.channels = ReadU16(b, at + 2);
    f.sampleRate = static_cast<int>(ReadU32(b, at + 4));
    f.bits = ReadU16(b, at + 14);
    if (f.tag == kFormatExtensible && size >= 26) f.tag = ReadU16(b, at + 24);
    return f;
}

uint64_t NextClipId() {
    static uint64_t next = 1;
    return next++;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : id_(NextClipId()),
      name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)) {}

std::shared_ptr<const AudioClip> DecodeWav(std::string_view b, std::string name,
                                           std::string* error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        *error = "not a WAV file (no RIFF/WAVE header)";
        return nullptr;
    }
    WavFormat format;
    std::string_view data;
    bool haveData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string_view id = b.substr(at, 4);
        size_t size = ReadU32(b, at + 4);
        size_t body = at + 8;
        if (size > b.size() - body) {
            if (id != "data") break;
            size = b.size() - body;  // a writer that never went back to fix the size
        }
        if (id == "fmt ") format = ReadFormatChunk(b, body, size);
        if (id == "data") {
            data = b.substr(body, size);
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    if (format.tag == 0) {
        *error = "WAV file has no format chunk";
        return nullptr;
    }
    if (!CheckFormat(format, error)) return nullptr;
    if (!haveData) {
        *error = "WAV file has no data chunk";
        return nullptr;
    }
    size_t bytesPerSample = static_cast<size_t>(format.bits / 8);
    size_t count = data.size() / (bytesPerSample * format.channels) * format.channels;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = ConvertSample(data, i * bytesPerSample, format);
    return std::make_shared<AudioClip>(std::move(name), format.sampleRate, format.channels,
                                       std::move(samples));
}

std::shared_ptr<const AudioClip> DecodeOgg(std::string_view bytes, std::string name,
                                           std::string* error) {
    int channels = 0;
    int rate = 0;
    short* output = nullptr;
    int frames =
        stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &channels, &rate, &output);
    if (frames < 0 || !output) {
        *error = "not a readable Ogg Vorbis file";
        return nullptr;
    }
    std::vector<int16_t> samples;
    if (channels >= 1 && channels <= 2) {
        samples.assign(output, output + static_cast<size_t>(frames) * channels);
    }
    std::free(output);
    if (samples.empty() && frames > 0) {
        *error = fmt::format("unsupported Ogg Vorbis layout ({} channels)", channels);
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), rate, channels, std::move(samples));
}

std::string EncodeWav(const AudioClip& clip) {
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    uint32_t dataBytes = static_cast<uint32_t>(clip.samples().size() * 2);
    uint32_t channels = static_cast<uint32_t>(clip.channels());
    uint32_t rate = static_cast<uint32_t>(clip.sampleRate());
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(kFormatPcm);
    u16(static_cast<uint16_t>(channels));
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out += "data";
    u32(dataBytes);
    for (int16_t s : clip.samples()) u16(static_cast<uint16_t>(s));
    return out;
}

std::shared_ptr<const AudioClip> LoadAudioClip(const std::filesystem::path& file,
                                               std::string* error) {
    std::string readError;
    std::optional<std::string> bytes = ReadWholeFile(file, &readError);
    if (!bytes) {
        *error = fmt::format("cannot read sound {}: {}", file.string(), readError);
        return nullptr;
    }
    std::string name = file.stem().string();
    std::string why;
    std::shared_ptr<const AudioClip> clip = bytes->rfind("OggS", 0) == 0
                                                ? DecodeOgg(*bytes, name, &why)
                                                : DecodeWav(*bytes, name, &why);
    if (!clip) *error = fmt::format("sound {}: {}", file.string(), why);
    return clip;
}

[[maybe_unused]] static const bool grimble_audio_kind_registered = [] {
    AssetDatabase::RegisterKind<AudioClip>(AudioClip::kAssetKind,
                                           [](const AssetEntry& entry, std::string* error) {
                                               return LoadAudioClip(entry.file, error);
                                           });
    return true;
}();

}  // namespace engine
