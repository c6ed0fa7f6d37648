// Generational ids for scene objects and components.
//
// Every engine object (a scene object or a component) has an ObjectId: a slot index and the
// generation of that slot. Destroying the object bumps the slot's generation, so every id
// and handle that named it reads as null from then on instead of dangling. A zeroed id is
// null. The table is process-wide and generations never repeat within a process, so an id
// from one engine instance never names an object of a later one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/contract.h"

namespace engine {

class Object;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsNull() const { return index == 0; }
    friend bool operator==(ObjectId a, ObjectId b) = default;
};

namespace ObjectTable {
ObjectId Add(Object* object);      // registers a live object, returns its new id
void Remove(ObjectId id);          // the object is gone: its id reads as null from now on
inline Object* Find(ObjectId id);  // the live object of an id, or nullptr when null or stale
size_t LiveCount();                // objects currently registered

namespace internal {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};
// By index; slot 0 is never used, so a zeroed id is null. Here, so that every handle read
// in the frame is a few instructions where it stands; constant-initialised, so it is ready
// before any static initialisation and outlives every object.
inline constinit std::vector<Slot> slots;
}  // namespace internal

inline Object* Find(ObjectId id) {
    const std::vector<internal::Slot>& slots = internal::slots;
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const internal::Slot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}
}  // namespace ObjectTable

// A weak, typed reference to an engine object. Reads as null once the object is destroyed.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(ObjectId id) : id_(id) {}
    Handle(T* object);  // defined in object.h, where T is complete
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : id_(other.id()) {}

    T* Get() const;                              // the object, or nullptr once it was destroyed
    T* operator->() const { return Checked(); }  // the object must still exist
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId id() const { return id_; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

  private:
    T* Checked() const {
        T* object = Get();
        GRIMBLE_EXPECTS(object, "a handle to a destroyed or missing object was dereferenced");
        return object;
    }

    ObjectId id_;
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
    size_t operator()(engine::ObjectId id) const noexcept {
        return (static_cast<size_t>(id.generation) << 32) ^ id.index;
    }
};
