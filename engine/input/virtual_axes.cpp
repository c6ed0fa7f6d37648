/*
 * Maps axis names to keys, mouse buttons and mouse motion, and smooths the axes driven by
 * controls. Update has to run once a frame after input is applied, since it moves each stored
 * value towards the raw one. Value returns that stored value for controls, while mouse axes, Raw
 * and the button queries are worked out from the device view at the time of the call. Lookups by
 * name go through Find, which also reports unknown names.
 */
#include "engine/input/virtual_axes.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// Arrow keys feel analog at 3 units/s; buttons snap at once.
constexpr float kKeyAxisRate = 3.0f;
constexpr float kButtonRate = 1000.0f;
// 20 pixels of motion in a frame read as 2.0; mouse axes are not limited to -1..1.
constexpr float kMouseAxisScale = 0.1f;

float MoveTowards(float value, float target, float step) {
    // Landing exactly on the target avoids overshoot: 0.9 towards 1 with a step of 0.3 gives 1,
    // not 1.2.
    if (std::abs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

}  // namespace

VirtualAxes::VirtualAxes() {
    using MB = MouseButton;
    // Each row gives name, source, positive controls, negative controls and rate. Control rows
    // without negative controls read 0 or 1; the mouse rows' rate is unused because Update does
    // not smooth them.
    axes_ = {
        {"Horizontal", Source::Controls, {Key::Right, Key::D}, {Key::Left, Key::A}, kKeyAxisRate},
        {"Vertical", Source::Controls, {Key::Up, Key::W}, {Key::Down, Key::S}, kKeyAxisRate},
        {"Mouse X", Source::MouseX, {}, {}, 0.0f},
        {"Mouse Y", Source::MouseY, {}, {}, 0.0f},
        {"Fire1", Source::Controls, {MB::Left, Key::LeftControl}, {}, kButtonRate},
        {"Fire2", Source::Controls, {MB::Right, Key::LeftAlt}, {}, kButtonRate},
        {"Jump", Source::Controls, {Key::Space}, {}, kButtonRate},
        {"Submit", Source::Controls, {Key::Return}, {}, kButtonRate},
        {"Cancel", Source::Controls, {Key::Escape}, {}, kButtonRate},
    };
}

void VirtualAxes::Update(const DeviceView& devices, float deltaTime) {
    for (Axis& axis : axes_) {
        float raw = RawOf(axis, devices);
        if (axis.source != Source::Controls) {
            axis.value = raw;
            continue;
        }
        // Reversing direction drops to neutral first so a quick left-right flick turns at once.
        if (raw * axis.value < 0.0f) axis.value = 0.0f;
        // At 0.1 s per frame a held arrow key goes 0.3, 0.6, 0.9, 1. A reversal at 0.6 yields -0.3
        // in the same frame, and a frame time of 0 adds nothing.
        axis.value = MoveTowards(axis.value, raw, axis.rate * deltaTime);
    }
}

void VirtualAxes::Reset() {
    for (Axis& axis : axes_) axis.value = 0.0f;
}

float VirtualAxes::Value(std::string_view name, const DeviceView& devices) const {
    const Axis* axis = Find(name);
    if (axis == nullptr) return 0.0f;
    return axis->source == Source::Controls ? axis->value : RawOf(*axis, devices);
}

float VirtualAxes::Raw(std::string_view name, const DeviceView& devices) const {
    const Axis* axis = Find(name);
    return axis == nullptr ? 0.0f : RawOf(*axis, devices);
}

bool VirtualAxes::Held(std::string_view name, const DeviceView& devices) const {
    return AnyReads(name, devices, Edge::Held);
}

bool VirtualAxes::Down(std::string_view name, const DeviceView& devices) const {
    return AnyReads(name, devices, Edge::Down);
}

bool VirtualAxes::Up(std::string_view name, const DeviceView& devices) const {
    return AnyReads(name, devices, Edge::Up);
}

const VirtualAxes::Axis* VirtualAxes::Find(std::string_view name) const {
    auto it = std::find_if(axes_.begin(), axes_.end(),
                           [name](const Axis& axis) { return axis.name == name; });
    if (it != axes_.end()) return &*it;
    // insert succeeds just the first time a name is seen, so a lookup repeated every frame logs
    // one error.
    if (reportedUnknown_.insert(std::string(name)).second) {
        Log::Error(fmt::format("Input axis {} is not set up", name));
    }
    return nullptr;
}

float VirtualAxes::RawOf(const Axis& axis, const DeviceView& devices) {
    switch (axis.source) {
        case Source::MouseX:
            return devices.mouseDelta.x * kMouseAxisScale;
        case Source::MouseY:
            return devices.mouseDelta.y * kMouseAxisScale;
        case Source::Controls:
            break;
    }
    auto held = [&devices](const Control& c) { return Reads(c, devices, Edge::Held); };
    float positive = std::any_of(axis.positive.begin(), axis.positive.end(), held) ? 1.0f : 0.0f;
    float negative = std::any_of(axis.negative.begin(), axis.negative.end(), held) ? 1.0f : 0.0f;
    // Opposite directions held together cancel to 0, and two keys for the same direction still
    // count as 1.
    return positive - negative;
}

bool VirtualAxes::Reads(const Control& control, const DeviceView& devices, Edge edge) {
    // Generic because the key and mouse button sets differ in size and so are different
    // ButtonEdges types.
    auto read = [edge](const auto& buttons, std::size_t index) {
        switch (edge) {
            case Edge::Held:
                return buttons.held(index);
            case Edge::Down:
                return buttons.down(index);
            case Edge::Up:
                return buttons.up(index);
        }
        return false;
    };
    if (const Key* key = std::get_if<Key>(&control)) {
        return read(devices.keys, static_cast<std::size_t>(*key));
    }
    return read(devices.mouseButtons, static_cast<std::size_t>(std::get<MouseButton>(control)));
}

bool VirtualAxes::AnyReads(std::string_view name, const DeviceView& devices, Edge edge) const {
    const Axis* axis = Find(name);
    if (axis == nullptr) return false;
    auto reads = [&](const Control& c) { return Reads(c, devices, edge); };
    // Both sides count: holding the left arrow makes Horizontal held even though its axis value is
    // negative.
    return std::any_of(axis->positive.begin(), axis->positive.end(), reads) ||
           std::any_of(axis->negative.begin(), axis->negative.end(), reads);
}

}  // namespace engine
