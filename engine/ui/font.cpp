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
// The atlas starts at a few shelves and doubles as glyphs come: a font read only to be
// refused or measured, or one showing a few letters, never clears a large image.
constexpr int kFirstAtlasHeight = 64;
constexpr int kMaxAtlasHeight = 8192;
constexpr int kTallestGlyph = 512;  // taller ones are blanks, so one huge size cannot fill it
constexpr int kPadding = 1;         // between glyphs, so linear filtering never bleeds
constexpr int kMaxPixelSize = 2048;

// The letters every text of the game is written in; a font without them cannot show it.
bool HasLatinLetters(FT_Face face) {
    for (FT_ULong c = 'A'; c <= 'Z'; ++c) {
        if (FT_Get_Char_Index(face, c) == 0) return false;
        if (FT_Get_Char_Index(face, c - 'A' + 'a') == 0) return false;
    }
    return true;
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
    return font;
}

Font::Font(std::filesystem::path file, std::vector<uint8_t> data)
    : file_(std::move(file)), data_(std::move(data)), impl_(std::make_unique<Impl>()) {
    atlas_ = std::make_shared<engine::Image>();
    atlas_->width = kAtlasWidth;
    atlas_->height = kFirstAtlasHeight;
    atlas_->rgba.assign(static_cast<size_t>(kAtlasWidth) * kFirstAtlasHeight * 4, 0);
}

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
    if (!SetSize(pixelSize) || FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return glyphs_.emplace(key, glyph).first->second;
    }
    const FT_GlyphSlotRec& slot = *face->glyph;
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
        for (int y = 0; y < glyph.size.y; ++y) {
            const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            for (int x = 0; x < glyph.size.x; ++x) {
                uint8_t coverage = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY
                                       ? row[x]
                                       : ((row[x / 8] >> (7 - x % 8)) & 1) * 255;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays != 256) {
                    coverage =
                        static_cast<uint8_t>(coverage * 255 / std::max(1, bitmap.num_grays - 1));
                }
                size_t at = (static_cast<size_t>(glyph.atlasPosition.y + y) * atlas_->width +
                             glyph.atlasPosition.x + x) *
                            4;
                atlas_->rgba[at] = atlas_->rgba[at + 1] = atlas_->rgba[at + 2] = 255;
                atlas_->rgba[at + 3] = coverage;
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
    auto grown = std::make_shared<engine::Image>(*atlas_);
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
