// A headless engine with the physics server, on temporary folders, and helpers that build
// bodies and colliders; plus a behaviour that writes down the contacts it is told about.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_server.h"
#include "support/temp_folder.h"

namespace engine::testing_support {

// Writes "collision:<other object>" and "trigger:<other object>" lines.
class ContactProbe : public Behaviour {
  public:
    // In order of arrival and never cleared here, so tests compare the whole history.
    std::vector<std::string> seen;
    // A copy, so it can be read after the callback; triggers leave it alone. The objects it points
    // to must still be alive.
    Collision lastCollision;
    std::function<void()> onEnter;  // runs after each line

  protected:
    void OnCollisionEnter(const Collision& collision) override {
        seen.push_back("collision:" + collision.gameObject->name());
        lastCollision = collision;
        // Comes last because the callback may remove objects: the line and the collision are
        // stored by then.
        if (onEnter) onEnter();
    }
    void OnTriggerEnter(Collider& other) override {
        seen.push_back("trigger:" + other.gameObject().name());
        if (onEnter) onEnter();
    }
};

// A crate above the ground with its box raised half a unit, and a coin.
inline constexpr const char* kLevel = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
    {"name": "Crate", "position": [0, 3, 0], "components": [
        {"type": "Rigidbody", "fields": {"mass": 2, "drag": 0.5, "constraints": 112}},
        {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0]}}]},
    {"name": "Coin", "position": [5, 0, 0], "components": [
        {"type": "SphereCollider", "fields": {"radius": 2, "isTrigger": true}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 3, "direction": 2}}]}
]})";

// Each test gets its own folders and engine. SetUp asks for no scene to be loaded, so tests build
// what they need with Box, Ball and Ground. temp_ is declared before engine_ and so outlives it.
class PhysicsFixture : public testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        root_ = temp_.path();
        std::filesystem::create_directories(root_ / "data");
        std::filesystem::create_directories(root_ / "content");
        std::filesystem::create_directories(root_ / "content" / "scenes");
        // Both streams are temporaries that close at the end of their statement, so the files are
        // complete when LoadContent reads them. The folders are made first because a stream
        // creates none.
        std::ofstream(root_ / "content" / "manifest.json")
            << R"({"scenes": [{"name": "Level", "file": "scenes/level.json"}], "assets": []})";
        std::ofstream(root_ / "content" / "scenes" / "level.json") << kLevel;
        engine_ = std::make_unique<Engine>(EngineConfig{root_ / "data", root_ / "content"});
        std::string error;
        ASSERT_TRUE(engine_->LoadContent(&error)) << error;
        // The engine owns the server; physics_ only points at it and is invalid once engine_ is
        // reset.
        physics_ = &engine_->AddServer(std::make_unique<PhysicsServer>());
    }

    void TearDown() override {
        // Shuts down while the folders still exist and stderr is still quiet.
        engine_.reset();
        Log::SetStderrEnabled(true);
    }

    // Frames of exactly one physics step each.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine_->RunFrame(Time::kFixedDeltaTime);
    }

    // Static until a body is added to it or to its parent. position is in world space even under a
    // parent: a wheel put at y = 3 under a cart at y = 3 sits at the cart's centre.
    GameObject* Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1),
                    GameObject* parent = nullptr) {
        GameObject* o = CreateObject(name, parent);
        o->transform().SetPosition(position);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }

    // Has a body, so it falls from the first step unless something holds it up.
    GameObject* Ball(const std::string& name, glm::vec3 position, float radius = 0.5f) {
        GameObject* o = CreateObject(name);
        o->transform().SetPosition(position);
        o->AddComponent<SphereCollider>()->SetRadius(radius);
        o->AddComponent<Rigidbody>();
        return o;
    }

    // The top is at y = 0 and reaches 20 units each way; probes write down the name, so expected
    // lines read "collision:Ground".
    GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }

    ::testing_support::TempFolder temp_;
    std::filesystem::path root_;
    std::unique_ptr<Engine> engine_;
    PhysicsServer* physics_ = nullptr;
};

}  // namespace engine::testing_support
