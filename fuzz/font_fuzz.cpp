// Any bytes as a font: refused with a reason, or read and used for the letters a text shows.
#include <vector>

#include "engine/ui/font.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::unique_ptr<engine::ui::Font> font =
        engine::ui::Font::FromBytes(std::vector<uint8_t>(data, data + size), "fuzz.ttf", &error);
    fuzz::Require(font || !error.empty());
    if (!font) return 0;
    for (uint32_t cp : {0x41u, 0x67u, 0x57u, 0x30u, 0x20u, 0xE9u, 0x20ACu}) {
        const engine::ui::Glyph& glyph = font->GetGlyph(cp, 24);
        fuzz::Require(glyph.atlasPosition.y + glyph.size.y <= font->atlas()->height);
        font->Kerning(cp, 'V', 24);
    }
    font->Metrics(24);
    return 0;
}
