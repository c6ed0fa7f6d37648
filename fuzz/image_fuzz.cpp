// Any bytes as an image: as a sprite's PNG and as a texture (any format stb_image reads),
// decoded within the size limit or refused with a reason.
#include "engine/render/render_assets.h"
#include "engine/ui/sprite.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::shared_ptr<engine::Image> png = engine::ui::DecodePng(fuzz::Bytes(data, size), &error);
    fuzz::Require(png || !error.empty());
    if (png) {
        fuzz::Require(png->width <= engine::ui::kMaxImageSide &&
                      png->height <= engine::ui::kMaxImageSide);
        fuzz::Require(png->rgba.size() == static_cast<size_t>(png->width) * png->height * 4);
    }
    error.clear();
    std::shared_ptr<const engine::Image> texture =
        engine::DecodeImage(fuzz::Bytes(data, size), &error);
    fuzz::Require(texture || !error.empty());
    return 0;
}
