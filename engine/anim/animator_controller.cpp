/*
 * Turns a controller's JSON into lists that refer to each other by index, so that playing needs no
 * search by name. The order of reading matters: parameters and clips come before layers, and a
 * layer's states before its transitions, because names are resolved against what is already read.
 * The first fault ends the load with null; inner steps give the reason and outer ones put the
 * state, transition or layer in front of it. A static initializer at the end registers the loader
 * with the asset database.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/anim/state_behaviour.h"
#include "engine/core/assets.h"
#include "engine/core/json_fields.h"

// These are the spellings a file may use. ConditionMode::Trigger has none, as ParseCondition
// chooses it from the parameter's type.
GRIMBLE_ENUM(engine::AnimParamType, {"bool", engine::AnimParamType::Bool},
             {"float", engine::AnimParamType::Float}, {"int", engine::AnimParamType::Int},
             {"trigger", engine::AnimParamType::Trigger})
GRIMBLE_ENUM(engine::ConditionMode, {"true", engine::ConditionMode::True},
             {"false", engine::ConditionMode::False}, {"greater", engine::ConditionMode::Greater},
             {"less", engine::ConditionMode::Less}, {"equals", engine::ConditionMode::Equals},
             {"notEqual", engine::ConditionMode::NotEqual})

namespace engine {

namespace {

// A float takes only Greater and Less, exact equality being unreliable on computed values; an int
// takes Equals and NotEqual as well.
bool ModeFits(ConditionMode mode, AnimParamType type) {
    switch (type) {
        case AnimParamType::Bool:
            return mode == ConditionMode::True || mode == ConditionMode::False;
        case AnimParamType::Trigger:
            return mode == ConditionMode::Trigger;
        case AnimParamType::Float:
            return mode == ConditionMode::Greater || mode == ConditionMode::Less;
        case AnimParamType::Int:
            return mode != ConditionMode::True && mode != ConditionMode::False &&
                   mode != ConditionMode::Trigger;
    }
    return false;
}

// The list under key into out: an absent one is empty, anything but a list a fault.
bool ListAt(JsonValue doc, const char* key, JsonValue& out, std::string* error) {
    out = doc[key];
    if (!out.exists() || out.is_array()) return true;
    *error = fmt::format("\"{}\" must be a list", key);
    return false;
}

bool IsObject(JsonValue v, const char* what, std::string* error) {
    if (!v.is_object())
        *error = fmt::format("a {} must be an object, found {}", what, DescribeJson(v));
    return v.is_object();
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Parse(JsonValue doc,
                                                                    std::string* error) {
    auto controller = std::make_shared<AnimatorController>();
    // ParseParameters takes a non-empty error for a fault, so text left over from the caller would
    // fail a good file.
    error->clear();
    if (!doc.is_object()) {
        *error = "a controller must be a JSON object";
        return nullptr;
    }
    JsonValue layers;
    // The order is needed: states look up clips and speed parameters, and conditions look up
    // parameters.
    if (!controller->ParseParameters(doc, error) || !controller->ParseClips(doc, error) ||
        !ListAt(doc, "layers", layers, error)) {
        return nullptr;
    }
    for (JsonValue layer : layers) {
        if (!controller->ParseLayer(layer, error)) return nullptr;
    }
    // Reached for a missing list as well as an empty one, since ListAt accepts both.
    if (controller->layers_.empty()) {
        *error = "a controller needs at least one layer";
        return nullptr;
    }
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::FromText(std::string_view text,
                                                                       std::string* error) {
    std::string why;
    std::shared_ptr<const JsonTree> tree = JsonTree::Parse(text, &why);
    if (!tree) {
        *error = "not valid JSON (" + why + ")";
        return nullptr;
    }
    // The tree goes away when this function returns, so whatever the controller keeps must be a
    // copy, as the clip names are.
    return Parse(tree->root(), error);
}

bool AnimatorController::ParseParameters(JsonValue doc, std::string* error) {
    JsonValue list;
    if (!ListAt(doc, "parameters", list, error)) return false;
    for (JsonValue p : list) {
        AnimParameter param;
        std::string why;
        // IsObject reports into error and the field readers into why, so both are looked at below.
        if (IsObject(p, "parameter", error) && ReadRequiredField(p, "name", param.name, &why) &&
            ReadRequiredField(p, "type", param.type, &why)) {
            // Values are kept as floats, so true becomes 1 and false 0. The parameter's type is
            // not consulted: a float with the default true starts at 1.
            if (p["default"].is_boolean()) {
                param.defaultValue = p["default"].get<bool>() ? 1.0f : 0.0f;
            } else {
                ReadField(p, "default", param.defaultValue, &why);
            }
        }
        if (!why.empty()) *error = fmt::format("parameter \"{}\": {}", param.name, why);
        // The new parameter is not in the list yet, so a hit is an earlier one of the same name.
        // The test on error keeps the first fault from being overwritten.
        if (error->empty() && FindParameter(param.name) >= 0) {
            *error = fmt::format("parameter \"{}\" is declared twice", param.name);
        }
        if (!error->empty()) return false;
        parameters_.push_back(std::move(param));
    }
    return true;
}

bool AnimatorController::ParseClips(JsonValue doc, std::string* error) {
    JsonValue clips = doc["clips"];
    if (!clips.exists()) return true;
    if (!clips.is_object()) {
        *error = "\"clips\" must be an object of clips by name";
        return false;
    }
    for (JsonValue body : clips) {
        std::string name(body.key());
        AnimationClip clip;
        std::string why;
        // Compared with the clips read so far, so a key repeated in the object is refused instead
        // of hiding one of the two.
        if (std::find(clipNames_.begin(), clipNames_.end(), name) != clipNames_.end()) {
            why = "is given twice";
        } else {
            AnimationClip::Parse(body, clip, &why);
        }
        if (!why.empty()) {
            *error = fmt::format("clip \"{}\": {}", name, why);
            return false;
        }
        // Both lists grow together: one index gives a clip and its name, which ParseState and
        // Animator::PickClips depend on.
        clipNames_.push_back(name);
        clips_.push_back(std::move(clip));
    }
    return true;
}

bool AnimatorController::ParseState(JsonValue s, AnimState& out, std::string* error) const {
    if (!IsObject(s, "state", error)) return false;
    std::string clip;
    std::string speedParameter;
    std::string why;
    if (!ReadRequiredField(s, "name", out.name, &why) || !ReadField(s, "speed", out.speed, &why) ||
        !ReadField(s, "loop", out.loop, &why) || !ReadField(s, "clip", clip, &why) ||
        !ReadField(s, "speedParameter", speedParameter, &why)) {
        *error = fmt::format("state \"{}\": {}", out.name, why);
        return false;
    }
    // The key's presence decides, not the text, so an empty clip name is looked up like any other.
    // Without the key the state has no clip and out.clip is left alone.
    if (s.contains("clip")) {
        auto found = std::find(clipNames_.begin(), clipNames_.end(), clip);
        if (found == clipNames_.end()) {
            *error = fmt::format("state \"{}\": no clip \"{}\"", out.name, clip);
            return false;
        }
        out.clip = static_cast<int>(found - clipNames_.begin());
    }
    if (s.contains("speedParameter")) {
        out.speedParameter = FindParameter(speedParameter);
        // Only a float will do as a factor for the speed, though the animator stores the other
        // types as floats too.
        if (out.speedParameter < 0 ||
            parameters_[out.speedParameter].type != AnimParamType::Float) {
            *error =
                fmt::format("state \"{}\": no float parameter \"{}\"", out.name, speedParameter);
            return false;
        }
    }
    JsonValue behaviours;
    if (!ListAt(s, "behaviours", behaviours, error)) return false;
    for (JsonValue b : behaviours) {
        StateBehaviourEntry entry;
        if (!IsObject(b, "behaviour", &why) || !ReadRequiredField(b, "type", entry.type, &why)) {
            *error = fmt::format("state \"{}\", a behaviour: {}", out.name, why);
            return false;
        }
        // Kept as JSON text because each animator decodes it again in Build to make behaviours of
        // its own.
        if (b.contains("fields")) entry.fields = b["fields"].dump();
        const StateBehaviourFactory* factory = StateBehaviourRegistry::Get().Find(entry.type);
        // Set in advance for the case of a missing factory, which has no chance to give a reason.
        why = "no such state behaviour";
        // The behaviour made here is thrown away at once. Making it shows at load that the type
        // exists and its fields decode, which Animator::Build counts on when it uses the factory
        // unchecked.
        if (!factory || !(*factory)(entry.fields, &why)) {
            *error = fmt::format("state \"{}\", behaviour {}: {}", out.name, entry.type, why);
            return false;
        }
        out.behaviours.push_back(std::move(entry));
    }
    return true;
}

bool AnimatorController::ParseCondition(JsonValue c, AnimCondition& out, std::string* error) const {
    std::string name;
    std::string why;
    if (!IsObject(c, "condition", error)) return false;
    if (!ReadRequiredField(c, "parameter", name, &why)) {
        *error = "a condition: " + why;
        return false;
    }
    out.parameter = FindParameter(name);
    if (out.parameter < 0) {
        *error = fmt::format("condition on \"{}\": no such parameter", name);
        return false;
    }
    AnimParamType type = parameters_[out.parameter].type;
    // The default mode follows the type. A bool condition without a mode asks for true; an int or
    // float one must name its mode, because ModeFits refuses True for them.
    out.mode = type == AnimParamType::Trigger ? ConditionMode::Trigger : ConditionMode::True;
    if (!ReadField(c, "mode", out.mode, &why) || !ReadField(c, "value", out.value, &why)) {
        *error = fmt::format("condition on \"{}\": {}", name, why);
        return false;
    }
    // A trigger with any written mode fails here as well, since no spelling in a file yields
    // Trigger.
    if (!ModeFits(out.mode, type)) {
        *error = fmt::format("condition on \"{}\": mode {} does not fit its type", name,
                             c["mode"].dump());
        return false;
    }
    return true;
}

bool AnimatorController::ParseTransition(JsonValue t, const AnimLayer& layer, AnimTransition& out,
                                         std::string* error) const {
    std::string from;
    std::string to;
    std::string why;
    if (!IsObject(t, "transition", error)) return false;
    if (!ReadRequiredField(t, "from", from, &why) || !ReadRequiredField(t, "to", to, &why) ||
        !ReadField(t, "exitTime", out.exitTime, &why) ||
        !ReadField(t, "duration", out.duration, &why)) {
        *error = fmt::format("transition {} -> {}: {}", from, to, why);
        return false;
    }
    // Searches this layer alone, so a transition cannot lead to another layer. The -2 for an
    // unknown name must stay different from kAnyState, or "*" would be reported as a missing
    // state.
    auto find = [&layer](const std::string& name) {
        for (size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].name == name) return static_cast<int>(i);
        }
        return -2;
    };
    // The "*" has its meaning only as a source; as a target it is looked up like a plain state
    // name.
    out.from = from == "*" ? kAnyState : find(from);
    out.to = find(to);
    if (out.from == -2 || out.to == -2) {
        *error =
            fmt::format("transition {} -> {}: no state \"{}\"", from, to, out.to == -2 ? to : from);
        return false;
    }
    // Presence counts, not the value: an exit time of 0 is still an exit time.
    out.hasExitTime = t.contains("exitTime");
    JsonValue conditions;
    if (!ListAt(t, "conditions", conditions, error)) return false;
    for (JsonValue c : conditions) {
        AnimCondition condition;
        if (!ParseCondition(c, condition, error)) return false;
        out.conditions.push_back(condition);
    }
    // With neither, Allows would let the transition through as soon as its source was current.
    if (!out.hasExitTime && out.conditions.empty()) {
        *error = fmt::format("transition {} -> {}: needs an exit time or a condition", from, to);
        return false;
    }
    return true;
}

bool AnimatorController::ParseLayer(JsonValue l, std::string* error) {
    AnimLayer layer;
    std::string why;
    JsonValue states;
    // From here on why doubles as the flag: each later stage runs only while it is empty, so the
    // first fault is the one reported and a faulty layer is never added.
    if (IsObject(l, "layer", &why) && ReadRequiredField(l, "name", layer.name, &why) &&
        ReadField(l, "weight", layer.weight, &why) && ListAt(l, "states", states, &why)) {
        for (JsonValue s : states) {
            AnimState state;
            if (!ParseState(s, state, &why)) break;
            // Names must be unique in a layer, as transitions and FindState find a state by name
            // and could not tell two apart.
            for (const AnimState& other : layer.states) {
                if (other.name == state.name) why = fmt::format("state \"{}\" twice", state.name);
            }
            if (!why.empty()) break;
            layer.states.push_back(std::move(state));
        }
    }
    if (why.empty() && layer.states.empty()) why = "needs at least one state";
    std::string defaultState;
    if (why.empty() && ReadField(l, "default", defaultState, &why) && l.contains("default")) {
        // Cleared so that a name matching no state can be told from the first state, index 0.
        // Without the key the default state is not touched.
        layer.defaultState = -1;
        for (size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].name == defaultState) layer.defaultState = static_cast<int>(i);
        }
        if (layer.defaultState < 0) why = fmt::format("no default state \"{}\"", defaultState);
    }
    JsonValue transitions;
    if (why.empty() && ListAt(l, "transitions", transitions, &why)) {
        // The states are complete by now, so a transition may name one that stands later in the
        // file.
        for (JsonValue t : transitions) {
            AnimTransition transition;
            if (!ParseTransition(t, layer, transition, &why)) break;
            layer.transitions.push_back(std::move(transition));
        }
    }
    if (!why.empty()) {
        *error = fmt::format("layer \"{}\": {}", layer.name, why);
        return false;
    }
    // StepLayer takes the first transition allowed, so this order is the priority. Being stable,
    // it keeps file order within each group: A to B, * to C, B to A, * to D becomes * to C, * to
    // D, A to B, B to A.
    std::stable_partition(layer.transitions.begin(), layer.transitions.end(),
                          [](const AnimTransition& t) { return t.from == kAnyState; });
    layers_.push_back(std::move(layer));
    return true;
}

// The index also fits Animator's values_. While a file is being read, only the parameters added so
// far are found.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    // A bad layer gives the same -1 as an unknown name, so callers need one test before they index
    // layers and states.
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const std::vector<AnimState>& states = layers_[layer].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The bool is never read; it exists so that its initializer runs the registration, hence
// maybe_unused.
[[maybe_unused]] static const bool grimble_animator_kind_registered = [] {
    AssetDatabase::RegisterKind<AnimatorController>(
        AnimatorController::kAssetKind,
        [](const AssetEntry& entry,
           std::string* error) -> std::shared_ptr<const AnimatorController> {
            std::shared_ptr<const JsonTree> doc = ReadJsonFile(entry.file, error);
            if (!doc) return nullptr;
            // Parse knows nothing of files, so its reason is caught here and the path put in front
            // of it.
            std::string why;
            auto controller = AnimatorController::Parse(doc->root(), &why);
            if (!controller) *error = fmt::format("animator {}: {}", entry.file.string(), why);
            return controller;
        });
    return true;
}();

}  // namespace engine
