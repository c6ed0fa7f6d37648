// The shipped characters on the runner animator: each model carries the joints its clips move,
// and through the run driver, the controller and the collider the run plays "Run" while it
// moves, a survived hit stops it until the stumble ends, and a dead runner stays down; in the
// shipped main scene the run's runner is the chosen character alone, and its pick-ups are heard.
#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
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

// A model's meshes (every accessory too) and its rest pose. Its origin is where it stands: on
// the road in the menus, on the vehicle's floor while it rides.
class PoseProbe {
  public:
    explicit PoseProbe(engine::GameObject& model) : model_(model) {
        for (const auto* filter : model.GetComponentsInChildren<engine::MeshFilter>(true)) {
            if (const engine::Mesh* mesh = filter->sharedMesh())
                meshes_.push_back({&filter->transform(), mesh});
        }
        Remember(model);
    }

    void Rest() {  // as the template made it
        for (const Placement& p : rest_) {
            p.transform->SetLocalPosition(p.position);
            p.transform->SetLocalRotation(p.rotation);
            p.transform->SetLocalScale(p.scale);
        }
    }

    struct Point {
        float y = std::numeric_limits<float>::infinity();
        const engine::GameObject* part = nullptr;
    };
    Point Lowest() const {  // the lowest point of the meshes in the model's frame
        glm::mat4 toModel = glm::inverse(model_.transform().localToWorld());
        Point lowest;
        for (const auto& [transform, mesh] : meshes_) {
            glm::mat4 m = toModel * transform->localToWorld();
            for (const glm::vec3& p : mesh->positions) {
                float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
                if (y < lowest.y) lowest = {y, &transform->gameObject()};
            }
        }
        return lowest;
    }

  private:
    struct Placement {
        engine::Transform* transform;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    void Remember(engine::GameObject& object) {
        engine::Transform& t = object.transform();
        rest_.push_back({&t, t.localPosition(), t.localRotation(), t.localScale()});
        for (int i = 0; i < object.childCount(); ++i) Remember(*object.GetChild(i));
    }

