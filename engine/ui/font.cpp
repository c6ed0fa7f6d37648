#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fmt/format.h>

#include "engine/core/durable_file.h"

namespace engine::ui {
namespace {

constexpr int kAtlasWidth = 1024;
// The atlas starts at one shelf of small letters (64 KB) and doubles as glyphs come: a font
// read only to be refused or measured, or one showing a few letters, never clears a large
// image, and each doubling costs no more than the glyphs it makes room for.
constexpr int kFirstAtlasHeight = 16;
constexpr int kMaxAtlasHeight = 8192;
constexpr int kTallestGlyph = 512;  // taller ones are blanks, so one huge size cannot fill it
constexpr int kPadding = 1;         // between glyphs, so linear filtering never bleeds
constexpr int kMaxPixelSize = 2048;
// A glyph wider or taller than this many times its pixel size is damage, not a letter: the
// widest of a text's letters is a little over one.
constexpr int kLargestGlyphInSizes = 4;

// The letters every text of the game is written in; a font without them cannot show it.
bool HasLatinLetters(FT_Face face) {
    for (FT_ULong c = 'A'; c <= 'Z'; ++c) {
        if (FT_Get_Char_Index(face, c) == 0) return false;
        if (FT_Get_Char_Index(face, c - 'A' + 'a') == 0) return false;
    }
    return true;
}

// A rendered glyph's coverage into the atlas at at, white with the coverage in alpha. The
// bitmap's kind is looked at once, not at every pixel: a large glyph is hundreds of thousands.
void CopyGlyphCoverage(const FT_Bitmap& bitmap, engine::Image& atlas, glm::ivec2 at) {
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    uint8_t levels[256];  // a gray bitmap's levels onto 0..255
    const int grays = std::max(2, static_cast<int>(bitmap.num_grays));
    for (int level = 0; level < 256; ++level) {
        levels[level] = grays == 256
                            ? static_cast<uint8_t>(level)
                            : static_cast<uint8_t>(std::min(255, level * 255 / (grays - 1)));
    }
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        uint8_t* out =
            atlas.rgba.data() +
            (static_cast<size_t>(at.y + y) * atlas.width + static_cast<size_t>(at.x)) * 4;
        if (mono) {
            for (int x = 0; x < width; ++x, out += 4) {
                out[0] = out[1] = out[2] = 255;
                out[3] = static_cast<uint8_t>(((row[x / 8] >> (7 - x % 8)) & 1) * 255);
            }
        } else {
            for (int x = 0; x < width; ++x, out += 4) {
                out[0] = out[1] = out[2] = 255;
                out[3] = levels[row[x]];
            }
        }
    }
}

}  // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    mutable int size = 0;  // the pixel size the face is set to
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string* error) {
    std::string readError;
    std::optional<std::string> bytes = ReadWholeFile(file, &readError);
    if (!bytes) {
        *error = fmt::format("the font {} cannot be read: {}", file.string(), readError);
        return nullptr;
    }
    return FromBytes(std::vector<uint8_t>(bytes->begin(), bytes->end()), file, error);
}

std::unique_ptr<Font> Font::FromBytes(std::vector<uint8_t> data, const std::filesystem::path& file,
                                      std::string* error) {
    auto font = std::unique_ptr<Font>(new Font(file, std::move(data)));
    Impl& impl = *font->impl_;
    if (FT_Init_FreeType(&impl.library) != 0) {
        *error = "FreeType cannot start";
        return nullptr;
    }
    // FreeType reads straight from the bytes, which the font keeps as long as the face lives.
    if (font->data_.empty() ||
        FT_New_Memory_Face(impl.library, font->data_.data(),
                           static_cast<FT_Long>(font->data_.size()), 0, &impl.face) != 0) {
        impl.face = nullptr;
        *error = fmt::format("{} is not a TrueType font", file.string());
        return nullptr;
    }
    FT_Face face = impl.face;
    if (!FT_IS_SCALABLE(face) || face->ascender - face->descender <= 0) {
        *error =
            fmt::format("{} is not a scalable font with an ascent and a descent", file.string());
        return nullptr;
    }
    if (!HasLatinLetters(face)) {
        *error = fmt::format("{} lacks the Latin letters A to Z and a to z", file.string());
        return nullptr;
    }
    if (!font->SetSize(32)) {
        *error = fmt::format("{} cannot be sized", file.string());
        return nullptr;
    }
    // Made only for a font that is kept: a refused one never clears an image.
    font->atlas_ = std::make_shared<engine::Image>();
    font->atlas_->width = kAtlasWidth;
    font->atlas_->height = kFirstAtlasHeight;
    font->atlas_->rgba.assign(static_cast<size_t>(kAtlasWidth) * kFirstAtlasHeight * 4, 0);
    return font;
}

