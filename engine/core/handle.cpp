/*
 * Hands out slots of one shared vector and recycles them through a free list, last freed first.
 * Add and Remove each bump the slot's generation, so a reused slot yields an id unlike its earlier
 * ones.
 */
#include "engine/core/handle.h"

namespace engine::ObjectTable {
namespace {

struct Table {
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
    std::vector<internal::Slot>& slots = internal::slots;
    if (slots.empty()) slots.emplace_back();  // slot 0, never handed out
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    internal::Slot& slot = slots[index];
    slot.object = object;
    // A fresh slot goes from 0 to 1, Remove makes it 2 and reuse 3, so a live slot is odd.
    ++slot.generation;
    ++t.live;
    return ObjectId{index, slot.generation};
}

void Remove(ObjectId id) {
    Table& t = GetTable();
    std::vector<internal::Slot>& slots = internal::slots;
    if (id.index == 0 || id.index >= slots.size()) return;
    internal::Slot& slot = slots[id.index];
    // A second Remove of one id stops here, so no slot is freed twice.
    if (slot.generation != id.generation || slot.object == nullptr) return;
    slot.object = nullptr;
    ++slot.generation;  // the old id is stale from here on
    t.freeSlots.push_back(id.index);
    --t.live;
}

size_t LiveCount() {
    return GetTable().live;
}

}  // namespace engine::ObjectTable
