// Any bytes as an image, as textures and sprites read them (PNG, the one format read):
// decoded within the size limit or refused with a reason.
#include "engine/render/render_assets.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::shared_ptr<const engine::Image> image =
        engine::DecodeImage(fuzz::Bytes(data, size), &error);
    fuzz::Require(image || !error.empty());
    if (image) {
        fuzz::Require(image->width <= engine::kMaxTextureSide &&
                      image->height <= engine::kMaxTextureSide);
        fuzz::Require(image->rgba.size() == static_cast<size_t>(image->width) * image->height * 4);
    }
    return 0;
}
