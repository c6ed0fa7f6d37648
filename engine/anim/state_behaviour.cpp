#include "engine/anim/state_behaviour.h"

namespace engine {

StateBehaviourRegistry& StateBehaviourRegistry::Get() {
    static StateBehaviourRegistry registry;
    return registry;
}

const StateBehaviourFactory* StateBehaviourRegistry::Find(std::string_view name) const {
    auto found = factories_.find(std::string(name));
    return found == factories_.end() ? nullptr : &found->second;
}

}  // namespace engine
