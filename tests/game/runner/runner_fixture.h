// A headless engine with physics, the player record, a "Boy" character template and a
// runner: the run driver, the character controller and its collider node with a trigger box.
#pragma once

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_server.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/analytics.h"
#include "game/data/PlayerData.h"
#include "game/runner/CharacterCollider.h"
#include "game/runner/CharacterInputController.h"
#include "game/runner/TrackManager.h"
#include "game/shell/GameEvents.h"
#include "tests/engine/core/engine_fixture.h"

namespace game::testing_support {

class RunnerFixture : public engine::testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DropPlayerDataForTesting();
        ForgetListeners();
        AddTemplate("Boy", {{"name", "Boy"},
                            {"components",
                             {{{"type", "Character"}, {"fields", {{"characterName", "Boy"}}}}}}});
        AddContent();
        Boot();
        engine().AddServer(std::make_unique<engine::PhysicsServer>());
        engine::GetAnalytics().KeepInMemory(true);
        PlayerData::Create();
        track = engine::CreateObject("Track")->AddComponent<TrackManager>();
        engine::GameObject* runner = engine::CreateObject("Runner");
        runner->SetTag("GrimbleCatCollider");
        controller = runner->AddComponent<CharacterInputController>();
        engine::GameObject* node = engine::CreateObject("Collider", runner);
        node->AddComponent<engine::BoxCollider>()->SetTrigger(true);
        node->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        collider = node->AddComponent<CharacterCollider>();
        collider->controller = controller;
        controller->characterCollider = collider;
        track->characterController = controller;
    }

    virtual void AddContent() {}  // scenes and templates of a test's own, before the boot

    void TearDown() override {
        EngineFixture::TearDown();
        DropPlayerDataForTesting();
        ForgetListeners();
    }

    // The global events outlive an engine; a listener of an earlier test must not be heard.
    static void ForgetListeners() {
        GameEvents::OnGamestart.RemoveAllListeners();
        GameEvents::OnGameRestart.RemoveAllListeners();
        GameEvents::OnGameOver.RemoveAllListeners();
    }

    // Starts a run at once (no countdown): character loaded, lives full, moving at minSpeed.
    void BeginAndRun() {
        track->StartRoutine(track->Begin());
        RunFrames(2);
        controller->StartRunning();
        track->StartMove(true);
    }

    void Frames(int count, float seconds) {
        for (int i = 0; i < count; ++i) engine().RunFrame(seconds);
    }

    TrackManager* track = nullptr;
    CharacterInputController* controller = nullptr;
    CharacterCollider* collider = nullptr;
};

}  // namespace game::testing_support
