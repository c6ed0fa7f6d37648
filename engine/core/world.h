// The lifecycle machinery behind scene objects: which behaviours are awake, waiting to
// start, listed for updates, and which objects wait for destruction at the end of the frame.
// Owned by the engine; game code never calls it directly but through GameObject,
// Behaviour and the free functions of engine.h.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class RoutineScheduler;
struct Collision;
class Collider;

enum class AppNotice { Pause, Resume, FocusLost, FocusGained, Quit };

class World {
  public:
    explicit World(RoutineScheduler& routines) : routines_(routines) {}

    // ---- Activation (called by GameObject, Behaviour and the scene loader) ----------
    // Wakes and enables what became active in the hierarchy of these objects, in the
    // execution order and then in the given order.
    void Activate(const std::vector<GameObject*>& objects);
    void Deactivate(const std::vector<GameObject*>& objects);  // fires OnDisable, ends routines
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b, bool stopRoutines);

    // ---- Destruction ----------------------------------------------------------------
    void MarkForDestroy(GameObject& object);  // the object and its subtree
    void MarkForDestroy(Component& component);
    void DestroyMarked();                 // the end of the frame: OnDestroy, then free
    void DestroyNow(GameObject& object);  // unloading: OnDestroy, then free

    // ---- The frame --------------------------------------------------------------------
    void RunPendingStarts();
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void Notify(AppNotice notice);  // every awake, enabled behaviour of an active object

    // Collision and trigger hooks, for the physics server: every awake behaviour on the
    // object whose object is active and that is not marked for destruction.
    void SendCollisionEnter(GameObject& object, const Collision& collision);
    void SendTriggerEnter(GameObject& object, Collider& other);

    size_t listedCount() const;  // behaviours that receive updates

  private:
    struct Order {
        bool operator()(const Behaviour* a, const Behaviour* b) const;
    };
    void List(Behaviour& b);
    void Unlist(Behaviour& b);
    void MergeList();
    void QueueStart(Behaviour& b);
    void Unqueue(Behaviour& b);
    void Silence(Behaviour& b);  // no hooks from now on but OnDestroy
    void CollectBehaviours(GameObject& root, std::vector<Behaviour*>& out, bool activeOnly);
    void RunOnDestroy(GameObject& root);
    void Free(GameObject& object);

    RoutineScheduler& routines_;
    std::vector<Behaviour*> list_;     // sorted by Order; null where one left
    std::vector<Behaviour*> pending_;  // joins list_ before the next dispatch
    size_t holes_ = 0;
    // Where in list_ the behaviours whose class has its own FixedUpdate, Update, LateUpdate
    // stand, in list_'s order; made again whenever list_ is.
    std::vector<uint32_t> fixedUpdates_;
    std::vector<uint32_t> updates_;
    std::vector<uint32_t> lateUpdates_;
    // Handles, and removal by clearing the behaviour's flag: taking a whole scene out of
    // the queue must not cost a search per behaviour.
    std::vector<Handle<Behaviour>> startQueue_;
    std::vector<ObjectId> destroyQueue_;
};

}  // namespace engine
