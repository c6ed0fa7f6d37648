/*
 * Walks the canvases' object trees to arrange them, draw them and record what can be hit, then
 * routes pointers against that record. Two walks fill hits_ in drawing order: Visit recurses and
 * can draw, while WalkPlanned replays a flat list of steps, so a change to the order or the
 * conditions of one has to be made in the other. Queries read hits_ from the back, which lets the
 * graphic drawn last win. A press stays in presses_ from Begin to End and refers to its control by
 * handle, since the control may be destroyed in between.
 */
#include "engine/ui/ui_server.h"

#include "engine/render/render_server.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text_input.h"

namespace engine::ui {

std::unique_ptr<UiServer> UiServer::Create(const UiSettings& settings, std::string* error) {
    std::unique_ptr<Font> font = Font::Load(settings.fontFile, error);
    if (!font) return nullptr;
    return std::make_unique<UiServer>(std::move(font));
}

UiServer::UiServer(std::unique_ptr<Font> font) : font_(std::move(font)) {}

void UiServer::BeginFrame() {
    if (!HitsAreCurrent(glm::vec2(engine::GetScreen().size()))) Layout(nullptr);
    hitsFromRender_ = false;
    // Cleared before routing, so a press still unseen afterwards belongs to a pointer that
    // reported nothing this frame.
    for (auto& [id, press] : presses_) press.seen = false;
    if (GetInput().touchCount() > 0) {
        RouteTouches();
    } else {
        RouteMouse();
        RouteWheel();
    }
    RouteBackKey();
    // The ids are gathered first because End erases from presses_, which would invalidate the
    // iterator of a loop over it. The position passed is a dummy: a cancelled end does not look up
    // what lies there.
    vanished_.clear();
    for (const auto& [id, press] : presses_) {
        if (!press.seen) vanished_.push_back(id);
    }
    for (int id : vanished_) End(id, glm::vec2(0.0f), true);
}

void UiServer::Render() {
    RenderServer* render = drawing_ ? FindRender() : nullptr;
    Layout(render ? &render->overlay() : nullptr);
    hitsFromRender_ = true;
    // Read after the walk, so tree changes made by the walk itself do not count as newer than its
    // hits.
    hitsVersion_ = WatchedTreesVersion();
    hitsScreen_ = glm::vec2(engine::GetScreen().size());
}

bool UiServer::HitsAreCurrent(glm::vec2 screen) const {
    return hitsFromRender_ && hitsVersion_ == WatchedTreesVersion() && hitsScreen_ == screen;
}

void UiServer::Layout(DrawList2D* drawing) {
    hits_.clear();
    glm::vec2 screen(engine::GetScreen().size());
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    Canvas::CollectRootCanvases(canvases_);
    // An abandoned planned walk leaves a partial hit list behind, hence the second clear. Visit
    // then starts again from the roots, so looks and arrangements already done are done once more.
    if (!drawing && WalkPlanned(screen)) return;
    hits_.clear();
    for (Canvas* canvas : canvases_) {
        // Each canvas gets a fresh context, so no clip carries over from the canvas before it.
        DrawContext context{drawing ? *drawing : unused_, font_.get(), std::nullopt};
        Visit(canvas->gameObject(), canvas->RootFrame(screen), context, drawing != nullptr);
    }
}

namespace {

// The clip rectangle inside both clip and rect, in whole pixels.
glm::ivec4 Cut(const std::optional<glm::ivec4>& clip, const ScreenRect& rect) {
    // Edges are rounded, not sizes, so rectangles that share an edge still meet without a gap. An
    // extent from 10.4 to 20.5 becomes 10 to 21, 11 pixels wide.
    glm::ivec2 low(glm::floor(rect.min + 0.5f));
    glm::ivec2 high(glm::floor(rect.max + 0.5f));
    if (clip) {
        low = glm::max(low, glm::ivec2(clip->x, clip->y));
        high = glm::min(high, glm::ivec2(clip->x + clip->z, clip->y + clip->w));
    }
    // Rectangles that do not overlap give a size of zero instead of a negative one.
    high = glm::max(high, low);
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Keeps the fractional edges of the rectangle where the clip does not cut it, unlike Cut.
ScreenRect Clipped(const ScreenRect& rect, const std::optional<glm::ivec4>& clip) {
    if (!clip) return rect;
    glm::vec2 low(clip->x, clip->y);
    glm::vec2 high = low + glm::vec2(clip->z, clip->w);
    return {glm::max(rect.min, low), glm::min(rect.max, high)};
}

}  // namespace

namespace {

// What a component class is to the walk, found once per class: most components of an
// interface tree (rectangles, the game's behaviours) are none of these.
enum : uint8_t {
    // Set for every class looked up, so that one with no other role still differs from the 0 of a
    // class not met yet and is not examined again.
    kUiRoleKnown = 1,
    kUiRoleSelectable = 2,
    kUiRoleLayoutGroup = 4,
    kUiRoleGraphic = 8,
    kUiRoleRectMask = 16,
};

uint8_t UiRolesOf(Component& c) {
    static std::vector<uint8_t> roles;  // by class id; 0 while the class has not been met
    TypeId type = c.typeId();
    if (type >= roles.size()) roles.resize(TypeIdCount(), 0);
    if (roles[type] == 0) {
        roles[type] = kUiRoleKnown | (c.As<Selectable>() ? kUiRoleSelectable : 0) |
                      (c.As<LayoutGroup>() ? kUiRoleLayoutGroup : 0) |
                      (c.As<Graphic>() ? kUiRoleGraphic : 0) |
                      (c.As<RectMask>() ? kUiRoleRectMask : 0);
    }
    return roles[type];
}

// Calls act on each control of the object that is active and enabled, in component order:
// both walks refresh the controls' looks this way before they meet the object's graphics.
template <class Act>
void ForEachLiveControl(const GameObject& object, uint8_t roles, const Act& act) {
    if (!(roles & kUiRoleSelectable)) return;
    for (const auto& c : object.components()) {
        if (!(UiRolesOf(*c) & kUiRoleSelectable)) continue;
        auto* control = c->As<Selectable>();
        if (control->isActiveAndEnabled()) act(*control);
    }
}

// The layout group that arranges the object's children, or null when it has none at work.
LayoutGroup* LiveLayoutGroup(const GameObject& object, uint8_t roles) {
    if (!(roles & kUiRoleLayoutGroup)) return nullptr;
    auto* group = object.GetComponent<LayoutGroup>();
    return group && group->isActiveAndEnabled() ? group : nullptr;
}

}  // namespace

// The plan repeats Visit without drawing, step for step: while the watched trees' version
// stands, no object, component, activation or enabled flag under a canvas has changed, so what
// Visit would find active and enabled at each object is what the plan found. Rectangles, scales and
// the graphics' raycastTarget may change from frame to frame and are read as the walk goes.
bool UiServer::WalkPlanned(glm::vec2 screen) {
    // The canvas list is compared besides the version because the plan's roots follow its order:
    // the same canvases in another order need another plan.
    if (!planned_ || planVersion_ != WatchedTreesVersion() || planCanvases_ != canvases_)
        MakePlan();
    for (size_t i = 0; i < plan_.size(); ++i) {
        const PlanNode& node = plan_[i];
        UiFrame frame;
        std::optional<glm::ivec4> clip;
        if (node.parent < 0) {
            frame = node.canvas->RootFrame(screen);
        } else {
            // PlanObject puts a parent ahead of its children, so the parent's frame and clip have
            // been written by the time they are read here. The child's frame is also worked out
            // after the parent's Arrange step has run.
            auto parent = static_cast<size_t>(node.parent);
            frame = ChildFrame(planFrames_[parent], *node.object, node.rect);
            clip = planClips_[parent];
        }
        for (uint32_t s = node.firstStep; s < node.firstStep + node.stepCount; ++s) {
            const PlanStep& step = planSteps_[s];
            switch (step.kind) {
                case StepKind::RefreshLook:
                    static_cast<Selectable*>(step.target)->RefreshLook();
                    break;
                case StepKind::Arrange:
                    static_cast<LayoutGroup*>(step.target)->Arrange();
                    break;
                case StepKind::Hit: {
                    auto* graphic = static_cast<Graphic*>(step.target);
                    if (graphic->raycastTarget)
                        hits_.push_back({graphic, Clipped(frame.screen(), clip)});
                    break;
                }
            }
            // RefreshLook or Arrange may have changed the tree. The plan holds raw pointers, which
            // later nodes could then no longer rely on, so the walk stops before reaching them.
            if (planVersion_ != WatchedTreesVersion()) return false;
        }
        planFrames_[i] = frame;
        // The mask applies to the children alone: the object's own hits above were cut to the clip
        // it inherited.
        planClips_[i] = node.masks ? Cut(clip, frame.screen()) : clip;
    }
    return true;
}

void UiServer::MakePlan() {
    plan_.clear();
    planSteps_.clear();
    for (Canvas* canvas : canvases_) PlanObject(canvas->gameObject(), -1, canvas);
    planCanvases_ = canvases_;
    planVersion_ = WatchedTreesVersion();
    planned_ = true;
    // Sized to the finished plan, since WalkPlanned writes both by node index.
    planFrames_.resize(plan_.size());
    planClips_.resize(plan_.size());
}

// True when the object or one under it does something; otherwise it leaves no node.
bool UiServer::PlanObject(GameObject& object, int32_t parent, Canvas* canvas) {
    // Returning here leaves out the whole subtree, just as Visit does.
    if (!object.activeSelf() || object.isMarkedForDestroy()) return false;
    size_t index = plan_.size();
    auto firstStep = static_cast<uint32_t>(planSteps_.size());
    // The node goes in before its children so that they can refer to its index. The step count and
    // the mask flag are filled in at the end through that index, because the recursion may
    // reallocate plan_ and a reference would dangle.
    plan_.push_back({&object, canvas ? nullptr : object.GetComponent<RectTransform>(), canvas,
                     parent, firstStep, 0, false});
    const auto& components = object.components();
    uint8_t roles = 0;
    for (const auto& c : components) roles |= UiRolesOf(*c);
    ForEachLiveControl(object, roles, [this](Selectable& control) {
        planSteps_.push_back({StepKind::RefreshLook, &control});
    });
    if (LayoutGroup* group = LiveLayoutGroup(object, roles))
        planSteps_.push_back({StepKind::Arrange, group});
    for (const auto& c : components) {
        if (!(UiRolesOf(*c) & kUiRoleGraphic)) continue;
        auto* graphic = c->As<Graphic>();
        if (graphic->isActiveAndEnabled()) planSteps_.push_back({StepKind::Hit, graphic});
    }
    bool masks = false;
    if (roles & kUiRoleRectMask) {
        auto* mask = object.GetComponent<RectMask>();
        masks = mask && mask->enabled();
    }
    // Counted before the recursion, because the children append their own steps to the same
    // vector.
    auto stepCount = static_cast<uint32_t>(planSteps_.size()) - firstStep;
    bool useful = stepCount > 0;
    for (int i = 0; i < object.childCount(); ++i) {
        if (PlanObject(*object.GetChild(i), static_cast<int32_t>(index), nullptr)) useful = true;
    }
    if (!useful) {
        // Children without use have already removed themselves, so this node is the last one left.
        // A root with a graphic child and an empty child fills indices 0, 1 and 2, drops 2 and
        // keeps two nodes, even if the root has no steps itself.
        plan_.resize(index);
        planSteps_.resize(firstStep);
        return false;
    }
    plan_[index].stepCount = stepCount;
    plan_[index].masks = masks;
    return true;
}

// The order matters: looks are refreshed before the graphics that show them are drawn, and the
// group arranges the children before ChildFrame reads their rectangles. Graphics of the object
// come before its children, so children lie on top in both the drawing and the hits.
void UiServer::Visit(GameObject& object, const UiFrame& frame, DrawContext& context, bool drawing) {
    if (!object.activeSelf() || object.isMarkedForDestroy()) return;
    const auto& components = object.components();
    uint8_t roles = 0;
    for (const auto& c : components) roles |= UiRolesOf(*c);
    ForEachLiveControl(object, roles, [](Selectable& control) { control.RefreshLook(); });
    if (LayoutGroup* group = LiveLayoutGroup(object, roles)) group->Arrange();
    // Indexed, so a component added while drawing cannot invalidate the walk.
    roles = 0;
    for (size_t i = 0; i < components.size(); ++i) {
        uint8_t role = UiRolesOf(*components[i]);
        // Gathered anew, since refreshing, arranging or drawing may have added components, a mask
        // among them.
        roles |= role;
        if (!(role & kUiRoleGraphic)) continue;
        auto* graphic = components[i]->As<Graphic>();
        if (!graphic->isActiveAndEnabled()) continue;
        if (graphic->raycastTarget)
            hits_.push_back({graphic, Clipped(frame.screen(), context.clip)});
        if (drawing) graphic->Draw(context, frame);
    }
    // Kept so that the clip can be put back after the children; otherwise this object's mask would
    // also cut its siblings.
    std::optional<glm::ivec4> outer = context.clip;
    if (roles & kUiRoleRectMask) {
        auto* mask = object.GetComponent<RectMask>();
        if (mask && mask->enabled()) context.clip = Cut(outer, frame.screen());
    }
    for (int i = 0; i < object.childCount(); ++i) {
        GameObject& child = *object.GetChild(i);
        Visit(child, ChildFrame(frame, child), context, drawing);
    }
    context.clip = outer;
}

void UiServer::RouteTouches() {
    for (const Touch& touch : GetInput().touches()) {
        Route(touch.fingerId, touch.phase, touch.position);
    }
}

void UiServer::RouteMouse() {
    const Input& input = GetInput();
    glm::vec2 at = input.mousePosition();
    // Press and release are tested separately, so a click that begins and ends within one frame is
    // routed as Began and then Ended. A held button reports Moved even when the mouse rests, which
    // keeps its press marked as seen.
    if (input.GetMouseButtonDown(MouseButton::Left)) {
        Route(kMousePointerId, TouchPhase::Began, at);
    } else if (input.GetMouseButton(MouseButton::Left)) {
        Route(kMousePointerId, TouchPhase::Moved, at);
    }
    if (input.GetMouseButtonUp(MouseButton::Left)) Route(kMousePointerId, TouchPhase::Ended, at);
}

void UiServer::Route(int pointerId, TouchPhase phase, glm::vec2 position) {
    if (phase == TouchPhase::Began) {
        Begin(pointerId, position);
        return;
    }
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;  // pressed before this server saw it
    it->second.seen = true;
    if (phase == TouchPhase::Canceled) {
        // End erases the entry that the iterator points to, so nothing may use it after this call.
        End(pointerId, position, true);
        return;
    }
    // The pointer may have moved since the last frame: a slider takes where it was let go.
    if (phase != TouchPhase::Stationary) Drag(pointerId, it->second, position);
    if (phase == TouchPhase::Ended) {
        End(pointerId, position, false);
        return;
    }
    // Read after Drag, which may have handed the press to a list. The pressed look goes off while
    // the pointer is away from the control and comes back on its return.
    Selectable* target = it->second.target.Get();
    if (target) target->SetPressed(ControlAt(position) == target);
}

void UiServer::Drag(int pointerId, Press& press, glm::vec2 position) {
    // The flag stays set for the rest of the press, so the handover is tried once, on the first
    // move beyond the threshold. Moving back towards the start does not undo it.
    if (!press.dragging && glm::distance(position, press.start) > kDragThreshold) {
        press.dragging = true;
        HandOverToList(pointerId, press);
    }
    if (Selectable* target = press.target.Get()) target->OnPointerDrag({pointerId, position});
}

void UiServer::HandOverToList(int pointerId, Press& press) {
    Selectable* target = press.target.Get();
    if (!target || target->TakesDrags()) return;
    ScrollRect* list = nullptr;
    // Starts at the parent and stops at the nearest active list, so with nested lists the inner
    // one takes the drag.
    for (GameObject* o = target->gameObject().parent(); o && !list; o = o->parent()) {
        auto* found = o->GetComponent<ScrollRect>();
        if (found && found->isActiveAndEnabled()) list = found;
    }
    if (!list) return;
    // The control's press is closed, without a click, before the list takes over. The list is told
    // where the press began, and Drag then passes it the current position, so the distance covered
    // before the threshold is not lost.
    target->SetPressed(false);
    target->OnPointerUp({pointerId, press.start}, false);
    press.target = list;
    list->OnPointerDown({pointerId, press.start});
}

void UiServer::RouteWheel() {
    const Input& input = GetInput();
    if (input.mouseScrollDelta() == glm::vec2(0.0f)) return;
    for (GameObject* o = RaycastTarget(input.mousePosition()); o; o = o->parent()) {
        auto* list = o->GetComponent<ScrollRect>();
        // A list that is switched off or not interactable lets the wheel through to one further
        // out.
        if (!list || !list->isActiveAndEnabled() || !list->interactable) continue;
        list->ScrollBy(-input.mouseScrollDelta() * list->wheelStep);
        return;
    }
}

void UiServer::Begin(int pointerId, glm::vec2 position) {
    // A pointer id can begin again without having ended. Overwriting its entry would leave the old
    // control pressed, so that press is cancelled first.
    if (presses_.count(pointerId)) End(pointerId, position, true);
    Selectable* target = ControlAt(position);
    TextInput* editing = focus_.Get();
    if (editing && editing != target) editing->EndEdit();
    // Stored even without a target, so later phases of this pointer find an entry and do nothing;
    // sliding onto a control afterwards does not press it. It starts as seen, or BeginFrame would
    // end it in the same frame.
    presses_[pointerId] = {target, position, true, false};
    if (!target) return;
    target->SetPressed(true);
    target->OnPointerDown({pointerId, position});
}

void UiServer::End(int pointerId, glm::vec2 position, bool canceled) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    Selectable* target = it->second.target.Get();
    // Erased before the control is called, so another End for this pointer from within its
    // handlers finds nothing and the release is not reported twice.
    presses_.erase(it);
    if (!target) return;
    target->SetPressed(false);
    bool over = !canceled && ControlAt(position) == target;
    target->OnPointerUp({pointerId, position}, over);
}

void UiServer::RouteBackKey() {
    if (!GetInput().GetKeyDown(Key::Escape) || focus_.Get()) return;
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        Graphic* graphic = it->graphic.Get();
        Selectable* control = graphic ? ControlOf(&graphic->gameObject()) : nullptr;
        auto* button = control ? control->As<Button>() : nullptr;
        if (!button || !button->back || !button->interactable) continue;
        // A button can own several hits, such as a background and a label. Each is tried at its
        // own centre, so one covered graphic does not rule the button out while another is still
        // open.
        if (ControlAt(it->rect.center()) != button) continue;  // something lies over it
        button->PressBack();
        return;
    }
}

