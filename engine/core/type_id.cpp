/*
 * Numbers classes in the order they are first asked for, and keeps a live count and one sample
 * component per class id, with a version that moves when a count leaves or returns to zero.
 */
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
    // The size is taken before the insertion, so ids run 0, 1, 2; a class already present keeps
    // its id.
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

namespace {
uint64_t g_liveClassesVersion = 1;
}  // namespace

uint64_t LiveClassesVersion() {
    return g_liveClassesVersion;
}

}  // namespace detail

void NoteComponentBorn(Component& component, TypeId type) {
    std::vector<detail::LiveClass>& live = detail::LiveClasses();
    if (type >= live.size()) live.resize(type + 1);
    if (live[type].count++ == 0) ++detail::g_liveClassesVersion;
    live[type].sample = &component;
}

void NoteComponentGone(Component& component, TypeId type) {
    std::vector<detail::LiveClass>& live = detail::LiveClasses();
    if (type >= live.size() || live[type].count == 0) return;
    if (--live[type].count == 0) ++detail::g_liveClassesVersion;
    // No replacement is sought, so a class with a count above zero may have a null sample.
    if (live[type].sample == &component) live[type].sample = nullptr;
}

}  // namespace engine
