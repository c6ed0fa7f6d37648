// Breaks text into lines at a pixel size: at line feeds, and with wrapping at the last space
// that fits (a word longer than the width breaks where it must). Pen positions are pixels from
// the line's start, so the caret of a text input can stand between any two characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

struct TextLine {
    size_t begin = 0;         // first code point of the line
    size_t end = 0;           // one past its last (the breaking space or line feed not included)
    std::vector<float> penX;  // the pen before each code point of the line, and after the last
    float width() const { return penX.empty() ? 0.0f : penX.back(); }
};

struct TextLayout {
    std::vector<TextLine> lines;  // at least one
    LineMetrics metrics;
    int pixelSize = 0;
    float width() const;   // of the widest line
    float height() const;  // of all lines
};

// Lays out codepoints at pixelSize; with wrap, lines stay within maxWidth pixels.
TextLayout LayoutText(Font& font, const std::vector<uint32_t>& codepoints, int pixelSize, bool wrap,
                      float maxWidth);
// The same into out, whose lines keep their buffers: a text laid out again allocates nothing
// unless it grew.
void LayoutText(Font& font, const std::vector<uint32_t>& codepoints, int pixelSize, bool wrap,
                float maxWidth, TextLayout& out);

// The pen on the baseline where line begins inside rect, aligned as asked; whole pixels.
glm::vec2 LineStart(const TextLayout& layout, size_t line, const ScreenRect& rect,
                    HorizontalAlignment horizontal, VerticalAlignment vertical);

}  // namespace engine::ui
