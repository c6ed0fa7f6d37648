// Held state plus this frame's press and release edges for a fixed set of buttons (keys or
// mouse buttons).
#pragma once

#include <bitset>
#include <cstddef>

namespace engine {

template <std::size_t N>
class ButtonEdges {
  public:
    // Pressing a held button changes nothing, so key repeat does not fake a second press.
    void Press(std::size_t i) {
        if (held_[i]) return;
        held_[i] = true;
        down_[i] = true;
    }
    // Releasing a button that is not held changes nothing (it went down before a Reset).
    void Release(std::size_t i) {
        if (!held_[i]) return;
        held_[i] = false;
        up_[i] = true;
    }
    // Called at the start of a frame.
    void ClearEdges() {
        down_.reset();
        up_.reset();
    }
    // Forgets everything, reporting no releases.
    void Reset() {
        held_.reset();
        ClearEdges();
    }

    bool held(std::size_t i) const { return held_[i]; }  // down now
    bool down(std::size_t i) const { return down_[i]; }  // pressed this frame
    bool up(std::size_t i) const { return up_[i]; }      // released this frame
    bool anyHeld() const { return held_.any(); }
    bool anyDown() const { return down_.any(); }

  private:
    std::bitset<N> held_;
    std::bitset<N> down_;
    std::bitset<N> up_;
};

}  // namespace engine
