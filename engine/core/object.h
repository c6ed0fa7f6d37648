// Scene objects, components and behaviours.
//
// A GameObject has a name, a tag, a layer, an active flag, a Transform, an ordered list of
// children (which it owns) and an ordered list of components (which it owns). Root objects
// are owned by their Scene. Everything else refers to objects through Handle<T>, which reads
// as null once the object is gone.
//
// Lifecycle of a behaviour (the engine drives it; the order of a frame is in engine.h):
//   Awake       once, when its object is first active in the hierarchy (at creation, at the
//               load of its scene, or at its first activation)
//   OnEnable    each time it becomes active and enabled, the first time included
//   Start       once, just before its first physics step or frame, whichever comes first;
//               never again, also not after a deactivation
//   FixedUpdate / Update / LateUpdate   while active and enabled and started
//   OnDisable   each time it stops being active and enabled (not at destruction)
//   OnDestroy   once, when its object is destroyed at the end of the frame (only if it woke)
// All hooks follow the execution order (lower first, then the order of creation).
// An object marked for destruction gets no hook but OnDestroy from the moment it is marked.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/core/type_id.h"

namespace engine {

class Scene;
class Component;
class Behaviour;
struct ClassInfo;
struct Collision;
class Collider;

uint64_t NextCreationSequence();  // orders components by creation; for the object model
// What caches of a watched tree's shape compare against (the interface's plan of its
// canvases). Grows whenever an object or component joins or leaves a watched subtree, moves in
// one, is switched on or off or marked for destruction there, and when a watch begins or ends.
// Objects made, moved or destroyed outside every watched subtree leave it as it is.
uint64_t WatchedTreesVersion();
// The same for every tree, watched or not: what a cache of a search over the scenes compares.
uint64_t TreesVersion();
void MarkTreeChanged(const GameObject& where);  // for the object model: a change at where
void MarkAllTreesChanged();                     // for the object model: one no object holds

class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId id() const { return id_; }

    // What an object is, without a checked cast: the object model asks this every frame.
    GameObject* AsGameObject();  // null when it is a component
    Component* AsComponent();    // null when it is a scene object

  protected:
    enum class Kind : uint8_t { GameObject, Component };
    explicit Object(Kind kind);

  private:
    ObjectId id_;
    Kind kind_;
};

template <class T>
Handle<T>::Handle(T* object) : id_(object ? object->id() : ObjectId{}) {}

template <class T>
T* Handle<T>::Get() const {
    return static_cast<T*>(ObjectTable::Find(id_));
}

class GameObject final : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // ---- Identity ---------------------------------------------------------------
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; anything else is refused with an error
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }  // the scene of its root; null while detached

    // ---- Activation -------------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;  // itself and every ancestor active, in a loaded scene
    void SetActive(bool active);     // fires OnEnable/OnDisable on the subtree as it changes
    bool isMarkedForDestroy() const { return markedForDestroy_; }

    // ---- Hierarchy --------------------------------------------------------------
    GameObject* parent() const { return parent_; }
    // Moves the object under parent (null: to the root of its scene). With
    // worldPositionStays the world placement is kept, else the local one. Under a parent
    // of another scene the object moves to that scene.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index)
        const;  // in range; a debug build stops otherwise, a release one logs and gives null
    int siblingIndex() const;
    void SetSiblingIndex(int index);                     // clamped to the sibling range
    GameObject* FindChild(std::string_view path) const;  // "a/b/c", through inactive ones
    GameObject* root();
    // While an object is watched, a change in its subtree grows WatchedTreesVersion. Watches
    // count: each Watch is ended by one Unwatch.
    void Watch();
    void Unwatch();
    bool IsInWatchedTree() const;  // itself or an ancestor watched

    // ---- Components -------------------------------------------------------------
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object and its descendants, depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;  // this object, then its ancestors
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(std::string_view typeName);  // by registered class name
    void RemoveComponent(Component* component);          // deferred like Destroy
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;
    friend class SceneManager;
    friend class SceneBuilderImpl;
    friend class Transform;

    Component* AttachComponent(std::unique_ptr<Component> component);
    void CollectSubtree(std::vector<GameObject*>& out, bool includeInactive);
    // The first object of this subtree, depth first, for which pred(GameObject&) holds; an
    // inactive object and what is under it are passed over unless includeInactive.
    template <class Pred>
    GameObject* FindInSubtree(bool includeInactive, const Pred& pred);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool markedForDestroy_ = false;
    uint16_t watches_ = 0;
    Transform transform_{*this};
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

