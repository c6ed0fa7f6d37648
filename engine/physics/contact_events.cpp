#include "engine/physics/contact_events.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_lookup.h"

namespace engine {

void ContactTracker::Gather(btDispatcher& dispatcher, std::vector<Found>& out) const {
    auto add = [&](Collider* a, Collider* b, const btPersistentManifold* m, int point) {
        if (!a || !b || a == b) return;
        bool swapped = b->order_ < a->order_;
        if (swapped) std::swap(a, b);
        out.push_back(
            {{a->order_, b->order_}, a, b, m, point, swapped, static_cast<uint32_t>(out.size())});
    };
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject& first = *m->getBody0();
        const btCollisionObject& second = *m->getBody1();
        // Only a compound's points can belong to different colliders of one body.
        if (!first.getCollisionShape()->isCompound() && !second.getCollisionShape()->isCompound()) {
            add(bullet::ColliderOf(first, -1), bullet::ColliderOf(second, -1), m, -1);
            continue;
        }
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            add(bullet::ColliderOf(first, p.m_index0), bullet::ColliderOf(second, p.m_index1), m,
                j);
        }
    }
}

void ContactTracker::AddContacts(const Found& found, std::vector<ContactPoint>& out) {
    auto add = [&](const btManifoldPoint& p) {
        glm::vec3 normal = bullet::ToGlm(p.m_normalWorldOnB);  // into the first body
        out.push_back({bullet::ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                       found.swapped ? -normal : normal, p.getDistance(), found.a, found.b});
    };
    if (found.point >= 0) {
        add(found.manifold->getContactPoint(found.point));
        return;
    }
    for (int j = 0; j < found.manifold->getNumContacts(); ++j) {
        add(found.manifold->getContactPoint(j));
    }
}

void ContactTracker::Update(std::vector<Found>& found) {
    // The sequence makes the order total, so a plain sort keeps Bullet's order within a pair
    // without the heap buffer a stable sort takes.
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        return x.key != y.key ? x.key < y.key : x.sequence < y.sequence;
    });
    std::vector<Touch>& next = next_;
    next.clear();
    size_t old = 0;  // walks touching_ alongside, both in key order
    auto keepMissing = [&](const Touch& t) {
        if (t.missed < kGraceSteps) next.push_back({t.key, t.missed + 1});
    };
    enteredCount_ = 0;
    for (size_t i = 0; i < found.size();) {
        size_t end = i;
        while (end < found.size() && found[end].key == found[i].key) ++end;
        while (old < touching_.size() && touching_[old].key < found[i].key) {
            keepMissing(touching_[old++]);
        }
        if (old < touching_.size() && touching_[old].key == found[i].key) {
            ++old;
        } else {
            if (enteredCount_ == entered_.size()) entered_.emplace_back();
            Entry& entry = entered_[enteredCount_++];
            entry.key = found[i].key;
            entry.a = found[i].a;
            entry.b = found[i].b;
            entry.contacts.clear();
            for (size_t k = i; k < end; ++k) AddContacts(found[k], entry.contacts);
        }
        next.push_back({found[i].key, 0});
        i = end;
    }
    while (old < touching_.size()) keepMissing(touching_[old++]);
    std::swap(touching_, next_);
}

// The entries move aside first, so what a hook does to the tracker cannot touch the list
// being delivered.
void ContactTracker::Dispatch(World& world) {
    std::swap(dispatching_, entered_);
    size_t count = std::exchange(enteredCount_, 0);
    for (size_t i = 0; i < count; ++i) {
        Deliver(world, dispatching_[i], true);
        Deliver(world, dispatching_[i], false);
    }
}

void ContactTracker::Forget(const Collider& collider) {
    std::erase_if(touching_, [&](const Touch& t) {
        return t.key.first == collider.order_ || t.key.second == collider.order_;
    });
}

bool ContactTracker::Live(const Entry& entry) {
    for (const Collider* c : {entry.a.Get(), entry.b.Get()}) {
        if (!c || !c->registered_ || c->isMarkedForDestroy()) return false;
        if (!c->gameObject().activeInHierarchy()) return false;
    }
    return true;
}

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
    if (self.body_ && &self.body_->gameObject() != &self.gameObject()) {
        bodyObject = Handle<GameObject>(&self.body_->gameObject());
    }
    bool trigger = self.isTrigger_ || other->isTrigger_;
    // One collision record for every delivery, so its contact list keeps its capacity.
    Collision& collision = collision_;
    if (!trigger) Describe(entry, fromA, collision);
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