Font::Font(std::filesystem::path file, std::vector<uint8_t> data)
    : file_(std::move(file)), data_(std::move(data)), impl_(std::make_unique<Impl>()) {}

Font::~Font() = default;

bool Font::SetSize(int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (impl_->size == pixelSize) return true;
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;  // ascent to descent, as the metrics below
    request.height = static_cast<FT_Long>(pixelSize) * 64;
    if (FT_Request_Size(impl_->face, &request) != 0) return false;
    impl_->size = pixelSize;
    return true;
}

LineMetrics Font::Metrics(int pixelSize) const {
    FT_Face face = impl_->face;
    float scale = static_cast<float>(std::clamp(pixelSize, 1, kMaxPixelSize)) /
                  static_cast<float>(face->ascender - face->descender);
    return {face->ascender * scale, -face->descender * scale, face->height * scale};
}

// Looking a pair up in the font's tables costs more than the rest of laying out a glyph.
float Font::Kerning(uint32_t left, uint32_t right, int pixelSize) const {
    uint64_t pair = (static_cast<uint64_t>(left) << 32) | right;
    auto it = kerning_.find(pair);
    FT_Face face = impl_->face;
    if (it == kerning_.end()) {
        FT_Vector delta{};
        int units = 0;
        if (FT_HAS_KERNING(face) &&
            FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                           FT_KERNING_UNSCALED, &delta) == 0) {
            units = static_cast<int>(std::clamp<FT_Pos>(delta.x, -65535, 65535));
        }
        it = kerning_.emplace(pair, units).first;
    }
    float scale = static_cast<float>(std::clamp(pixelSize, 1, kMaxPixelSize)) /
                  static_cast<float>(face->ascender - face->descender);
    return scale * static_cast<float>(it->second);
}

const Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    auto key = std::make_pair(codepoint, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    FT_Face face = impl_->face;
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0) index = FT_Get_Char_Index(face, 0xFFFD);
    Glyph glyph;
    // A glyph the font cannot give (a damaged outline) is a blank without an advance.
    if (!SetSize(pixelSize) || FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0) {
        return glyphs_.emplace(key, glyph).first->second;
    }
    const FT_GlyphSlotRec& slot = *face->glyph;
    // One far larger than the size asked for (a damaged outline or scale) is a blank with its
    // advance, never rendered: it would cost a bitmap of up to millions of pixels and grow the
    // atlas for a shape no text of the game can show.
    const FT_Pos largest = static_cast<FT_Pos>(kLargestGlyphInSizes) *
                           std::clamp(pixelSize, 1, kMaxPixelSize) * 64;  // 26.6 pixels
    if (slot.metrics.width > largest || slot.metrics.height > largest) {
        glyph.advance = static_cast<float>(slot.linearHoriAdvance) / 65536.0f;
        return glyphs_.emplace(key, glyph).first->second;
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return glyphs_.emplace(key, glyph).first->second;
    }
    const FT_Bitmap& bitmap = slot.bitmap;
    glyph.advance = static_cast<float>(slot.linearHoriAdvance) / 65536.0f;
    glyph.size = {static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)};
    glyph.offset = {static_cast<float>(slot.bitmap_left), static_cast<float>(slot.bitmap_top)};
    bool readable =
        bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (readable && glyph.size.x > 0 && glyph.size.y > 0 &&
        glyph.size.x + 2 * kPadding <= kAtlasWidth &&
        glyph.size.y + 2 * kPadding <= kTallestGlyph) {
        glyph.atlasPosition = Place(glyph.size);
        CopyGlyphCoverage(bitmap, *atlas_, glyph.atlasPosition);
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
// The new image is made at its full size at once: the old pixels copied, the rest cleared.
void Font::Grow() {
    auto grown = std::make_shared<engine::Image>();
    grown->width = atlas_->width;
    grown->smooth = atlas_->smooth;
    grown->version = atlas_->version + 1;
    if (atlas_->height * 2 > kMaxAtlasHeight) {
        grown->height = atlas_->height;
        grown->rgba.assign(atlas_->rgba.size(), 0);
        glyphs_.clear();
        shelf_ = {kPadding, kPadding};
        shelfHeight_ = 0;
    } else {
        grown->height = atlas_->height * 2;
        grown->rgba.reserve(static_cast<size_t>(grown->width) * grown->height * 4);
        grown->rgba.assign(atlas_->rgba.begin(), atlas_->rgba.end());
        grown->rgba.resize(static_cast<size_t>(grown->width) * grown->height * 4, 0);
    }
    atlas_ = std::move(grown);
}

}  // namespace engine::ui
