// The physics through the engine against the same work done straight on Bullet, in one run:
// 1,000 dynamic boxes dropped in stacks onto a ground and stepped for 10 simulated seconds,
// and ray casts and sphere overlaps among 5,000 static boxes. The Bullet side is set up as the
// engine sets up its world (broadphase, solver, margins, damping, no motion states), so the
// difference is what the engine adds: the sync of transforms, the pair filter, the contact
// tracking and the events. Compare the medians of a pair:
//
//   build/release/bench/grimble_bench --benchmark_filter=Physics --benchmark_repetitions=5
// or, for the settling in turns with its ratio, --benchmark_filter=PhysicsSettleInterleaved.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_server.h"

namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 10;  // 10 x 10 stacks of 10 boxes
constexpr int kLayers = 10;
constexpr int kSteps = 500;  // 10 s of 0.02 s steps
constexpr int kStaticBoxes = 5000;
constexpr int kQueries = 256;

std::vector<glm::vec3> StackPlaces() {
    std::vector<glm::vec3> places;
    for (int layer = 0; layer < kLayers; ++layer) {
        for (int i = 0; i < kColumns * kColumns; ++i) {
            float x = (static_cast<float>(i % kColumns) - 4.5f) * 1.5f;
            float z = (static_cast<float>(i / kColumns) - 4.5f) * 1.5f;
            // A small shift each layer, so stacks lean and some fall.
            float shift = 0.05f * static_cast<float>(layer % 3);
            places.push_back({x + shift, 0.6f + 1.1f * static_cast<float>(layer), z - shift});
        }
    }
    return places;
}

std::vector<glm::vec3> FieldPlaces() {  // 50 x 100 boxes, 3 units apart
    std::vector<glm::vec3> places;
    for (int i = 0; i < kStaticBoxes; ++i) {
        places.push_back(
            {static_cast<float>(i % 50) * 3.0f, 0.5f, static_cast<float>(i / 50) * 3.0f});
    }
    return places;
}

struct Probe {
    glm::vec3 origin, direction;
};

std::vector<Probe> Probes() {  // rays from above the field, slanting down, 40 units long
    engine::Random random(7);
    std::vector<Probe> probes;
    for (int i = 0; i < kQueries; ++i) {
        glm::vec3 origin(random.Range(0.0f, 147.0f), 6.0f, random.Range(0.0f, 297.0f));
        glm::vec3 direction(random.Range(-1.0f, 1.0f), -0.3f, random.Range(-1.0f, 1.0f));
        probes.push_back({origin, glm::normalize(direction)});
    }
    return probes;
}

// ---- Through the engine --------------------------------------------------------------------

class EngineWorld {
  public:
    EngineWorld() {
        engine::Log::SetStderrEnabled(false);
        root_ = fs::temp_directory_path() / ("grimble_physics_bench_" + std::to_string(getpid()));
        fs::create_directories(root_ / "data");
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineConfig{root_ / "data", root_ / "content", true, 1});
        engine_->AddServer(std::make_unique<engine::PhysicsServer>());
    }
    ~EngineWorld() {
        engine_.reset();
        fs::remove_all(root_);
    }
    void Box(glm::vec3 position, glm::vec3 size, bool dynamic) {
        engine::GameObject* o = engine::CreateObject("Box");
        o->transform().SetPosition(position);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        if (dynamic) o->AddComponent<engine::Rigidbody>();
    }
    void Step() { engine_->RunFrame(engine::Time::kFixedDeltaTime); }
    void RebuildBroadphase() {}  // the physics server does it itself

  private:
    fs::path root_;
    std::unique_ptr<engine::Engine> engine_;
};

// ---- Straight on Bullet --------------------------------------------------------------------

class BulletWorld {
  public:
    BulletWorld() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
    }
    ~BulletWorld() {
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }
    void Box(glm::vec3 position, glm::vec3 size, bool dynamic) {
        glm::vec3 half = size * 0.5f;
        auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        btTransform placement(btQuaternion::getIdentity(),
                              btVector3(position.x, position.y, position.z));
        if (dynamic) {
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get(), inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(placement);
            body->setDamping(0.0f, 0.05f);
            world_.addRigidBody(body.get());
            objects_.push_back(std::move(body));
        } else {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setWorldTransform(placement);
            object->forceActivationState(ISLAND_SLEEPING);  // as the engine files static ones
            world_.addCollisionObject(object.get());
            world_.updateSingleAabb(object.get());
            objects_.push_back(std::move(object));
        }
        shapes_.push_back(std::move(shape));
    }
    void Step() { world_.stepSimulation(engine::Time::kFixedDeltaTime, 0); }
    void RebuildBroadphase() { broadphase_.optimize(); }  // as the engine does after a load
    btDiscreteDynamicsWorld& world() { return world_; }

  private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

