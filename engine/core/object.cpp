/*
 * Edits the scene tree and passes the effects on to the world, the scenes and the routine
 * scheduler. Parents own their children and scenes own their roots through unique_ptr, while
 * parent_ and scene_ are plain pointers back, so a move has to keep both sides in step. Activation
 * is not stored but worked out from the flags up the parent chain. SetActive and SetParent
 * therefore compare it before and after the edit and call the world only when it differs. Shape
 * changes also raise two version counters that caches compare, and behaviours start routines only
 * while their object is active.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/contract.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {
// The first number given is 1, so the 0 a component starts with means it was not attached yet.
uint64_t NextCreationSequence() {
    static uint64_t sequence = 0;
    return ++sequence;
}

namespace {

// Plain integers without a lock, so the tree must be changed from one thread. The watched counter
// never grows without the other one growing too.
uint64_t g_watchedTreesVersion = 0;
uint64_t g_treesVersion = 0;

}  // namespace

uint64_t WatchedTreesVersion() {
    return g_watchedTreesVersion;
}

uint64_t TreesVersion() {
    return g_treesVersion;
}

// The watched test walks up from where, so a move needs one call while the object still hangs in
// the old tree and one after it has joined the new one.
void MarkTreeChanged(const GameObject& where) {
    ++g_treesVersion;
    if (where.IsInWatchedTree()) ++g_watchedTreesVersion;
}

void MarkAllTreesChanged() {
    ++g_treesVersion;
    ++g_watchedTreesVersion;
}

namespace {

// Walks up from candidate, so the cost is the depth and not the size of the subtree. An object
// counts as inside its own subtree, which makes SetParent refuse an object as its own parent too.
bool IsInSubtree(const GameObject* candidate, const GameObject* root) {
    for (const GameObject* o = candidate; o; o = o->parent()) {
        if (o == root) return true;
    }
    return false;
}

}  // namespace

// An object is made detached and freed detached (a freed subtree left its tree through
// SceneManager::Detach first), so neither counts as a change of a watched tree.
Object::Object(Kind kind) : id_(ObjectTable::Add(this)), kind_(kind) {}

// Runs after the destructors of the derived classes, so the id is still in the table while a
// GameObject frees its children and components.
Object::~Object() {
    ObjectTable::Remove(id_);
}

// ---- GameObject -------------------------------------------------------------------------

GameObject::GameObject(std::string name) : Object(Kind::GameObject), name_(std::move(name)) {}

// The explicit clears set the order. Left to the language, members go in reverse order of
// declaration, and components_ would be freed before children_.
GameObject::~GameObject() {
    // Children first, then components, so nothing outlives what it hangs on.
    children_.clear();
    components_.clear();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(fmt::format("Layer {} refused for '{}': layers run from 0 to 31", layer, name_),
                   id());
        return;
    }
    layer_ = layer;
}

// A detached object, or one in a scene that is not loaded, is inactive whatever its flags say.
bool GameObject::activeInHierarchy() const {
    if (!scene_ || !scene_->isLoaded()) return false;
    for (const GameObject* o = this; o; o = o->parent_) {
        if (!o->activeSelf_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    MarkTreeChanged(*this);
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    // Under an inactive parent the flag flips but both values are false, so no hook is due. The
    // tree was still marked, since the flag itself changed.
    if (was == now) return;
    World& world = GetEngine().world();
    if (now) {
        world.Activate({this});
    } else {
        world.Deactivate({this});
    }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    // Only a non-null parent returns early: a root given null goes on and is detached and attached
    // again.
    if (parent == parent_ && parent) return;
    if (parent && IsInSubtree(parent, this)) {
        Log::Error(fmt::format("'{}' cannot become a child of its own descendant '{}'", name_,
                               parent->name_),
                   id());
        return;
    }
    Scene* target = parent ? parent->scene_ : scene_;
    if (!target) {
        Log::Error(fmt::format("'{}' has no scene to move into", name_), id());
        return;
    }
    // Activity and world placement depend on the old ancestors, so they are read before Detach
    // cuts the link.
    bool was = activeInHierarchy();
    glm::vec3 position = transform_.position();
    glm::quat rotation = transform_.rotation();
    glm::vec3 scale = transform_.lossyScale();

    // From here self alone owns this object, until the new parent or the scene takes it over.
    std::unique_ptr<GameObject> self = SceneManager::Detach(*this);
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
        parent->transform_.ChildJoined();
        SceneManager::SetSceneOfSubtree(*this, parent->scene_);
        MarkTreeChanged(*this);  // where it arrives; Detach marked where it left
    } else {
        GetEngine().scenes().AttachRoot(std::move(self), *target);
    }
    if (worldPositionStays) {
        transform_.SetPositionAndRotation(position, rotation);
        glm::vec3 parentScale = parent ? parent->transform_.lossyScale() : glm::vec3(1.0f);
        // Turns the kept world scale into a local one: world 6 under a parent of scale 2 gives
        // local 3. An axis where the parent's scale is 0 is left undivided, to avoid a division by
        // zero.
        for (int axis = 0; axis < 3; ++axis) {
            if (parentScale[axis] != 0.0f) scale[axis] /= parentScale[axis];
        }
        transform_.SetLocalScale(scale);
    } else {
        transform_.MarkWorldChanged();
    }
    bool now = activeInHierarchy();
    // Comes last, so hooks see the new parent and the final placement. A move between two active
    // places calls neither Activate nor Deactivate.
    if (was != now) {
        World& world = GetEngine().world();
        if (now) {
            world.Activate({this});
        } else {
            world.Deactivate({this});
        }
    }
}

GameObject* GameObject::GetChild(int index) const {
    GRIMBLE_EXPECTS(index >= 0 && index < childCount(), "a child index out of range");
    if (index < 0 || index >= childCount()) {
        Log::Error(fmt::format("'{}' has no child {} (it has {})", name_, index, childCount()),
                   id());
        return nullptr;
    }
    return children_[static_cast<size_t>(index)].get();
}

int GameObject::siblingIndex() const {
    // A detached object has no sibling list, so its own children_ stands in. It is never among
    // them, and the result is 0.
    const auto& siblings = parent_ ? parent_->children_ : scene_ ? scene_->roots_ : children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    auto* siblings = parent_ ? &parent_->children_ : scene_ ? &scene_->roots_ : nullptr;
    if (!siblings) return;
    auto it = std::find_if(siblings->begin(), siblings->end(),
                           [this](const auto& p) { return p.get() == this; });
    MarkTreeChanged(*this);
    // Taken out of its slot before the erase, which would otherwise delete this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings->erase(it);
    // Clamped after the erase, so index is the final position. With A, B, C, D, moving A to 2
    // leaves B, C, D and gives B, C, A, D; index 9 becomes 3, the end.
    index = std::clamp(index, 0, static_cast<int>(siblings->size()));
    siblings->insert(siblings->begin() + index, std::move(self));
}

// Takes the first child of each name and never goes back: if two children are called "a" and only
// the second has a "b", "a/b" gives null. An empty path gives the object itself, and "a/" the same
// as "a".
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void GameObject::Watch() {
    ++watches_;
    MarkAllTreesChanged();
}

// Marks all trees because, once the last watch is gone, MarkTreeChanged could find no watched
// ancestor here and would leave the watched version as it was.
void GameObject::Unwatch() {
    GRIMBLE_EXPECTS(watches_ > 0, "an object unwatched more often than watched");
    // The count is unsigned, so going below 0 would wrap to 65535 and keep the tree watched.
    if (watches_ > 0) --watches_;
    MarkAllTreesChanged();
}

bool GameObject::IsInWatchedTree() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (o->watches_ > 0) return true;
    }
    return false;
}

// Parents come before their children, in sibling order. An inactive object cuts off its whole
// branch, active descendants included.
void GameObject::CollectSubtree(std::vector<GameObject*>& out, bool includeInactive) {
    if (!includeInactive && !activeSelf_) return;
    out.push_back(this);
    for (const auto& child : children_) child->CollectSubtree(out, includeInactive);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    MarkTreeChanged(*this);
    Component* c = component.get();
    c->JoinOwner(*this);
    c->creationSequence_ = NextCreationSequence();
    // Looked up by concrete type only when not set already. An unregistered class stays without
    // info, and its behaviour keeps the execution order it has.
    if (!c->classInfo_) c->classInfo_ = ComponentRegistry::Get().FindByType(typeid(*c));
    Behaviour* b = c->AsBehaviour();
    if (b && c->classInfo_) b->executionOrder_ = c->classInfo_->executionOrder;
    components_.push_back(std::move(component));
    // Last step, since activation may run hooks that need the owner, the order and the place in
    // components_.
    if (b && activeInHierarchy() && !markedForDestroy_) GetEngine().world().Activate({this});
    return c;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    std::unique_ptr<Component> component = ComponentRegistry::Get().Create(typeName);
    if (!component) {
        Log::Error(fmt::format("No component class is registered as '{}'", typeName), id());
        return nullptr;
    }
    return AttachComponent(std::move(component));
}

// Null and components of other objects are ignored without a message. The component is only marked
// here and stays in components_ for now.
void GameObject::RemoveComponent(Component* component) {
    if (!component || &component->gameObject() != this) return;
    GetEngine().world().MarkForDestroy(*component);
}

// ---- Component and Behaviour --------------------------------------------------------------

Component::~Component() {
    // Uses the stored typeId_, because typeid(*this) in this destructor names Component and no
    // longer the concrete class. JoinOwner filled it while the object was whole.
    if (counted_) NoteComponentGone(*this, typeId_);
}

void Component::JoinOwner(GameObject& owner) {
    owner_ = &owner;
    // A second call changes the owner but does not count the component twice.
    if (counted_) return;
    counted_ = true;
    NoteComponentBorn(*this, typeId());
}

std::string_view Component::typeName() const {
    return classInfo_ ? std::string_view(classInfo_->name) : std::string_view("Component");
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !isMarkedForDestroy() && gameObject().activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    MarkTreeChanged(gameObject());
    enabled_ = enabled;
    // Before Awake, once marked, or on an inactive object, only the flag changes and the world is
    // not called.
    if (!awoken_ || isMarkedForDestroy() || !gameObject().activeInHierarchy()) return;
    World& world = GetEngine().world();
    if (enabled) {
        world.EnableBehaviour(*this);
    } else {
        world.DisableBehaviour(*this, false);
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // Only the object's activity counts: a disabled behaviour on an active object may still start
    // routines.
    if (!gameObject().activeInHierarchy() || isMarkedForDestroy()) {
        Log::Error(fmt::format("Routine refused: '{}' is inactive", name()), id());
        return {};
    }
    return GetEngine().routines().Start(*this, std::move(routine));
}

RoutineHandle Behaviour::StartRoutine(std::string_view name) {
    const RoutineInfo* info = classInfo() ? classInfo()->FindRoutine(name) : nullptr;
    if (!info) {
        Log::Error(fmt::format("{} has no routine named {}", typeName(), name), id());
        return {};
    }
    if (!gameObject().activeInHierarchy() || isMarkedForDestroy()) {
        Log::Error(fmt::format("Routine {} refused: '{}' is inactive", name, this->name()), id());
        return {};
    }
    // The routine is made only after both checks, and started under its name so that
    // StopRoutine(name) can find it.
    return GetEngine().routines().Start(*this, info->make(*this), std::string(name));
}

void Behaviour::StopRoutine(RoutineHandle routine) {
    GetEngine().routines().Stop(routine);
}

void Behaviour::StopRoutine(std::string_view name) {
    GetEngine().routines().StopByName(*this, name);
}

void Behaviour::StopAllRoutines() {
    GetEngine().routines().StopAllOwnedBy(*this);
}

namespace {

// Each call falls due a whole number of intervals after the first, so a frame that ends
// past a due time does not push every later call back.
Routine RepeatCall(std::function<void()> fn, float delay, float interval) {
    // With delay 1 and interval 0.5 from time 10, calls fall due at 11, 11.5 and 12. If the first
    // runs at 11.2, the second is still due at 11.5.
    double due = GetTime().time() + delay;
    for (;;) {
        co_await WaitUntil{[due] { return GetTime().time() >= due; }};
        fn();
        // An interval of 0 or less ends the routine after one call, which Invoke relies on.
        if (interval <= 0.0f) co_return;
        due += interval;
    }
}

// Shared by every Invoke and InvokeRepeating, so CancelInvokes stops them all and leaves routines
// of other names running.
constexpr const char* kInvokeName = "<invoke>";

}  // namespace

RoutineHandle Behaviour::InvokeRepeating(std::function<void()> fn, float delay, float interval) {
    if (!gameObject().activeInHierarchy() || isMarkedForDestroy()) {
        Log::Error(fmt::format("Repeating call refused: '{}' is inactive", name()), id());
        return {};
    }
    return GetEngine().routines().Start(*this, RepeatCall(std::move(fn), delay, interval),
                                        kInvokeName);
}

RoutineHandle Behaviour::Invoke(std::function<void()> fn, float delay) {
    return InvokeRepeating(std::move(fn), delay, 0.0f);
}

void Behaviour::CancelInvokes() {
    GetEngine().routines().StopByName(*this, kInvokeName);
}

}  // namespace engine
