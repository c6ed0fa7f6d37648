// The interface server: lays out every canvas, routes the pointers to the controls, and writes
// the canvases' quads into the renderer's overlay draw list, which it draws last.
//
// Its place in the frame: BeginFrame (after input) routes this frame's pointers; Render lays
// out, finds what the pointers can hit and writes the quads, and must run before the
// renderer's Render, so the app adds this server first. The pointers meet what the last frame
// showed: BeginFrame lays out again only when objects came, went, moved in the tree or were
// switched since (or the screen changed), so a steady frame walks the tree once. With drawing
// off (the headless game), or no renderer, Render still lays out and finds the hits, but
// writes no quads.
//
// Pointers: every touch by its finger id, and the mouse as kMousePointerId. The window's mouse
// and the touch made up from it are one pointer: in a frame with touches the mouse buttons are
// not routed, so a click fires once. A press goes to the top-most raycast target under it, and
// from there to the nearest control at or above it; the drag and the release go to the same
// control, and the release is a click when the pointer is still over that control. A release
// elsewhere, a cancelled touch and a pointer that vanishes end the press without a click.
// A drag longer than kDragThreshold that starts on a control inside a ScrollRect becomes the
// list's (the control's press ends without a click), unless the control keeps drags (a
// slider). The mouse wheel scrolls the list under the mouse. Esc (the phone's back key) presses
// the top-most back button whose centre nothing covers, unless a text input is being edited,
// which Esc ends instead.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input_types.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Canvas;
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

    void BeginFrame() override;  // lays out when needed, routes the pointers
    void Render() override;      // writes every canvas's quads into the overlay

    void SetDrawing(bool drawing) { drawing_ = drawing; }    // off: no quads, hits and layout still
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

    // What a walk that does not draw does at one object, in the walk's order. The plan holds
    // only the objects that do something or lie above one that does.
    struct PlanNode {
        GameObject* object = nullptr;
        const RectTransform* rect = nullptr;  // null: the parent's rectangle
        Canvas* canvas = nullptr;             // set on a canvas's own object, the plan's roots
        int32_t parent = -1;                  // its node's index, -1 at a root
        uint32_t firstStep = 0;
        uint32_t stepCount = 0;
        bool masks = false;  // clips its children to its rectangle
    };
    enum class StepKind : uint8_t { RefreshLook, Arrange, Hit };
    struct PlanStep {
        StepKind kind;
        Behaviour* target;  // a Selectable, a LayoutGroup, a Graphic
    };

    // Refreshes the hits, and draws when drawing is set; the context carries the clip down.
    void Layout(DrawList2D* drawing);
    void Visit(GameObject& object, const UiFrame& frame, DrawContext& context, bool drawing);
    // The walk without drawing, from a plan made again whenever the tree's shape changes:
    // false when a control changed the shape during the walk, which then has to be redone.
    bool WalkPlanned(glm::vec2 screen);
    void MakePlan();
    bool PlanObject(GameObject& object, int32_t parent, Canvas* canvas);
    void RouteTouches();
    void RouteMouse();
    void Route(int pointerId, TouchPhase phase, glm::vec2 position);
    void Begin(int pointerId, glm::vec2 position);
    void End(int pointerId, glm::vec2 position, bool canceled);
    void Drag(int pointerId, Press& press, glm::vec2 position);
    void HandOverToList(int pointerId, Press& press);
    void RouteWheel();
    void RouteBackKey();
    Selectable* ControlAt(glm::vec2 position) const;
    static Selectable* ControlOf(GameObject* object);  // at or above it, the first enabled

    bool HitsAreCurrent(glm::vec2 screen) const;

    std::unique_ptr<Font> font_;
    bool drawing_ = true;
    std::vector<Hit> hits_;  // in drawing order
    // What the hits were found for: set by Render, spent by the next BeginFrame.
    bool hitsFromRender_ = false;
    uint64_t hitsVersion_ = 0;
    glm::vec2 hitsScreen_{0.0f};
    std::vector<Canvas*> canvases_;  // this walk's root canvases, kept for its capacity
    std::vector<PlanNode> plan_;
    std::vector<PlanStep> planSteps_;
    std::vector<Canvas*> planCanvases_;  // the root canvases the plan was made for
    uint64_t planVersion_ = 0;
    bool planned_ = false;
    std::vector<UiFrame> planFrames_;                   // by node, this walk's
    std::vector<std::optional<glm::ivec4>> planClips_;  // by node, what its children are cut to
    std::vector<int> vanished_;                         // pointers gone this frame, likewise
    DrawList2D unused_;  // the quads of a walk that does not draw: none
    std::map<int, Press> presses_;
    Handle<TextInput> focus_;
};

// The current engine's interface server asked IsPointerOverUI; false when it has none.
bool IsPointerOverUI(int pointerId);
// The current engine's interface has a raycast target at screenPoint; false when it has none.
bool IsScreenPointOverUI(glm::vec2 screenPoint);

}  // namespace engine::ui
