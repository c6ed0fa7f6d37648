// Grenades and barrels through the real physics: the reach of each blast at its edge, a chain's
// delays, what a blast pushes, the explosion on the ground and normal speed coming back with or
// without one; the pooled tracer and impact mark going back; a casing's flight, spin, clink and
// end; debris clinking above 50.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/combat/BulletScript.h"
#include "game/combat/CasingScript.h"
#include "game/combat/DebrisScript.h"
#include "game/combat/ExplosionScript.h"
#include "game/combat/ExplosiveBarrelScript.h"
#include "game/combat/GrenadeScript.h"
#include "game/combat/ImpactScript.h"
#include "game/combat/TargetScript.h"
#include "support/case_names.h"
#include "tests/game/combat/combat_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using nlohmann::json;
using testing_support::Block;
using testing_support::Comp;
using testing_support::Thing;
using testing_support::Vec3;

// Supplies what the tests share: a grenade with a fixed fuse, a scene with a floor, one without,
// and a short sound. Tests Play a scene by name, then place objects in it with Spawn and Target.
class Projectiles : public testing_support::CombatFixture {
  protected:
    void AddCombatContent() override {
        // Kinematic and without gravity, the grenade stays where Spawn puts it until its
        // one-second timer runs out, so the distances in the tests are those at the moment of the
        // blast.
        AddTemplate("Grenade",
                    Thing("Grenade", {0, 0, 0},
                          {Comp("SphereCollider", {{"radius", 0.1f}}),
                           Comp("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}),
                           Comp("GrenadeScript", {{"explosionTemplate", {{"asset", "Explosion"}}},
                                                  {"grenadeTimer", 1.0f}})}));
        // The block is 1 high and centred at y = -0.5, so its top lies at y = 0, the height the
        // explosion effect is checked against.
        AddObjects("arena", {Block("Ground", {0, -0.5f, 0}, {30, 1, 30})});
        std::ifstream in(
            std::string(GRIMBLE_FIXTURES_DIR) + "/audio/tone_440hz_stereo_half_second.ogg",
            std::ios::binary);
        std::stringstream tone;
        tone << in.rdbuf();
        WriteContentFile("sounds/clink.ogg", tone.str());
        AddAsset("clink", "audio", "sounds/clink.ogg");
        // An empty scene, so a blast here has no ground to find.
        AddObjects("sky", {});
    }

    GameObject* Spawn(const char* key, glm::vec3 at) {
        std::string error;
        auto tmpl = engine::GetAssets().Load<engine::Template>(key, &error);
        return engine::Instantiate(*tmpl, at, glm::quat(1, 0, 0, 0));
    }

    // The box reaches 0.2 from its centre, so a target at 13 has its near face at 12.8, still
    // beyond the 12.5 at which a barrel reaches.
    GameObject* Target(glm::vec3 at) {
        GameObject* target = engine::CreateObject("Target");
        target->SetTag("Target");
        target->transform().SetPosition(at);
        target->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.4f));
        target->AddComponent<TargetScript>();
        return target;
    }
};

// One row drives two checks: a target and a barrel stand at the same distance, and reached is
// expected of both.
struct Reach {
    const char* blast;  // "Grenade" or "Barrel"
    float distance;
    bool reached;
};

class BlastReach : public Projectiles, public testing::WithParamInterface<Reach> {};

