// The built-in players' hands: a finger that taps a control in the middle of its rectangle on
// screen, once a hit test has shown that nothing lies over that point (else it waits, as a
// person does), a drag that scrolls a list, and a keyboard that types. Everything goes through
// the engine's injected input, as a person's touches and keys do, so a recorded session holds
// every press.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/handle.h"
#include "engine/input/input.h"
#include "engine/input/input_types.h"
#include "engine/ui/selectable.h"

namespace game {

class ControlPresser {
  public:
    static constexpr int kFinger = 1;      // the finger of the interface (0 builds the bridge)
    static constexpr int kTapFrames = 3;   // a person's tap lasts a few frames
    static constexpr int kDragFrames = 8;  // a flick of the list

    // Whether the middle of control's rectangle, where a tap goes, is covered by nothing; and
    // that middle, when it is not.
    static bool Reachable(const engine::ui::Selectable& control);
    static std::optional<glm::vec2> FreePoint(const engine::ui::Selectable& control);
    static glm::vec2 Middle(const engine::ui::Selectable& control);  // of its screen rectangle

    bool busy() const { return !steps_.empty(); }  // a gesture or typing is under way
    // Taps control when it is reachable; false (and nothing done) when it is not, or busy.
    bool Tap(const engine::ui::Selectable& control);
    // Drags the finger from one point to another over kDragFrames frames (scrolls a list).
    void Drag(glm::vec2 from, glm::vec2 to);
    void PressKey(engine::Key key);  // down and up, one frame
    void Type(std::string text);     // as typed text
    void Update();                   // every frame: the gesture's next step

  private:
    struct Step {
        enum class Kind { Touch, Key, Text } kind;
        engine::TouchPhase phase = engine::TouchPhase::Began;
        glm::vec2 at{0.0f};
        engine::Key key = engine::Key::A;
        std::string text;
        int wait = 0;  // frames before the next step
    };
    std::vector<Step> steps_;
    int wait_ = 0;
};

}  // namespace game
