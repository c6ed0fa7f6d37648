/*
 * Keeps a list of fingers across frames and publishes a copy of their touches at the end of each
 * one. Between StartFrame and FinishFrame a finger's phase doubles as the record of what has
 * happened to it this frame, and Apply uses it to accept, ignore or postpone the next event. A
 * postponed event has to be passed in again after the next StartFrame, as Input does by requeueing
 * it.
 */
#include "engine/input/touch_tracker.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {

bool IsLifted(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

void TouchTracker::StartFrame(float now) {
    now_ = now;
    // Lifted fingers must go before the loop below sets the phases to Stationary, which would
    // bring them back to life.
    std::erase_if(fingers_, [](const Finger& f) { return IsLifted(f.touch.phase); });
    for (Finger& finger : fingers_) {
        // Stationary until an event of this frame says otherwise; FinishFrame decides Moved.
        finger.touch.phase = TouchPhase::Stationary;
        finger.framePosition = finger.touch.position;
        finger.waiting = false;
    }
}

bool TouchTracker::Apply(const TouchEvent& event) {
    Finger* finger = Find(event.fingerId);
    if (finger == nullptr) {
        if (event.phase == TouchPhase::Began) {
            Begin(event);
        } else {
            Log::Warning(
                fmt::format("Touch {} moved or lifted while not down; ignored", event.fingerId));
        }
        return true;
    }
    if (finger->waiting) return false;
    TouchPhase current = finger->touch.phase;
    bool changesLife = event.phase != TouchPhase::Moved;
    // StartFrame clears these phases, so finding one here means it was set during this frame.
    bool lifeChangedThisFrame = current == TouchPhase::Began || IsLifted(current);
    bool repeatedBegan = event.phase == TouchPhase::Began && current == TouchPhase::Began;
    // A finger begins or ends at most once per frame, so a quick tap or a reused id shows
    // every phase for a frame instead of losing one.
    if (changesLife && lifeChangedThisFrame && !repeatedBegan) {
        finger->waiting = true;
        return false;
    }
    if (IsLifted(current)) {
        Log::Warning(fmt::format("Touch {} moved after it was lifted; ignored", event.fingerId));
        return true;
    }
    if (event.phase == TouchPhase::Began) {
        Log::Warning(
            fmt::format("Touch {} began while already down; taken as a move", event.fingerId));
    } else if (event.phase != TouchPhase::Moved) {
        finger->touch.phase = event.phase;
    }
    finger->touch.position = event.position;
    return true;
}

void TouchTracker::FinishFrame() {
    touches_.clear();
    for (Finger& finger : fingers_) {
        Settle(finger);
        touches_.push_back(finger.touch);
    }
}

void TouchTracker::Reset() {
    fingers_.clear();
    touches_.clear();
    hasLastTap_ = false;
}

TouchTracker::Finger* TouchTracker::Find(int fingerId) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [fingerId](const Finger& f) { return f.touch.fingerId == fingerId; });
    return it == fingers_.end() ? nullptr : &*it;
}

void TouchTracker::Begin(const TouchEvent& event) {
    Touch touch;
    touch.fingerId = event.fingerId;
    touch.phase = TouchPhase::Began;
    touch.position = event.position;
    touch.rawPosition = event.position;
    touch.tapCount = CountTap(event.position);
    fingers_.push_back({touch, event.position, now_});
}

int TouchTracker::CountTap(glm::vec2 position) const {
    // After a single tap released at 2.0, a press within 40 pixels at 2.25 gives 2; one at 2.4
    // starts again at 1.
    bool follows = hasLastTap_ && now_ - lastTapTime_ <= kTapTime &&
                   glm::distance(position, lastTapPosition_) <= kTapDistance;
    return follows ? lastTapCount_ + 1 : 1;
}

void TouchTracker::Settle(Finger& finger) {
    Touch& touch = finger.touch;
    // A finger that moves in the frame it began stays Began with zero deltas; its position is
    // already the newer one.
    if (touch.phase == TouchPhase::Began) return;
    if (touch.phase == TouchPhase::Stationary && touch.position != finger.framePosition) {
        touch.phase = TouchPhase::Moved;
    }
    touch.deltaPosition = touch.position - finger.framePosition;
    // Measured from the last change, not the last frame: down at 1.00, still at 1.02 and moved at
    // 1.05 gives 0.05.
    touch.deltaTime = now_ - finger.changedAt;
    if (touch.phase != TouchPhase::Stationary) finger.changedAt = now_;
    // A Canceled touch is not remembered as a tap.
    if (touch.phase == TouchPhase::Ended) {
        hasLastTap_ = true;
        lastTapPosition_ = touch.position;
        lastTapTime_ = now_;
        lastTapCount_ = touch.tapCount;
    }
}

}  // namespace engine
