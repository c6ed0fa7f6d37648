// Reading the members of an object in a content file with the same codecs as the fields of a
// scene's components (field_codecs.h): numbers, strings, vectors, colours, enumerations, lists
// and records. On a fault each gives false and "\"key\": why"; the caller puts the file and the
// place in the file in front.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/reflection.h"

namespace engine {

// Reads object[key] into out; an absent member leaves out as it is.
template <class T>
bool ReadField(JsonValue object, std::string_view key, T& out, std::string* error) {
    JsonValue value = object[key];
    if (!value.exists()) return true;
    DecodeContext ctx(nullptr);
    if (FieldCodec<T>::Decode(value, out, ctx)) return true;
    if (error) *error = fmt::format("\"{}\": {}", key, ctx.error);
    return false;
}

// The same for a member the object must have: its absence is a fault too.
template <class T>
bool ReadRequiredField(JsonValue object, std::string_view key, T& out, std::string* error) {
    if (!object[key].exists()) {
        if (error) *error = fmt::format("needs \"{}\"", key);
        return false;
    }
    return ReadField(object, key, out, error);
}

// False with "unknown key \"name\"" when object has a member that known does not name.
bool CheckKeys(JsonValue object, std::initializer_list<std::string_view> known, std::string* error);

}  // namespace engine
