// A text widget: UTF-8 text in the interface's font, with size (canvas units), colour,
// alignment in its rectangle and wrapping at its width. It is laid out and rasterised at the
// pixel size it has on the screen, so it stays crisp whatever the canvas or the scale. Text
// takes no pointers unless raycastTarget is set, so a caption never hides its button. A text
// that does not wrap and is set to shrinkToFit is drawn smaller when its line would run past
// its rectangle (a wallet of ten digits, a long name), never larger than fontSize.
#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

class Text : public Graphic {
  public:
    static void Reflect(ClassBuilder<Text>& c);  // what scene files set and bind
    Text();

    std::string text;
    float fontSize = 48.0f;
    HorizontalAlignment alignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    bool wrap = true;
    bool shrinkToFit = false;  // without wrap: the line fits its width at a smaller size

    void SetText(std::string value) { text = std::move(value); }
    // Shows a caret before code point index (a text input's); negative: none.
    void SetCaret(int index, Color caretColor);
    int pixelSizeOn(const UiFrame& frame) const;  // the size it is rasterised at there
    // The caret position (in code points) nearest to a screen point, laid out in frame.
    int CaretIndexAt(Font& font, const UiFrame& frame, glm::vec2 point) const;
    void Draw(DrawContext& context, const UiFrame& frame) override;  // a quad a glyph

  private:
    // The text broken into lines, kept until the text, its pixel size, its width, wrapping
    // or the font change, so a steady caption is not laid out again every frame.
    struct Shaped {
        const Font* font = nullptr;
        std::string text;
        int pixelSize = 0;
        float width = 0.0f;
        bool wrap = false;
        bool shrink = false;
        bool valid = false;
        std::vector<uint32_t> codepoints;
        TextLayout layout;
    };
    const Shaped& Shape(Font& font, const UiFrame& frame) const;
    void DrawCaret(DrawContext& context, const TextLayout& layout, const ScreenRect& rect);

    mutable Shaped shaped_;

    int caret_ = -1;
    Color caretColor_ = Color::Black();
};

}  // namespace engine::ui
