#include "engine/ui/font.h"

#include <cmath>
#include <fstream>

#include <fmt/format.h>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine::ui {
namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kFirstAtlasHeight = 512;
constexpr int kMaxAtlasHeight = 8192;
constexpr int kPadding = 1;  // between glyphs, so linear filtering never bleeds

}  // namespace

struct Font::Impl {
    stbtt_fontinfo info;
};

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::vector<uint8_t> data(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    if (size < 0 || !in.read(reinterpret_cast<char*>(data.data()), size)) {
        *error = fmt::format("the font {} cannot be read", file.string());
        return nullptr;
    }
    int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    auto font = std::unique_ptr<Font>(new Font(file, std::move(data)));
    if (offset < 0 || !stbtt_InitFont(&font->impl_->info, font->data_.data(), offset)) {
        *error = fmt::format("{} is not a TrueType font", file.string());
        return nullptr;
    }
    return font;
}

Font::Font(std::filesystem::path file, std::vector<uint8_t> data)
    : file_(std::move(file)), data_(std::move(data)), impl_(std::make_unique<Impl>()) {
    atlas_ = std::make_shared<Image>();
    atlas_->width = kAtlasWidth;
    atlas_->height = kFirstAtlasHeight;
    atlas_->rgba.assign(static_cast<size_t>(kAtlasWidth) * kFirstAtlasHeight * 4, 0);
}

Font::~Font() = default;

LineMetrics Font::Metrics(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(pixelSize));
    return {ascent * scale, -descent * scale, (ascent - descent + gap) * scale};
}

// Looking a pair up in the font's tables costs more than the rest of laying out a glyph.
float Font::Kerning(uint32_t left, uint32_t right, int pixelSize) const {
    uint64_t pair = (static_cast<uint64_t>(left) << 32) | right;
    auto it = kerning_.find(pair);
    if (it == kerning_.end()) {
        int units = stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                                  static_cast<int>(right));
        it = kerning_.emplace(pair, units).first;
    }
    float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(pixelSize));
    return scale * static_cast<float>(it->second);
}

const Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    auto key = std::make_pair(codepoint, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    const stbtt_fontinfo& info = impl_->info;
    float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    int cp = static_cast<int>(codepoint);
    if (stbtt_FindGlyphIndex(&info, cp) == 0) cp = 0xFFFD;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, cp, scale, scale, &x0, &y0, &x1, &y1);
    Glyph glyph;
    glyph.advance = advance * scale;
    glyph.size = {x1 - x0, y1 - y0};
    glyph.offset = {static_cast<float>(x0), static_cast<float>(-y0)};
    if (glyph.size.x > 0 && glyph.size.y > 0 && glyph.size.x + 2 * kPadding <= kAtlasWidth &&
        glyph.size.y + 2 * kPadding <= kFirstAtlasHeight) {
        glyph.atlasPosition = Place(glyph.size);
        std::vector<uint8_t> coverage(static_cast<size_t>(glyph.size.x) * glyph.size.y);
        stbtt_MakeCodepointBitmap(&info, coverage.data(), glyph.size.x, glyph.size.y, glyph.size.x,
                                  scale, scale, cp);
        for (int y = 0; y < glyph.size.y; ++y) {
            for (int x = 0; x < glyph.size.x; ++x) {
                size_t at = (static_cast<size_t>(glyph.atlasPosition.y + y) * atlas_->width +
                             glyph.atlasPosition.x + x) *
                            4;
                atlas_->rgba[at] = atlas_->rgba[at + 1] = atlas_->rgba[at + 2] = 255;
                atlas_->rgba[at + 3] = coverage[static_cast<size_t>(y) * glyph.size.x + x];
            }
        }
        ++atlas_->version;
    } else {
        glyph.size = glm::ivec2(0);
    }
    return glyphs_.emplace(key, glyph).first->second;
}

glm::ivec2 Font::Place(glm::ivec2 size) {
    if (shelf_.x + size.x + kPadding > atlas_->width) {
        shelf_ = {kPadding, shelf_.y + shelfHeight_ + kPadding};
        shelfHeight_ = 0;
    }
    while (shelf_.y + size.y + kPadding > atlas_->height) Grow();
    glm::ivec2 at = shelf_;
    shelf_.x += size.x + kPadding;
    shelfHeight_ = std::max(shelfHeight_, size.y);
    return at;
}

// A taller copy replaces the atlas; when it may grow no more, every glyph starts over.
void Font::Grow() {
    auto grown = std::make_shared<Image>(*atlas_);
    grown->version = atlas_->version + 1;
    if (atlas_->height * 2 > kMaxAtlasHeight) {
        std::fill(grown->rgba.begin(), grown->rgba.end(), 0);
        glyphs_.clear();
        shelf_ = {kPadding, kPadding};
        shelfHeight_ = 0;
    } else {
        grown->height = atlas_->height * 2;
        grown->rgba.resize(static_cast<size_t>(grown->width) * grown->height * 4, 0);
    }
    atlas_ = std::move(grown);
}

}  // namespace engine::ui
