/*
 * Reads WAV and Ogg Vorbis data into clips of interleaved 16-bit samples, and writes such clips
 * back as WAV. LoadAudioClip tells the two formats apart by the first four bytes, then makes a
 * clip that holds its samples, one that decodes kept bytes later, or one that carries an opener
 * for streaming. An opener opens the file anew for each stream, so streams of one clip have
 * separate positions. WAV data must pass ParseWav before its layout is used, because the
 * conversion and the frame arithmetic rely on the encodings and channel counts checked there.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <vorbis/vorbisfile.h>

#include <fmt/format.h>

#include "engine/core/assets.h"
#include "engine/core/durable_file.h"

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Little-endian, whatever the machine's own order. The cast through uint8_t keeps a byte such as
// 0xFF from being sign-extended over the higher ones. The caller must have checked that at + 3
// lies within b.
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

// Brings one sample of an encoding that CheckFormat accepts to 16 bits. Wider integers lose their
// low bytes, without rounding.
int16_t ConvertSample(std::string_view data, size_t at, const WavFormat& f) {
    if (f.tag == kFormatFloat) {
        uint32_t raw = ReadU32(data, at);
        float v;
        std::memcpy(&v, &raw, sizeof v);
        // Written as a negated test so that NaN, which fails every comparison, also becomes -1;
        // converting NaN to an integer would be undefined.
        if (!(v > -1.0f)) v = -1.0f;
        if (v > 1.0f) v = 1.0f;
        // Full scale maps to 32767 on both sides: 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives
        // 16383.
        return static_cast<int16_t>(v * 32767.0f);
    }
    switch (f.bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128: 128 gives 0, 255 gives 32512 and
            // 0 gives -32768.
            return static_cast<int16_t>((static_cast<uint8_t>(data[at]) - 128) << 8);
        case 16:
            return static_cast<int16_t>(ReadU16(data, at));
        case 24:
            // Skips the lowest byte and keeps the upper two: the bytes 56 34 12 (hex) give 0x1234.
            return static_cast<int16_t>(ReadU16(data, at + 1));
        default:
            // 32-bit integers, the one width left after CheckFormat; the upper two of the four
            // bytes are kept.
            return static_cast<int16_t>(ReadU16(data, at + 2));
    }
}

// Passing this means at least one whole byte a sample and one or two channels, so frameBytes() is
// not zero and can be divided by.
bool CheckFormat(const WavFormat& f, std::string* error) {
    bool pcm = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    bool flt = f.tag == kFormatFloat && f.bits == 32;
    if (!pcm && !flt) {
        *error = fmt::format("unsupported WAV encoding (format {}, {} bits)", f.tag, f.bits);
        return false;
    }
    // A rate too large for int has turned negative in ReadFormatChunk, and the lower bound refuses
    // it too.
    if (f.channels < 1 || f.channels > 2 || f.sampleRate < 1000 || f.sampleRate > 192000) {
        *error =
            fmt::format("unsupported WAV layout ({} channels at {} Hz)", f.channels, f.sampleRate);
        return false;
    }
    return true;
}

// A chunk under 16 bytes gives the default format, whose tag 0 ParseWav reports as a missing
// format chunk. The caller has checked that size bytes lie within b.
WavFormat ReadFormatChunk(std::string_view b, size_t at, size_t size) {
    WavFormat f;
    if (size < 16) return f;
    f.tag = ReadU16(b, at);
    f.channels = ReadU16(b, at + 2);
    f.sampleRate = static_cast<int>(ReadU32(b, at + 4));
    f.bits = ReadU16(b, at + 14);
    // The extensible form keeps the real encoding in the first two bytes of its subformat, at
    // offset 24, hence the need for 26 bytes. In a shorter chunk the tag stays extensible and
    // CheckFormat refuses it.
    if (f.tag == kFormatExtensible && size >= 26) f.tag = ReadU16(b, at + 24);
    return f;
}

uint64_t NextClipId() {
    static uint64_t next = 1;
    return next++;
}

}  // namespace

namespace {

// Where a WAV file's frames lie, and how they are written.
struct WavLayout {
    WavFormat format;
    size_t dataOffset = 0;
    size_t dataSize = 0;  // whole frames only
    // 16-bit stereo gives 2 * 2 = 4 bytes, 24-bit stereo 6. It is zero for a default format, so
    // divide by it only after CheckFormat.
    size_t frameBytes() const { return static_cast<size_t>(format.bits / 8) * format.channels; }
};

// Walks the chunks and skips the kinds it does not know. The format is judged after the walk, so
// "fmt " and "data" may come in either order, and the last of a repeated kind counts. On false,
// layout may already hold the data chunk's place.
bool ParseWav(std::string_view b, WavLayout& layout, std::string* error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        *error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    WavFormat format;
    bool haveData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string_view id = b.substr(at, 4);
        size_t size = ReadU32(b, at + 4);
        size_t body = at + 8;
        // Compared by subtraction because body never exceeds b.size() here, so nothing can wrap. A
        // chunk other than "data" that runs past the end stops the walk, and the file is judged by
        // what was found before it.
        if (size > b.size() - body) {
            if (id != "data") break;
            size = b.size() - body;  // a writer that never went back to fix the size
        }
        if (id == "fmt ") format = ReadFormatChunk(b, body, size);
        if (id == "data") {
            layout.dataOffset = body;
            layout.dataSize = size;
            haveData = true;
        }
        // Chunks start at even offsets: a body of 5 bytes is followed by one byte of padding, so
        // the next header is 6 bytes after the body's start.
        at = body + size + (size & 1);
    }
    if (format.tag == 0) {
        *error = "WAV file has no format chunk";
        return false;
    }
    // Must come before frameBytes() is used as a divisor below.
    if (!CheckFormat(format, error)) return false;
    if (!haveData) {
        *error = "WAV file has no data chunk";
        return false;
    }
    layout.format = format;
    // Drops a last frame that was cut short: 10 bytes of 4-byte frames become 8. The streams and
    // the frame count rely on this being a whole number of frames.
    layout.dataSize -= layout.dataSize % layout.frameBytes();
    return true;
}

// The frames of a WAV file held in memory, as ParseWav found them.
std::vector<int16_t> WavSamples(std::string_view b, const WavLayout& layout) {
    std::string_view data = b.substr(layout.dataOffset, layout.dataSize);
    size_t bytesPerSample = static_cast<size_t>(layout.format.bits / 8);
    // Counts samples, not frames: 8 bytes of 16-bit stereo are 4 samples, or 2 frames. The vector
    // is interleaved just as the file is.
    size_t count = data.size() / bytesPerSample;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = ConvertSample(data, i * bytesPerSample, layout.format);
    }
    return samples;
}

// The frames of a clip in memory.
class MemoryStream : public AudioStream {
  public:
    // Keeps a reference, so the clip must outlive the stream.
    explicit MemoryStream(const AudioClip& clip) : clip_(clip) {}
    int64_t Read(int16_t* out, int64_t frames) override {
        // Gives what is left or what was asked for, whichever is less, and 0 at the end; frames
        // must not be negative. For a clip not yet decoded, the samples() call below does the
        // decoding.
        int64_t n = std::clamp<int64_t>(clip_.frames() - at_, 0, frames);
        std::copy_n(clip_.samples().data() + at_ * clip_.channels(), n * clip_.channels(), out);
        at_ += n;
        return n;
    }
    bool Seek(int64_t frame) override {
        // The position just past the last frame is allowed; a Read from there gives 0.
        if (frame < 0 || frame > clip_.frames()) return false;
        at_ = frame;
        return true;
    }

  private:
    const AudioClip& clip_;
    int64_t at_ = 0;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A WAV file's frames read from the disk as they are asked for.
class WavFileStream : public AudioStream {
  public:
    // Does not move the file, which after opening stands at the RIFF header. Seek must be called
    // before the first Read, or header bytes would be converted as sound.
    WavFileStream(File file, WavLayout layout) : file_(std::move(file)), layout_(layout) {}
    int64_t Read(int16_t* out, int64_t frames) override {
        size_t frameBytes = layout_.frameBytes();
        // Cannot wrap below zero: at_ never passes dataSize, since Seek refuses to and Read
        // advances by no more than what is left.
        int64_t left = static_cast<int64_t>((layout_.dataSize - at_) / frameBytes);
        int64_t n = std::clamp<int64_t>(left, 0, frames);
        bytes_.resize(static_cast<size_t>(n) * frameBytes);
        // A short read means the file has become shorter or failed. at_ is left as it was, though
        // the file's own position may have moved, so Seek is needed before reading on.
        if (n > 0 && std::fread(bytes_.data(), 1, bytes_.size(), file_.get()) != bytes_.size()) {
            return -1;
        }
        std::string_view b(bytes_.data(), bytes_.size());
        size_t sampleBytes = static_cast<size_t>(layout_.format.bits / 8);
        for (size_t i = 0; i < static_cast<size_t>(n) * layout_.format.channels; ++i) {
            out[i] = ConvertSample(b, i * sampleBytes, layout_.format);
        }
        at_ += bytes_.size();
        return n;
    }
    bool Seek(int64_t frame) override {
        // A negative frame means the start. With 4-byte frames and data at offset 44, frame 100 is
        // byte 400 of the data and byte 444 of the file.
        size_t at = static_cast<size_t>(std::max<int64_t>(frame, 0)) * layout_.frameBytes();
        if (at > layout_.dataSize) return false;
        if (fseeko(file_.get(), static_cast<off_t>(layout_.dataOffset + at), SEEK_SET) != 0) {
            return false;
        }
        // Set once the file has really moved, so a failed Seek leaves at_ unchanged.
        at_ = at;
        return true;
    }

  private:
    File file_;
    WavLayout layout_;
    size_t at_ = 0;  // bytes into the data chunk
    std::vector<char> bytes_;
};

// Where libvorbisfile reads from: bytes in memory, or an open file.
struct OggSource {
    // Not owned: the bytes must stay alive as long as the stream that reads them. It is used when
    // file is null.
    std::string_view memory;
    size_t at = 0;
    File file;
};

// Follows fread's contract, as libvorbisfile expects: the result counts items of size bytes, and 0
// means the end of the data.
size_t OggRead(void* out, size_t size, size_t count, void* data) {
    auto& source = *static_cast<OggSource*>(data);
    if (source.file) return std::fread(out, size, count, source.file.get());
    size_t bytes = std::min(size * count, source.memory.size() - source.at);
    std::memcpy(out, source.memory.data() + source.at, bytes);
    source.at += bytes;
    return size ? bytes / size : 0;
}

int OggSeek(void* data, ogg_int64_t offset, int whence) {
    auto& source = *static_cast<OggSource*>(data);
    if (source.file) return fseeko(source.file.get(), static_cast<off_t>(offset), whence);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<int64_t>(source.at)
                                        : static_cast<int64_t>(source.memory.size());
    // Bounding the offset by the size in both directions first keeps base + offset from
    // overflowing. In 1000 bytes, -100 from SEEK_END passes and lands on 900, while 100 from
    // SEEK_END is refused by the check after the sum.
    if (offset > static_cast<ogg_int64_t>(source.memory.size()) ||
        offset < -static_cast<ogg_int64_t>(source.memory.size())) {
        return -1;
    }
    int64_t to = base + offset;
    if (to < 0 || to > static_cast<int64_t>(source.memory.size())) return -1;
    source.at = static_cast<size_t>(to);
    return 0;
}

long OggTell(void* data) {
    auto& source = *static_cast<OggSource*>(data);
    if (source.file) return static_cast<long>(ftello(source.file.get()));
    return static_cast<long>(source.at);
}

// An Ogg Vorbis stream decoded by libvorbisfile, a packet at a time.
class OggStream : public AudioStream {
  public:
    // Takes over source and gives a stream whose layout is accepted, placed at the first frame. On
    // failure, dropping the local stream releases everything opened so far.
    static std::unique_ptr<OggStream> Open(std::unique_ptr<OggSource> source, std::string* error) {
        auto stream = std::unique_ptr<OggStream>(new OggStream(std::move(source)));
        // There is no close callback because source_ owns the file and closes it when destroyed.
        ov_callbacks callbacks{OggRead, OggSeek, nullptr, OggTell};
        if (ov_open_callbacks(stream->source_.get(), &stream->file_, nullptr, 0, callbacks) != 0) {
            *error = "not a readable Ogg Vorbis file";
            return nullptr;
        }
        // Set before the layout is checked, so that a stream refused below is still cleared by the
        // destructor. After a failed open it stays false, since libvorbisfile has then already
        // cleaned up.
        stream->open_ = true;
        vorbis_info* info = ov_info(&stream->file_, -1);
        if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 ||
            info->rate > 192000) {
            *error = info ? fmt::format("unsupported Ogg Vorbis layout ({} channels at {} Hz)",
                                        info->channels, info->rate)
                          : "not a readable Ogg Vorbis file";
            return nullptr;
        }
        stream->channels_ = info->channels;
        stream->rate_ = static_cast<int>(info->rate);
        return stream;
    }
    ~OggStream() override {
        // Runs before the members are destroyed, so source_ still exists while libvorbisfile lets
        // go of its state.
        if (open_) ov_clear(&file_);
    }
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Frames in the whole file, as its pages say; -1 when they cannot say.
    int64_t total() { return ov_seekable(&file_) ? ov_pcm_total(&file_, -1) : -1; }

    // Loops because ov_read gives at most one packet's worth a call, usually far less than was
    // asked for. Fewer frames than asked therefore mean the end of the data or a fault after some
    // good frames.
    int64_t Read(int16_t* out, int64_t frames) override {
        int64_t given = 0;
        while (given < frames) {
            int link = 0;
            // Two bytes a sample: 1024 stereo frames still wanted are 4096 bytes.
            int64_t bytes = (frames - given) * channels_ * 2;
            // Asks for little-endian, 16-bit, signed samples. The cap of 65536 bytes keeps the
            // request within int however many frames are wanted.
            long n = ov_read(&file_, reinterpret_cast<char*>(out + given * channels_),
                             static_cast<int>(std::min<int64_t>(bytes, 1 << 16)), 0, 2, 1, &link);
            if (n == OV_HOLE) continue;  // a gap in damaged data: what follows still plays
            // Frames already decoded are handed over before a fault is reported; -1 is returned
            // when this call has none to give.
            if (n < 0) return given > 0 ? given : -1;
            if (n == 0) break;
            vorbis_info* info = ov_info(&file_, link);
            // A chained file that changes its layout cannot go on in the same voice.
            if (!info || info->channels != channels_ || info->rate != rate_) {
                // The samples just decoded have another layout. They lie in out past the returned
                // count and must be ignored.
                return given > 0 ? given : -1;
            }
            given += n / (channels_ * 2);
        }
        return given;
    }
    bool Seek(int64_t frame) override {
        return ov_seekable(&file_) && ov_pcm_seek(&file_, frame) == 0;
    }

  private:
    explicit OggStream(std::unique_ptr<OggSource> source) : source_(std::move(source)) {
        std::memset(&file_, 0, sizeof file_);
    }
    std::unique_ptr<OggSource> source_;
    OggVorbis_File file_;
    bool open_ = false;
    int channels_ = 0;
    int rate_ = 0;
};

// Most frames a clip decoded into memory may have: an hour at 48 kHz.
constexpr int64_t kMaxDecodedFrames = int64_t{48000} * 3600;

// Reads from the stream's present position, so it needs a freshly opened one to get the whole
// clip. A read that returns -1 discards everything decoded before it.
std::shared_ptr<const AudioClip> DecodeWhole(OggStream& stream, std::string name,
                                             std::string* error) {
    std::vector<int16_t> samples;
    constexpr int64_t kChunk = 4096;
    for (;;) {
        size_t at = samples.size();
        // Makes room for a full chunk, which is cut back below to what Read gave. In stereo it
        // grows by 8192 samples, and 1000 frames read leave 2000 of them; the last, empty read
        // leaves none.
        samples.resize(at + kChunk * stream.channels());
        int64_t n = stream.Read(samples.data() + at, kChunk);
        if (n < 0) {
            *error = "the Ogg Vorbis data is damaged";
            return nullptr;
        }
        samples.resize(at + static_cast<size_t>(n) * stream.channels());
        if (n == 0) break;
        // Checked after each chunk, so a file that is too long is given up at most 4096 frames
        // past the limit instead of filling memory.
        if (static_cast<int64_t>(samples.size()) / stream.channels() > kMaxDecodedFrames) {
            *error = "the Ogg Vorbis file is longer than an hour";
            return nullptr;
        }
    }
    // The clip may live long, so the spare capacity left by growing is given back.
    samples.shrink_to_fit();
    return std::make_shared<AudioClip>(std::move(name), stream.rate(), stream.channels(),
                                       std::move(samples));
}

// Null with the reason in error, which must not be null. The kind is checked first because on some
// systems fopen opens a directory and fails only when it is read.
File OpenFile(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        *error = std::filesystem::exists(file, ec) ? "it is not a regular file" : "no such file";
        return nullptr;
    }
    File f(std::fopen(file.c_str(), "rb"));
    if (!f) *error = std::strerror(errno);
    return f;
}

}  // namespace

// frames_ is declared before samples_ in the class, so the size is read before the vector is moved
// from; with the declarations swapped, the count would come from an emptied vector. 8 stereo
// samples make 4 frames. channels must not be zero.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : id_(NextClipId()),
      name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(static_cast<int64_t>(samples.size()) / channels),
      samples_(std::move(samples)) {}

// Setting open_ is what makes the clip a streamed one: samples() then finds no decoder and returns
// the empty vector.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, int64_t frames,
                     AudioStreamOpener open)
    : id_(NextClipId()),
      name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(frames),
      open_(std::move(open)) {}

// frames is known from the layout before anything is decoded, so length() works at once.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, int64_t frames,
                     AudioDecoder decode)
    : id_(NextClipId()),
      name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(frames),
      decode_(std::move(decode)) {}

// Const to callers, yet the first call fills the mutable members. Clearing decode_ makes later
// calls return the same vector, and turns decoded() true.
const std::vector<int16_t>& AudioClip::samples() const {
    if (decode_) {
        samples_ = decode_();
        decode_ = nullptr;  // lets go of the file's bytes
        // Whatever the decoder gave, the clip holds the frames it says it has.
        samples_.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_));
    }
    return samples_;
}

std::unique_ptr<AudioStream> AudioClip::OpenStream(std::string* error) const {
    // The memory stream refers to this clip, so the caller must keep the clip alive while it
    // plays.
    if (!open_) return std::make_unique<MemoryStream>(*this);
    return open_(error);
}

// Decodes at once, unlike LoadAudioClip, so the view need not outlive the call.
std::shared_ptr<const AudioClip> DecodeWav(std::string_view b, std::string name,
                                           std::string* error) {
    WavLayout layout;
    if (!ParseWav(b, layout, error)) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), layout.format.sampleRate,
                                       layout.format.channels, WavSamples(b, layout));
}

std::shared_ptr<const AudioClip> DecodeOgg(std::string_view bytes, std::string name,
                                           std::string* error) {
    auto source = std::make_unique<OggSource>();
    // A view is enough, as the stream is read to its end and destroyed before this returns.
    source->memory = bytes;
    std::unique_ptr<OggStream> stream = OggStream::Open(std::move(source), error);
    return stream ? DecodeWhole(*stream, std::move(name), error) : nullptr;
}

// Writes a 44-byte header and then the samples, little-endian. A clip with a pending decoder is
// decoded here; a streamed one has no samples and yields a header with an empty data chunk.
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
    // The RIFF size leaves out its own first 8 bytes. 100 stereo frames are 400 data bytes, so 436
    // is written here and the file is 444 bytes long.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(kFormatPcm);
    u16(static_cast<uint16_t>(channels));
    u32(rate);
    // Bytes a second, then bytes a frame: 48000 Hz stereo gives 192000 and 4.
    u32(rate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out += "data";
    u32(dataBytes);
    for (int16_t s : clip.samples()) u16(static_cast<uint16_t>(s));
    return out;
}

std::shared_ptr<const AudioClip> LoadAudioClip(const std::filesystem::path& file,
                                               std::string* error, bool stream) {
    std::string why;
    std::string name = file.stem().string();
    File f = OpenFile(file, &why);
    char magic[4] = {};
    // A file of fewer than 4 bytes also fails this test and goes on to ParseWav, which refuses it
    // for want of a header.
    if (f && std::fread(magic, 1, 4, f.get()) == 4 && std::memcmp(magic, "OggS", 4) == 0) {
        // The decoder has to see the file from its first page, including the four bytes just read.
        std::rewind(f.get());
        auto source = std::make_unique<OggSource>();
        source->file = std::move(f);
        std::unique_ptr<OggStream> ogg = OggStream::Open(std::move(source), &why);
        if (ogg) {
            int64_t total = ogg->total();
            // A clip can be streamed only when its length is known, as frames() must be given up
            // front. With total at -1 or 0 the file is decoded whole, even when stream is set. At
            // 48000 Hz the limit is 480000 frames.
            if (total > 0 && (stream || total > kStreamClipsLongerThan * ogg->rate())) {
                int channels = ogg->channels(), rate = ogg->rate();
                // Holds the path and the expected layout, not the open file, so it can be called
                // many times and each stream has its own handle.
                AudioStreamOpener open = [file, channels, rate](std::string* e) {
                    std::unique_ptr<AudioStream> s;
                    auto src = std::make_unique<OggSource>();
                    src->file = OpenFile(file, e);
                    if (!src->file) return s;
                    std::unique_ptr<OggStream> reopened = OggStream::Open(std::move(src), e);
                    // The clip has already told its players its channels and rate; a file replaced
                    // by one of another layout would play wrongly.
                    if (reopened &&
                        (reopened->channels() != channels || reopened->rate() != rate)) {
                        *e = "the file changed since it was loaded";
                        return s;
                    }
                    s = std::move(reopened);
                    return s;
                };
                return std::make_shared<AudioClip>(std::move(name), rate, channels, total,
                                                   std::move(open));
            }
            // Nothing has been read from this stream yet, so the one opened for the check can be
            // decoded from its start.
            std::shared_ptr<const AudioClip> clip = DecodeWhole(*ogg, std::move(name), &why);
            if (clip) return clip;
        }
        *error = fmt::format("sound {}: {}", file.string(), why);
        return nullptr;
    }
    if (!f) {
        *error = fmt::format("cannot read sound {}: {}", file.string(), why);
        return nullptr;
    }
    // The handle served to look at the first bytes; it is closed before the file is read whole by
    // path.
    f.reset();
    std::optional<std::string> bytes = ReadWholeFile(file, &why);
    if (!bytes) {
        *error = fmt::format("cannot read sound {}: {}", file.string(), why);
        return nullptr;
    }
    WavLayout layout;
    if (!ParseWav(*bytes, layout, &why)) {
        *error = fmt::format("sound {}: {}", file.string(), why);
        return nullptr;
    }
    // Exact, because ParseWav trimmed the data to whole frames. The decoder below yields the same
    // number of frames.
    int64_t frames = static_cast<int64_t>(layout.dataSize / layout.frameBytes());
    // Exactly ten seconds still stays in memory: 441000 frames at 44100 Hz is not over the limit.
    if (!stream && frames <= kStreamClipsLongerThan * layout.format.sampleRate) {
        // The file's bytes are kept until the first use decodes them.
        auto kept = std::make_shared<const std::string>(std::move(*bytes));
        // The layout's offsets refer to these very bytes, so the two are captured together. Copies
        // of the function share one buffer, freed when the last of them goes.
        AudioDecoder decode = [kept, layout] { return WavSamples(*kept, layout); };
        return std::make_shared<AudioClip>(std::move(name), layout.format.sampleRate,
                                           layout.format.channels, frames, std::move(decode));
    }
    // Keeps the path and layout alone, so the bytes read above are freed on return. The layout is
    // not parsed again, so the file must keep it while the clip is in use.
    AudioStreamOpener open = [file, layout](std::string* e) {
        std::unique_ptr<AudioStream> s;
        File reopened = OpenFile(file, e);
        if (!reopened) return s;
        auto wav = std::make_unique<WavFileStream>(std::move(reopened), layout);
        // Moves the file past its header to the first frame, which the stream's constructor does
        // not do.
        if (!wav->Seek(0)) {
            *e = "the file changed since it was loaded";
            return s;
        }
        s = std::move(wav);
        return s;
    };
    return std::make_shared<AudioClip>(std::move(name), layout.format.sampleRate,
                                       layout.format.channels, frames, std::move(open));
}

// Runs during static initialisation, so the kind is registered without an explicit call. The
// "music" label sets stream, which makes even a short clip stream from its file.
[[maybe_unused]] static const bool grimble_audio_kind_registered = [] {
    AssetDatabase::RegisterKind<AudioClip>(
        AudioClip::kAssetKind,
        [](const AssetEntry& entry, std::string* error) {
            bool music =
                std::find(entry.labels.begin(), entry.labels.end(), "music") != entry.labels.end();
            return LoadAudioClip(entry.file, error, music);
        },
        /*mayBeMissed=*/true);
    return true;
}();

}  // namespace engine
