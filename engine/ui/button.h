// A button. A press on it fires onPress, the end of that press onRelease, and a release over
// it onClick; a button that is not interactable fires nothing but still takes the pointer.
// Its caption is the text of its first child. A back button (`back`) is also pressed by Esc and
// the phone's back key: the top-most one on screen that nothing covers (the interface server
// picks it).
#pragma once

#include <string>

#include "engine/core/control_event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine::ui {

class Button : public Selectable {
  public:
    static void Reflect(ClassBuilder<Button>& c);  // what scene files set and bind

    ControlEvent onClick;
    ControlEvent onPress;
    ControlEvent onRelease;
    bool back = false;  // Esc and the back key press it: pauses, closes a popup, goes back

    Text* caption() const;                 // the first child's text; null when it has none
    void SetCaption(std::string caption);  // no caption: does nothing
    void OnPointerDown(const PointerEvent& event) override;           // fires onPress
    void OnPointerUp(const PointerEvent& event, bool over) override;  // onRelease, onClick
    void PressBack();  // the back key's press: onClick, when interactable
};

}  // namespace engine::ui
