// Any bytes as an image, as textures and sprites read them (PNG, the one format read):
// decoded within the size limit or refused with a reason. A picture read from a file decodes
// at its first draw, and again after the GPU has taken its pixels: both give what decoding at
// once gives, or no pixels where that refuses them past the header.
#include "engine/render/render_assets.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = [] {
        engine::Log::SetStderrEnabled(false);
        return fuzz::Scratch() / "picture.png";
    }();
    std::string error;
    std::shared_ptr<const engine::Image> image =
        engine::DecodeImage(fuzz::Bytes(data, size), &error);
    fuzz::Require(image || !error.empty());
    if (image) {
        fuzz::Require(image->width <= engine::kMaxTextureSide &&
                      image->height <= engine::kMaxTextureSide);
        fuzz::Require(image->rgba.size() == static_cast<size_t>(image->width) * image->height * 4);
    }

    fuzz::WriteFile(file, fuzz::Bytes(data, size));
    error.clear();
    std::shared_ptr<const engine::Image> lazy = engine::LoadImageFileLazily(file, &error);
    fuzz::Require(lazy || !error.empty());
    if (!lazy) {
        fuzz::Require(!image);
        return 0;
    }
    const std::vector<uint8_t> first = lazy->Pixels();
    fuzz::Require(image ? first == image->rgba : first.empty());
    lazy->ReleasePixels();
    fuzz::Require(lazy->Pixels() == first);
    return 0;
}
