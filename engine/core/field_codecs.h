// How each kind of field reads from a scene or template file. Included by reflection.h.
#pragma once

#include <limits>
#include <type_traits>

#include "engine/core/control_event.h"

namespace engine {

std::string DescribeJson(JsonValue value);  // "a string", "an array of 2" ... for errors

// Nothing is converted: 0, 1 and "true" are all refused, and out keeps its value.
template <>
struct FieldCodec<bool> {
    static bool Decode(JsonValue v, bool& out, DecodeContext& ctx) {
        if (!v.is_boolean()) return ctx.Fail("expected true or false, found " + DescribeJson(v));
        out = v.get<bool>();
        return true;
    }
};

// Booleans are excluded here because bool is an integral type too and has its own codec.
template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static bool Decode(JsonValue v, I& out, DecodeContext& ctx) {
        if (!v.is_number_integer())
            return ctx.Fail("expected a whole number, found " + DescribeJson(v));
        // Unsigned values are handled apart because those above the int64_t maximum could not pass
        // through the signed branch below. For a uint8_t field, 300 exceeds 255 and is refused.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) {
                return ctx.Fail(fmt::format("the number {} is out of range", u));
            }
            out = static_cast<I>(u);
            return true;
        }
        auto s = v.get<int64_t>();
        // The upper bound is compared as uint64_t, since the maximum of a uint64_t field does not
        // fit in int64_t. The s > 0 test keeps negative numbers out of that comparison, where they
        // would wrap to huge values: -5 for an int8_t field passes the lower bound of -128, skips
        // the upper one and is stored.
        if (s < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
            (s > 0 &&
             static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<I>::max()))) {
            return ctx.Fail(fmt::format("the number {} is out of range", s));
        }
        out = static_cast<I>(s);
        return true;
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool Decode(JsonValue v, F& out, DecodeContext& ctx) {
        if (!v.is_number()) return ctx.Fail("expected a number, found " + DescribeJson(v));
        // The value is read as a double and narrowed to F, so a float field keeps only float
        // precision.
        out = static_cast<F>(v.get<double>());
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Decode(JsonValue v, std::string& out, DecodeContext& ctx) {
        if (!v.is_string()) return ctx.Fail("expected a string, found " + DescribeJson(v));
        out = v.get<std::string>();
        return true;
    }
};

// Writes N floats starting at out, which must have room for them. The length is checked before
// anything is written, but the items are stored as they are read: [1, 2, "x"] for N = 3 leaves 1
// and 2 in out and then fails.
template <int N>
bool DecodeNumbers(JsonValue v, float* out, DecodeContext& ctx) {
    if (!v.is_array() || v.size() != N) {
        return ctx.Fail(
            fmt::format("expected an array of {} numbers, found {}", N, DescribeJson(v)));
    }
    int i = 0;
    for (JsonValue item : v) {
        if (!item.is_number()) return ctx.Fail("expected numbers, found " + DescribeJson(item));
        out[i++] = item.get<float>();
    }
    return true;
}

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    static bool Decode(JsonValue v, glm::vec<N, float, glm::defaultp>& out, DecodeContext& ctx) {
        return DecodeNumbers<N>(v, &out[0], ctx);
    }
};

template <>
struct FieldCodec<glm::quat> {  // [x, y, z] Euler degrees
    static bool Decode(JsonValue v, glm::quat& out, DecodeContext& ctx) {
        // Decoding into a local leaves out untouched on failure. Exactly three numbers are taken,
        // so a four-number quaternion is refused.
        glm::vec3 euler;
        if (!DecodeNumbers<3>(v, &euler[0], ctx)) return false;
        out = EulerToQuat(euler);
        return true;
    }
};

template <>
struct FieldCodec<Color> {  // [r, g, b], [r, g, b, a] from 0 to 1, or "#rrggbb" / "#rrggbbaa"
    static bool Decode(JsonValue v, Color& out, DecodeContext& ctx);
};

// Names must match exactly. A number is accepted only when it equals a listed value, so 3 is
// refused for an enum that lists just 1 and 2, even if those are meant as flags.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Decode(JsonValue v, E& out, DecodeContext& ctx) {
        const auto& names = EnumNames<E>::Get();
        if (v.is_string()) {
            for (const auto& [name, value] : names) {
                if (name == v.get<std::string_view>()) {
                    out = value;
                    return true;
                }
            }
            return ctx.Fail("no such value: " + v.get<std::string>());
        }
        if (v.is_number_integer()) {
            for (const auto& [name, value] : names) {
                if (static_cast<int64_t>(value) == v.get<int64_t>()) {
                    out = value;
                    return true;
                }
            }
            return ctx.Fail(fmt::format("no such value: {}", v.get<int64_t>()));
        }
        return ctx.Fail("expected the name of a value, found " + DescribeJson(v));
    }
};