TEST_P(BlastReach, ABlastMarksTargetsAndSetsOffBarrelsWithinItsRadiusOnly) {
    Play("arena");
    const Reach& c = GetParam();
    // The target lies along x and the barrel along z, both at the blast's height, so each centre
    // is exactly the given distance away and neither stands in the other's way.
    GameObject* target = Target({c.distance, 1, 0});
    engine::Handle<GameObject> barrel = Spawn("Barrel", {0, 1, c.distance});
    Step();
    GameObject* blast = Spawn(c.blast, {0, 1, 0});
    // A grenade has no ExplosiveBarrelScript, so the lookup gives null and its own timer sets it
    // off; a barrel needs the flag.
    if (auto* b = blast->GetComponent<ExplosiveBarrelScript>()) b->explode = true;
    Seconds(1.0f / 0.55f + 0.1f);                 // the grenade's fuse, in slow motion
    EXPECT_EQ(!target->activeSelf(), c.reached);  // died and vanished
    // A barrel that was set off may already be destroyed, which empties the handle, so that is
    // tested before the script is read. One still waiting out its delay shows by its flag.
    bool setOff = !barrel.Get() || barrel->GetComponent<ExplosiveBarrelScript>()->explode;
    EXPECT_EQ(setOff, c.reached);
}

// Each blast gets a distance inside its radius, one at the edge and one past it.
INSTANTIATE_TEST_SUITE_P(Edges, BlastReach,
                         testing::Values(Reach{"Grenade", 20.0f, true},
                                         Reach{"Grenade", 25.0f, true},
                                         Reach{"Grenade", 30.0f, false},
                                         Reach{"Barrel", 10.0f, true}, Reach{"Barrel", 12.5f, true},
                                         Reach{"Barrel", 13.0f, false}),
                         [](const testing::TestParamInfo<Reach>& p) {
                             // GoogleTest does not allow a decimal point in a case name, so a
                             // distance such as 12.5 goes through CaseNumber.
                             return std::string(p.param.blast) + "At" +
                                    ::testing_support::CaseNumber(p.param.distance) +
                                    (p.param.reached ? "Reaches" : "Misses");
                         });

TEST_F(Projectiles, AChainGoesOffBarrelByBarrelEachAfterItsOwnShortDelay) {
    Play("arena");
    GameObject* first = Spawn("Barrel", {0, 1, 0});
    engine::Handle<GameObject> second = Spawn("Barrel", {0, 1, 10});
    Step();
    first->GetComponent<ExplosiveBarrelScript>()->explode = true;
    int steps = 0;
    // The pointer is compared and not followed, as the barrel vanishes during this loop. The cap
    // keeps a barrel that does not go off from hanging the test.
    while (engine::FindObject("Barrel") == first && steps < 100) {
        Step();
        ++steps;
    }
    // A step of 0.02 s at scale 0.55 is 0.011 of game time: 27 steps give 0.297 and pass, 28 give
    // 0.308 and fail. Running into the cap would give 1.1, so this also shows that the blast ended
    // the loop.
    ASSERT_LE(steps * 0.02f * 0.55f, 0.3f);
    ASSERT_TRUE(second.Get());
    EXPECT_TRUE(second->GetComponent<ExplosiveBarrelScript>()->explode);
    float blastAt = engine::GetTime().time();
    // The count runs on from the first loop, so 200 bounds both waits together.
    while (second.Get() && steps < 200) {
        Step();
        ++steps;
    }
    float delay = static_cast<float>(engine::GetTime().time()) - blastAt;
    EXPECT_GE(delay, 0.05f);
    // The blast is noticed after a whole step, hence one step of 0.02 on top of the longest delay.
    EXPECT_LE(delay, 0.25f + 0.02f);
    EXPECT_EQ(engine::FindObjectsWithTag("Remains").size(), 2u);  // a wreck for each
}

