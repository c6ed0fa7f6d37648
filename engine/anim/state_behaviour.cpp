/*
 * Turns a behaviour's JSON text into its reflected fields and keeps the one table of factories,
 * which is filled by name and looked up by name.
 */
#include "engine/anim/state_behaviour.h"

#include "engine/core/json_tree.h"

namespace engine {

bool DecodeStateFields(std::string_view text, const std::vector<FieldInfo>& fields, void* target,
                       std::string* error) {
    std::shared_ptr<const JsonTree> tree = JsonTree::Parse(text, error);
    if (!tree) return false;
    DecodeContext ctx(nullptr);
    if (DecodeFields(tree->root(), fields, target, ctx)) return true;
    *error = ctx.error;
    return false;
}

StateBehaviourRegistry& StateBehaviourRegistry::Get() {
    // Built at the first call, so static initialisers in other source files can register in
    // whatever order they run.
    static StateBehaviourRegistry registry;
    return registry;
}

const StateBehaviourFactory* StateBehaviourRegistry::Find(std::string_view name) const {
    auto found = factories_.find(std::string(name));
    return found == factories_.end() ? nullptr : &found->second;
}

}  // namespace engine
