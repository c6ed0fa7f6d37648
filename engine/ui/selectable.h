// The base of the controls (Button, Slider, TextInput): interactable or not, and the look of
// its state as a tint on its target graphic. The interface server hands it the pointers that
// press on it; a control that is not interactable still takes them, and does nothing.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

struct PointerEvent {
    int pointerId = 0;      // a touch's finger id, or kMousePointerId
    glm::vec2 position{0};  // screen pixels
};

class Selectable : public Behaviour {
  public:
    static void Reflect(ClassBuilder<Selectable>& c);  // what scene files set and bind

    bool interactable = true;
    Handle<Graphic> targetGraphic;  // tinted by the state; null: the graphic on this object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.8f, 0.84f, 1.0f};
    Color disabledColor{0.8f, 0.8f, 0.8f, 0.5f};

    void SetInteractable(bool value) { interactable = value; }
    bool pressed() const { return pressed_; }

    // ---- Called by the interface server ----------------------------------------------------
    void SetPressed(bool pressed) { pressed_ = pressed; }  // a pointer holds it, over it
    virtual void OnPointerDown(const PointerEvent& event) { (void)event; }
    virtual void OnPointerDrag(const PointerEvent& event) { (void)event; }
    // The press ends; over: the pointer was released over this control (a click).
    virtual void OnPointerUp(const PointerEvent& event, bool over) { (void)event, (void)over; }
    virtual void RefreshLook();  // before it is drawn: the tint of its state
    // True: a drag stays with it; false: a long drag goes to a scrolling list around it.
    virtual bool TakesDrags() const { return false; }

  private:
    bool pressed_ = false;
};

}  // namespace engine::ui
