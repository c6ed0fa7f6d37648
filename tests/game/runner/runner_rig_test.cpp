// The shipped characters on the runner animator: each model carries the joints its clips move,
// and through the run driver, the controller and the collider the run plays "Run" while it
// moves, a survived hit stops it until the stumble ends, and a dead runner stays down; in the
// shipped main scene the run's runner is the chosen character alone, and its pick-ups are heard.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/core/assets.h"
#include "engine/render/renderers.h"
#include "game/content/Character.h"
#include "game/shell/GameEvents.h"
#include "game/shell/GameManager.h"
#include "support/main_scene_launch.h"
#include "support/temp_folder.h"
#include "tests/game/runner/runner_fixture.h"

namespace game {
namespace {

// Takes out every field that names an asset other than keep, at any depth.
void DropAssetsBut(nlohmann::json& node, const std::string& keep) {
    if (node.is_array()) {
        for (nlohmann::json& item : node) DropAssetsBut(item, keep);
        return;
    }
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end();) {
        const nlohmann::json& value = *it;
        bool other = value.is_object() && value.contains("asset") && value["asset"] != keep;
        if (other) {
            it = node.erase(it);
        } else {
            DropAssetsBut(*it, keep);
            ++it;
        }
    }
}

std::string ShippedText(const std::string& relative) {
    std::ifstream in(std::string(GRIMBLE_CONTENT_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RunnerRig, EveryCharacterHasTheJointsTheRunnerClipsMove) {
    ::testing_support::TempFolder folder;
    engine::Engine engine{{folder.path(), GRIMBLE_CONTENT_DIR, true, 1}};
    engine::LogCapture log;
    std::string error;
    ASSERT_TRUE(engine.LoadContent(&error)) << error;
    for (const char* key : {"Boy", "Grimble", "Robot", "Penguin"}) {
        auto tmpl = engine::GetAssets().Load<engine::Template>(key, &error);
        ASSERT_TRUE(tmpl) << error;
        engine::GameObject* model = engine::Instantiate(*tmpl);
        auto* animator = model->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr) << key;
        animator->Play("Run");
        engine::GameObject* leg = model->FindChild("Body/LegL");
        engine::GameObject* head = model->FindChild("Body/Torso/Head");
        ASSERT_TRUE(leg && head) << key;
        glm::vec3 neck = head->transform().position();
        for (int i = 0; i < 8; ++i) animator->Step(1.0f / 60.0f);  // a quarter stride
        EXPECT_GT(glm::degrees(glm::angle(leg->transform().localRotation())), 25.0f) << key;
        // the torso leans about the hips, so the neck moves forward, not off the body
        glm::vec3 leaned = head->transform().position();
        EXPECT_GT(leaned.z - neck.z, 0.05f) << key;
        EXPECT_LT(glm::distance(leaned, neck), 0.3f) << key;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

class RunnerRigRunTest : public testing_support::RunnerFixture {
  protected:
    // The shipped boy, without the pictures and sounds this small content does not hold.
    void AddContent() override {
        nlohmann::json boy = nlohmann::json::parse(ShippedText("templates/boy.json"));
        DropAssetsBut(boy, "animator_runner");
        WriteContentFile("templates/Boy.json", boy.dump());
        WriteContentFile("animators/runner.json", ShippedText("animators/runner.json"));
        AddAsset("animator_runner", "animator", "animators/runner.json");
    }

    engine::Animator* RunnerAnimator() {
        Character* model = controller->character.Get();
        return model ? model->GetComponent<engine::Animator>() : nullptr;
    }

    void HitAnObstacle() {
        engine::GameObject* thing = engine::CreateObject("Obstacle");
        thing->SetLayer(CharacterCollider::k_ObstacleLayer);
        thing->transform().SetPosition(collider->transform().position());
        thing->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.5f));
        Frames(5, 1.0f / 60.0f);  // the contact, then the animator's next step
    }
};

TEST_F(RunnerRigRunTest, ASurvivedHitStopsTheRunUntilTheStumbleEnds) {
    BeginAndRun();
    Frames(30, 1.0f / 60.0f);
    engine::Animator* animator = RunnerAnimator();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    HitAnObstacle();
    EXPECT_EQ(controller->currentLife(), 2);
    EXPECT_FALSE(track->isMoving());
    EXPECT_EQ(animator->CurrentStateName(), "Hit");
    Frames(30, 1.0f / 60.0f);
    EXPECT_FALSE(track->isMoving()) << "moving again halfway through the stumble";
    Frames(20, 1.0f / 60.0f);
    EXPECT_TRUE(track->isMoving());
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    Frames(20, 1.0f / 60.0f);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
}

TEST_F(RunnerRigRunTest, ADeadRunnerStaysStopped) {
    controller->maxLife = 1;
    BeginAndRun();
    Frames(30, 1.0f / 60.0f);
    HitAnObstacle();
    EXPECT_EQ(controller->currentLife(), 0);
    RunnerAnimator()->SetBool("Dead", true);  // as the run state does when the lives are gone
    Frames(60, 1.0f / 60.0f);
    EXPECT_FALSE(track->isMoving());
    EXPECT_EQ(RunnerAnimator()->CurrentStateName(), "Death");
}

bool Under(const engine::GameObject* object, const engine::GameObject* root) {
    for (; object; object = object->parent()) {
        if (object == root) return true;
    }
    return false;
}

class RunnerRigMainSceneTest : public testing::Test {
  protected:
    void SetUp() override { ::testing_support::LaunchMainScene(data_.path(), engine); }
    void TearDown() override {
        engine.reset();
        DropPlayerDataForTesting();
        GameEvents::OnGameOver.RemoveAllListeners();
        GameEvents::OnGameRestart.RemoveAllListeners();
    }

    ::testing_support::TempFolder data_;
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(RunnerRigMainSceneTest, TheRunnerIsTheChosenCharacterAloneWithItsSounds) {
    engine::GameObject* runner = engine::FindWithTag("GrimbleCatCollider");
    ASSERT_NE(runner, nullptr);
    auto* controller = runner->GetComponent<CharacterInputController>();
    CharacterCollider* collider = controller->characterCollider.Get();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(controller->slideSound && controller->powerUpUseSound);
    EXPECT_TRUE(collider->coinSound && collider->premiumSound);

    GameManager::instance()->SwitchState("Game");  // as the loadout's run button does
    TrackManager* track = TrackManager::instance();
    for (int i = 0; i < 80 && !track->isMoving(); ++i) engine->RunFrame(0.1f);
    ASSERT_TRUE(track->isMoving());
    for (int i = 0; i < 10; ++i) engine->RunFrame(0.05f);
    Character* model = controller->character.Get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetComponent<engine::Animator>()->CurrentStateName(), "Run");
    for (engine::MeshRenderer* part : runner->GetComponentsInChildren<engine::MeshRenderer>())
        EXPECT_TRUE(Under(&part->gameObject(), &model->gameObject())) << part->name();
}

}  // namespace
}  // namespace game
