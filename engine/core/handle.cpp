#include "engine/core/handle.h"

namespace engine::ObjectTable {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used: a zeroed id is null
    std::vector<uint32_t> freeSlots;
    size_t live = 0;
};

Table& GetTable() {
    static Table table;
    return table;
}

}  // namespace

ObjectId Add(Object* object) {
    Table& t = GetTable();
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& slot = t.slots[index];
    slot.object = object;
    ++slot.generation;
    ++t.live;
    return ObjectId{index, slot.generation};
}

void Remove(ObjectId id) {
    Table& t = GetTable();
    if (id.index == 0 || id.index >= t.slots.size()) return;
    Slot& slot = t.slots[id.index];
    if (slot.generation != id.generation || slot.object == nullptr) return;
    slot.object = nullptr;
    ++slot.generation;  // the old id is stale from here on
    t.freeSlots.push_back(id.index);
    --t.live;
}

Object* Find(ObjectId id) {
    Table& t = GetTable();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t LiveCount() {
    return GetTable().live;
}

}  // namespace engine::ObjectTable