TEST_F(Projectiles, OnlyBarrelsPushAndOnlyRemainsWithABody) {
    Play("arena");
    // The two boxes share tag and size and stand 3 to either side of the blast; the Rigidbody on
    // this one is the difference under test.
    GameObject* loose = engine::CreateObject("Loose");
    loose->SetTag("Remains");
    loose->transform().SetPosition({3, 0.3f, 0});
    loose->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.4f));
    auto* body = loose->AddComponent<engine::Rigidbody>();
    GameObject* bare = engine::CreateObject("Bare");
    bare->SetTag("Remains");
    bare->transform().SetPosition({-3, 0.3f, 0});
    bare->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.4f));
    // The boxes start 0.1 above the ground. These steps let the one with a body drop and settle,
    // so its fall is not taken for a push.
    Step(10);
    Spawn("Grenade", {0, 1, 0});
    Seconds(1.0f / 0.55f + 0.1f);
    EXPECT_LT(glm::length(body->velocity()), 0.5f);  // a grenade pushes nothing

    Spawn("Barrel", {0, 1, 0})->GetComponent<ExplosiveBarrelScript>()->explode = true;
    // The longest delay, 0.25, takes about 0.45 s at scale 0.55; the short rest leaves the box
    // little time to slow down before its speed is read.
    Seconds(0.25f / 0.55f + 0.1f);
    EXPECT_GT(glm::length(body->velocity()), 5.0f);
    EXPECT_EQ(bare->transform().position(), glm::vec3(-3, 0.3f, 0));
}

// With ground the effect stands on it and brings normal speed back; without, the speed comes
// back after the same time all the same.
TEST_F(Projectiles, NormalSpeedComesBackAfterTheEffectsTimeWithOrWithoutGround) {
    for (const char* scene : {"arena", "sky"}) {
        Play(scene);
        Spawn("Grenade", {0, 1, 0});
        Step();
        // Slow motion starts when the grenade appears, well before it goes off.
        EXPECT_FLOAT_EQ(engine::GetTime().timeScale(), 0.55f) << scene;
        Seconds(1.0f / 0.55f + 0.05f);
        bool ground = std::string(scene) == "arena";
        GameObject* effect = engine::FindObject("Explosion");
        EXPECT_EQ(effect != nullptr, ground) << scene;
        if (effect) {
            // The grenade goes off at y = 1, so a height of 0 shows that the effect was moved down
            // to the floor.
            EXPECT_NEAR(effect->transform().position().y, 0.0f, 1e-3f);
        }
        // The blast was about 0.04 game seconds ago. This wait makes it about 0.9, still slow, and
        // the next about 1.1, so the return to normal speed falls between them.
        Seconds(0.85f / 0.55f);
        EXPECT_FLOAT_EQ(engine::GetTime().timeScale(), 0.55f) << scene;
        Seconds(0.2f / 0.55f);
        EXPECT_FLOAT_EQ(engine::GetTime().timeScale(), 1.0f) << scene;
        // Both rounds share one engine, so the scene is cleared away before the next round looks
        // for an effect by name.
        scenes().UnloadSceneAsync(scene);
        Step(2);
    }
}

