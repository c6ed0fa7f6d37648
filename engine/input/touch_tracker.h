// Turns a stream of finger events into per-frame touches: phases, deltas, timings and taps.
// Input drives it once per frame: StartFrame, Apply for each queued event, FinishFrame.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/input_types.h"

namespace engine {

struct TouchEvent {
    int fingerId;
    TouchPhase phase;  // Began, Moved, Ended or Canceled
    glm::vec2 position;
};

class TouchTracker {
  public:
    static constexpr float kTapTime = 0.3f;       // seconds from one tap's release to the next
    static constexpr float kTapDistance = 40.0f;  // pixels from one tap's release to the next

    void StartFrame(float now);           // drops fingers lifted last frame; now is the clock
    bool Apply(const TouchEvent& event);  // false: the event belongs to the next frame
    void FinishFrame();                   // settles phases, deltas and the touches() list
    void Reset();                         // forgets every finger and the last tap

    const std::vector<Touch>& touches() const { return touches_; }  // in order of Began

  private:
    struct Finger {
        Touch touch;
        glm::vec2 framePosition;  // where the finger was at the end of last frame
        float changedAt;          // clock time of its last change
        bool waiting = false;     // an event of it waits for the next frame; so do all later ones
    };

    Finger* Find(int fingerId);
    void Begin(const TouchEvent& event);
    int CountTap(glm::vec2 position) const;
    void Settle(Finger& finger);

    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    float now_ = 0.0f;
    bool hasLastTap_ = false;
    glm::vec2 lastTapPosition_{0.0f};
    float lastTapTime_ = 0.0f;
    int lastTapCount_ = 0;
};

}  // namespace engine
