#include "engine/physics/physics_server.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/shape_lookup.h"
#include "engine/physics/trigger_overlap.h"

namespace engine {

using bullet::kBodyTag;
using bullet::ToBt;

namespace {

// Our own pair filter decides who meets whom; Bullet's groups only have to let everything by.
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
// A level's worth of static colliders filed one by one leaves the broadphase tree lopsided;
// past this many it is rebuilt once they have settled.
constexpr int kStaticsBeforeRebuild = 256;
// Bullet moves an object that stays put into its static tree at the second step after filing.
constexpr int kStepsToSettle = 2;

bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

}  // namespace

struct PhysicsServer::PairFilter : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsServer& s) : server(s) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return server.ShouldPair(*static_cast<const btCollisionObject*>(a->m_clientObject),
                                 *static_cast<const btCollisionObject*>(b->m_clientObject));
    }
    const PhysicsServer& server;
};

namespace {

// Meets a pair with a trigger by the boxes' overlap where it can, and by Bullet otherwise.
struct TriggerAwareDispatcher : btCollisionDispatcher {
    TriggerAwareDispatcher(btCollisionConfiguration* config,
                           std::vector<bullet::TriggerTouch>& touches)
        : btCollisionDispatcher(config), triggerTouches(touches) {
        setNearCallback(&TriggerAwareDispatcher::Near);
    }
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                     const btDispatcherInfo& info) {
        const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        bool trigger = !a.hasContactResponse() || !b.hasContactResponse();
        auto& self = static_cast<TriggerAwareDispatcher&>(dispatcher);
        if (!trigger || !bullet::TouchingBoxes(a, b, self.triggerTouches)) {
            btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
            return;
        }
        if (pair.m_algorithm) {  // made while a shape of the pair was no box
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
    }
    std::vector<bullet::TriggerTouch>& triggerTouches;
};

}  // namespace

PhysicsServer* FindPhysics() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindServer<PhysicsServer>() : nullptr;
}

PhysicsServer::PhysicsServer() {
    collides_.fill(kAllLayers);
    // Bullet's default pools hold 4,096 contact manifolds and as many collision algorithms, 4.4 MB
    // written through at start-up; a level in play keeps some twenty manifolds at most, and
    // past a pool's end Bullet takes from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<TriggerAwareDispatcher>(config_.get(), triggerTouches_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    filter_ = std::make_unique<PairFilter>(*this);
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static colliders update their bounds themselves when game code moves them.
    world_->setForceUpdateAllAabbs(false);
}

PhysicsServer::~PhysicsServer() {
    for (Rigidbody* b : bodies_) {
        world_->removeRigidBody(b->body_.get());
        b->body_.reset();
        b->compound_.reset();
        b->colliders_.clear();
        b->registered_ = false;
    }
    for (Collider* c : colliders_) {
        if (c->object_) world_->removeCollisionObject(c->object_.get());
        c->object_.reset();
        c->shape_.reset();
        c->body_ = nullptr;
        c->registered_ = false;
    }
}

void PhysicsServer::PhysicsStep(float dt) {
    PushTransforms();
    triggerTouches_.clear();
    world_->stepSimulation(dt, 0);
    SettleStaticTree();
    PullTransforms();
    contacts_.Collect(*dispatcher_, triggerTouches_, [this](const Collider& a, const Collider& b) {
        return CountsAsContact(a, b);
    });
    if (Engine* engine = Engine::Current()) contacts_.Dispatch(engine->world());
}

size_t PhysicsServer::pairCount() const {
    return static_cast<size_t>(world_->getPairCache()->getNumOverlappingPairs());
}

void PhysicsServer::SetGravity(glm::vec3 gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (Rigidbody* b : bodies_) {
        if (!b->useGravity_ || b->isKinematic_) continue;
        b->body_->setGravity(ToBt(gravity));
        b->body_->activate(true);
    }
}

// ---- The collision matrix --------------------------------------------------------------

void PhysicsServer::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error(fmt::format("IgnoreLayerCollision({}, {}): layers run from 0 to 31", a, b));
        return;
    }
    if (ignore) {
        collides_[a] &= ~(1u << b);
        collides_[b] &= ~(1u << a);
    } else {
        collides_[a] |= 1u << b;
        collides_[b] |= 1u << a;
    }
    RefilterAll();
}

