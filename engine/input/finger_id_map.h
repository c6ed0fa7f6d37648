// Maps a platform's finger ids (large, arbitrary, per touch device) to the small ids game code
// sees: the lowest free one, handed back when the finger lifts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class FingerIdMap {
  public:
    int Acquire(std::int64_t device, std::int64_t finger);  // new or existing small id
    std::optional<int> Find(std::int64_t device, std::int64_t finger) const;  // none if unknown
    void Release(std::int64_t device, std::int64_t finger);  // unknown fingers are ignored
    void Clear();                                            // forget every finger

  private:
    struct Entry {
        std::int64_t device;
        std::int64_t finger;
        int id;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