template <class World>
void Settle(benchmark::State& state) {
    std::vector<glm::vec3> places = StackPlaces();
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        world->Box({0, -0.5f, 0}, {100, 1, 100}, false);
        for (glm::vec3 p : places) world->Box(p, glm::vec3(1.0f), true);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) world->Step();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(kSteps) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

template <class World>
std::unique_ptr<World> Field() {
    auto world = std::make_unique<World>();
    for (glm::vec3 p : FieldPlaces()) world->Box(p, glm::vec3(1.0f), false);
    // Bullet's broadphase files objects that stay put into its static tree over a few steps.
    for (int i = 0; i < 4; ++i) world->Step();
    world->RebuildBroadphase();
    return world;
}

void BM_PhysicsSettleEngine(benchmark::State& state) {
    Settle<EngineWorld>(state);
}

void BM_PhysicsSettleBullet(benchmark::State& state) {
    Settle<BulletWorld>(state);
}

void BM_PhysicsRaycastEngine(benchmark::State& state) {
    auto world = Field<EngineWorld>();
    std::vector<Probe> probes = Probes();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Probe& p = probes[i++ % probes.size()];
        engine::RaycastHit hit;
        hits += engine::Physics::Raycast(p.origin, p.direction, &hit, 40.0f);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(i);
}

void BM_PhysicsRaycastBullet(benchmark::State& state) {
    auto world = Field<BulletWorld>();
    std::vector<Probe> probes = Probes();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Probe& p = probes[i++ % probes.size()];
        glm::vec3 end = p.origin + p.direction * 40.0f;
        btVector3 from(p.origin.x, p.origin.y, p.origin.z), to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        world->world().rayTest(from, to, result);
        hits += result.hasHit();
        benchmark::DoNotOptimize(result.m_hitPointWorld);
    }
    state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(i);
}

void BM_PhysicsOverlapSphereEngine(benchmark::State& state) {
    auto world = Field<EngineWorld>();
    std::vector<Probe> probes = Probes();
    size_t i = 0, found = 0;
    for (auto _ : state) {
        glm::vec3 centre = probes[i++ % probes.size()].origin - glm::vec3(0, 5.5f, 0);
        std::vector<engine::Collider*> colliders = engine::Physics::OverlapSphere(centre, 2.0f);
        found += colliders.size();
        benchmark::DoNotOptimize(colliders.data());
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(i);
}

struct CountContacts : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0.0f) ++count;
        return 0;
    }
    size_t count = 0;
};

void BM_PhysicsOverlapSphereBullet(benchmark::State& state) {
    auto world = Field<BulletWorld>();
    std::vector<Probe> probes = Probes();
    btSphereShape sphere(2.0f);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    size_t i = 0, found = 0;
    for (auto _ : state) {
        glm::vec3 c = probes[i++ % probes.size()].origin - glm::vec3(0, 5.5f, 0);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
        CountContacts contacts;
        world->world().contactTest(&probe, contacts);
        found += contacts.count;
    }
    state.counters["contacts"] = static_cast<double>(found) / static_cast<double>(i);
}

// The settling of both worlds in turns, engine first in one round and Bullet first in the next,
// so a slow spell of the shared machine falls on both alike: the figure is the ratio of the two
// medians of their wall times ("engine_over_bullet", the goal is at most 1.10).
template <class World>
double SettleSeconds(const std::vector<glm::vec3>& places) {
    auto world = std::make_unique<World>();
    world->Box({0, -0.5f, 0}, {100, 1, 100}, false);
    for (glm::vec3 p : places) world->Box(p, glm::vec3(1.0f), true);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) world->Step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_PhysicsSettleInterleaved(benchmark::State& state) {
    std::vector<glm::vec3> places = StackPlaces();
    std::vector<double> engineSeconds, bulletSeconds;
    for (auto _ : state) {
        bool engineFirst = engineSeconds.size() % 2 == 0;
        if (engineFirst) engineSeconds.push_back(SettleSeconds<EngineWorld>(places));
        bulletSeconds.push_back(SettleSeconds<BulletWorld>(places));
        if (!engineFirst) engineSeconds.push_back(SettleSeconds<EngineWorld>(places));
    }
    state.counters["engine_ms"] = Median(engineSeconds) * 1000.0;
    state.counters["bullet_ms"] = Median(bulletSeconds) * 1000.0;
    state.counters["engine_over_bullet"] = Median(engineSeconds) / Median(bulletSeconds);
}

BENCHMARK(BM_PhysicsSettleEngine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PhysicsSettleInterleaved)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_PhysicsSettleBullet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PhysicsRaycastEngine);
BENCHMARK(BM_PhysicsRaycastBullet);
BENCHMARK(BM_PhysicsOverlapSphereEngine);
BENCHMARK(BM_PhysicsOverlapSphereBullet);

}  // namespace
