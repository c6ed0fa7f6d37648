/*
 * Turns the contacts of one step into entry events. Gather lists the touching pairs, Collect drops
 * those not accepted, and Update compares the rest with a hash table of step numbers to find the
 * pairs that are new. Their contact points are copied into entries at once, because the manifolds
 * belong to Bullet and change with later steps. Dispatch then tells both sides of each entry. It
 * has to run before the next Collect, which starts the list of entries afresh.
 */
#include "engine/physics/contact_events.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_lookup.h"

namespace engine {

void ContactTracker::Gather(btDispatcher& dispatcher,
                            const std::vector<bullet::TriggerTouch>& touches,
                            std::vector<Found>& out) const {
    // Puts the collider with the lower order first, so a pair has one key whichever way Bullet
    // lists it: orders 7 and 3 give key {3, 7} with swapped set. Unknown colliders and a collider
    // paired with itself are dropped.
    auto add = [&](Collider* a, Collider* b, const btPersistentManifold* m, int point) {
        if (!a || !b || a == b) return;
        bool swapped = b->order_ < a->order_;
        if (swapped) std::swap(a, b);
        out.push_back({{a->order_, b->order_}, a, b, m, point, swapped});
    };
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Bullet keeps manifolds for pairs whose bounds overlap, even when the shapes do not
        // touch.
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject& first = *m->getBody0();
        const btCollisionObject& second = *m->getBody1();
        // Only a compound's points can belong to different colliders of one body.
        if (!first.getCollisionShape()->isCompound() && !second.getCollisionShape()->isCompound()) {
            add(bullet::ColliderOf(first, -1), bullet::ColliderOf(second, -1), m, -1);
            continue;
        }
        // Each point is looked up by its own child index, so one manifold can yield several pairs,
        // and several entries for the same pair.
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            add(bullet::ColliderOf(first, p.m_index0), bullet::ColliderOf(second, p.m_index1), m,
                j);
        }
    }
    // These touches have no manifold, so AddContacts finds no points for them.
    for (const bullet::TriggerTouch& t : touches) add(t.a, t.b, nullptr, -1);
}

// Appends the points as seen from a. Bullet's normal points into its first body; when swapped is
// set, a is the second, so the normal is turned round.
void ContactTracker::AddContacts(const Found& found, std::vector<ContactPoint>& out) {
    auto add = [&](const btManifoldPoint& p) {
        glm::vec3 normal = bullet::ToGlm(p.m_normalWorldOnB);  // into the first body
        out.push_back({bullet::ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                       found.swapped ? -normal : normal, p.getDistance(), found.a, found.b});
    };
    if (!found.manifold) return;
    if (found.point >= 0) {
        add(found.manifold->getContactPoint(found.point));
        return;
    }
    for (int j = 0; j < found.manifold->getNumContacts(); ++j) {
        add(found.manifold->getContactPoint(j));
    }
}

namespace {

// The two orders get different multipliers, so exchanging them changes the hash. The high half is
// folded down because callers keep only the low bits.
size_t TouchHash(uint64_t a, uint64_t b) {
    uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(h ^ (h >> 32));
}

}  // namespace

// Makes room before probing, so the table stays at most half full and the search always meets the
// key or a free slot. With 16 slots and 8 claimed, the next call rebuilds. That replaces the
// table, so a returned reference is good only until the next call.
ContactTracker::Touch& ContactTracker::Slot(const Key& key) {
    if ((claimed_ + 1) * 2 > touching_.size()) {
        size_t live = 0;
        for (const Touch& t : touching_) live += Touching(t);
        Rebuild(live + 1);
    }
    size_t mask = touching_.size() - 1;
    for (size_t i = TouchHash(key.first, key.second) & mask;; i = (i + 1) & mask) {
        Touch& t = touching_[i];
        if (t.key == key) return t;
        if (t.key == Key{0, 0}) {
            ++claimed_;
            t = {key, kNever, kNever};
            return t;
        }
    }
}

// Leaves the table at most a quarter full, to put off the next rebuild: 9 pairs get 64 slots. The
// size must stay a power of two for the mask to work. Free and forgotten slots both hold kNever,
// so one test skips them.
void ContactTracker::Rebuild(size_t live) {
    size_t size = 16;
    while (size < live * 4) size *= 2;
    std::vector<Touch> old(size, Touch{{0, 0}, kNever, kNever});
    std::swap(old, touching_);
    claimed_ = 0;
    size_t mask = size - 1;
    for (const Touch& t : old) {
        if (!Touching(t)) continue;
        size_t i = TouchHash(t.key.first, t.key.second) & mask;
        while (touching_[i].key != Key{0, 0}) i = (i + 1) & mask;
        touching_[i] = t;
        ++claimed_;
    }
}

