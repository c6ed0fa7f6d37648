/*
 * Maps names to small integer ids and keeps one float per id in process-wide state. Calls by name
 * go through PropertyToID and then the call by id, so code that keeps the id saves the lookup.
 */
#include "engine/render/shader_globals.h"

#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

namespace {

// An id indexes both names and values, so the two vectors must grow together; entries are not
// removed, which keeps ids valid.
struct Globals {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
    std::vector<float> values;
};

Globals& State() {
    static Globals globals;
    return globals;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    Globals& g = State();
    // The candidate id is the current count: with two names held, a new one gets 2, while a known
    // name keeps its id.
    auto [it, added] = g.ids.try_emplace(std::string(name), static_cast<int>(g.names.size()));
    if (added) {
        g.names.emplace_back(name);
        g.values.push_back(0.0f);
    }
    return it->second;
}

void Shader::SetGlobalFloat(int id, float value) {
    Globals& g = State();
    if (id < 0 || id >= static_cast<int>(g.values.size())) {
        Log::Error(fmt::format("Shader::SetGlobalFloat: no shader value has the id {}", id));
        return;
    }
    g.values[static_cast<size_t>(id)] = value;
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
    SetGlobalFloat(PropertyToID(name), value);
}

float Shader::GetGlobalFloat(int id) {
    const Globals& g = State();
    return id >= 0 && id < static_cast<int>(g.values.size()) ? g.values[static_cast<size_t>(id)]
                                                             : 0.0f;
}

float Shader::GetGlobalFloat(std::string_view name) {
    // Even a read registers an unknown name, with the value 0.
    return GetGlobalFloat(PropertyToID(name));
}

// The reference may dangle once a new name is registered, since the vector can reallocate.
const std::string& Shader::NameOf(int id) {
    static const std::string none;
    const Globals& g = State();
    return id >= 0 && id < static_cast<int>(g.names.size()) ? g.names[static_cast<size_t>(id)]
                                                            : none;
}

}  // namespace engine
