// Draws the interface's icon atlas: every picture of icons.cpp into one PNG, and the JSON that
// names their regions, which the asset kind "sprite" reads.
//
//   grimble_icons OUTPUT_FOLDER [BOLD_FONT.ttf]     (writes icons.png and icons.json there)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/core/program_main.h"
#include "tools/icons/icons.h"

namespace {

// The width is fixed and the height follows from the packing, so more pictures make the atlas
// taller and never wider.
constexpr int kAtlasWidth = 1024;
constexpr int kGap = 2;  // transparent pixels between pictures, so filtering never bleeds

// White text centred in a cell of size pixels, as coverage.
std::vector<uint8_t> TextCoverage(const std::vector<uint8_t>& font, const char* text, int size) {
    std::vector<uint8_t> out(static_cast<size_t>(size) * size, 0);
    stbtt_fontinfo info;
    // A font that is empty or cannot be parsed gives an all-zero mask, which paints nothing.
    if (font.empty() || !stbtt_InitFont(&info, font.data(), 0)) return out;
    // Font metrics come in the font's own units. This scale makes ascent to descent span half the
    // cell, and each metric below needs it to become pixels.
    float scale = stbtt_ScaleForPixelHeight(&info, size * 0.5f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The advances are summed first because the pen can only be centred once the whole width is
    // known: text 40 pixels wide in a cell of 64 starts at 12.
    float width = 0.0f;
    for (const char* c = text; *c; ++c) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, *c, &advance, &bearing);
        width += advance * scale;
    }
    float pen = (size - width) * 0.5f;
    // Rows count downwards and descent is negative, so the middle of the text lies (ascent +
    // descent) / 2 above the baseline. With size 64, a scaled ascent of 25 and a descent of -7,
    // the baseline is 32 + 9 = 41 and the text spans rows 16 to 48.
    int baseline = static_cast<int>(size * 0.5f + (ascent + descent) * scale * 0.5f);
    for (const char* c = text; *c; ++c) {
        int x0, y0, x1, y1, advance, bearing;
        stbtt_GetCodepointBitmapBox(&info, *c, scale, scale, &x0, &y0, &x1, &y1);
        stbtt_GetCodepointHMetrics(&info, *c, &advance, &bearing);
        int left = static_cast<int>(pen) + x0, top = baseline + y0;
        // A space has an empty box, so nothing is drawn for it and just the pen moves on.
        std::vector<uint8_t> glyph(static_cast<size_t>((x1 - x0) * (y1 - y0)));
        stbtt_MakeCodepointBitmap(&info, glyph.data(), x1 - x0, y1 - y0, x1 - x0, scale, scale, *c);
        for (int y = 0; y < y1 - y0; ++y) {
            for (int x = 0; x < x1 - x0; ++x) {
                int ox = left + x, oy = top + y;
                // Text too large for the cell is cropped here; without this a pixel past the right
                // edge would land in the next row.
                if (ox < 0 || oy < 0 || ox >= size || oy >= size) continue;
                out[static_cast<size_t>(oy) * size + ox] =
                    glyph[static_cast<size_t>(y) * (x1 - x0) + x];
            }
        }
        pen += advance * scale;
    }
    return out;
}

// Points into the vector given to Pack, which must outlive the placement and must not be resized
// meanwhile.
struct Placed {
    const icons::Picture* picture;
    int x, y;
};

// Fills rows from left to right in the given order, each as tall as its tallest picture. Pictures
// of 128 take 130 pixels each, so seven fit: the eighth would start at 912 and need 1042, and goes
// to x 2, y 132 instead.
std::vector<Placed> Pack(const std::vector<icons::Picture>& pictures, int& height) {
    std::vector<Placed> placed;
    int x = kGap, y = kGap, row = 0;
    for (const icons::Picture& p : pictures) {
        if (x + p.size + kGap > kAtlasWidth) {
            x = kGap;
            y += row + kGap;
            row = 0;
        }
        placed.push_back({&p, x, y});
        x += p.size + kGap;
        row = std::max(row, p.size);
    }
    // Counts the last row, which no wrap has added to y yet, and a gap below it.
    height = y + row + kGap;
    return placed;
}

}  // namespace

namespace {

int Main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: grimble_icons OUTPUT_FOLDER [BOLD_FONT.ttf]\n", stderr);
        return 2;
    }
    std::filesystem::path out = argv[1];
    const char* fontFile =
        argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::ifstream in(fontFile, std::ios::binary);
    std::vector<uint8_t> font((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    // A file that cannot be opened also reads as no bytes, so this one test covers both cases,
    // before TextCoverage would quietly return blank masks.
    if (font.empty()) {
        std::fprintf(stderr, "grimble_icons: the font %s cannot be read\n", fontFile);
        return 1;
    }
    // The callback holds the font by reference, so the font has to live as long as anything that
    // may still call it.
    auto pictures = icons::AllPictures(
        [&](const char* text, int size) { return TextCoverage(font, text, size); });
    int height = 0;
    std::vector<Placed> placed = Pack(pictures, height);
    // Starts fully transparent, which is what the gaps stay; the size needs the height Pack has
    // just set.
    std::vector<uint8_t> rgba(static_cast<size_t>(kAtlasWidth) * height * 4, 0);
    nlohmann::ordered_json sprites;
    for (const Placed& p : placed) {
        icons::Cell cell(p.picture->size);
        p.picture->draw(cell);
        for (int y = 0; y < cell.size(); ++y) {
            for (int x = 0; x < cell.size(); ++x) {
                glm::vec4 c = cell.pixels()[static_cast<size_t>(y) * cell.size() + x];
                // Cell rows and PNG rows both run from the top, so nothing is flipped. Pixel (0,
                // 1) of a picture at (132, 2) begins at byte (3 * 1024 + 132) * 4 = 12816.
                size_t at = (static_cast<size_t>(p.y + y) * kAtlasWidth + p.x + x) * 4;
                // The clamp keeps the conversion to a byte in range, and rounding makes 0.5 become
                // 128.
                for (int k = 0; k < 4; ++k)
                    rgba[at + k] =
                        static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
            }
        }
        nlohmann::ordered_json entry{{"rect", {p.x, p.y, p.picture->size, p.picture->size}}};
        glm::vec4 b = p.picture->border;
        // The key is left out when all four sides are zero.
        if (b != glm::vec4(0.0f)) entry["border"] = {b.x, b.y, b.z, b.w};
        // Names must be unique, as a repeated one replaces the earlier region.
        sprites[p.picture->name] = entry;
    }
    std::filesystem::create_directories(out);
    if (!stbi_write_png((out / "icons.png").string().c_str(), kAtlasWidth, height, 4, rgba.data(),
                        kAtlasWidth * 4)) {
        std::fprintf(stderr, "grimble_icons: cannot write %s\n",
                     (out / "icons.png").string().c_str());
        return 1;
    }
    nlohmann::ordered_json doc{{"image", "icons.png"}, {"sprites", sprites}};
    std::ofstream(out / "icons.json") << doc.dump(2) << "\n";
    std::printf("grimble_icons: %zu pictures in %s\n", placed.size(),
                (out / "icons.png").string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return engine::RunProgram("grimble_icons", Main, argc, argv);
}
