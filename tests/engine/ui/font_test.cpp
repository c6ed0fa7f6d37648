// The font reader: what it refuses, and damaged fonts read without a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/core/durable_file.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"

namespace engine::testing_support {
namespace {

std::vector<uint8_t> DejaVuBytes() {
    std::string error;
    std::optional<std::string> bytes = ReadWholeFile(ui::kDefaultFontFile, &error);
    EXPECT_TRUE(bytes) << error;
    return bytes ? std::vector<uint8_t>(bytes->begin(), bytes->end()) : std::vector<uint8_t>{};
}

// Everything a text asks of a font, on the letters, digits and a few others.
void UseEveryPart(ui::Font& font) {
    for (int size : {7, 40}) {
        ui::LineMetrics metrics = font.Metrics(size);
        EXPECT_TRUE(std::isfinite(metrics.lineHeight));
        for (uint32_t cp = 0x20; cp < 0x7F; ++cp) {
            const ui::Glyph& glyph = font.GetGlyph(cp, size);
            EXPECT_TRUE(std::isfinite(glyph.advance));
            EXPECT_LE(glyph.atlasPosition.y + glyph.size.y, font.atlas()->height);
            font.Kerning(cp, 'V', size);
        }
        font.GetGlyph(0x20AC, size);
        font.GetGlyph(0x10FFFF, size);
    }
}

TEST(UiFontTest, ReadsTheGameFontAndDrawsItsLetters) {
    std::string error;
    auto font = ui::Font::FromBytes(DejaVuBytes(), "DejaVuSans.ttf", &error);
    ASSERT_TRUE(font) << error;
    const ui::Glyph& h = font->GetGlyph('H', 40);
    EXPECT_GT(h.size.x, 10);
    EXPECT_NEAR(h.offset.y, font->Metrics(40).ascent * 0.75f, 4.0f);  // cap height
    EXPECT_GT(h.advance, h.size.x);
    EXPECT_LT(font->Kerning('A', 'V', 40), 0.0f);
    ui::LineMetrics m = font->Metrics(40);
    EXPECT_FLOAT_EQ(m.ascent + m.descent, 40.0f);
    UseEveryPart(*font);
}

// "AV" is kerned: the V moves toward the A, and the line is as much narrower.
TEST(UiFontTest, KerningMovesTheSecondGlyphOfThePair) {
    std::string error;
    auto font = ui::Font::FromBytes(DejaVuBytes(), "DejaVuSans.ttf", &error);
    ASSERT_TRUE(font) << error;
    float kern = font->Kerning('A', 'V', 40);
    ASSERT_LT(kern, -0.5f);
    float a = font->GetGlyph('A', 40).advance, v = font->GetGlyph('V', 40).advance;
    ui::TextLayout layout = ui::LayoutText(*font, {'A', 'V'}, 40, false, 1000.0f);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].penX, (std::vector<float>{0.0f, a + kern, a + kern + v}));
}

// A font whose character map and glyph names are gone (their tables renamed) has no letters
// to show.
TEST(UiFontTest, AFontWithoutTheLatinLettersIsRefusedWithALine) {
    std::vector<uint8_t> bytes = DejaVuBytes();
    ASSERT_GT(bytes.size(), 12u);
    int tables = bytes[4] << 8 | bytes[5];
    int renamed = 0;
    for (int i = 0; i < tables; ++i) {
        uint8_t* tag = bytes.data() + 12 + 16 * i;
        if (std::memcmp(tag, "cmap", 4) == 0 || std::memcmp(tag, "post", 4) == 0) {
            tag[0] = 'x';
            ++renamed;
        }
    }
    ASSERT_EQ(renamed, 2);
    std::string error;
    EXPECT_FALSE(ui::Font::FromBytes(bytes, "nolatin.ttf", &error));
    EXPECT_EQ(error, "nolatin.ttf lacks the Latin letters A to Z and a to z");
}

// Cut fonts and fonts with bytes overwritten at random: each is refused with a reason naming
// it, or read and used whole, and nothing reads outside the file (the sanitizers watch).
TEST(UiFontTest, DamagedFontsAreRefusedOrReadNeverACrash) {
    const std::vector<uint8_t> good = DejaVuBytes();
    std::mt19937 random(18);
    int refused = 0;
    for (int i = 0; i < 860; ++i) {
        std::vector<uint8_t> bytes = good;
        if (i % 4 == 0) {
            bytes.resize(std::uniform_int_distribution<size_t>(0, good.size() - 1)(random));
        } else {
            int flips = 1 << (i % 7);
            for (int f = 0; f < flips; ++f) {
                size_t at = std::uniform_int_distribution<size_t>(0, good.size() - 1)(random);
                // Most of the damage lands in the tables' directory and headers.
                if (f % 2 == 0) at %= 4096;
                bytes[at] = static_cast<uint8_t>(random());
            }
        }
        std::string error;
        std::unique_ptr<ui::Font> font = ui::Font::FromBytes(bytes, "damaged.ttf", &error);
        if (!font) {
            ++refused;
            EXPECT_NE(error.find("damaged.ttf"), std::string::npos) << i;
            continue;
        }
        UseEveryPart(*font);
    }
    EXPECT_GT(refused, 100);
}

// A font whose line height is damaged to a tenth of its letters' scale draws them ten times
// too large for the size asked: each is a blank that keeps its advance, and none grows the
// atlas.
TEST(UiFontTest, AGlyphFarLargerThanItsSizeIsABlankWithItsAdvance) {
    std::vector<uint8_t> bytes = DejaVuBytes();
    ASSERT_GT(bytes.size(), 12u);
    int tables = bytes[4] << 8 | bytes[5];
    uint8_t* hhea = nullptr;
    for (int i = 0; i < tables; ++i) {
        const uint8_t* entry = bytes.data() + 12 + 16 * i;
        if (std::memcmp(entry, "hhea", 4) != 0) continue;
        hhea = bytes.data() + (entry[8] << 24 | entry[9] << 16 | entry[10] << 8 | entry[11]);
    }
    ASSERT_NE(hhea, nullptr);
    // Ascender 190 and descender -48 font units, where DejaVu has 1901 and -483.
    const uint8_t lineHeight[4] = {0x00, 0xBE, 0xFF, 0xD0};
    std::memcpy(hhea + 4, lineHeight, sizeof lineHeight);
    std::string error;
    auto font = ui::Font::FromBytes(bytes, "tall.ttf", &error);
    ASSERT_TRUE(font) << error;
    const int atlasHeight = font->atlas()->height;
    const ui::Glyph& h = font->GetGlyph('H', 24);
    EXPECT_EQ(h.size, glm::ivec2(0));
    EXPECT_GT(h.advance, 24.0f * 4);
    EXPECT_EQ(font->atlas()->height, atlasHeight);
}

TEST(UiFontTest, FilesThatAreNoFontSayWhy) {
    std::string error;
    EXPECT_FALSE(ui::Font::Load("no/such/font.ttf", &error));
    EXPECT_NE(error.find("no/such/font.ttf cannot be read"), std::string::npos) << error;
    EXPECT_FALSE(ui::Font::FromBytes({}, "empty.ttf", &error));
    EXPECT_EQ(error, "empty.ttf is not a TrueType font");
}

}  // namespace
}  // namespace engine::testing_support
