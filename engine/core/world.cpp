/*
 * Takes behaviours from activation through Awake, OnEnable, Start and the frame hooks to
 * OnDestroy. A newly enabled behaviour waits in startQueue_ until RunPendingStarts calls Start and
 * puts it in pending_; MergeList then folds pending_ into the sorted list_ that the frame hooks
 * walk. Leaving clears a flag or nulls a slot, so hooks may enable and disable behaviours while a
 * dispatch loop runs. Destruction has two stages: marking silences behaviours at once, and
 * DestroyMarked later runs OnDestroy and frees.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"

namespace engine {

bool World::Order::operator()(const Behaviour* a, const Behaviour* b) const {
    // Pairs of (executionOrder_, creationSequence_) sort as (0, 7), (0, 9), (5, 1): creation
    // decides only between equal execution orders.
    if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
    return a->creationSequence_ < b->creationSequence_;
}

void World::CollectBehaviours(GameObject& root, std::vector<Behaviour*>& out, bool activeOnly) {
    std::vector<GameObject*> objects;
    root.CollectSubtree(objects, !activeOnly);
    for (GameObject* o : objects) {
        for (const auto& c : o->components_) {
            if (Behaviour* b = c->AsBehaviour()) out.push_back(b);
        }
    }
}

void World::Activate(const std::vector<GameObject*>& objects) {
    std::vector<Behaviour*> behaviours;
    for (GameObject* o : objects) {
        if (o->activeInHierarchy()) CollectBehaviours(*o, behaviours, true);
    }
    // Compares the execution order alone, so the stable sort keeps the callers' sequence among
    // equals; Order would replace it with creation order.
    std::stable_sort(behaviours.begin(), behaviours.end(),
                     [](const Behaviour* a, const Behaviour* b) {
                         return a->executionOrder_ < b->executionOrder_;
                     });
    // Earlier hooks may deactivate or destroy later objects: test each one again.
    for (Behaviour* b : behaviours) {
        if (b->isMarkedForDestroy() || !b->gameObject().activeInHierarchy()) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
        // everEnabled_ is cleared again by DisableBehaviour, so it means enabled now, not once.
        // The conditions are tested afresh because Awake may have changed them.
        if (b->enabled_ && !b->everEnabled_ && !b->isMarkedForDestroy() &&
            b->gameObject().activeInHierarchy()) {
            EnableBehaviour(*b);
        }
    }
}

void World::Deactivate(const std::vector<GameObject*>& objects) {
    std::vector<Behaviour*> behaviours;
    // The objects must already be inactive when this is called: the loop below skips a behaviour
    // whose object still reads as active.
    for (GameObject* o : objects) CollectBehaviours(*o, behaviours, false);
    std::stable_sort(behaviours.begin(), behaviours.end(), Order{});
    for (Behaviour* b : behaviours) {
        if (b->gameObject().activeInHierarchy()) continue;  // re-activated by an earlier hook
        DisableBehaviour(*b, true);
        // DisableBehaviour returns early for a behaviour that was not enabled, so its routines are
        // stopped here.
        routines_.StopAllOwnedBy(*b);
    }
}

void World::EnableBehaviour(Behaviour& b) {
    if (b.everEnabled_ || !b.awoken_ || b.isMarkedForDestroy()) return;
    // Set before the hook, so that a DisableBehaviour call inside OnEnable takes effect and is
    // noticed by the test after it.
    b.everEnabled_ = true;
    b.OnEnable();
    if (!b.everEnabled_ || b.isMarkedForDestroy()) return;  // disabled again inside OnEnable
    // Start runs once: a behaviour enabled again after it goes straight back to the update list.
    if (b.started_) {
        List(b);
    } else {
        QueueStart(b);
    }
}

void World::DisableBehaviour(Behaviour& b, bool stopRoutines) {
    if (!b.everEnabled_) return;
    // State and queues are settled before OnDisable runs, so if the hook enables the behaviour
    // again, the new entry is not removed afterwards.
    b.everEnabled_ = false;
    Unlist(b);
    Unqueue(b);
    if (!b.isMarkedForDestroy()) b.OnDisable();
    if (stopRoutines) routines_.StopAllOwnedBy(b);
}

// Unlike DisableBehaviour, this calls no OnDisable and does its work even when the behaviour is
// already disabled.
void World::Silence(Behaviour& b) {
    b.everEnabled_ = false;
    Unlist(b);
    Unqueue(b);
    routines_.StopAllOwnedBy(b);
}

void World::List(Behaviour& b) {
    if (b.listed_) return;
    b.listed_ = true;
    pending_.push_back(&b);
}

void World::Unlist(Behaviour& b) {
    if (!b.listed_) return;
    b.listed_ = false;
    // listIndex_ may be left from an earlier listing, so the slot must also hold this pointer. One
    // that left slot 4 and came back finds null or another behaviour there, and is removed from
    // pending_ instead.
    if (b.listIndex_ < list_.size() && list_[b.listIndex_] == &b) {
        // Erasing would shift the slots behind it and break the indices a dispatch loop is
        // walking.
        list_[b.listIndex_] = nullptr;
        ++holes_;
    } else {
        std::erase(pending_, &b);
    }
}

// Must not run inside a dispatch loop, since it rebuilds both list_ and the index vectors being
// walked.
void World::MergeList() {
    if (pending_.empty() && holes_ == 0) return;
    if (holes_ > 0) {
        // Nulls go first because Order dereferences both of its arguments in the merge.
        std::erase(list_, nullptr);
        holes_ = 0;
    }
    if (!pending_.empty()) {
        std::sort(pending_.begin(), pending_.end(), Order{});
        size_t middle = list_.size();
        list_.insert(list_.end(), pending_.begin(), pending_.end());
        pending_.clear();
        // Both halves are sorted by now: execution orders 0, 5 in list_ and 3 from pending_ become
        // 0, 3, 5.
        std::inplace_merge(list_.begin(), list_.begin() + static_cast<std::ptrdiff_t>(middle),
                           list_.end(), Order{});
    }
    fixedUpdates_.clear();
    updates_.clear();
    lateUpdates_.clear();
    for (size_t i = 0; i < list_.size(); ++i) {
        Behaviour& b = *list_[i];
        b.listIndex_ = static_cast<uint32_t>(i);
        if (b.hooks_ & kFixedUpdateHook) fixedUpdates_.push_back(b.listIndex_);
        if (b.hooks_ & kUpdateHook) updates_.push_back(b.listIndex_);
        if (b.hooks_ & kLateUpdateHook) lateUpdates_.push_back(b.listIndex_);
    }
}

void World::QueueStart(Behaviour& b) {
    if (b.inStartQueue_) return;
    b.inStartQueue_ = true;
    startQueue_.emplace_back(&b);
}

void World::Unqueue(Behaviour& b) {
    // The handle stays in startQueue_; RunPendingStarts drops it on seeing the cleared flag.
    b.inStartQueue_ = false;
}

// Whatever is still queued after the last pass waits for the next call.
void World::RunPendingStarts() {
    // Starts may enable more behaviours; those start in the same pass, up to a bound that
    // keeps a runaway spawner from hanging the frame.
    for (int pass = 0; pass < 64 && !startQueue_.empty(); ++pass) {
        // The queue is emptied before any Start runs, so behaviours enabled by those hooks collect
        // for the next pass.
        std::vector<Handle<Behaviour>> queued = std::move(startQueue_);
        startQueue_.clear();
        std::vector<Behaviour*> batch;
        for (const Handle<Behaviour>& h : queued) {
            Behaviour* b = h.Get();
            if (b && b->inStartQueue_) {
                // Cleared on the first match, so a behaviour disabled and queued again, which has
                // two handles here, enters the batch once.
                b->inStartQueue_ = false;
                batch.push_back(b);
            }
        }
        std::stable_sort(batch.begin(), batch.end(), Order{});
        for (Behaviour* b : batch) {
            if (b->started_ || !b->everEnabled_ || b->isMarkedForDestroy()) continue;
            // Set before the call, so a behaviour that turns itself off and on inside Start is
            // listed rather than queued for a second Start; the List below then finds it listed
            // and does nothing.
            b->started_ = true;
            b->Start();
            if (b->everEnabled_ && !b->isMarkedForDestroy()) List(*b);
        }
    }
}

void World::FixedUpdate() {
    RunPendingStarts();
    MergeList();
    // One that leaves the list meanwhile is a hole; one that joins it waits in pending_.
    for (uint32_t i : fixedUpdates_) {
        if (Behaviour* b = list_[i]) b->FixedUpdate();
    }
}

void World::Update() {
    RunPendingStarts();
    MergeList();
    for (uint32_t i : updates_) {
        if (Behaviour* b = list_[i]) b->Update();
    }
}

void World::LateUpdate() {
    // Starts are not run here: a behaviour first enabled during Update waits for the next
    // FixedUpdate or Update, while one started earlier and enabled again joins this dispatch.
    MergeList();
    for (uint32_t i : lateUpdates_) {
        if (Behaviour* b = list_[i]) b->LateUpdate();
    }
}

void World::Notify(AppNotice notice) {
    std::vector<Behaviour*> all;
    for (Behaviour* b : list_) {
        if (b) all.push_back(b);
    }
    // An enabled behaviour may be in list_, in pending_ or still awaiting Start, so all three are
    // gathered.
    all.insert(all.end(), pending_.begin(), pending_.end());
    for (const Handle<Behaviour>& h : startQueue_) {
        Behaviour* b = h.Get();
        if (b && b->inStartQueue_) all.push_back(b);
    }
    std::sort(all.begin(), all.end(), Order{});
    // Repeated handles in startQueue_ give the same pointer twice; the sort has put them side by
    // side.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    // A hook may destroy a later target, so each is looked up again just before its call.
    std::vector<Handle<Behaviour>> handles(all.begin(), all.end());
    for (const Handle<Behaviour>& h : handles) {
        Behaviour* b = h.Get();
        if (!b || !b->everEnabled_ || b->isMarkedForDestroy()) continue;
        switch (notice) {
            case AppNotice::Pause:
                b->OnApplicationPause(true);
                break;
            case AppNotice::Resume:
                b->OnApplicationPause(false);
                break;
            case AppNotice::FocusLost:
                b->OnApplicationFocus(false);
                break;
            case AppNotice::FocusGained:
                b->OnApplicationFocus(true);
                break;
            case AppNotice::Quit:
                b->OnApplicationQuit();
                break;
        }
    }
}

namespace {

// Calls hook on every awake behaviour of object, as long as the object stays active and the
// behaviour is not marked for destruction: an earlier hook may change either.
// The targets are taken first (a hook may add or remove components), on the stack for an
// object of up to kInlineTargets behaviours, so a contact costs no heap allocation.
template <class Hook>
void SendToAwakeBehaviours(GameObject& object, const Hook& hook) {
    constexpr size_t kInlineTargets = 16;
    std::array<Handle<Behaviour>, kInlineTargets> inlineTargets;
    std::vector<Handle<Behaviour>> moreTargets;
    size_t count = 0;
    for (const auto& c : object.components()) {
        Behaviour* b = c->AsBehaviour();
        if (!b) continue;
        if (count < kInlineTargets) {
            inlineTargets[count++] = b;
        } else {
            moreTargets.emplace_back(b);
        }
    }
    auto send = [&](const Handle<Behaviour>& h) {
        Behaviour* b = h.Get();
        // Being enabled is not required: an awake but disabled behaviour still gets the hook.
        if (b && b->awoken() && !b->isMarkedForDestroy() && object.activeInHierarchy()) hook(*b);
    };
    for (size_t i = 0; i < count; ++i) send(inlineTargets[i]);
    for (const auto& h : moreTargets) send(h);
}

}  // namespace

void World::SendCollisionEnter(GameObject& object, const Collision& collision) {
    SendToAwakeBehaviours(object, [&collision](Behaviour& b) { b.OnCollisionEnter(collision); });
}

void World::SendTriggerEnter(GameObject& object, Collider& other) {
    SendToAwakeBehaviours(object, [&other](Behaviour& b) { b.OnTriggerEnter(other); });
}

size_t World::listedCount() const {
    // With 10 slots, 2 of them holes, and 3 pending, the result is 11; behaviours awaiting Start
    // are not counted.
    return list_.size() - holes_ + pending_.size();
}

void World::MarkForDestroy(GameObject& object) {
    if (object.markedForDestroy_) return;
    MarkTreeChanged(object);
    std::vector<GameObject*> objects;
    object.CollectSubtree(objects, true);
    for (GameObject* o : objects) {
        o->markedForDestroy_ = true;
        for (const auto& c : o->components_) {
            if (Behaviour* b = c->AsBehaviour()) Silence(*b);
        }
    }
    // Only the root is queued, as the subtree is freed with it.
    destroyQueue_.push_back(object.id());
}

void World::MarkForDestroy(Component& component) {
    if (component.markedForDestroy_) return;
    MarkTreeChanged(component.gameObject());
    component.markedForDestroy_ = true;
    if (Behaviour* b = component.AsBehaviour()) Silence(*b);
    destroyQueue_.push_back(component.id());
}

void World::RunOnDestroy(GameObject& root) {
    std::vector<Behaviour*> behaviours;
    CollectBehaviours(root, behaviours, false);
    std::stable_sort(behaviours.begin(), behaviours.end(), Order{});
    for (Behaviour* b : behaviours) {
        // A behaviour that never had Awake gets no OnDestroy either.
        if (!b->awoken_) continue;
        b->awoken_ = false;  // OnDestroy runs once
        b->OnDestroy();
    }
}

void World::Free(GameObject& object) {
    std::unique_ptr<GameObject> owned = SceneManager::Detach(object);
    // owned goes out of scope here: the subtree and its components are freed.
}

// Does not return early for an object already marked; an id left in destroyQueue_ is skipped by
// DestroyMarked once it no longer resolves.
void World::DestroyNow(GameObject& object) {
    std::vector<GameObject*> objects;
    object.CollectSubtree(objects, true);
    for (GameObject* o : objects) {
        o->markedForDestroy_ = true;
        for (const auto& c : o->components_) {
            if (Behaviour* b = c->AsBehaviour()) Silence(*b);
        }
    }
    RunOnDestroy(object);
    Free(object);
}

void World::DestroyMarked() {
    // Anything an OnDestroy hook marks lands in the emptied queue and is destroyed in this same
    // call, with no limit on passes.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectId> batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (ObjectId id : batch) {
            Object* object = ObjectTable::Find(id);
            if (!object) continue;
            if (GameObject* go = object->AsGameObject()) {
                RunOnDestroy(*go);
                // An OnDestroy hook may have freed the object already, so the id is looked up
                // again before go is used.
                if (ObjectTable::Find(id)) Free(*go);
            } else if (Component* c = object->AsComponent()) {
                Behaviour* b = c->AsBehaviour();
                if (b && b->awoken_) {
                    b->awoken_ = false;
                    b->OnDestroy();
                }
                // Comes before the erase, which frees c and with it the path to its owner.
                MarkTreeChanged(*c->owner_);
                std::erase_if(c->owner_->components_,
                              [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            }
        }
    }
}

}  // namespace engine
