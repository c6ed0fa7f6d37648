// Animator controllers: the description an Animator plays, read from a JSON file (asset kind
// "animator"). A controller has parameters, clips, and layers of states with transitions:
//
//   {"parameters": [{"name": "Moving", "type": "bool"}, {"name": "JumpSpeed", "type": "float",
//                    "default": 1}, {"name": "Hit", "type": "trigger"}],
//    "clips": {"Run": {clip, see animation_clip.h}, ...},
//    "layers": [{"name": "Base", "weight": 1, "default": "Idle",
//      "states": [{"name": "Jump", "clip": "Jump", "speed": 1, "speedParameter": "JumpSpeed",
//                  "loop": false, "behaviours": [{"type": "RestartRunning", "fields": {}}]}],
//      "transitions": [{"from": "Idle", "to": "Run", "duration": 0.1, "exitTime": 0.9,
//                       "conditions": [{"parameter": "Moving", "mode": "true"}]}]}]}
//
// "from": "*" is from any state (never into the state it is in). Condition modes: "true" and
// "false" for bools; "greater", "less", "equals", "notEqual" with a "value" for floats and
// ints; a trigger needs no mode. A transition with an "exitTime" (the state's normalized time:
// 1 is one pass of its clip) waits for it as well as for its conditions; one without needs a
// condition. "duration" is the cross-fade in seconds.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/json_tree.h"

namespace engine {

enum class AnimParamType { Bool, Float, Int, Trigger };
enum class ConditionMode { True, False, Greater, Less, Equals, NotEqual, Trigger };

struct AnimParameter {
    std::string name;
    AnimParamType type;
    float defaultValue = 0.0f;  // bools and triggers: 0 or 1
};

struct AnimCondition {
    int parameter;
    ConditionMode mode;
    float value = 0.0f;
};

struct AnimTransition {
    int from;  // kAnyState or a state of the layer
    int to;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.0f;
    float duration = 0.0f;
};

struct StateBehaviourEntry {
    std::string type;
    std::string fields;  // the JSON object's text; empty for none
};

struct AnimState {
    std::string name;
    int clip = -1;  // into the controller's clips; -1: poses nothing
    float speed = 1.0f;
    int speedParameter = -1;  // a float parameter the speed is multiplied by; -1: none
    bool loop = true;
    std::vector<StateBehaviourEntry> behaviours;
};

struct AnimLayer {
    std::string name;
    float weight = 1.0f;
    int defaultState = 0;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;  // in file order; any-state ones are tried first
};

class AnimatorController {
  public:
    static constexpr const char* kAssetKind = "animator";
    static constexpr int kAnyState = -1;

    // Reads a controller; null with a reason (where in the file) on a fault.
    static std::shared_ptr<const AnimatorController> Parse(JsonValue doc, std::string* error);
    // The same from the text of a controller file.
    static std::shared_ptr<const AnimatorController> FromText(std::string_view text,
                                                              std::string* error);

    const std::vector<AnimParameter>& parameters() const { return parameters_; }  // file order
    const std::vector<AnimationClip>& clips() const { return clips_; }        // by AnimState::clip
    const std::vector<std::string>& clipNames() const { return clipNames_; }  // as clips()
    const std::vector<AnimLayer>& layers() const { return layers_; }  // the first is the base
    int FindParameter(std::string_view name) const;                   // -1 when none
    int FindState(int layer, std::string_view name) const;            // -1 when none

  private:
    bool ParseParameters(JsonValue doc, std::string* error);
    bool ParseClips(JsonValue doc, std::string* error);
    bool ParseLayer(JsonValue doc, std::string* error);
    bool ParseState(JsonValue doc, AnimState& out, std::string* error) const;
    bool ParseTransition(JsonValue doc, const AnimLayer& layer, AnimTransition& out,
                         std::string* error) const;
    bool ParseCondition(JsonValue doc, AnimCondition& out, std::string* error) const;

    std::vector<AnimParameter> parameters_;
    std::vector<AnimationClip> clips_;
    std::vector<std::string> clipNames_;
    std::vector<AnimLayer> layers_;
};

}  // namespace engine
