/*
 * Edits text from keystrokes while focused. Focus and EndEdit open and close an edit and tell the
 * UiServer; in between, Update runs ApplyKeyboard, which applies a frame's keystrokes to a decoded
 * copy and hands it to Replace, the one place here that writes text and fires onValueChanged.
 * RefreshLook then shows the text, caret and placeholder. caret_ counts code points.
 */
#include "engine/ui/text_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/ui_server.h"
#include "engine/ui/utf8.h"

namespace engine::ui {
namespace {

constexpr double kBlinkPeriod = 1.0;      // seconds: the caret shows for the first half
constexpr double kRepeatDelay = 0.5;      // seconds a key is held before it repeats
constexpr double kRepeatInterval = 0.05;  // seconds between repeats

}  // namespace

void TextInput::Reflect(ClassBuilder<TextInput>& c) {
    c.Inherit<Selectable>()
        .Field("text", &TextInput::text)
        .Field("characterLimit", &TextInput::characterLimit)
        .Field("textComponent", &TextInput::textComponent)
        .Field("placeholder", &TextInput::placeholder)
        .Field("caretColor", &TextInput::caretColor)
        .Field("onValueChanged", &TextInput::onValueChanged)
        .Field("onEndEdit", &TextInput::onEndEdit)
        .Operation("SetText", &TextInput::SetText);
}
GRIMBLE_COMPONENT(TextInput)

void TextInput::SetText(const std::string& value) {
    std::vector<uint32_t> cps = DecodeUtf8(value);
    Replace(std::move(cps), caret_);
}

void TextInput::Replace(std::vector<uint32_t> cps, int caret) {
    if (characterLimit > 0 && static_cast<int>(cps.size()) > characterLimit) {
        cps.resize(static_cast<size_t>(characterLimit));
    }
    // With a limit of 10, 12 code points are cut to 10 and a caret at 12 moves to 10.
    caret = std::clamp(caret, 0, static_cast<int>(cps.size()));
    std::string updated = EncodeUtf8(cps);
    if (caret == caret_ && updated == text) return;
    caret_ = caret;
    caretShownSince_ = GetTime().unscaledTime();  // the caret shows at once after a change
    // A caret move alone restarts the blink but fires no event.
    if (updated == text) return;
    // Stored before the event, so a handler that reads text sees the new value, and one that sets
    // the same value again stops at the first test.
    text = std::move(updated);
    onValueChanged.Invoke(text);
}

void TextInput::Focus() {
    if (focused_ || !interactable) return;
    if (UiServer* server = GetEngine().FindServer<UiServer>()) server->SetFocus(*this);
    focused_ = true;
    caret_ = static_cast<int>(DecodeUtf8(text).size());
    caretShownSince_ = GetTime().unscaledTime();
}

void TextInput::EndEdit() {
    if (!focused_) return;
    // Cleared first, so a call back into EndEdit from the server or a handler returns at once and
    // onEndEdit fires once.
    focused_ = false;
    if (UiServer* server = GetEngine().FindServer<UiServer>()) server->ReleaseFocus(*this);
    onEndEdit.Invoke(text);
}

void TextInput::OnPointerDown(const PointerEvent& event) {
    Focus();
    Text* shown = textComponent.Get();
    UiServer* server = GetEngine().FindServer<UiServer>();
    auto* rect = shown ? shown->GetComponent<RectTransform>() : nullptr;
    // An unfocused control that is not interactable stays unfocused after Focus, and its caret
    // stays put.
    if (!focused_ || !rect || !server || !server->font()) return;
    caret_ = shown->CaretIndexAt(*server->font(), rect->screenFrame(), event.position);
}

void TextInput::Update() {
    if (focused_) ApplyKeyboard(GetInput());
}

void TextInput::OnDisable() {
    EndEdit();
}

void TextInput::ApplyKeyboard(const Input& input) {
    if (!focused_) return;
    std::vector<uint32_t> cps = DecodeUtf8(text);
    // text is public and may have been shortened since the last frame.
    int caret = std::clamp(caret_, 0, static_cast<int>(cps.size()));
    double now = GetTime().unscaledTime();
    bool ended = false;
    // In the order typed: a fast typist's letters, backspaces and arrows can share a frame.
    for (const Input::Keystroke& stroke : input.keystrokes()) {
        if (!stroke.key) {
            for (uint32_t cp : DecodeUtf8(stroke.text)) {
                bool printable = cp >= 0x20 && cp != 0x7F;
                // Typing into a full field is ignored; otherwise an insertion in the middle would
                // make Replace cut off the last character.
                bool room = characterLimit <= 0 || static_cast<int>(cps.size()) < characterLimit;
                if (printable && room) cps.insert(cps.begin() + caret++, cp);
            }
            continue;
        }
        Key key = *stroke.key;
        if (Repeating(key)) {
            repeatKey_ = key;
            repeatAt_ = now + kRepeatDelay;
        }
        Edit(cps, caret, key);
        // Escape keeps the edits just as Return does; later strokes of this frame are dropped.
        if (key == Key::Return || key == Key::Escape) {
            ended = true;
            break;
        }
    }
    // A key held past the delay repeats, as long as nothing else went down since.
    if (!ended && repeatKey_ && !input.GetKeyDown(*repeatKey_) && input.GetKey(*repeatKey_) &&
        now >= repeatAt_) {
        // Stepped from the due time, not from now: a key pressed at 10.0 is due at 10.5, 10.55 and
        // so on, with at most one repeat a frame.
        repeatAt_ += kRepeatInterval;
        Edit(cps, caret, *repeatKey_);
    }
    // Comes before EndEdit, so onValueChanged fires ahead of onEndEdit, and once at most for all
    // the strokes together.
    Replace(std::move(cps), caret);
    if (ended) EndEdit();
}

bool TextInput::Repeating(Key key) {
    return key == Key::Backspace || key == Key::Delete || key == Key::Left || key == Key::Right;
}

void TextInput::Edit(std::vector<uint32_t>& cps, int& caret, Key key) {
    int size = static_cast<int>(cps.size());
    switch (key) {
        case Key::Backspace:
            // "abc" with the caret at 2 becomes "ac" with the caret at 1.
            if (caret > 0) cps.erase(cps.begin() + --caret);
            break;
        case Key::Delete:
            if (caret < size) cps.erase(cps.begin() + caret);
            break;
        case Key::Left:
            caret = std::max(0, caret - 1);
            break;
        case Key::Right:
            caret = std::min(size, caret + 1);
            break;
        case Key::Home:
            caret = 0;
            break;
        case Key::End:
            caret = size;
            break;
        default:
            break;
    }
}

void TextInput::RefreshLook() {
    Selectable::RefreshLook();
    if (Text* shown = textComponent.Get()) {
        shown->SetText(text);
        double since = GetTime().unscaledTime() - caretShownSince_;
        // Shown 0.3 seconds after the last change, hidden at 0.7, shown again at 1.2.
        bool blinkOn = std::fmod(since, kBlinkPeriod) < kBlinkPeriod * 0.5;
        shown->SetCaret(focused_ && blinkOn ? caret_ : -1, caretColor);
    }
    if (Text* hint = placeholder.Get()) hint->SetEnabled(text.empty());
}

}  // namespace engine::ui
