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
    caret = std::clamp(caret, 0, static_cast<int>(cps.size()));
    std::string updated = EncodeUtf8(cps);
    if (caret == caret_ && updated == text) return;
    caret_ = caret;
    caretShownSince_ = GetTime().unscaledTime();  // the caret shows at once after a change
    if (updated == text) return;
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
    focused_ = false;
    if (UiServer* server = GetEngine().FindServer<UiServer>()) server->ReleaseFocus(*this);
    onEndEdit.Invoke(text);
}

void TextInput::OnPointerDown(const PointerEvent& event) {
    Focus();
    Text* shown = textComponent.Get();
    UiServer* server = GetEngine().FindServer<UiServer>();
    auto* rect = shown ? shown->GetComponent<RectTransform>() : nullptr;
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
    int caret = std::clamp(caret_, 0, static_cast<int>(cps.size()));
    for (uint32_t cp : DecodeUtf8(input.inputString())) {
        bool printable = cp >= 0x20 && cp != 0x7F;
        bool room = characterLimit <= 0 || static_cast<int>(cps.size()) < characterLimit;
        if (printable && room) cps.insert(cps.begin() + caret++, cp);
    }
    if (Fires(input, Key::Backspace) && caret > 0) cps.erase(cps.begin() + --caret);
    if (Fires(input, Key::Delete) && caret < static_cast<int>(cps.size())) {
        cps.erase(cps.begin() + caret);
    }
    if (Fires(input, Key::Left)) caret = std::max(0, caret - 1);
    if (Fires(input, Key::Right)) caret = std::min(static_cast<int>(cps.size()), caret + 1);
    if (input.GetKeyDown(Key::Home)) caret = 0;
    if (input.GetKeyDown(Key::End)) caret = static_cast<int>(cps.size());
    Replace(std::move(cps), caret);
    if (input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::Escape)) EndEdit();
}

bool TextInput::Fires(const Input& input, Key key) {
    double now = GetTime().unscaledTime();
    if (input.GetKeyDown(key)) {
        repeatKey_ = key;
        repeatAt_ = now + kRepeatDelay;
        return true;
    }
    if (repeatKey_ != key || !input.GetKey(key) || now < repeatAt_) return false;
    repeatAt_ += kRepeatInterval;
    return true;
}

void TextInput::RefreshLook() {
    Selectable::RefreshLook();
    if (Text* shown = textComponent.Get()) {
        shown->SetText(text);
        double since = GetTime().unscaledTime() - caretShownSince_;
        bool blinkOn = std::fmod(since, kBlinkPeriod) < kBlinkPeriod * 0.5;
        shown->SetCaret(focused_ && blinkOn ? caret_ : -1, caretColor);
    }
    if (Text* hint = placeholder.Get()) hint->SetEnabled(text.empty());
}

}  // namespace engine::ui