TEST_F(Projectiles, TracersAndImpactMarksGoBackToTheirPoolOnTime) {
    Play("arena");
    GameObject* tracer = engine::CreateObject("Tracer");
    GameObject* mark = engine::CreateObject("Mark");
    tracer->SetActive(false);  // as a pool keeps them, then taken
    mark->SetActive(false);
    // The times are set while the objects are inactive, so the lifetimes that SetActive(true)
    // begins use them.
    tracer->AddComponent<BulletScript>()->destroyAfter = 0.5f;
    mark->AddComponent<ImpactScript>()->despawnTimer = 0.3f;
    tracer->SetActive(true);
    mark->SetActive(true);
    Step();
    glm::vec3 from = tracer->transform().position();
    Seconds(0.2f);
    EXPECT_GT(tracer->transform().position().z - from.z, 150.0f * 0.15f);
    // Now 0.02 + 0.2 + 0.15 = 0.37 s in: past the mark's 0.3, short of the tracer's 0.5.
    Seconds(0.15f);
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_TRUE(tracer->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(tracer->activeSelf());
    tracer->SetActive(true);  // taken again: a new lifetime
    Seconds(0.4f);
    EXPECT_TRUE(tracer->activeSelf());
}

// A handgun's case: pushed off along its own x, spun by speed degrees a physics step about its
// right and down axes, one clink 0.25 to 0.85 s after it appears, gone after despawnTime.
TEST_F(Projectiles, ACasingFliesSpinsClinksOnceAndGoesAfterItsTime) {
    Play("arena");
    std::string error;
    auto clip = engine::GetAssets().Load<engine::AudioClip>("clink", &error);
    ASSERT_TRUE(clip) << error;
    GameObject* casing = engine::CreateObject("Casing");
    casing->SetActive(false);
    casing->transform().SetPosition({0, 5, 0});
    casing->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.05f));
    auto* body = casing->AddComponent<engine::Rigidbody>();
    // Without gravity the push is the one thing that moves the casing, so its y velocity can be
    // expected to stay 0.
    body->SetUseGravity(false);
    auto* source = casing->AddComponent<engine::AudioSource>();
    auto* script = casing->AddComponent<CasingScript>();
    // Equal bounds leave a single possible force.
    script->minimumXForce = script->maximumXForce = 50.0f;
    script->despawnTime = 1.0f;
    script->casingSounds.push_back(engine::AssetRef<engine::AudioClip>("clink", clip));
    script->audioSource = source;
    casing->SetActive(true);
    glm::quat before = casing->transform().rotation();
    Step();
    glm::quat turned = glm::inverse(before) * casing->transform().rotation();
    // One step of 0.02 s turns the casing by speed * 0.02 degrees about each axis.
    float step = glm::radians(script->speed * 0.02f);
    glm::quat expected =
        glm::angleAxis(step, glm::vec3(1, 0, 0)) * glm::angleAxis(step, glm::vec3(0, -1, 0));
    // The whole angle of a rotation is 2 acos(|w|). The absolute value is needed because q and -q
    // are the same rotation, and the minimum keeps rounding above 1 from making acos return NaN.
    auto turn = [](glm::quat q) { return 2.0f * std::acos(std::min(1.0f, std::abs(q.w))); };
    EXPECT_NEAR(turn(turned), turn(expected), 1e-3f);
    glm::vec3 velocity = body->velocity();
    EXPECT_GT(velocity.x, 0.0f);
    EXPECT_NEAR(velocity.y, 0.0f, 1e-4f);
    EXPECT_NEAR(velocity.z, 0.0f, 1e-4f);
    Seconds(0.22f);  // 0.24 s in
    EXPECT_TRUE(source->voices().empty());
    // The two checks straddle the range from 0.25 to 0.85, so they hold whatever moment in it the
    // clink gets.
    Seconds(0.62f);  // 0.86 s in
    EXPECT_EQ(source->voices().size(), 1u);
    EXPECT_TRUE(casing->activeSelf());
    Seconds(0.16f);
    EXPECT_FALSE(casing->activeSelf());
}

// The using-declaration makes the handler public, so the test can hand it a made-up collision
// without running physics.
class Strike : public DebrisScript {
  public:
    using DebrisScript::OnCollisionEnter;
};

TEST_F(Projectiles, DebrisClinksOnlyAboveFiftyUnitsASecond) {
    Play("arena");
    std::string error;
    auto clip = engine::GetAssets().Load<engine::AudioClip>("clink", &error);
    ASSERT_TRUE(clip) << error;
    GameObject* piece = engine::CreateObject("Piece");
    auto* source = piece->AddComponent<engine::AudioSource>();
    auto* debris = piece->AddComponent<Strike>();
    debris->audioSource = source;
    debris->debrisSounds.push_back(engine::AssetRef<engine::AudioClip>("clink", clip));
    engine::Collision strike;
    strike.relativeVelocity = {30, -40, 0};  // 50 exactly
    debris->OnCollisionEnter(strike);
    EXPECT_FALSE(source->isPlaying());
    // The length is now about 50.08, just over the limit, while the 3-4-5 triangle before gave
    // exactly 50 and stayed silent.
    strike.relativeVelocity = {30, -40.1f, 0};
    debris->OnCollisionEnter(strike);
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
}  // namespace game
