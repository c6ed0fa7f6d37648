/*
 * Compares each member name with the known ones by linear search and stops at the first stranger;
 * an empty object passes.
 */
#include "engine/core/json_fields.h"

#include <algorithm>

namespace engine {

bool CheckKeys(JsonValue object, std::initializer_list<std::string_view> known,
               std::string* error) {
    for (JsonValue member : object) {
        if (std::find(known.begin(), known.end(), member.key()) == known.end()) {
            if (error) *error = fmt::format("unknown key \"{}\"", member.key());
            return false;
        }
    }
    return true;
}

}  // namespace engine