// A reference is null or {"ref": "id"} naming an object or component of the same file.
bool ReadRefId(JsonValue v, std::string& id, DecodeContext& ctx);  // false: error or null
// What a reference field names: true with target null for null, true with the object of the id
// (null when the file has none) for a reference, false on a fault.
bool ResolveRef(JsonValue v, Object*& target, std::string& id, DecodeContext& ctx);

template <>
struct FieldCodec<Handle<GameObject>> {
    static bool Decode(JsonValue v, Handle<GameObject>& out, DecodeContext& ctx);
};

// Accepts the id of the wanted component itself, of its object, or of another component on the
// same object, so a file may name whichever is at hand.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Decode(JsonValue v, Handle<T>& out, DecodeContext& ctx) {
        Object* target = nullptr;
        std::string id;
        if (!ResolveRef(v, target, id, ctx)) return false;
        // Cleared before the outcome is known, so from here on a failure leaves a null handle, not
        // the earlier target.
        out = nullptr;
        // ResolveRef gives a null target both for a null value and for an unknown id, so the value
        // itself has to be tested to tell a valid empty reference from a fault.
        if (v.is_null()) return true;
        if (!target) return ctx.Fail("no object or component has the id '" + id + "'");
        // The direct match comes first because an object may carry several components of type T;
        // going through GetComponent could bind a different one from the one named.
        if (auto* t = dynamic_cast<T*>(target)) {
            out = t;
            return true;
        }
        auto* object = dynamic_cast<GameObject*>(target);
        if (auto* c = dynamic_cast<Component*>(target)) object = &c->gameObject();
        if (T* t = object ? object->GetComponent<T>() : nullptr) {
            out = t;
            return true;
        }
        return ctx.Fail("'" + id + "' has no component of the field's type");
    }
};

// Chosen for types with a static Reflect that accepts a RecordBuilder. Their fields go through
// DecodeFields, which lets records nest inside vectors, arrays and other records.
template <class R>
struct FieldCodec<R, std::void_t<decltype(R::Reflect(std::declval<RecordBuilder<R>&>()))>> {
    static bool Decode(JsonValue v, R& out, DecodeContext& ctx) {
        return DecodeFields(v, RecordInfoOf<R>().fields, &out, ctx);
    }
};

template <class X>
struct FieldCodec<std::vector<X>> {
    static bool Decode(JsonValue v, std::vector<X>& out, DecodeContext& ctx) {
        if (!v.is_array()) return ctx.Fail("expected an array, found " + DescribeJson(v));
        // Elements are decoded into a fresh vector that replaces out only once all have succeeded,
        // so a bad element leaves the old list whole. X must be default-constructible.
        std::vector<X> items(v.size());
        size_t i = 0;
        for (JsonValue item : v) {
            if (!FieldCodec<X>::Decode(item, items[i], ctx)) {
                // Each level puts its index in front of the message from the level below, so a
                // fault in item 0 of list 2 reads "[2]: [0]: ..." from the outside in.
                ctx.error = fmt::format("[{}]: {}", i, ctx.error);
                return false;
            }
            ++i;
        }
        out = std::move(items);
        return true;
    }
};

// A shorter array is accepted, and the elements past its end keep what they held: [5, 6] read into
// {1, 1, 1, 1} gives {5, 6, 1, 1}. Unlike the vector codec this one writes in place, so a failure
// at item 1 leaves item 0 already replaced.
template <class X, size_t N>
struct FieldCodec<std::array<X, N>> {
    static bool Decode(JsonValue v, std::array<X, N>& out, DecodeContext& ctx) {
        // More than N items must be refused here, because the loop below indexes out without a
        // check of its own.
        if (!v.is_array() || v.size() > N) {
            return ctx.Fail(
                fmt::format("expected an array of at most {}, found {}", N, DescribeJson(v)));
        }
        size_t i = 0;
        for (JsonValue item : v) {
            if (!FieldCodec<X>::Decode(item, out[i], ctx)) {
                ctx.error = fmt::format("[{}]: {}", i, ctx.error);
                return false;
            }
            ++i;
        }
        return true;
    }
};

template <>
struct FieldCodec<ControlEvent> {
    static bool Decode(JsonValue v, ControlEvent& out, DecodeContext& ctx);
};

}  // namespace engine
