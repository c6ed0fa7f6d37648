/*
 * Plays a controller on one object by keeping parameters as floats, moving each layer through its
 * states and writing the blended tracks to transforms. Build lays out the run-time tables in the
 * controller's own order, so an index of a parameter, clip, layer or state means the same in both.
 * Step first moves the layers on through StepLayer, which uses Begin and Finish for transitions;
 * then ApplyPose samples where they ended up. Without a controller there are no layers and Step
 * does nothing. The tables hold plain pointers into the controller and the clip set, so changing
 * either needs a new Build.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Worded with the article for the mismatch warning in Parameter: "is a float, not an int".
const char* TypeName(AnimParamType type) {
    switch (type) {
        case AnimParamType::Bool:
            return "a bool";
        case AnimParamType::Float:
            return "a float";
        case AnimParamType::Int:
            return "an int";
        case AnimParamType::Trigger:
            return "a trigger";
    }
    return "?";
}

// Whether a pass of exitTime fell within this frame's (before, now] stretch of normalized
// time; a looping state offers it again on every pass of its clip.
bool ExitTimeReached(float before, float now, float exitTime, bool loop) {
    // Once passed, the exit time keeps holding, so a condition may come true late: with 0.9, a
    // one-shot state at 1.3 can still leave. A looping state with an exit time of 1 or more is
    // tested this way too, so 2.5 means two and a half passes.
    if (!loop || exitTime >= 1.0f) return now >= exitTime;
    // The floor rises when the time crosses exitTime plus a whole number. With 0.75, moving from
    // 1.70 to 1.80 gives floor(0.95) = 0 and floor(1.05) = 1, a pass; from 1.80 to 1.90 both are
    // 1, none. Time running backwards never raises it.
    return std::floor(now - exitTime) > std::floor(before - exitTime);
}

PoseValue CurrentValue(const GameObject& target, TrackProperty property) {
    const Transform& t = target.transform();
    PoseValue v;
    if (property == TrackProperty::Position)
        v.vec = t.localPosition();
    else if (property == TrackProperty::Scale)
        v.vec = t.localScale();
    else
        v.rot = t.localRotation();
    return v;
}

}  // namespace

void Animator::Reflect(ClassBuilder<Animator>& c) {
    // Play is overloaded, so the cast picks the one-string form.
    c.Field("controller", &Animator::controller_)
        .Field("overrides", &Animator::overrides_)
        .Operation("SetTrigger", &Animator::SetTrigger)
        .Operation("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play))
        .ExecutionOrder(10000);  // after the game's updates: the parameters they set count now
}

GRIMBLE_COMPONENT(Animator)

void Animator::Awake() {
    Build();
}

void Animator::Update() {
    Step(GetTime().deltaTime());
}

// The tables are indexed by the old controller's lists, hence the full rebuild. Behaviours of the
// old one are destroyed without hearing OnStateExit; the overrides stay and are matched against
// the new clip names.
void Animator::SetController(AssetRef<AnimatorController> controller) {
    controller_ = std::move(controller);
    Build();
}

const AnimationClip* Animator::StateClip(int layer, std::string_view state) const {
    const AnimatorController* c = controller_.Get();
    int index = c ? c->FindState(layer, state) : -1;
    // FindState gives -1 for a bad layer as well as an unknown name, so past this line both
    // subscripts are in range.
    if (index < 0) return nullptr;
    int clip = c->layers()[layer].states[index].clip;
    return clip >= 0 ? clips_[clip] : nullptr;
}

void Animator::Build() {
    layers_.clear();
    values_.clear();
    bindings_.clear();
    trackBindings_.clear();
    clips_.clear();
    const AnimatorController* c = controller_.Get();
    // The tables are already empty here, so clearing the controller also stops the old one from
    // playing.
    if (!c) return;
    // Must come before the binding loop at the end, which walks clips_.
    PickClips(*c);
    for (const AnimParameter& p : c->parameters()) values_.push_back(p.defaultValue);
    for (const AnimLayer& layer : c->layers()) {
        LayerRun run;
        // The state is set but not marked entered; the first StepLayer sends its OnStateEnter, so
        // no behaviour is called while the tables are half built.
        run.current.state = layer.defaultState;
        run.weight = layer.weight;
        for (const AnimState& state : layer.states) {
            // A state without behaviours gets an empty list too, as Notify indexes by state.
            auto& made = run.behaviours.emplace_back();
            for (const StateBehaviourEntry& entry : state.behaviours) {
                std::string error;  // the controller's load already decoded these once
                // Dereferenced unchecked because ParseState refuses a type that has no factory.
                // The objects made here belong to this animator alone, so they may keep data of
                // their own.
                const StateBehaviourFactory& make = *StateBehaviourRegistry::Get().Find(entry.type);
                if (auto behaviour = make(entry.fields, &error))
                    made.push_back(std::move(behaviour));
            }
        }
        layers_.push_back(std::move(run));
    }
    for (const AnimationClip* clip : clips_) {
        std::vector<int>& tracks = trackBindings_.emplace_back();
        for (const AnimationTrack& track : clip->tracks()) {
            // Tracks with the same path share one binding across all clips. ApplyPose depends on
            // it: equal indices are how it knows that two layers move the same object.
            auto found = std::find_if(bindings_.begin(), bindings_.end(),
                                      [&](const Binding& b) { return b.path == track.path; });
            if (found == bindings_.end()) {
                GameObject* target =
                    track.path.empty() ? &gameObject() : gameObject().FindChild(track.path);
                // A path with no object is bound all the same: the track lists keep their
                // positions, later tracks of that path find the entry and do not warn again, and
                // ApplyPose skips it.
                if (!target) {
                    Log::Warning(fmt::format("Animator on {}: nothing at \"{}\" to animate", name(),
                                             track.path),
                                 gameObject().id());
                }
                // The insertion may move the vector's storage, so the iterator is taken anew from
                // its result.
                found = bindings_.insert(bindings_.end(), {track.path, Handle<GameObject>(target)});
            }
            tracks.push_back(static_cast<int>(found - bindings_.begin()));
        }
    }
}

// The controller's clips, each replaced by the override of its name; an override that names
// no clip of the controller is a slip in the content, told rather than dropped in silence.
void Animator::PickClips(const AnimatorController& c) {
    const AnimationClipSet* overrides = overrides_.Get();
    for (size_t i = 0; i < c.clips().size(); ++i) {
        const AnimationClip* own = overrides ? overrides->Find(c.clipNames()[i]) : nullptr;
        // One entry per controller clip, in the same order, so a state's clip index works
        // whichever of the two is chosen.
        clips_.push_back(own ? own : &c.clips()[i]);
    }
    if (!overrides) return;
    for (const auto& [clipName, clip] : overrides->clips()) {
        const std::vector<std::string>& names = c.clipNames();
        if (std::find(names.begin(), names.end(), clipName) != names.end()) continue;
        Log::Warning(fmt::format("Animator on {}: the controller has no clip \"{}\" to override",
                                 name(), clipName),
                     gameObject().id());
    }
}

// ---- Parameters -------------------------------------------------------------------------------

int Animator::Parameter(std::string_view name, AnimParamType type) const {
    const AnimatorController* c = controller_.Get();
    int index = c ? c->FindParameter(name) : -1;
    if (index < 0) {
        Log::Warning(fmt::format("Animator on {}: no parameter \"{}\"", this->name(), name),
                     gameObject().id());
        return -1;
    }
    AnimParamType actual = c->parameters()[index].type;
    // The match is exact: SetFloat on an int parameter is refused, though both are stored as
    // floats.
    if (actual != type) {
        Log::Warning(fmt::format("Animator on {}: parameter \"{}\" is {}, not {}", this->name(),
                                 name, TypeName(actual), TypeName(type)),
                     gameObject().id());
        return -1;
    }
    return index;
}

void Animator::SetTrigger(const std::string& name) {
    // Two calls before a transition uses the trigger count as one, since this is a flag and not a
    // counter.
    if (int i = Parameter(name, AnimParamType::Trigger); i >= 0) values_[i] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = Parameter(name, AnimParamType::Trigger); i >= 0) values_[i] = 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Parameter(name, AnimParamType::Bool); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Parameter(name, AnimParamType::Float); i >= 0) values_[i] = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    // Whole numbers are exact in a float up to 16777216; beyond that, neighbours such as 16777217
    // are rounded.
    if (int i = Parameter(name, AnimParamType::Int); i >= 0) values_[i] = static_cast<float>(value);
}

bool Animator::GetBool(std::string_view name) const {
    int i = Parameter(name, AnimParamType::Bool);
    return i >= 0 && values_[i] != 0.0f;
}

float Animator::GetFloat(std::string_view name) const {
    int i = Parameter(name, AnimParamType::Float);
    return i >= 0 ? values_[i] : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    int i = Parameter(name, AnimParamType::Int);
    return i >= 0 ? static_cast<int>(values_[i]) : 0;
}

// ---- States -------------------------------------------------------------------------------------

void Animator::Play(const std::string& state) {
    Play(state, 0, 0.0f);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    const AnimatorController* c = controller_.Get();
    int index = c ? c->FindState(layer, state) : -1;
    if (index < 0) {
        Log::Warning(
            fmt::format("Animator on {}: no state \"{}\" on layer {}", name(), state, layer),
            gameObject().id());
        return;
    }
    LayerRun& run = layers_[layer];
    // A timed transition has already entered its target, so both states need their exit before the
    // new one enters. Playing the current state again makes it leave and enter once more.
    if (run.transition >= 0 && run.next.entered) Notify(layer, run.next.state, false);
    if (run.current.entered) Notify(layer, run.current.state, false);
    run.transition = -1;
    // Marked entered before the call below, or the next StepLayer would announce the state a
    // second time.
    run.current = {index, normalizedTime, true};
    Notify(layer, index, true);
}

const std::string& Animator::CurrentStateName(int layer) const {
    // The result is a reference, so the empty name has to outlive the call.
    static const std::string none;
    if (layer < 0 || layer >= layerCount()) return none;
    // During a timed transition this is still the source; Finish makes the target current.
    return controller_->layers()[layer].states[layers_[layer].current.state].name;
}

bool Animator::IsInState(int layer, std::string_view state) const {
    // The range is tested here too, or an empty state name would match the empty name returned for
    // a bad layer.
    return layer >= 0 && layer < layerCount() && CurrentStateName(layer) == state;
}

float Animator::NormalizedTime(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].current.normalized : 0.0f;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].transition >= 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer >= 0 && layer < layerCount()) layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}

// ---- The frame -----------------------------------------------------------------------------

void Animator::Step(float seconds) {
    // Layers share the parameters and go in order: once a lower layer's transition has used a
    // trigger, the layers above no longer see it in this frame.
    for (int layer = 0; layer < layerCount(); ++layer) StepLayer(layer, seconds);
    ApplyPose();
}

void Animator::Advance(int layer, Playing& playing, float seconds) const {
    const AnimState& state = controller_->layers()[layer].states[playing.state];
    float speed = state.speed;
    if (state.speedParameter >= 0) speed *= values_[state.speedParameter];
    // A state without a clip counts as one second long, so its exit times read as seconds at speed
    // 1.
    float length = state.clip >= 0 ? clips_[state.clip]->length() : 1.0f;
    // Half a second at speed 2 in a 4 second clip adds 0.25. The sum is not wrapped here, because
    // ExitTimeReached needs the whole passes; Sample wraps it.
    playing.normalized += seconds * speed / length;
}

bool Animator::Allows(int layer, const AnimTransition& t, float before) const {
    const LayerRun& run = layers_[layer];
    const AnimState& state = controller_->layers()[layer].states[run.current.state];
    // An any-state transition is refused while its target is current, or it would restart that
    // state for as long as its conditions held. Any other must start from the current state.
    if (t.from == AnimatorController::kAnyState ? t.to == run.current.state
                                                : t.from != run.current.state) {
        return false;
    }
    if (t.hasExitTime && !ExitTimeReached(before, run.current.normalized, t.exitTime, state.loop)) {
        return false;
    }
    // Every condition must hold; with an empty list the exit time alone decides.
    for (const AnimCondition& c : t.conditions) {
        float v = values_[c.parameter];
        bool holds = false;
        switch (c.mode) {
            // A trigger is only read here. Begin clears it, so a transition refused on another
            // count does not use it up.
            case ConditionMode::True:
            case ConditionMode::Trigger:
                holds = v != 0.0f;
                break;
            case ConditionMode::False:
                holds = v == 0.0f;
                break;
            case ConditionMode::Greater:
                holds = v > c.value;
                break;
            case ConditionMode::Less:
                holds = v < c.value;
                break;
            case ConditionMode::Equals:
                holds = v == c.value;
                break;
            case ConditionMode::NotEqual:
                holds = v != c.value;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::StepLayer(int layer, float seconds) {
    LayerRun& run = layers_[layer];
    // Only a default state arrives here not entered, as Play and Finish set the mark themselves.
    if (!run.current.entered) {
        run.current.entered = true;
        Notify(layer, run.current.state, true);
    }
    // Kept from before the move so the exit time test covers exactly the stretch this frame adds.
    float before = run.current.normalized;
    Advance(layer, run.current, seconds);
    // Both states move on during a fade, and no transition is considered until it is over, not
    // even an any-state one. The return below also holds back the new state's transitions until
    // the next step.
    if (run.transition >= 0) {
        Advance(layer, run.next, seconds);
        run.elapsed += seconds;
        if (run.elapsed >= controller_->layers()[layer].transitions[run.transition].duration) {
            Finish(layer);
        }
        return;
    }
    const std::vector<AnimTransition>& transitions = controller_->layers()[layer].transitions;
    for (size_t i = 0; i < transitions.size(); ++i) {
        if (Allows(layer, transitions[i], before)) {
            // At most one transition starts per step, so a chain of instant ones advances one
            // state a frame.
            Begin(layer, static_cast<int>(i));
            return;
        }
    }
}

void Animator::Begin(int layer, int transition) {
    const AnimTransition& t = controller_->layers()[layer].transitions[transition];
    // Cleared before any behaviour is called, so a trigger that OnStateEnter sets again survives
    // for a later transition.
    for (const AnimCondition& c : t.conditions) {
        if (c.mode == ConditionMode::Trigger) values_[c.parameter] = 0.0f;
    }
    LayerRun& run = layers_[layer];
    run.transition = transition;
    run.elapsed = 0.0f;
    // The last value marks the target entered only for a timed transition, which announces it just
    // below. For an instant one it stays false, which tells Finish to do so after the exit.
    run.next = {t.to, 0.0f, t.duration > 0.0f};
    if (t.duration > 0.0f) {
        Notify(layer, t.to, true);
        return;
    }
    Finish(layer);
}

void Animator::Finish(int layer) {
    LayerRun& run = layers_[layer];
    // Copied because the current state is overwritten before its exit is announced.
    Playing left = run.current;
    bool enterNow = !run.next.entered;
    run.current = run.next;
    run.current.entered = true;
    // The switch is complete before the calls, so a behaviour that asks for the current state in
    // OnStateExit gets the new one, with no transition running.
    run.transition = -1;
    Notify(layer, left.state, false);
    if (enterNow) Notify(layer, run.current.state, true);
}

void Animator::Notify(int layer, int state, bool enter) {
    for (const auto& behaviour : layers_[layer].behaviours[state]) {
        if (enter)
            behaviour->OnStateEnter(*this, layer);
        else
            behaviour->OnStateExit(*this, layer);
    }
}

// ---- Poses ------------------------------------------------------------------------------------

void Animator::Sample(int layer, const Playing& playing, std::vector<PoseEntry>& out) const {
    out.clear();
    const AnimState& state = controller_->layers()[layer].states[playing.state];
    // An empty pose: the layer then leaves the layers below, or the transforms, as they are.
    if (state.clip < 0) return;
    const AnimationClip& clip = *clips_[state.clip];
    // A looping state at 1.25 is sampled at 0.25, and one running backwards at -0.25 is sampled at
    // 0.75. A one-shot holds its end after 1.
    float n = state.loop ? playing.normalized - std::floor(playing.normalized)
                         : std::clamp(playing.normalized, 0.0f, 1.0f);
    for (size_t i = 0; i < clip.tracks().size(); ++i) {
        const AnimationTrack& track = clip.tracks()[i];
        out.push_back(
            {trackBindings_[state.clip][i], track.property, track.Sample(n * clip.length())});
    }
}

void Animator::LayerPose(int layer, std::vector<PoseEntry>& pose) {
    const LayerRun& run = layers_[layer];
    Sample(layer, run.current, pose);
    if (run.transition < 0) return;
    // Begin ends an instant transition at once and StepLayer ends a timed one when elapsed reaches
    // the duration, so the divisor here is above zero and the fade below 1: 0.1 s of 0.4 s gives
    // 0.25.
    float fade = run.elapsed / controller_->layers()[layer].transitions[run.transition].duration;
    Sample(layer, run.next, incoming_);
    for (const PoseEntry& incoming : incoming_) {
        auto same = std::find_if(pose.begin(), pose.end(), [&](const PoseEntry& e) {
            return e.binding == incoming.binding && e.property == incoming.property;
        });
        // Only tracks found in both clips fade. One that just the target has applies in full from
        // the start, and one that just the source has stays in full until the end.
        if (same == pose.end())
            pose.push_back(incoming);
        else
            same->value = BlendPose(incoming.property, same->value, incoming.value, fade);
    }
}

void Animator::ApplyPose() {
    std::vector<PoseEntry>& pose = pose_;
    pose.clear();
    for (int layer = 0; layer < layerCount(); ++layer) {
        // The first layer is the base, so its own weight is not read.
        float weight = layer == 0 ? 1.0f : layers_[layer].weight;
        LayerPose(layer, layerPose_);
        for (const PoseEntry& entry : layerPose_) {
            auto below = std::find_if(pose.begin(), pose.end(), [&](const PoseEntry& e) {
                return e.binding == entry.binding && e.property == entry.property;
            });
            GameObject* target = bindings_[entry.binding].target.Get();
            // Skipped before it enters the pose, which is why the last loop can use its targets
            // without a check.
            if (!target) continue;
            // The first layer replaces the transform's value. A higher layer that animates
            // something no lower one touched has nothing to blend over, so it starts from the
            // value the transform has now.
            if (below == pose.end()) {
                below = pose.insert(pose.end(), {entry.binding, entry.property,
                                                 CurrentValue(*target, entry.property)});
                if (layer == 0) below->value = entry.value;
            }
            if (layer > 0)
                below->value = BlendPose(entry.property, below->value, entry.value, weight);
        }
    }
    // Written only after all layers are blended, so CurrentValue above never reads a half-finished
    // pose and each animated property is set once.
    for (const PoseEntry& entry : pose) {
        Transform& t = bindings_[entry.binding].target.Get()->transform();
        if (entry.property == TrackProperty::Position)
            t.SetLocalPosition(entry.value.vec);
        else if (entry.property == TrackProperty::Scale)
            t.SetLocalScale(entry.value.vec);
        else
            t.SetLocalRotation(entry.value.rot);
    }
}

}  // namespace engine
