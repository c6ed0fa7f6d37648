// A TrueType or OpenType font rasterised on demand by FreeType: each glyph is drawn once per
// pixel size into a shared atlas image (white, coverage in alpha), so text is crisp at whatever
// size it is shown. A pixel size is the height from the font's ascent to its descent. When
// the atlas is full it is replaced by a taller copy with a higher version; quads already made
// keep the old image, so they stay right.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/draw_list_2d.h"

namespace engine::ui {

inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Glyph {
    glm::ivec2 atlasPosition{0};  // top-left pixel in the atlas
    glm::ivec2 size{0};           // pixels; zero for blanks
    glm::vec2 offset{0.0f};       // from the pen on the baseline to the bitmap's top left, y up
    float advance = 0.0f;         // pixels to the next pen position
};

struct LineMetrics {
    float ascent = 0.0f;      // pixels above the baseline
    float descent = 0.0f;     // pixels below it (positive)
    float lineHeight = 0.0f;  // baseline to baseline
};

class Font {
  public:
    // Reads a font file; null with a reason when it cannot be read, is no scalable font, or
    // lacks the Latin letters the game's texts are written in.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file, std::string* error);
    // The same from bytes in memory; file only names the font in messages.
    static std::unique_ptr<Font> FromBytes(std::vector<uint8_t> data,
                                           const std::filesystem::path& file, std::string* error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);           // rasterised at first use
    float Kerning(uint32_t left, uint32_t right, int pixelSize) const;  // pixels
    LineMetrics Metrics(int pixelSize) const;
    const std::shared_ptr<engine::Image>& atlas() const { return atlas_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    struct Impl;
    Font(std::filesystem::path file, std::vector<uint8_t> data);
    bool SetSize(int pixelSize) const;  // makes pixelSize the face's current size
    glm::ivec2 Place(glm::ivec2 size);  // where a bitmap of size goes; grows the atlas if needed
    void Grow();

    std::filesystem::path file_;
    std::vector<uint8_t> data_;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<engine::Image> atlas_;
    std::map<std::pair<uint32_t, int>, Glyph> glyphs_;
    mutable std::unordered_map<uint64_t, int> kerning_;  // font units, by pair of code points
    glm::ivec2 shelf_{1, 1};                             // the pen of the current shelf
    int shelfHeight_ = 0;
};

}  // namespace engine::ui
