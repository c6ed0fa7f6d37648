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

}  // namespace engine
