// Text: the font, line breaking, alignment, and rasterising at the size shown.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing_support {
namespace {

// Lines checks the layout alone, without a frame, while Drawn reads back what the last frame left
// in the overlay. BootUi must come first, since ui_ is null until then.
class UiTextTest : public UiFixture {
  protected:
    ui::Font& font() { return *ui_->font(); }
    // A line's begin and end count code points, not bytes, so the pieces are cut from the decoded
    // vector and encoded again; cutting the string itself would go wrong after the first accented
    // letter.
    std::vector<std::string> Lines(const std::string& text, int size, float width) {
        std::vector<uint32_t> cps = ui::DecodeUtf8(text);
        ui::TextLayout layout = ui::LayoutText(font(), cps, size, true, width);
        std::vector<std::string> out;
        for (const ui::TextLine& l : layout.lines) {
            out.push_back(ui::EncodeUtf8({cps.begin() + static_cast<long>(l.begin),
                                          cps.begin() + static_cast<long>(l.end)}));
        }
        return out;
    }
    // The bounding box of every quad drawn this frame.
    ui::ScreenRect Drawn() {
        // Starts inside out, so the first vertex sets both corners. A frame that draws nothing
        // leaves it so, with a negative size.
        ui::ScreenRect box{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (const DrawBatch2D& b : overlay().batches()) {
            for (const Vertex2D& v : b.vertices) {
                box.min = glm::min(box.min, v.position);
                box.max = glm::max(box.max, v.position);
            }
        }
        return box;
    }
};

TEST_F(UiTextTest, WrapsAtTheLastSpaceThatFitsAndBreaksLongWords) {
    BootUi();
    // Widths are counted in advances of m, not in pixels of one font. 5.5 of them take "mm mm",
    // four letters and a space, but not the third word, which needs six letters and two spaces.
    float em = font().GetGlyph('m', 40).advance;
    EXPECT_EQ(Lines("mm mm mm", 40, em * 5.5f), (std::vector<std::string>{"mm mm", "mm"}));
    // With no space to break at, the word is cut where the next letter would not fit: two letters
    // take 2 of the 2.5, a third would need 3.
    EXPECT_EQ(Lines("mmmmmm", 40, em * 2.5f), (std::vector<std::string>{"mm", "mm", "mm"}));
    EXPECT_EQ(Lines("a\n\nb", 40, 1000), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Lines("", 40, 1000), (std::vector<std::string>{""}));
}

struct AlignCase {
    ui::HorizontalAlignment horizontal;
    ui::VerticalAlignment vertical;
    const char* where;
};

TEST_F(UiTextTest, AlignsInItsRectangle) {
    BootUi({1000, 1000});
    ui::Canvas* canvas = MakeCanvas();
    // The rectangle spans 100 to 900 on both axes: its lower-left corner is at (100, 100) and it
    // is 800 a side.
    ui::RectTransform* rect = MakeRect(canvas, {0, 0}, {0, 0}, {100, 100}, {800, 800});
    auto* text = rect->gameObject().AddComponent<ui::Text>();
    text->SetText("Drive!");
    const AlignCase cases[] = {
        {ui::HorizontalAlignment::Left, ui::VerticalAlignment::Top, "top left"},
        {ui::HorizontalAlignment::Center, ui::VerticalAlignment::Middle, "centre"},
        {ui::HorizontalAlignment::Right, ui::VerticalAlignment::Bottom, "bottom right"},
    };
    for (const AlignCase& c : cases) {
        text->alignment = c.horizontal;
        text->verticalAlignment = c.vertical;
        RunFrames(1);
        ui::ScreenRect box = Drawn();
        SCOPED_TRACE(c.where);
        EXPECT_GE(box.min.x, 100.0f);
        EXPECT_LE(box.max.x, 900.0f);
        if (c.horizontal == ui::HorizontalAlignment::Left) {
            EXPECT_LT(box.min.x, 110.0f);
        } else if (c.horizontal == ui::HorizontalAlignment::Right) {
            EXPECT_GT(box.max.x, 890.0f);
        } else {
            EXPECT_NEAR(box.center().x, 500.0f, 4.0f);
        }
        // y grows upwards, so the top edge is at 900 and the bottom at 100. The box holds the
        // glyphs' quads, which need not fill the height of the line, hence the slack.
        if (c.vertical == ui::VerticalAlignment::Top) {
            EXPECT_GT(box.max.y, 880.0f);
        } else if (c.vertical == ui::VerticalAlignment::Bottom) {
            EXPECT_LT(box.min.y, 120.0f);
        } else {
            EXPECT_NEAR(box.center().y, 500.0f, 12.0f);
        }
    }
}

// A text is laid out once and kept, so each change that matters must show the next frame.
TEST_F(UiTextTest, ATextIsLaidOutAgainWhenItsTextWidthOrSizeChanges) {
    BootUi({1000, 1000});
    ui::Canvas* canvas = MakeCanvas();
    ui::RectTransform* rect = MakeRect(canvas, {0, 0}, {0, 0}, {0, 0}, {1000, 1000});
    auto* text = rect->gameObject().AddComponent<ui::Text>();
    text->fontSize = 40.0f;
    text->SetText("mm mm");
    RunFrames(2);
    ui::ScreenRect oneLine = Drawn();
    float em = font().GetGlyph('m', 40).advance;

    text->SetText("mm mm mm");
    RunFrames(1);
    EXPECT_GT(Drawn().size().x, oneLine.size().x + em);  // longer, still one line

    // sizeDelta and fontSize are plain fields, so no setter announces these changes; they have to
    // be noticed when the frame is drawn.
    rect->sizeDelta.x = em * 5.5f;
    RunFrames(1);
    EXPECT_GT(Drawn().size().y, oneLine.size().y * 2.0f);  // wrapped onto lines of their own
    EXPECT_LT(Drawn().size().x, em * 5.5f);

    // Half the size means half the advances: the three words need about 3 of the old m widths plus
    // two spaces, and fit in 5.5 again.
    text->fontSize = 20.0f;
    RunFrames(1);
    EXPECT_LT(Drawn().size().y, oneLine.size().y);  // smaller glyphs, one line again
}

// A line that does not wrap and would run past its rectangle is drawn smaller when set to
// shrink; one that fits keeps its size, and without the switch the line runs over.
TEST_F(UiTextTest, AShrinkingLineFitsItsWidthAndAShortOneKeepsItsSize) {
    BootUi({1000, 1000});
    ui::Canvas* canvas = MakeCanvas();
    ui::RectTransform* rect = MakeRect(canvas, {0, 0}, {0, 0}, {100, 100}, {200, 80});
    auto* text = rect->gameObject().AddComponent<ui::Text>();
    text->fontSize = 48.0f;
    text->wrap = false;
    text->SetText("2147483647");
    RunFrames(1);
    EXPECT_GT(Drawn().max.x, 310.0f);  // runs over
    text->shrinkToFit = true;
    RunFrames(1);
    ui::ScreenRect fitted = Drawn();
    EXPECT_GE(fitted.min.x, 100.0f);
    EXPECT_LE(fitted.max.x, 300.0f);
    EXPECT_GT(fitted.size().x, 160.0f);  // smaller, not tiny
    // Measured first with the switch on, then off: equal heights show that shrinking leaves a line
    // alone when it already fits.
    text->SetText("42");
    RunFrames(1);
    float full = Drawn().size().y;
    text->shrinkToFit = false;
    RunFrames(1);
    EXPECT_FLOAT_EQ(Drawn().size().y, full);
}

// On a screen twice the reference size the same text is rasterised at twice the pixel size,
// one glyph pixel to one screen pixel, not stretched.
TEST_F(UiTextTest, IsRasterisedAtTheSizeItIsShown) {
    BootUi({1080, 1920});
    ui::Canvas* canvas = MakeCanvas(ui::ScaleMode::ScaleWithScreenSize);
    ui::RectTransform* rect = MakeRect(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200});
    auto* text = rect->gameObject().AddComponent<ui::Text>();
    text->SetText("H");
    text->fontSize = 50;
    for (int factor : {1, 2}) {
        SetScreen({1080 * factor, 1920 * factor});
        RunFrames(1);
        const DrawBatch2D& batch = overlay().batches().at(0);
        // Vertices 0 and 2 are opposite corners, so their difference is the quad's size in screen
        // pixels: that of the glyph at 50 for factor 1, at 100 for factor 2.
        glm::vec2 quad = batch.vertices[2].position - batch.vertices[0].position;
        ui::Glyph h = font().GetGlyph('H', 50 * factor);
        EXPECT_EQ(quad, glm::vec2(h.size)) << factor;
        EXPECT_EQ(quad.x, std::round(quad.x));
    }
}

TEST_F(UiTextTest, TheAtlasGetsANewVersionWhenGlyphsAreAdded) {
    BootUi();
    std::shared_ptr<const Image> before = font().atlas();
    // Copied as a number: before points at the image itself, so if the atlas grew in place, the
    // last check would otherwise compare the new height with itself.
    const int heightBefore = before->height;
    uint32_t version = before->version;
    font().GetGlyph('Q', 30);
    EXPECT_GT(font().atlas()->version, version);
    version = font().atlas()->version;
    font().GetGlyph('Q', 30);
    EXPECT_EQ(font().atlas()->version, version);
    // Each size is a glyph of its own, so this adds a hundred, from 100 to 298 in steps of 2, and
    // the atlas has to grow taller.
    for (int size = 100; size < 300; size += 2) font().GetGlyph(0x00C6, size);  // fills it
    EXPECT_GT(font().atlas()->height, before->height);
    EXPECT_EQ(before->height, heightBefore);  // the old image stays as it was for quads made before
}

TEST_F(UiTextTest, AMissingFontIsAClearErrorNotACrash) {
    std::string error;
    EXPECT_FALSE(ui::UiServer::Create({"no/such/font.ttf"}, &error));
    EXPECT_NE(error.find("no/such/font.ttf"), std::string::npos);
    EXPECT_FALSE(ui::Font::Load(GRIMBLE_CONTENT_DIR "/manifest.json", &error));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

TEST(UiUtf8Test, DecodesAndEncodesAndSurvivesDamage) {
    EXPECT_EQ(ui::DecodeUtf8("aé€😀"), (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F600}));
    EXPECT_EQ(ui::EncodeUtf8({'a', 0xE9, 0x20AC, 0x1F600}), "aé€😀");
    // C3 opens a two-byte sequence that the end of the text cuts off, which gives one replacement
    // character. C0 AF is a two-byte spelling of the slash, and each of its bytes is replaced.
    EXPECT_EQ(ui::DecodeUtf8("a\xC3"), (std::vector<uint32_t>{'a', 0xFFFD}));
    EXPECT_EQ(ui::DecodeUtf8("\xC0\xAF"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));  // overlong
}

}  // namespace
}  // namespace engine::testing_support
