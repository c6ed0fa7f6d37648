// Any bytes as a sound: as a WAV file and as an Ogg Vorbis file, decoded whole or refused
// with a reason; a decoded clip holds whole frames of one or two channels.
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
    Check(engine::DecodeWav(fuzz::Bytes(data, size), "fuzz", &error), error);
#endif
    return 0;
}
