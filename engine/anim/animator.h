// The Animator component: plays an animator controller on its object and the object's
// descendants. Every frame, after the game's updates, each layer moves its state on by the
// frame's game time times the state's speed, takes the first transition whose exit time and
// conditions hold (any-state ones first), cross-fades, and the layers' poses are written to
// the animated transforms: each layer above the first blends over those below by its weight.
//
// An animator may be given a clip set (field "overrides"): its clips stand in for the
// controller's clips of the same names on this animator alone, the others are shared.
//
// State behaviours hear OnStateEnter and OnStateExit. A timed transition enters its target
// when it begins and leaves its source when it ends; an instant one leaves, then enters. A
// trigger stays set until a transition it allows is taken, which resets it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip_set.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/state_behaviour.h"
#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {

class Animator : public Behaviour {
  public:
    static void Reflect(ClassBuilder<Animator>& c);

    // ---- Controller -----------------------------------------------------------------------
    void SetController(AssetRef<AnimatorController> controller);  // starts over, in the defaults
    const AnimatorController* controller() const { return controller_.Get(); }  // null: none
    // The clip a state plays here (its override if any); null for none or an unknown state.
    const AnimationClip* StateClip(int layer, std::string_view state) const;

    // ---- Parameters (an unknown name or a wrong type is warned about and changes nothing) ---
    void SetTrigger(const std::string& name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;

    // ---- States -----------------------------------------------------------------------------
    void Play(const std::string& state);  // on the first layer, from the start
    void Play(std::string_view state, int layer, float normalizedTime = 0.0f);  // at once
    const std::string& CurrentStateName(int layer = 0) const;  // empty without a controller
    bool IsInState(int layer, std::string_view state) const;
    float NormalizedTime(int layer = 0) const;  // passes of the clip since the state began
    bool IsInTransition(int layer = 0) const;
    void SetLayerWeight(int layer, float weight);  // clamped to 0..1
    float GetLayerWeight(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }  // 0 without a controller

    void Step(float seconds);  // one frame's evaluation; Update calls it with the frame time

  protected:
    void Awake() override;
    void Update() override;

  private:
    struct Playing {
        int state = -1;
        float normalized = 0.0f;
        bool entered = false;
    };
    struct LayerRun {
        Playing current;
        Playing next;
        int transition = -1;  // the one in progress
        float elapsed = 0.0f;
        float weight = 1.0f;
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;  // by state
    };
    struct Binding {
        std::string path;
        Handle<GameObject> target;
    };
    struct PoseEntry {
        int binding;
        TrackProperty property;
        PoseValue value;
    };

    void Build();
    void PickClips(const AnimatorController& c);
    int Parameter(std::string_view name, AnimParamType type) const;
    void StepLayer(int layer, float seconds);
    void Advance(int layer, Playing& playing, float seconds) const;
    bool Allows(int layer, const AnimTransition& t, float before) const;
    void Begin(int layer, int transition);
    void Finish(int layer);
    void Notify(int layer, int state, bool enter);
    void Sample(int layer, const Playing& playing, std::vector<PoseEntry>& out) const;
    void LayerPose(int layer, std::vector<PoseEntry>& out);
    void ApplyPose();

    AssetRef<AnimatorController> controller_;
    AssetRef<AnimationClipSet> overrides_;
    std::vector<const AnimationClip*> clips_;  // by the controller's clip: what plays here
    std::vector<float> values_;                // by parameter
    std::vector<LayerRun> layers_;
    std::vector<Binding> bindings_;
    std::vector<std::vector<int>> trackBindings_;  // by clip, by track
    // The pose's working lists, kept for their capacity: a steady frame allocates nothing.
    std::vector<PoseEntry> pose_, layerPose_, incoming_;
};

}  // namespace engine
