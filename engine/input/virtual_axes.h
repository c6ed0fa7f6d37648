// Named axes and virtual buttons ("Horizontal", "Fire1"...) built on keys, mouse buttons and
// mouse movement, so game code asks for an intent instead of a device.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/button_edges.h"
#include "engine/input/input_types.h"

namespace engine {

// What the axes read from; Input hands a fresh one in on every call.
struct DeviceView {
    const ButtonEdges<kKeyCount>& keys;
    const ButtonEdges<kMouseButtonCount>& mouseButtons;
    glm::vec2 mouseDelta;
};

class VirtualAxes {
  public:
    VirtualAxes();  // the built-in set: Horizontal, Vertical, Mouse X/Y, Fire1/2, Jump, ...

    void Update(const DeviceView& devices, float deltaTime);  // smooths every axis one frame
    void Reset();                                             // every smoothed value back to 0

    // Unknown names log one error per name and read 0 / false.
    float Value(std::string_view name, const DeviceView& devices) const;  // smoothed, -1..1
    float Raw(std::string_view name, const DeviceView& devices) const;    // unsmoothed
    bool Held(std::string_view name, const DeviceView& devices) const;    // a binding is down
    bool Down(std::string_view name, const DeviceView& devices) const;    // one went down now
    bool Up(std::string_view name, const DeviceView& devices) const;      // one came up now

  private:
    using Control = std::variant<Key, MouseButton>;
    enum class Source { Controls, MouseX, MouseY };

    struct Axis {
        std::string name;
        Source source = Source::Controls;
        std::vector<Control> positive;
        std::vector<Control> negative;
        float rate = 0.0f;  // units per second toward the raw value (gravity and sensitivity)
        float value = 0.0f;
    };

    const Axis* Find(std::string_view name) const;
    static float RawOf(const Axis& axis, const DeviceView& devices);
    enum class Edge { Held, Down, Up };
    static bool Reads(const Control& control, const DeviceView& devices, Edge edge);
    bool AnyReads(std::string_view name, const DeviceView& devices, Edge edge) const;

    std::vector<Axis> axes_;
    mutable std::set<std::string, std::less<>> reportedUnknown_;
};

}  // namespace engine