bool PhysicsServer::GetIgnoreLayerCollision(int a, int b) const {
    return ValidLayer(a) && ValidLayer(b) && !(collides_[a] & (1u << b));
}

bool PhysicsServer::ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const {
    struct Side {
        const Rigidbody* body;
        bool trigger;
        int layer;
        bool dynamic;
        bool hollow;  // a body without a solid collider: nothing of it can touch
    };
    auto sideOf = [](const btCollisionObject& o) {
        if (o.getUserIndex() == kBodyTag) {
            const auto* r = static_cast<const Rigidbody*>(o.getUserPointer());
            return Side{r, false, r->seenLayer_, !r->isKinematic_,
                        r->compound_->getNumChildShapes() == 0};
        }
        const auto* c = static_cast<const Collider*>(o.getUserPointer());
        return Side{c->body_, c->isTrigger_, c->seenLayer_, false, false};
    };
    Side x = sideOf(a), y = sideOf(b);
    if (x.hollow || y.hollow) return false;
    if (x.body && x.body == y.body) return false;
    if (!(collides_[x.layer] & (1u << y.layer))) return false;
    if (x.trigger || y.trigger) return x.body || y.body;
    return x.dynamic || y.dynamic;
}

bool PhysicsServer::CountsAsContact(const Collider& a, const Collider& b) const {
    if (!a.registered_ || !b.registered_) return false;
    if (a.body_ && a.body_ == b.body_) return false;
    return !GetIgnoreLayerCollision(a.gameObject().layer(), b.gameObject().layer());
}

void PhysicsServer::RefilterAll() {
    for (Rigidbody* b : bodies_) {
        world_->removeRigidBody(b->body_.get());
        AddToWorld(*b);
    }
    for (Collider* c : colliders_) {
        if (!c->object_) continue;
        world_->removeCollisionObject(c->object_.get());
        AddToWorld(*c);
    }
}

void PhysicsServer::AddToWorld(Rigidbody& body) {
    world_->addRigidBody(body.body_.get(), kGroup, kMask);
    body.filedKinematic_ = body.isKinematic_;
    body.stillSteps_ = 0;
}

namespace {

// Picks the pairs of one proxy that the pair filter no longer lets by.
struct RefusedPairs : btOverlapCallback {
    RefusedPairs(const btBroadphaseProxy& p, const btOverlapFilterCallback& f)
        : proxy(p), filter(f) {}
    bool processOverlap(btBroadphasePair& pair) override {
        if (pair.m_pProxy0 != &proxy && pair.m_pProxy1 != &proxy) return false;
        return !filter.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
    }
    const btBroadphaseProxy& proxy;
    const btOverlapFilterCallback& filter;
};

}  // namespace

void PhysicsServer::Refilter(btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    RefusedPairs refused(*proxy, *filter_);
    world_->getPairCache()->processAllOverlappingPairs(&refused, dispatcher_.get());
    // The bounds as the step pads them; a forced update meets every proxy they overlap, so
    // the pairs the filter now lets by are made (those already there are kept).
    world_->updateSingleAabb(&object);
    static_cast<btDbvtBroadphase&>(*broadphase_)
        .setAabbForceUpdate(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher_.get());
}

void PhysicsServer::AddToWorld(Collider& collider) {
    world_->addCollisionObject(collider.object_.get(), kGroup, kMask);
    // Bullet pads bounds by its contact threshold only when it updates them; a static object
    // is never updated by the step, and a ray grazing unpadded bounds may slip past.
    world_->updateSingleAabb(collider.object_.get());
    if (!collider.body_) {
        ++newStatics_;
        stepsSinceFiling_ = 0;
    }
}

void PhysicsServer::SettleStaticTree() {
    if (newStatics_ < kStaticsBeforeRebuild || ++stepsSinceFiling_ < kStepsToSettle) return;
    static_cast<btDbvtBroadphase&>(*broadphase_).optimize();  // a top-down rebuild
    newStatics_ = 0;
}

}  // namespace engine
