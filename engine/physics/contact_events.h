// Which collider pairs touch after each step, and the entry events of the pairs that did not
// touch before. Pairs are keyed by the two colliders' creation order, so the events of one
// step always come in the same order.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/collision.h"
#include "engine/physics/trigger_overlap.h"

class btDispatcher;
class btPersistentManifold;

namespace engine {

class World;

class ContactTracker {
  public:
    // Reads the contacts of the last step, Bullet's and the triggers' touches met without
    // it; accept(a, b) tells whether that pair counts.
    template <class Accept>
    void Collect(btDispatcher& dispatcher, const std::vector<bullet::TriggerTouch>& touches,
                 Accept accept);
    // Delivers the entries of the last Collect; a pair stops as soon as either side has
    // left the simulation or is marked for destruction.
    void Dispatch(World& world);
    void Forget(const Collider& collider);  // it left the simulation: its pairs end

  private:
    using Key = std::pair<uint64_t, uint64_t>;
    struct Entry {
        Key key;
        Handle<Collider> a, b;
        std::vector<ContactPoint> contacts;  // seen from a
    };
    struct Found {
        Key key;
        Collider* a;
        Collider* b;
        const btPersistentManifold* manifold;
        int point;     // one point of a compound's child, or -1 for the whole manifold
        bool swapped;  // a is the manifold's second body
    };

    void Gather(btDispatcher& dispatcher, const std::vector<bullet::TriggerTouch>& touches,
                std::vector<Found>& out) const;
    static void AddContacts(const Found& found, std::vector<ContactPoint>& out);
    void Update(std::vector<Found>& found);
    void Deliver(World& world, const Entry& entry, bool fromA);
    // The other side, seen from one.
    static void Describe(const Entry& entry, bool fromA, Collision& collision);
    static bool Live(const Entry& entry);

    // Bullet drops the points of a resting pair now and then for a step (a compound's child
    // whose bounds just touch): a pair separates only after more steps than this without them.
    static constexpr uint64_t kGraceSteps = 1;
    static constexpr uint64_t kNever = 0;  // a slot whose pair is not touching

    // The touching pairs, in an open-addressed table (linear probing) keyed by the pair, so a
    // step finds each pair it meets at once however many touch. A pair not met for more than
    // the grace steps is as good as gone; such slots are dropped when the table is rebuilt.
    struct Touch {
        Key key;
        uint64_t seen;     // the step it was last met in, or kNever
        uint64_t entered;  // the step it last entered in
    };
    Touch& Slot(const Key& key);  // its slot, claimed (seen kNever) if it has none
    void Rebuild(size_t live);    // a table for this many touching pairs, the gone ones left out
    bool Touching(const Touch& t) const {
        return t.seen != kNever && t.seen + 1 + kGraceSteps >= step_;
    }

    std::vector<Touch> touching_;  // its size a power of two; key {0, 0} marks a free slot
    size_t claimed_ = 0;           // slots with a key
    uint64_t step_ = kGraceSteps + 1;
    std::vector<Entry>
        entered_;  // the first enteredCount_ are this step's; the rest wait for reuse
    size_t enteredCount_ = 0;
    // Each step's working lists, kept for their capacity: a steady step allocates nothing.
    std::vector<Found> found_;
    std::vector<uint32_t> entering_;  // found_ of the pairs that entered this step
    std::vector<Entry> dispatching_;
    Collision collision_;
};

template <class Accept>
void ContactTracker::Collect(btDispatcher& dispatcher,
                             const std::vector<bullet::TriggerTouch>& touches, Accept accept) {
    found_.clear();
    Gather(dispatcher, touches, found_);
    std::erase_if(found_, [&](const Found& f) { return !accept(*f.a, *f.b); });
    Update(found_);
}

}  // namespace engine
