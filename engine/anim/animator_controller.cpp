#include "engine/anim/animator_controller.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/anim/state_behaviour.h"
#include "engine/core/assets.h"
#include "engine/core/durable_file.h"

namespace engine {

namespace {

using nlohmann::json;

bool ParseType(const std::string& text, AnimParamType& out) {
    if (text == "bool")
        out = AnimParamType::Bool;
    else if (text == "float")
        out = AnimParamType::Float;
    else if (text == "int")
        out = AnimParamType::Int;
    else if (text == "trigger")
        out = AnimParamType::Trigger;
    else
        return false;
    return true;
}

bool ParseMode(const std::string& text, ConditionMode& out) {
    static const std::pair<const char*, ConditionMode> modes[] = {
        {"true", ConditionMode::True},       {"false", ConditionMode::False},
        {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
        {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual}};
    for (const auto& [name, mode] : modes) {
        if (text == name) {
            out = mode;
            return true;
        }
    }
    return false;
}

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

const json& ListOr(const json& doc, const char* key, std::string* error) {
    static const json empty = json::array();
    if (!doc.contains(key)) return empty;
    if (!doc[key].is_array()) *error = fmt::format("\"{}\" must be a list", key);
    return doc[key].is_array() ? doc[key] : empty;
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const json& doc,
                                                                    std::string* error) {
    auto controller = std::make_shared<AnimatorController>();
    std::vector<std::string> clipNames;
    error->clear();
    try {
        if (!doc.is_object()) {
            *error = "a controller must be a JSON object";
            return nullptr;
        }
        if (!controller->ParseParameters(doc, error)) return nullptr;
        if (!controller->ParseClips(doc, clipNames, error)) return nullptr;
        const json& layers = ListOr(doc, "layers", error);
        if (!error->empty()) return nullptr;
        for (const json& layer : layers) {
            if (!controller->ParseLayer(layer, clipNames, error)) return nullptr;
        }
    } catch (const json::exception& e) {
        *error = fmt::format("a value of the wrong kind ({})", e.what());
        return nullptr;
    }
    if (controller->layers_.empty()) {
        *error = "a controller needs at least one layer";
        return nullptr;
    }
    return controller;
}

bool AnimatorController::ParseParameters(const json& doc, std::string* error) {
    for (const json& p : ListOr(doc, "parameters", error)) {
        AnimParameter param;
        param.name = p.at("name").get<std::string>();
        std::string type = p.at("type").get<std::string>();
        if (!ParseType(type, param.type)) {
            *error = fmt::format("parameter \"{}\": unknown type \"{}\"", param.name, type);
            return false;
        }
        if (FindParameter(param.name) >= 0) {
            *error = fmt::format("parameter \"{}\" is declared twice", param.name);
            return false;
        }
        if (p.contains("default")) {
            const json& d = p["default"];
            param.defaultValue = d.is_boolean() ? (d.get<bool>() ? 1.0f : 0.0f) : d.get<float>();
        }
        parameters_.push_back(std::move(param));
    }
    return error->empty();
}

bool AnimatorController::ParseClips(const json& doc, std::vector<std::string>& names,
                                    std::string* error) {
    if (!doc.contains("clips")) return true;
    if (!doc["clips"].is_object()) {
        *error = "\"clips\" must be an object of clips by name";
        return false;
    }
    for (const auto& [name, body] : doc["clips"].items()) {
        AnimationClip clip;
        std::string why;
        if (!AnimationClip::Parse(body, clip, &why)) {
            *error = fmt::format("clip \"{}\": {}", name, why);
            return false;
        }
        names.push_back(name);
        clips_.push_back(std::move(clip));
    }
    return true;
}

bool AnimatorController::ParseState(const json& s, const std::vector<std::string>& clipNames,
                                    AnimState& out, std::string* error) const {
    out.name = s.at("name").get<std::string>();
    out.speed = s.value("speed", 1.0f);
    out.loop = s.value("loop", true);
    if (s.contains("clip")) {
        std::string clip = s["clip"].get<std::string>();
        auto found = std::find(clipNames.begin(), clipNames.end(), clip);
        if (found == clipNames.end()) {
            *error = fmt::format("state \"{}\": no clip \"{}\"", out.name, clip);
            return false;
        }
        out.clip = static_cast<int>(found - clipNames.begin());
    }
    if (s.contains("speedParameter")) {
        std::string name = s["speedParameter"].get<std::string>();
        out.speedParameter = FindParameter(name);
        if (out.speedParameter < 0 ||
            parameters_[out.speedParameter].type != AnimParamType::Float) {
            *error = fmt::format("state \"{}\": no float parameter \"{}\"", out.name, name);
            return false;
        }
    }
    for (const json& b : ListOr(s, "behaviours", error)) {
        StateBehaviourEntry entry{b.at("type").get<std::string>(),
                                  b.contains("fields") ? b["fields"].dump() : std::string()};
        const StateBehaviourFactory* factory = StateBehaviourRegistry::Get().Find(entry.type);
        std::string why = "no such state behaviour";
        if (!factory || !(*factory)(entry.fields, &why)) {
            *error = fmt::format("state \"{}\", behaviour {}: {}", out.name, entry.type, why);
            return false;
        }
        out.behaviours.push_back(std::move(entry));
    }
    return error->empty();
}

bool AnimatorController::ParseCondition(const json& c, AnimCondition& out,
                                        std::string* error) const {
    std::string name = c.at("parameter").get<std::string>();
    out.parameter = FindParameter(name);
    if (out.parameter < 0) {
        *error = fmt::format("condition on \"{}\": no such parameter", name);
        return false;
    }
    AnimParamType type = parameters_[out.parameter].type;
    out.mode = type == AnimParamType::Trigger ? ConditionMode::Trigger : ConditionMode::True;
    std::string mode = c.value("mode", "");
    if (!mode.empty() && !ParseMode(mode, out.mode)) {
        *error = fmt::format("condition on \"{}\": unknown mode \"{}\"", name, mode);
        return false;
    }
    if (!ModeFits(out.mode, type)) {
        *error = fmt::format("condition on \"{}\": mode \"{}\" does not fit its type", name, mode);
        return false;
    }
    out.value = c.value("value", 0.0f);
    return true;
}

bool AnimatorController::ParseTransition(const json& t, const AnimLayer& layer, AnimTransition& out,
                                         std::string* error) const {
    std::string from = t.at("from").get<std::string>();
    std::string to = t.at("to").get<std::string>();
    auto find = [&layer](const std::string& name) {
        for (size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].name == name) return static_cast<int>(i);
        }
        return -2;
    };
    out.from = from == "*" ? kAnyState : find(from);
    out.to = find(to);
    if (out.from == -2 || out.to == -2) {
        *error =
            fmt::format("transition {} -> {}: no state \"{}\"", from, to, out.to == -2 ? to : from);
        return false;
    }
    out.hasExitTime = t.contains("exitTime");
    out.exitTime = t.value("exitTime", 0.0f);
    out.duration = t.value("duration", 0.0f);
    for (const json& c : ListOr(t, "conditions", error)) {
        AnimCondition condition;
        if (!ParseCondition(c, condition, error)) return false;
        out.conditions.push_back(condition);
    }
    if (!out.hasExitTime && out.conditions.empty()) {
        *error = fmt::format("transition {} -> {}: needs an exit time or a condition", from, to);
        return false;
    }
    return error->empty();
}

bool AnimatorController::ParseLayer(const json& l, const std::vector<std::string>& clipNames,
                                    std::string* error) {
    AnimLayer layer;
    layer.name = l.at("name").get<std::string>();
    layer.weight = l.value("weight", 1.0f);
    for (const json& s : ListOr(l, "states", error)) {
        AnimState state;
        if (!ParseState(s, clipNames, state, error)) break;
        for (const AnimState& other : layer.states) {
            if (other.name == state.name) *error = fmt::format("state \"{}\" twice", state.name);
        }
        if (!error->empty()) break;
        layer.states.push_back(std::move(state));
    }
    if (error->empty() && layer.states.empty()) *error = "needs at least one state";
    if (error->empty() && l.contains("default")) {
        std::string name = l["default"].get<std::string>();
        layer.defaultState = -1;
        for (size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].name == name) layer.defaultState = static_cast<int>(i);
        }
        if (layer.defaultState < 0) *error = fmt::format("no default state \"{}\"", name);
    }
    for (const json& t : error->empty() ? ListOr(l, "transitions", error) : json::array()) {
        AnimTransition transition;
        if (!ParseTransition(t, layer, transition, error)) break;
        layer.transitions.push_back(std::move(transition));
    }
    if (!error->empty()) {
        *error = fmt::format("layer \"{}\": {}", layer.name, *error);
        return false;
    }
    std::stable_partition(layer.transitions.begin(), layer.transitions.end(),
                          [](const AnimTransition& t) { return t.from == kAnyState; });
    layers_.push_back(std::move(layer));
    return true;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const std::vector<AnimState>& states = layers_[layer].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

[[maybe_unused]] static const bool grimble_animator_kind_registered = [] {
    AssetDatabase::RegisterKind<AnimatorController>(
        AnimatorController::kAssetKind,
        [](const AssetEntry& entry,
           std::string* error) -> std::shared_ptr<const AnimatorController> {
            std::optional<std::string> text = ReadWholeFile(entry.file, error);
            if (!text) return nullptr;
            json doc = json::parse(*text, nullptr, false);
            std::string why = "not valid JSON";
            auto controller = doc.is_discarded() ? nullptr : AnimatorController::Parse(doc, &why);
            if (!controller) *error = fmt::format("animator {}: {}", entry.file.string(), why);
            return controller;
        });
    return true;
}();

}  // namespace engine