void ContactTracker::Update(std::vector<Found>& found) {
    ++step_;
    entering_.clear();
    for (size_t i = 0; i < found.size(); ++i) {
        Touch& t = Slot(found[i].key);
        if (t.seen == step_) {  // another manifold or point of a pair met already
            // Further points of a pair that entered this step join its entry; those of a pair that
            // was already touching are ignored.
            if (t.entered == step_) entering_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        // With one grace step, a pair last met in step 10 and met again in step 12 is still
        // touching, but one met again in step 13 enters anew.
        if (!Touching(t)) {
            t.entered = step_;
            entering_.push_back(static_cast<uint32_t>(i));
        }
        t.seen = step_;
    }
    // Entries go out in key order, each pair's points in the order Bullet listed them.
    std::sort(entering_.begin(), entering_.end(), [&](uint32_t x, uint32_t y) {
        return found[x].key != found[y].key ? found[x].key < found[y].key : x < y;
    });
    enteredCount_ = 0;
    // Sorting has put equal keys side by side, so each run becomes one entry; the inner loop moves
    // i past the run.
    for (size_t i = 0; i < entering_.size();) {
        const Found& first = found[entering_[i]];
        if (enteredCount_ == entered_.size()) entered_.emplace_back();
        Entry& entry = entered_[enteredCount_++];
        entry.key = first.key;
        entry.a = first.a;
        entry.b = first.b;
        entry.contacts.clear();
        for (; i < entering_.size() && found[entering_[i]].key == first.key; ++i) {
            AddContacts(found[entering_[i]], entry.contacts);
        }
    }
}

// The entries move aside first, so what a hook does to the tracker cannot touch the list
// being delivered.
void ContactTracker::Dispatch(World& world) {
    std::swap(dispatching_, entered_);
    // Zeroing the count means a second Dispatch with no Collect between delivers nothing.
    size_t count = std::exchange(enteredCount_, 0);
    for (size_t i = 0; i < count; ++i) {
        Deliver(world, dispatching_[i], true);
        Deliver(world, dispatching_[i], false);
    }
}

// Only seen is reset. Freeing the key would break a probe run and hide the pairs stored beyond it.
// Entries awaiting delivery stay listed, and Live turns them away.
void ContactTracker::Forget(const Collider& collider) {
    for (Touch& t : touching_) {
        if (t.key.first == collider.order_ || t.key.second == collider.order_) t.seen = kNever;
    }
}

// Asked again before each hook call, as the hook before it may have destroyed, disabled or
// deactivated either side.
bool ContactTracker::Live(const Entry& entry) {
    for (const Collider* c : {entry.a.Get(), entry.b.Get()}) {
        if (!c || !c->registered_ || c->isMarkedForDestroy()) return false;
        if (!c->gameObject().activeInHierarchy()) return false;
    }
    return true;
}

// Both handles must be live. A side without a body counts as standing still: falling at (0, -3, 0)
// onto static ground gives a relative velocity of (0, 3, 0). The points are copied before being
// turned round for b, so the entry stays as seen from a.
void ContactTracker::Describe(const Entry& entry, bool fromA, Collision& collision) {
    const Collider& self = fromA ? *entry.a.Get() : *entry.b.Get();
    Collider& other = fromA ? *entry.b.Get() : *entry.a.Get();
    collision.collider = &other;
    collision.gameObject = &other.gameObject();
    collision.rigidbody = other.body_;
    collision.relativeVelocity = glm::vec3(0.0f);
    if (other.body_) collision.relativeVelocity = other.body_->stepVelocity_;
    if (self.body_) collision.relativeVelocity -= self.body_->stepVelocity_;
    collision.contacts.assign(entry.contacts.begin(), entry.contacts.end());
    if (!fromA) {
        for (ContactPoint& p : collision.contacts) {
            std::swap(p.thisCollider, p.otherCollider);
            p.normal = -p.normal;
        }
    }
}

void ContactTracker::Deliver(World& world, const Entry& entry, bool fromA) {
    if (!Live(entry)) return;
    const Collider& self = fromA ? *entry.a.Get() : *entry.b.Get();
    Handle<Collider> other = fromA ? entry.b : entry.a;
    Handle<GameObject> own(&self.gameObject());
    Handle<GameObject> bodyObject;
    // The body's object is told as well, but only when it differs from the collider's own, so no
    // object hears of the same entry twice from one side.
    if (self.body_ && &self.body_->gameObject() != &self.gameObject()) {
        bodyObject = Handle<GameObject>(&self.body_->gameObject());
    }
    bool trigger = self.isTrigger_ || other->isTrigger_;
    // One collision record for every delivery, so its contact list keeps its capacity.
    Collision& collision = collision_;
    if (!trigger) Describe(entry, fromA, collision);
    // Handles, not pointers, because the hook on the first object may destroy the second.
    for (const Handle<GameObject>& target : {own, bodyObject}) {
        GameObject* object = target.Get();
        if (!object || !Live(entry)) continue;
        if (trigger) {
            world.SendTriggerEnter(*object, *other.Get());
        } else {
            world.SendCollisionEnter(*object, collision);
        }
    }
}

}  // namespace engine
