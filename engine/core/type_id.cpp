#include "engine/core/type_id.h"

#include <unordered_map>

namespace engine {
namespace {

std::unordered_map<std::type_index, TypeId>& Ids() {
    static std::unordered_map<std::type_index, TypeId> ids;
    return ids;
}

}  // namespace

TypeId TypeIdOf(std::type_index type) {
    auto [it, added] = Ids().try_emplace(type, static_cast<TypeId>(Ids().size()));
    return it->second;
}

TypeId TypeIdCount() {
    return static_cast<TypeId>(Ids().size());
}

namespace detail {

std::vector<LiveClass>& LiveClasses() {
    static std::vector<LiveClass> live;
    return live;
}

}  // namespace detail

void NoteComponentBorn(Component& component, TypeId type) {
    std::vector<detail::LiveClass>& live = detail::LiveClasses();
    if (type >= live.size()) live.resize(type + 1);
    ++live[type].count;
    live[type].sample = &component;
}

void NoteComponentGone(Component& component, TypeId type) {
    std::vector<detail::LiveClass>& live = detail::LiveClasses();
    if (type >= live.size() || live[type].count == 0) return;
    --live[type].count;
    if (live[type].sample == &component) live[type].sample = nullptr;
}

}  // namespace engine