GameObject* UiServer::RaycastTarget(glm::vec2 point) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        // A graphic destroyed since the walk leaves an empty handle and is passed over, so the
        // point reaches whatever lies beneath.
        Graphic* graphic = it->graphic.Get();
        if (graphic && it->rect.Contains(point)) return &graphic->gameObject();
    }
    return nullptr;
}

Selectable* UiServer::ControlAt(glm::vec2 position) const {
    return ControlOf(RaycastTarget(position));
}

// Within one object the first live control in component order wins. The interactable flag is not
// tested here, which is why RouteWheel and RouteBackKey test it themselves.
Selectable* UiServer::ControlOf(GameObject* object) {
    for (GameObject* o = object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (auto* control = c->As<Selectable>(); control && control->isActiveAndEnabled()) {
                return control;
            }
        }
    }
    return nullptr;
}

bool UiServer::IsPointerOverUI(int pointerId) const {
    const Input& input = GetInput();
    if (pointerId == kMousePointerId) {
        return input.mousePresent() && RaycastTarget(input.mousePosition()) != nullptr;
    }
    for (const Touch& touch : input.touches()) {
        if (touch.fingerId == pointerId) return RaycastTarget(touch.position) != nullptr;
    }
    return false;
}

void UiServer::SetFocus(TextInput& input) {
    TextInput* previous = focus_.Get();
    // Replaced before the previous input ends its editing: a ReleaseFocus from that input then no
    // longer matches and cannot clear the new focus.
    focus_ = &input;
    if (previous && previous != &input) previous->EndEdit();
}

void UiServer::ReleaseFocus(const TextInput& input) {
    if (focus_.Get() == &input) focus_ = nullptr;
}

bool IsPointerOverUI(int pointerId) {
    Engine* engine = Engine::Current();
    UiServer* server = engine ? engine->FindServer<UiServer>() : nullptr;
    return server && server->IsPointerOverUI(pointerId);
}

bool IsScreenPointOverUI(glm::vec2 screenPoint) {
    Engine* engine = Engine::Current();
    UiServer* server = engine ? engine->FindServer<UiServer>() : nullptr;
    return server && server->RaycastTarget(screenPoint) != nullptr;
}

}  // namespace engine::ui
