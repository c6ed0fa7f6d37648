/*
 * Lays text out at its size on the screen and draws it as glyph quads. Draw and CaretIndexAt both
 * get their lines from Shape, which keeps the last layout in shaped_, and place them with
 * LineStart, so a pointer finds the caret where the glyphs are drawn. Caret positions count code
 * points, not bytes.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/utf8.h"

GRIMBLE_ENUM(engine::ui::HorizontalAlignment, {"Left", engine::ui::HorizontalAlignment::Left},
             {"Center", engine::ui::HorizontalAlignment::Center},
             {"Right", engine::ui::HorizontalAlignment::Right})
GRIMBLE_ENUM(engine::ui::VerticalAlignment, {"Top", engine::ui::VerticalAlignment::Top},
             {"Middle", engine::ui::VerticalAlignment::Middle},
             {"Bottom", engine::ui::VerticalAlignment::Bottom})

namespace engine::ui {
namespace {

constexpr int kLargestPixelSize = 300;  // larger glyphs would not fit the font's atlas shelves

}  // namespace

void Text::Reflect(ClassBuilder<Text>& c) {
    c.Inherit<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("verticalAlignment", &Text::verticalAlignment)
        .Field("wrap", &Text::wrap)
        .Field("shrinkToFit", &Text::shrinkToFit)
        .Operation("SetText", &Text::SetText);
}
GRIMBLE_COMPONENT(Text)

Text::Text() {
    color = {0.13f, 0.15f, 0.2f, 1.0f};
    raycastTarget = false;
}

void Text::SetCaret(int index, Color caretColor) {
    caret_ = index;
    caretColor_ = caretColor;
}

int Text::pixelSizeOn(const UiFrame& frame) const {
    // fontSize 48 at scale 0.5 gives 24 pixels. abs keeps a mirrored frame from giving a negative
    // size.
    float size = fontSize * std::abs(frame.scale.y);
    return std::clamp(static_cast<int>(std::lround(size)), 1, kLargestPixelSize);
}

const Text::Shaped& Text::Shape(Font& font, const UiFrame& frame) const {
    int pixelSize = pixelSizeOn(frame);
    float width = frame.screen().size().x;
    Shaped& s = shaped_;
    bool shrink = shrinkToFit && !wrap;
    // A new input of the layout must join both this test and the copies below, or stale lines
    // would be drawn.
    if (s.valid && s.font == &font && s.pixelSize == pixelSize && s.width == width &&
        s.wrap == wrap && s.shrink == shrink && s.text == text) {
        return s;
    }
    s.font = &font;
    s.text = text;
    // Stays the size asked for even when the loop below settles on a smaller one, so the next call
    // still matches.
    s.pixelSize = pixelSize;
    s.width = width;
    s.wrap = wrap;
    s.shrink = shrink;
    DecodeUtf8(text, s.codepoints);
    LayoutText(font, s.codepoints, pixelSize, wrap, width, s.layout);
    // Glyph widths do not scale exactly with the size, so a second try may be needed.
    for (int tries = 0; shrink && tries < 4 && s.layout.width() > width && s.layout.pixelSize > 1;
         ++tries) {
        float fits = static_cast<float>(s.layout.pixelSize) * width / s.layout.width();
        // The upper bound makes each try at least one pixel smaller, even when rounding down would
        // repeat the size.
        int smaller = std::clamp(static_cast<int>(std::floor(fits)), 1, s.layout.pixelSize - 1);
        LayoutText(font, s.codepoints, smaller, wrap, width, s.layout);
    }
    s.valid = true;
    return s;
}

void Text::Draw(DrawContext& context, const UiFrame& frame) {
    if (!context.font || fontSize <= 0.0f) return;
    Font& font = *context.font;
    ScreenRect rect = frame.screen();
    const Shaped& shaped = Shape(font, frame);
    const std::vector<uint32_t>& cps = shaped.codepoints;
    const TextLayout& layout = shaped.layout;
    glm::vec4 drawn = ToVec4(drawnColor());
    // Fully transparent text skips its glyphs, but the caret below has its own colour and is still
    // drawn.
    for (size_t l = 0; l < layout.lines.size() && drawn.a > 0.0f; ++l) {
        const TextLine& line = layout.lines[l];
        glm::vec2 start = LineStart(layout, l, rect, alignment, verticalAlignment);
        for (size_t i = line.begin; i < line.end; ++i) {
            Glyph g = font.GetGlyph(cps[i], layout.pixelSize);
            // Nothing to draw for a glyph without width; the pen positions of those after it are
            // already in penX.
            if (g.size.x == 0) continue;
            glm::vec2 topLeft =
                start + glm::vec2(std::round(line.penX[i - line.begin]), 0.0f) + g.offset;
            glm::vec2 min(topLeft.x, topLeft.y - static_cast<float>(g.size.y));
            glm::vec2 max(topLeft.x + static_cast<float>(g.size.x), topLeft.y);
            const auto& atlas = font.atlas();
            glm::vec2 atlasSize(atlas->width, atlas->height);
            glm::vec2 uvMin = glm::vec2(g.atlasPosition) / atlasSize;
            glm::vec2 uvMax = glm::vec2(g.atlasPosition + g.size) / atlasSize;
            context.list.AddQuad(min, max, uvMin, uvMax, drawn, atlas, context.clip);
        }
    }
    if (caret_ >= 0) DrawCaret(context, layout, rect);
}

int Text::CaretIndexAt(Font& font, const UiFrame& frame, glm::vec2 point) const {
    ScreenRect rect = frame.screen();
    const TextLayout& layout = Shape(font, frame).layout;
    size_t best = 0;
    float bestDistance = 1e30f;
    for (size_t l = 0; l < layout.lines.size(); ++l) {
        const TextLine& line = layout.lines[l];
        glm::vec2 start = LineStart(layout, l, rect, alignment, verticalAlignment);
        float middle = start.y + (layout.metrics.ascent - layout.metrics.descent) * 0.5f;
        for (size_t k = 0; k < line.penX.size(); ++k) {
            glm::vec2 caret(start.x + line.penX[k], middle);
            // Vertical distance counts four times, which favours the line under the pointer: 30
            // pixels sideways scores 30, while 10 pixels up or down scores 40.
            float d = std::abs(caret.x - point.x) + std::abs(caret.y - point.y) * 4.0f;
            if (d < bestDistance) {
                bestDistance = d;
                best = line.begin + k;
            }
        }
    }
    return static_cast<int>(best);
}

void Text::DrawCaret(DrawContext& context, const TextLayout& layout, const ScreenRect& rect) {
    auto index = static_cast<size_t>(caret_);
    // Finds the last line that begins at or before the caret: with lines beginning at 0 and 6,
    // index 6 belongs to the start of the second.
    size_t l = 0;
    while (l + 1 < layout.lines.size() && layout.lines[l + 1].begin <= index) ++l;
    const TextLine& line = layout.lines[l];
    // Capped at the line's end, for an index that falls between two lines or past the text. penX
    // needs an entry for that end position too.
    size_t at = std::min(index, line.end) - line.begin;
    glm::vec2 pen = LineStart(layout, l, rect, alignment, verticalAlignment);
    float x = pen.x + std::round(line.penX[at]);
    // A sixteenth of the text size: 64 gives 4 pixels, and small text still gets 2.
    float width = std::max(2.0f, std::round(layout.pixelSize / 16.0f));
    glm::vec2 min(x, pen.y - layout.metrics.descent);
    glm::vec2 max(x + width, pen.y + layout.metrics.ascent);
    context.list.AddQuad(min, max, glm::vec2(0.0f), glm::vec2(1.0f), ToVec4(caretColor_), nullptr,
                         context.clip);
}

}  // namespace engine::ui
