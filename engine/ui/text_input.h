// A one-line text input. A press on it starts editing with the caret where it landed (a press
// anywhere else ends the editing). While editing, Input's keystrokes are taken in the order
// they were typed, however many share a frame: text (from SDL's text input) goes in at the
// caret, Backspace and Delete remove, Left, Right, Home and End move the caret (the first four
// repeat while held), Return and Escape end the editing.
// characterLimit caps the length in characters (0: no cap). Every change fires onValueChanged,
// the end of editing onEndEdit, both with the text. It shows its text in textComponent, and
// its placeholder while the text is empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/control_event.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine::ui {

class TextInput : public Selectable {
  public:
    static void Reflect(ClassBuilder<TextInput>& c);  // what scene files set and bind

    std::string text;
    int characterLimit = 0;
    Handle<Text> textComponent;
    Handle<Text> placeholder;
    Color caretColor{0.16f, 0.45f, 0.95f, 1.0f};
    ControlEvent onValueChanged;  // passes the text
    ControlEvent onEndEdit;       // passes the text

    void SetText(
        const std::string& value);  // cut to the limit; fires onValueChanged when it changes
    bool isFocused() const { return focused_; }
    int caretPosition() const { return caret_; }  // in characters
    void Focus();                                 // starts editing, the caret at the end
    void EndEdit();  // ends editing (fires onEndEdit); not editing: does nothing
    void ApplyKeyboard(const Input& input);  // one frame's typing and keys while editing
    void OnPointerDown(const PointerEvent& event) override;  // starts editing, places the caret
    void RefreshLook() override;  // shows the text, the caret and the placeholder

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void Replace(std::vector<uint32_t> characters, int caret);
    static bool Repeating(Key key);  // the editing keys that repeat while held
    static void Edit(std::vector<uint32_t>& characters, int& caret, Key key);

    bool focused_ = false;
    int caret_ = 0;
    double caretShownSince_ = 0.0;
    std::optional<Key> repeatKey_;
    double repeatAt_ = 0.0;
};

}  // namespace engine::ui
