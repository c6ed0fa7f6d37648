// The small pieces every scene the level tool writes is made of: numbers rounded to what the
// scene files keep, vectors, components and box colliders.
#pragma once

#include <cmath>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace levels {

// A coordinate as the scene files keep it: three decimals, so that a rebuild writes the same bytes.
inline double Round(float value) {
    return std::round(static_cast<double>(value) * 1000.0) / 1000.0;
}

inline nlohmann::ordered_json Vec(glm::vec3 v) {
    return nlohmann::ordered_json::array({Round(v.x), Round(v.y), Round(v.z)});
}

// A component of the given type, with its fields when it has any.
inline nlohmann::ordered_json Component(
    const char* type, nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
    nlohmann::ordered_json c;
    c["type"] = type;
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}

// A named object at a place, with its components and children when it has any.
inline nlohmann::ordered_json Object(
    const std::string& name, glm::vec3 position,
    nlohmann::ordered_json components = nlohmann::ordered_json::array(),
    nlohmann::ordered_json children = nlohmann::ordered_json::array()) {
    nlohmann::ordered_json o;
    o["name"] = name;
    o["position"] = Vec(position);
    if (!components.empty()) o["components"] = std::move(components);
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

inline nlohmann::ordered_json Collider(glm::vec3 size, bool trigger) {
    return Component("BoxCollider", {{"size", Vec(size)}, {"isTrigger", trigger}});
}

}  // namespace levels
