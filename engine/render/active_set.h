// The enabled members of one render component class, in the order they were enabled, so the
// renderer never walks the whole scene graph to find what to draw.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class ActiveSet {
  public:
    static void Add(T* item) {  // once; adding twice keeps one entry
        auto& v = Items();
        if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
    }
    static void Remove(T* item) {  // no effect when absent
        auto& v = Items();
        v.erase(std::remove(v.begin(), v.end(), item), v.end());
    }
    static std::vector<T*>& Items() {  // enabled members, oldest first
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace engine
