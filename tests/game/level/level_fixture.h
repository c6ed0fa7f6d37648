// A small course through the real physics: a long floor along +z and a vehicle standing on it
// (tagged "Player1", with its solid child tagged "Player" and the runner riding it), with
// course objects placed ahead of it by each test.
#pragma once

#include <cmath>

#include "game/level/PlayerController.h"
#include "tests/game/runner/runner_fixture.h"

namespace game::testing_support {

class LevelFixture : public RunnerFixture {
  protected:
    void SetUp() override {
        RunnerFixture::SetUp();
        engine::PreferenceStore& p = engine().prefs();
        p.SetInt("levelId", 1);
        p.SetFloat("Speed", 5.0f);
        floor = Box("Floor", {0.0f, -0.5f, 50.0f}, {20.0f, 1.0f, 120.0f});
        vehicle = engine::CreateObject("Vehicle");
        vehicle->SetTag("Player1");
        vehicle->transform().SetPosition({0.0f, 0.5f, 0.0f});
        vehicle->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 1.0f, 2.0f});
        body = vehicle->AddComponent<engine::Rigidbody>();
        engine::GameObject* hull = engine::CreateObject("Hull", vehicle);
        hull->SetTag("Player");
        hull->AddComponent<engine::BoxCollider>()->SetSize({0.9f, 0.9f, 1.9f});
        car = vehicle->AddComponent<PlayerController>();
    }

    // A static box; a trigger when asked.
    static engine::GameObject* Box(const char* name, glm::vec3 at, glm::vec3 size,
                                   bool trigger = false) {
        engine::GameObject* box = engine::CreateObject(name);
        box->transform().SetPosition(at);
        auto* shape = box->AddComponent<engine::BoxCollider>();
        shape->SetSize(size);
        shape->SetTrigger(trigger);
        return box;
    }

    void Drive(float seconds) {
        engine().prefs().SetInt("IsStart", 1);
        Frames(static_cast<int>(std::lround(seconds / 0.02f)), 0.02f);
    }

    engine::GameObject* floor = nullptr;
    engine::GameObject* vehicle = nullptr;
    engine::Rigidbody* body = nullptr;
    PlayerController* car = nullptr;
};

}  // namespace game::testing_support
