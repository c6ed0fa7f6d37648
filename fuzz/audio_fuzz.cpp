// Any bytes as a sound: as a WAV file and as an Ogg Vorbis file, decoded whole or refused
// with a reason; a decoded clip holds whole frames of one or two channels. A WAV file read as
// the game reads its sounds, decoded at the first use, gives the same frames.
#include "engine/audio/audio_clip.h"
#include "fuzz/fuzz_support.h"

namespace {

void Check(const std::shared_ptr<const engine::AudioClip>& clip, const std::string& error) {
    fuzz::Require(clip || !error.empty());
    if (!clip) return;
    fuzz::Require(clip->channels() == 1 || clip->channels() == 2);
    fuzz::Require(clip->samples().size() == static_cast<size_t>(clip->frames() * clip->channels()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
#ifdef GRIMBLE_FUZZ_OGG
    Check(engine::DecodeOgg(fuzz::Bytes(data, size), "fuzz", &error), error);
#else
    static const std::filesystem::path file = fuzz::Scratch() / "sound.wav";
    std::shared_ptr<const engine::AudioClip> whole =
        engine::DecodeWav(fuzz::Bytes(data, size), "fuzz", &error);
    Check(whole, error);
    fuzz::WriteFile(file, fuzz::Bytes(data, size));
    error.clear();
    std::shared_ptr<const engine::AudioClip> lazy = engine::LoadAudioClip(file, &error);
    fuzz::Require((lazy != nullptr) == (whole != nullptr) && (lazy || !error.empty()));
    if (!lazy) return 0;
    fuzz::Require(lazy->frames() == whole->frames() && lazy->channels() == whole->channels());
    if (lazy->streamed()) return 0;  // a long sound: its stream is another reader
    fuzz::Require(!lazy->decoded());
    fuzz::Require(lazy->samples() == whole->samples());
#endif
    return 0;
}
