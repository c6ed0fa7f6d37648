/*
 * Hands out ids by linear search over a flat list of entries keyed by device and finger together;
 * Acquire asks Find first, so a pair never holds two ids.
 */
#include "engine/input/finger_id_map.h"

#include <algorithm>

namespace engine {

int FingerIdMap::Acquire(std::int64_t device, std::int64_t finger) {
    if (std::optional<int> known = Find(device, finger)) return *known;
    int id = 0;
    // With ids 0 and 2 in use, 0 is refused and 1 is returned.
    while (std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return e.id == id; })) {
        ++id;
    }
    entries_.push_back({device, finger, id});
    return id;
}

std::optional<int> FingerIdMap::Find(std::int64_t device, std::int64_t finger) const {
    for (const Entry& e : entries_) {
        if (e.device == device && e.finger == finger) return e.id;
    }
    return std::nullopt;
}

void FingerIdMap::Release(std::int64_t device, std::int64_t finger) {
    std::erase_if(entries_,
                  [&](const Entry& e) { return e.device == device && e.finger == finger; });
}

void FingerIdMap::Clear() {
    entries_.clear();
}

}  // namespace engine
