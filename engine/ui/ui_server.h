// The interface server: lays out every canvas, routes the pointers to the controls, and writes
// the canvases' quads into the engine's overlay draw list, which the renderer draws last.
//
// Its place in the frame: BeginFrame (after input) lays out and routes this frame's pointers;
// Render writes the quads, and must run before the renderer's Render, so the app adds this
// server first. BeginFrame also empties the overlay, which the headless run never draws.
//
// Pointers: every touch by its finger id, and the mouse as kMousePointerId. The window's mouse
// and the touch made up from it are one pointer: in a frame with touches the mouse buttons are
// not routed, so a click fires once. A press goes to the top-most raycast target under it, and
// from there to the nearest control at or above it; the drag and the release go to the same
// control, and the release is a click when the pointer is still over that control. A release
// elsewhere, a cancelled touch and a pointer that vanishes end the press without a click.
// A drag longer than kDragThreshold that starts on a control inside a ScrollRect becomes the
// list's (the control's press ends without a click), unless the control keeps drags (a
// slider). The mouse wheel scrolls the list under the mouse.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class TextInput;

inline constexpr int kMousePointerId = -1;

struct UiSettings {
    std::filesystem::path fontFile = kDefaultFontFile;
};

class UiServer : public Server {
  public:
    // Reads the font; null with a reason when it cannot be read.
    static std::unique_ptr<UiServer> Create(const UiSettings& settings, std::string* error);
    explicit UiServer(std::unique_ptr<Font> font);  // null: text draws nothing

    void BeginFrame() override;  // empties the overlay, lays out, routes the pointers
    void Render() override;      // writes every canvas's quads into the overlay

    bool IsPointerOverUI(int pointerId) const;               // over a raycast target now
    GameObject* RaycastTarget(glm::vec2 screenPoint) const;  // the top-most one there, or null
    Font* font() const { return font_.get(); }
    void SetFocus(TextInput& input);            // the text input now being edited
    void ReleaseFocus(const TextInput& input);  // it is edited no more

  private:
    struct Hit {
        Handle<Graphic> graphic;
        ScreenRect rect;  // already cut to the masks above it
    };
    struct Press {
        Handle<Selectable> target;
        glm::vec2 start{0.0f};
        bool seen = false;      // the pointer reported this frame
        bool dragging = false;  // it went further than kDragThreshold
    };

    // Refreshes the hits, and draws when drawing is set; the context carries the clip down.
    void Layout(DrawList2D* drawing);
    void Visit(GameObject& object, const UiFrame& frame, DrawContext& context, bool drawing);
    void RouteTouches();
    void RouteMouse();
    void Route(int pointerId, TouchPhase phase, glm::vec2 position);
    void Begin(int pointerId, glm::vec2 position);
    void End(int pointerId, glm::vec2 position, bool canceled);
    void Drag(int pointerId, Press& press, glm::vec2 position);
    void HandOverToList(int pointerId, Press& press);
    void RouteWheel();
    Selectable* ControlAt(glm::vec2 position) const;

    std::unique_ptr<Font> font_;
    std::vector<Hit> hits_;  // in drawing order
    std::map<int, Press> presses_;
    Handle<TextInput> focus_;
};

// The current engine's interface server asked IsPointerOverUI; false when it has none.
bool IsPointerOverUI(int pointerId);
// The current engine's interface has a raycast target at screenPoint; false when it has none.
bool IsScreenPointOverUI(glm::vec2 screenPoint);

}  // namespace engine::ui
