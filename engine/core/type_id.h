// Dense ids for component and server classes, and the casts the object model does by them.
//
// A class gets its id the first time one of its objects is asked for it; the id indexes the
// tables below, so looking a component up by class is an array read, not a walk of the
// class hierarchy. Each target class keeps one table over the concrete classes: whether an
// object of that concrete class is one, and where its target part sits. The table's entry is
// filled by one checked cast the first time the pair meets; after that, never again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <typeindex>
#include <vector>

namespace engine {

using TypeId = uint32_t;
constexpr TypeId kNoTypeId = std::numeric_limits<TypeId>::max();

TypeId TypeIdOf(std::type_index type);  // the dense id of a class; assigned at the first ask
TypeId TypeIdCount();                   // ids handed out so far

class Component;

// ---- Live components by concrete class -------------------------------------------------
// Every component attached to an object counts here until it is destroyed, so a search for a
// class that no live component is ends at once instead of walking every scene.
void NoteComponentBorn(Component& component, TypeId type);  // attached to its object
void NoteComponentGone(Component& component, TypeId type);  // destroyed

namespace detail {

constexpr std::ptrdiff_t kCastUnknown = std::numeric_limits<std::ptrdiff_t>::min();
constexpr std::ptrdiff_t kCastNone = kCastUnknown + 1;

// For one target class T: per concrete class, the byte offset from the base pointer to the
// T part, kCastNone when that class is no T, kCastUnknown while the pair has not met.
template <class T>
std::vector<std::ptrdiff_t>& CastTable() {
    static std::vector<std::ptrdiff_t> table;
    return table;
}

// object's concrete class has the dense id type. The cast is made once per pair of classes.
template <class T, class Base>
T* CastByTypeId(Base* object, TypeId type) {
    if constexpr (std::is_same_v<T, Base>) {
        (void)type;
        return object;
    } else {
        std::vector<std::ptrdiff_t>& table = CastTable<T>();
        if (type >= table.size()) table.resize(TypeIdCount(), kCastUnknown);
        std::ptrdiff_t& offset = table[type];
        if (offset == kCastUnknown) {
            T* cast = dynamic_cast<T*>(object);
            offset =
                cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(object) : kCastNone;
        }
        if (offset == kCastNone) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
    }
}

struct LiveClass {
    uint32_t count = 0;           // live components of the class
    Component* sample = nullptr;  // one of them, or null when it went first
};
std::vector<LiveClass>& LiveClasses();  // by concrete class id
// Grows whenever a class gains its first live component or loses its last one: the answers
// below can change only then.
uint64_t LiveClassesVersion();

// False only when no live component anywhere is a T; true when one may be (a class met only
// through a sample that is gone counts as may be).
template <class T>
bool AnyLiveComponentIsNow() {
    const std::vector<LiveClass>& live = LiveClasses();
    for (TypeId type = 0; type < live.size(); ++type) {
        if (live[type].count == 0) continue;
        std::vector<std::ptrdiff_t>& table = CastTable<T>();
        if (type < table.size() && table[type] == kCastNone) continue;
        if (type < table.size() && table[type] != kCastUnknown) return true;
        if (!live[type].sample) return true;
        if (CastByTypeId<T>(live[type].sample, type)) return true;
    }
    return false;
}

// The same, asked again only after the set of live classes changed.
template <class T>
bool AnyLiveComponentIs() {
    static uint64_t askedAt = 0;  // versions start at 1
    static bool answer = false;
    if (askedAt != LiveClassesVersion()) {
        answer = AnyLiveComponentIsNow<T>();
        askedAt = LiveClassesVersion();
    }
    return answer;
}

}  // namespace detail
}  // namespace engine