class Component : public Object {
  public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    const std::string& tag() const { return owner_->tag(); }
    bool CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }
    const std::string& name() const { return owner_->name(); }

    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }

    const ClassInfo* classInfo() const { return classInfo_; }  // null when not registered
    std::string_view typeName() const;
    TypeId typeId() const;     // the dense id of its concrete class
    Behaviour* AsBehaviour();  // null when it is no behaviour
    template <class T>
    T* As() {  // this component as a T, or null; one checked cast per pair of classes, ever
        return detail::CastByTypeId<T>(this, typeId());
    }
    bool isMarkedForDestroy() const { return markedForDestroy_ || owner_->isMarkedForDestroy(); }

    ~Component() override;

  protected:
    Component() : Object(Kind::Component) {}

  private:
    friend class GameObject;
    friend class World;
    friend class SceneBuilderImpl;
    friend class ComponentRegistry;
    friend class Behaviour;

    GameObject* owner_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    mutable TypeId typeId_ = kNoTypeId;
    bool isBehaviour_ = false;
    bool markedForDestroy_ = false;
    bool counted_ = false;  // among the live components of its class
    uint64_t creationSequence_ = 0;

    void JoinOwner(GameObject& owner);  // owned from now on, and counted live
};

// The per-frame hooks of a behaviour class. The world calls a hook only on behaviours whose
// class has its own: most behaviours of a level leave two of the three, or all, empty.
enum BehaviourHook : uint8_t {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
    kEveryHook = kFixedUpdateHook | kUpdateHook | kLateUpdateHook,
};

// Which hooks a class overrides, read from its type: a hook it inherits unchanged from
// Behaviour names Behaviour's member; one declared on the way down names another class or is
// out of this probe's reach (a private override), and counts as overridden either way.
struct BehaviourHooks {
    template <class T>
    static constexpr uint8_t Of();
    template <class T>
    static void Note(T& behaviour);  // a behaviour made as a T calls what T overrides
};

class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);  // fires OnEnable/OnDisable when it matters
    bool isActiveAndEnabled() const;
    int executionOrder() const { return executionOrder_; }
    bool started() const { return started_; }
    bool awoken() const { return awoken_; }  // Awake has run and OnDestroy has not

    // ---- Routines ---------------------------------------------------------------
    RoutineHandle StartRoutine(Routine routine);        // runs to its first wait at once
    RoutineHandle StartRoutine(std::string_view name);  // a routine registered by name
    void StopRoutine(RoutineHandle routine);
    void StopRoutine(std::string_view name);  // every running one of that name
    void StopAllRoutines();
    // Calls fn after delay seconds of game time, then every interval seconds (interval 0:
    // only once). Ends like a routine with the behaviour's object.
    RoutineHandle InvokeRepeating(std::function<void()> fn, float delay, float interval);
    RoutineHandle Invoke(std::function<void()> fn, float delay);
    void CancelInvokes();

  protected:
    Behaviour() { isBehaviour_ = true; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

  private:
    friend class World;
    friend class SceneBuilderImpl;
    friend class GameObject;
    friend struct BehaviourHooks;
    friend class RoutineScheduler;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool inStartQueue_ = false;
    bool listed_ = false;           // in the world's update list
    bool everEnabled_ = false;      // OnEnable has run since the last OnDisable
    bool startedARoutine_ = false;  // ever: most behaviours never do, and have none to stop
    int executionOrder_ = 0;
    uint32_t listIndex_ = 0;
    uint8_t hooks_ = kEveryHook;  // a class not made through its type gets every hook
};

template <class T>
constexpr uint8_t BehaviourHooks::Of() {
    using Hook = void (Behaviour::*)();
    constexpr bool inheritsFixed = requires {
        requires std::is_same_v<decltype(&T::FixedUpdate), Hook>;
    };
    constexpr bool inheritsUpdate = requires {
        requires std::is_same_v<decltype(&T::Update), Hook>;
    };
    constexpr bool inheritsLate = requires {
        requires std::is_same_v<decltype(&T::LateUpdate), Hook>;
    };
    return static_cast<uint8_t>((inheritsFixed ? 0 : kFixedUpdateHook) |
                                (inheritsUpdate ? 0 : kUpdateHook) |
                                (inheritsLate ? 0 : kLateUpdateHook));
}

template <class T>
void BehaviourHooks::Note(T& behaviour) {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        static_cast<Behaviour&>(behaviour).hooks_ = Of<T>();
    }
}

// ---- Template definitions ---------------------------------------------------------

inline GameObject* Object::AsGameObject() {
    return kind_ == Kind::GameObject ? static_cast<GameObject*>(this) : nullptr;
}

inline Component* Object::AsComponent() {
    return kind_ == Kind::Component ? static_cast<Component*>(this) : nullptr;
}

inline TypeId Component::typeId() const {
    if (typeId_ == kNoTypeId) typeId_ = TypeIdOf(typeid(*this));
    return typeId_;
}

inline Behaviour* Component::AsBehaviour() {
    return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = c->template As<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = c->template As<T>()) out.push_back(t);
    }
    return out;
}

template <class Pred>
GameObject* GameObject::FindInSubtree(bool includeInactive, const Pred& pred) {
    if (!includeInactive && !activeSelf_) return nullptr;
    if (pred(*this)) return this;
    for (const auto& child : children_) {
        if (GameObject* found = child->FindInSubtree(includeInactive, pred)) return found;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<GameObject*> objects;
    const_cast<GameObject*>(this)->CollectSubtree(objects, includeInactive);
    std::vector<T*> out;
    for (GameObject* o : objects) {
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    BehaviourHooks::Note(*component);
    return static_cast<T*>(AttachComponent(std::move(component)));
}

}  // namespace engine
