/*
 * Breaks code points into lines of pen positions and places those lines in a rectangle. LayoutText
 * cuts the text at line feeds and asks LineEnd where each line stops, then fills in the pens. Both
 * passes measure alike, with no kerning before a line's first glyph, so the stored width is the
 * one the break was decided on. Lines hold indices into the code point vector, so a layout has to
 * be read together with the text it was made from.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

float Advance(Font& font, const std::vector<uint32_t>& cps, size_t i, size_t lineBegin, int size) {
    float advance = font.GetGlyph(cps[i], size).advance;
    if (i > lineBegin) advance += font.Kerning(cps[i - 1], cps[i], size);
    return advance;
}

// The end of the line that starts at begin within a paragraph ending at stop.
size_t LineEnd(Font& font, const std::vector<uint32_t>& cps, size_t begin, size_t stop, int size,
               bool wrap, float maxWidth, size_t& next) {
    float x = 0.0f;
    // The value stop means that no space has been met on this line yet.
    size_t lastSpace = stop;
    for (size_t i = begin; i < stop; ++i) {
        float advance = Advance(font, cps, i, begin, size);
        // A space may hang past the width, and i > begin keeps at least one glyph on a line, so
        // LayoutText advances even when maxWidth is tiny. With advances of 10 and a width of 25,
        // "ab cd" breaks at c: the line ends at 2 and the next begins at 3.
        if (wrap && i > begin && x + advance > maxWidth && cps[i] != ' ') {
            if (lastSpace != stop) {
                next = lastSpace + 1;
                return lastSpace;
            }
            next = i;
            return i;
        }
        if (cps[i] == ' ') lastSpace = i;
        x += advance;
    }
    // Steps over the line feed. At the end of the text this gives size + 1, which stops
    // LayoutText's loop, while a closing line feed gives size and so one more, empty line.
    next = stop + 1;
    return stop;
}

}  // namespace

float TextLayout::width() const {
    float w = 0.0f;
    for (const TextLine& line : lines) w = std::max(w, line.width());
    return w;
}

float TextLayout::height() const {
    if (lines.empty()) return 0.0f;
    return metrics.lineHeight * static_cast<float>(lines.size() - 1) + metrics.ascent +
           metrics.descent;
}

TextLayout LayoutText(Font& font, const std::vector<uint32_t>& cps, int pixelSize, bool wrap,
                      float maxWidth) {
    TextLayout layout;
    LayoutText(font, cps, pixelSize, wrap, maxWidth, layout);
    return layout;
}

void LayoutText(Font& font, const std::vector<uint32_t>& cps, int pixelSize, bool wrap,
                float maxWidth, TextLayout& layout) {
    layout.pixelSize = pixelSize;
    layout.metrics = font.Metrics(pixelSize);
    size_t count = 0;
    size_t begin = 0;
    do {
        size_t stop = std::find(cps.begin() + static_cast<std::ptrdiff_t>(begin), cps.end(), '\n') -
                      cps.begin();
        size_t next = 0;
        if (count == layout.lines.size()) layout.lines.emplace_back();
        TextLine& line = layout.lines[count++];
        line.begin = begin;
        line.end = LineEnd(font, cps, begin, stop, pixelSize, wrap, maxWidth, next);
        line.penX.clear();
        line.penX.push_back(0.0f);
        // A pair's kerning moves the second glyph of the pair, and everything after it.
        for (size_t i = line.begin; i < line.end; ++i) {
            // The last entry is the pen before glyph i, so kerning is added there before the next
            // pen is derived from it.
            if (i > line.begin) line.penX.back() += font.Kerning(cps[i - 1], cps[i], pixelSize);
            line.penX.push_back(line.penX.back() + font.GetGlyph(cps[i], pixelSize).advance);
        }
        begin = next;
    } while (begin <= cps.size());
    // Drops the lines left over from a longer text laid out into the same object.
    layout.lines.resize(count);
}

glm::vec2 LineStart(const TextLayout& layout, size_t line, const ScreenRect& rect,
                    HorizontalAlignment horizontal, VerticalAlignment vertical) {
    // Negative when the line is wider than the rectangle: centred text then sticks out equally on
    // both sides, up to the rounding.
    float free = rect.size().x - layout.lines[line].width();
    float x = rect.min.x;
    if (horizontal == HorizontalAlignment::Center) x += free * 0.5f;
    if (horizontal == HorizontalAlignment::Right) x += free;
    float top = rect.max.y;
    float spare = rect.size().y - layout.height();
    if (vertical == VerticalAlignment::Middle) top -= spare * 0.5f;
    if (vertical == VerticalAlignment::Bottom) top -= spare;
    float baseline =
        top - layout.metrics.ascent - layout.metrics.lineHeight * static_cast<float>(line);
    return {std::round(x), std::round(baseline)};
}

}  // namespace engine::ui