    engine::GameObject& model_;
    std::vector<std::pair<const engine::Transform*, const engine::Mesh*>> meshes_;
    std::vector<Placement> rest_;
};

struct Dip {
    PoseProbe::Point lowest;
    float at = 0.0f;  // normalized time of the clip
};

Dip LowestThrough(engine::Animator& animator, const PoseProbe& probe, const std::string& state) {
    constexpr int kSamples = 16;
    Dip dip;
    for (int i = 0; i <= kSamples; ++i) {
        float at = static_cast<float>(i) / kSamples;
        animator.Play(state, 0, at);
        animator.Step(0.0f);
        if (PoseProbe::Point low = probe.Lowest(); low.y < dip.lowest.y) dip = {low, at};
    }
    return dip;
}

// Every state the runner's animator plays, through the whole of its clip (the character's own
// or the shared one), for every shipped character, after the lowest pose of every state (a
// clip leaves alone what it does not animate): no part goes below where the runner stands.
TEST(RunnerRig, NoClipOfAnyCharacterSinksIntoTheRoadOrTheVehicle) {
    constexpr float kTolerance = 0.02f;
    ::testing_support::TempFolder folder;
    engine::Engine engine{{folder.path(), GRIMBLE_CONTENT_DIR, true, 1}};
    engine::LogCapture log;
    std::string error;
    ASSERT_TRUE(engine.LoadContent(&error)) << error;
    std::vector<const engine::AssetEntry*> characters = engine::GetAssets().WithLabel("characters");
    ASSERT_GE(characters.size(), 4u);
    for (const engine::AssetEntry* entry : characters) {
        auto tmpl = engine::GetAssets().Load<engine::Template>(entry->key, &error);
        ASSERT_TRUE(tmpl) << error;
        engine::GameObject* model = engine::Instantiate(*tmpl);
        auto* animator = model->GetComponent<engine::Animator>();
        ASSERT_TRUE(animator && animator->controller()) << entry->key;
        PoseProbe probe(*model);
        std::vector<std::pair<std::string, float>> lowestPoses;  // each state's, from rest
        for (const engine::AnimState& state : animator->controller()->layers()[0].states) {
            probe.Rest();
            lowestPoses.emplace_back(state.name, LowestThrough(*animator, probe, state.name).at);
        }
        for (const engine::AnimState& state : animator->controller()->layers()[0].states) {
            for (const auto& [before, beforeAt] : lowestPoses) {
                probe.Rest();
                animator->Play(before, 0, beforeAt);
                animator->Step(0.0f);
                Dip dip = LowestThrough(*animator, probe, state.name);
                EXPECT_GE(dip.lowest.y, -kTolerance)
                    << entry->key << " sinks " << -dip.lowest.y << " in \"" << state.name
                    << "\" at " << dip.at << " of its clip, after \"" << before << "\", its "
                    << dip.lowest.part->name() << " lowest";
            }
        }
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

// A model's meshes as solids in the world: every shape of a character is convex, so a point
// lies within one when it is behind each of its faces.
class PartSolid {
  public:
    PartSolid(const engine::Transform& transform, const engine::Mesh& mesh) : part_(transform) {
        const glm::mat4& m = transform.localToWorld();
        for (const glm::vec3& p : mesh.positions) corners_.emplace_back(m * glm::vec4(p, 1.0f));
        lowest_ = highest_ = corners_.front();
        for (const glm::vec3& c : corners_) {
            lowest_ = glm::min(lowest_, c);
            highest_ = glm::max(highest_, c);
        }
        glm::vec3 middle = (lowest_ + highest_) * 0.5f;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            glm::vec3 a = corners_[mesh.indices[i]];
            glm::vec3 n =
                glm::cross(corners_[mesh.indices[i + 1]] - a, corners_[mesh.indices[i + 2]] - a);
            if (glm::length(n) < 1e-9f) continue;  // a sliver at a pole
            n = glm::normalize(n);
            if (glm::dot(n, a - middle) < 0.0f) n = -n;  // outwards, whichever way it was wound
            faces_.push_back({n, glm::dot(n, a)});
            samples_.push_back((a + corners_[mesh.indices[i + 1]] + corners_[mesh.indices[i + 2]]) /
                               3.0f);
        }
        samples_.insert(samples_.end(), corners_.begin(), corners_.end());
    }

    // Some corner or face middle of other lies within this solid, or closer to it than reach.
    bool Touches(const PartSolid& other, float reach) const {
        if (glm::any(glm::lessThan(highest_ + reach, other.lowest_)) ||
            glm::any(glm::lessThan(other.highest_ + reach, lowest_)))
            return false;
        for (const glm::vec3& c : other.samples_) {
            bool within = true;
            for (const Face& face : faces_) {
                if (glm::dot(face.normal, c) > face.offset + reach) {
                    within = false;
                    break;
                }
            }
            if (within) return true;
        }
        return false;
    }

    const engine::Transform& part() const { return part_; }

  private:
    struct Face {
        glm::vec3 normal;
        float offset;
    };
    const engine::Transform& part_;
    std::vector<glm::vec3> corners_;
    std::vector<glm::vec3> samples_;  // the corners and the middle of every face
    std::vector<Face> faces_;
    glm::vec3 lowest_{0.0f};
    glm::vec3 highest_{0.0f};
};

// The parts of model (accessories too) that do not hang together with its largest group:
// parts touch where a corner or face middle of one lies within the other, or within reach.
std::vector<std::string> LooseParts(const engine::GameObject& model, float reach) {
    std::vector<PartSolid> solids;
    for (const auto* filter : model.GetComponentsInChildren<engine::MeshFilter>(true))
        if (const engine::Mesh* mesh = filter->sharedMesh())
            solids.emplace_back(filter->transform(), *mesh);
    std::vector<size_t> group(solids.size());
    for (size_t i = 0; i < group.size(); ++i) group[i] = i;
    auto root = [&](size_t i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
    };
    for (size_t a = 0; a < solids.size(); ++a)
        for (size_t b = 0; b < solids.size(); ++b)
            if (a != b && root(a) != root(b) && solids[a].Touches(solids[b], reach))
                group[root(a)] = root(b);
    std::vector<size_t> sizes(solids.size(), 0);
    for (size_t i = 0; i < solids.size(); ++i) ++sizes[root(i)];
    size_t largest = std::max_element(sizes.begin(), sizes.end()) - sizes.begin();
    std::vector<std::string> loose;
    for (size_t i = 0; i < solids.size(); ++i) {
        if (root(i) == largest) continue;
        std::string path;
        for (const engine::GameObject* o = &solids[i].part().gameObject(); o && o != &model;
             o = o->parent())
            path = "/" + o->name() + path;
        loose.push_back(path.substr(1));
    }
    return loose;
}

// No part of a character floats apart from the rest, at rest (the loadout, the shop) and
// through every clip the runner plays: feet under the body, arms at the shoulders, hats on.
TEST(RunnerRig, EveryPartOfEveryCharacterHangsTogether) {
    // Narrower seams do not show from where the cameras look: the Boy's neck, the Robot's
    // wheels under its chest.
    constexpr float kReach = 0.06f;
    ::testing_support::TempFolder folder;
    engine::Engine engine{{folder.path(), GRIMBLE_CONTENT_DIR, true, 1}};
    std::string error;
    ASSERT_TRUE(engine.LoadContent(&error)) << error;
    for (const engine::AssetEntry* entry : engine::GetAssets().WithLabel("characters")) {
        auto tmpl = engine::GetAssets().Load<engine::Template>(entry->key, &error);
        ASSERT_TRUE(tmpl) << error;
        engine::GameObject* model = engine::Instantiate(*tmpl);
        EXPECT_THAT(LooseParts(*model, kReach), testing::IsEmpty()) << entry->key << " at rest";
        auto* animator = model->GetComponent<engine::Animator>();
        ASSERT_TRUE(animator && animator->controller()) << entry->key;
        for (const engine::AnimState& state : animator->controller()->layers()[0].states) {
            for (float at : {0.0f, 0.25f, 0.5f, 0.75f}) {
                animator->Play(state.name, 0, at);
                animator->Step(0.0f);
                EXPECT_THAT(LooseParts(*model, kReach), testing::IsEmpty())
                    << entry->key << " in \"" << state.name << "\" at " << at;
            }
        }
    }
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
