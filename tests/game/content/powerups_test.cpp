// The power-ups in a run: the doubler's late start and its one registration however many are
// picked up, the run state's icons, the extra life at full lives (touched and carried),
// invincibility to the end of its time, and the magnet leaving premium coins alone.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/content/Coin.h"
#include "game/content/PowerupIcon.h"
#include "tests/game/states/run_state_fixture.h"

namespace game {
namespace {

// The fixture of these tests adds to the run-state scene an icon template with a working slider
// and two doublers whose start effects cannot play. It then hands the icon template to the run
// state, which makes one icon for each active power-up in these tests.
class PowerupTest : public testing_support::RunStateFixture {
  protected:
    void AddContent() override {
        RunStateFixture::AddContent();
        // The slider field refers to the Slider component through its id "bar", so a test can read
        // the fill of an icon as slider->value.
        AddTemplate("Icon",
                    {{"name", "Icon"},
                     {"components",
                      {{{"type", "RectTransform"}},
                       {{"type", "Slider"}, {"id", "bar"}},
                       {{"type", "PowerupIcon"}, {"fields", {{"slider", {{"ref", "bar"}}}}}}}}});
        AddTemplate("fx/Plain", {{"name", "Plain"}});
        // Two doublers of five seconds with unusable effects: "fx/Plain" loads but holds nothing
        // except a name, and no template is added here under "fx/Missing".
        AddPowerup("x2PlainEffect", "Score2Multiplier", 5.0f, "fx/Plain");
        AddPowerup("x2NoEffect", "Score2Multiplier", 5.0f, "fx/Missing");
    }
    void SetUp() override {
        RunStateFixture::SetUp();
        std::string error;
        // The base SetUp has to come first, because the run state is already used here.
        run->PowerupIconTemplate = engine::AssetRef<engine::Template>(
            "Icon", engine::GetAssets().Load<engine::Template>("Icon", &error));
    }
};

TEST_F(PowerupTest, DoublerStartsTheFrameAfterItsEffectAndNeverStacks) {
    EnterRunAndCountDown();
    Consumable* first = MakePowerup("x2");
    ASSERT_NE(first, nullptr);
    controller->UseConsumable(first);
    // The arrival of the start effect is recognised by a particle system somewhere below the
    // character collider's object.
    auto effectLoaded = [&] {
        return collider->gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
    };
    // Loading may take several frames. The loop stops at the very frame in which the effect
    // appears, since the next two checks are about that frame.
    for (int i = 0; i < 5 && !effectLoaded(); ++i) engine().RunFrame(0.1f);
    ASSERT_TRUE(effectLoaded());
    EXPECT_TRUE(track->modifyMultiply.empty()) << "not in the frame the effect arrives";
    EXPECT_EQ(track->multiplier(), 1);
    engine().RunFrame(0.1f);
    ASSERT_EQ(track->modifyMultiply.size(), 1u);
    EXPECT_EQ(first->timeActive(), 0.0f) << "its time starts again with the doubling";
    // The multiplier is read one frame after the registration. The end of the test leaves the same
    // frame between the emptied list and a multiplier of 1.
    engine().RunFrame(0.1f);
    EXPECT_EQ(track->multiplier(), 2);
    ASSERT_EQ(run->powerupIcons().size(), 1u);
    EXPECT_EQ(run->powerupIcons()[0]->linkedConsumable.Get(), first);

    // About 2.1 s have passed since the doubling began, so the bar stands near 1 - 2.1 / 5 = 0.58.
    // The tolerance of 0.03 covers an icon that lags one frame behind, which is 0.1 / 5 = 0.02.
    Frames(20, 0.1f);
    EXPECT_NEAR(run->powerupIcons()[0]->slider->value, 1.0f - first->timeActive() / 5.0f, 0.03f);
    Consumable* second = MakePowerup("x2");
    // The second power-up is expected to be destroyed, so it is watched through a handle that then
    // gives null; the raw pointer must not be used after that.
    engine::Handle<engine::GameObject> secondObject(&second->gameObject());
    controller->UseConsumable(second);
    Frames(5, 0.1f);
    EXPECT_EQ(controller->consumables().size(), 1u);
    EXPECT_EQ(track->modifyMultiply.size(), 1u);
    // Five frames of 0.1 s since the second pickup give 0.5; without the restart it would be about
    // 2.6.
    EXPECT_NEAR(first->timeActive(), 0.5f, 1e-4f) << "the first one restarted";
    EXPECT_EQ(secondObject.Get(), nullptr);
    EXPECT_EQ(track->multiplier(), 2);

    Frames(46, 0.1f);  // 5.1 s since the restart
    EXPECT_TRUE(controller->consumables().empty());
    EXPECT_TRUE(track->modifyMultiply.empty());
    EXPECT_TRUE(run->powerupIcons().empty());
    EXPECT_EQ(run->powerupZone->childCount(), 0);
    engine().RunFrame(0.1f);
    EXPECT_EQ(track->multiplier(), 1);
}

TEST_F(PowerupTest, DoublerWithABrokenEffectStillDoubles) {
    const std::pair<const char*, const char*> cases[] = {
        {"x2PlainEffect", "The start effect 'fx/Plain' of x2 has no particle system"},
        {"x2NoEffect", "The start effect 'fx/Missing' of x2 did not load"}};
    EnterRunAndCountDown();
    // Counted before any doubler is used, so that an effect object left behind by either case
    // shows as an extra child.
    const int children = collider->gameObject().childCount();
    for (const auto& [key, warning] : cases) {
        // Without this the warning of the first case would still be in the log during the second.
        log_.Clear();
        controller->UseConsumable(MakePowerup(key));
        Frames(5, 0.1f);
        EXPECT_EQ(track->modifyMultiply.size(), 1u) << key;
        EXPECT_EQ(collider->gameObject().childCount(), children) << key << ": nothing left";
        EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, warning)) << key;
        // Ending the doubler here takes its modifier away again, so the size of 1 in the next case
        // is that case's own registration.
        controller->CleanConsumable();
        EXPECT_TRUE(track->modifyMultiply.empty()) << key;
    }
}

struct LifeCase {
    int livesBefore;
    int livesAfter;
    int coinsAfter;
};

TEST_F(PowerupTest, TouchedExtraLifeGivesALifeOrTenCoinsAtOnce) {
    // Three lives are full. From 1 or 2 the power-up adds a life and no coins; at 3 the lives stay
    // and ten coins are given instead.
    const LifeCase cases[] = {{1, 2, 0}, {2, 3, 0}, {3, 3, 10}};
    EnterRunAndCountDown();
    for (const LifeCase& c : cases) {
        controller->SetCurrentLife(c.livesBefore);
        controller->SetCoins(0);
        controller->UseConsumable(MakePowerup("Life"));
        // No frame has run since UseConsumable, so both values must have changed inside that call.
        EXPECT_EQ(controller->currentLife(), c.livesAfter) << c.livesBefore;
        EXPECT_EQ(controller->coins(), c.coinsAfter) << c.livesBefore;
        Frames(3, 0.1f);  // it runs out and is ended
        EXPECT_TRUE(controller->consumables().empty());
    }
}

TEST_F(PowerupTest, CarriedExtraLifeWaitsForALifeToBeLost) {
    EnterRunAndCountDown();
    Consumable* life = MakePowerup("Life");
    controller->inventory = life;
    // At full lives a carried extra life stays in the inventory and does not become active, unlike
    // a touched one, which turns into coins.
    controller->UseInventory();
    EXPECT_EQ(controller->inventory.Get(), life);
    EXPECT_TRUE(controller->consumables().empty());
    EXPECT_EQ(controller->currentLife(), 3);
    // The run state shows the slot in its own update, so a frame is needed before looking. What is
    // switched on and off is the parent of the icon.
    engine().RunFrame(0.1f);
    EXPECT_TRUE(run->inventoryIcon->gameObject().parent()->activeSelf());
    // With a life lost the same call now uses the power-up: the slot is emptied and the lives go
    // from 2 back to 3.
    controller->SetCurrentLife(2);
    controller->UseInventory();
    EXPECT_EQ(controller->inventory.Get(), nullptr);
    EXPECT_EQ(controller->currentLife(), 3);
    engine().RunFrame(0.1f);
    EXPECT_FALSE(run->inventoryIcon->gameObject().parent()->activeSelf());
}

TEST_F(PowerupTest, InvincibilityLastsItsDurationThoughTheBlinkingEnds) {
    EnterRunAndCountDown();
    controller->UseConsumable(MakePowerup("Invincible"));
    EXPECT_TRUE(collider->invincible());
    collider->SetInvincible(0.1f);  // a hit's short blinking ends first and clears the flag
    // One second is ten times the length of the blinking, so a flag that is still set must come
    // from the running power-up.
    Frames(10, 0.1f);
    EXPECT_TRUE(collider->invincible());
    // This makes 51 frames, or 5.1 s, by which time the power-up has ended and has to take the
    // flag with it.
    Frames(41, 0.1f);
    EXPECT_TRUE(controller->consumables().empty());
    EXPECT_FALSE(collider->invincible());
}

TEST_F(PowerupTest, MagnetPullsOrdinaryCoinsOnly) {
    EnterRunAndCountDown();
    // With the track standing still, the distances set up below hold for the frames that follow.
    track->StopMove();
    auto coin = [&](const char* name, bool premium, float x) {
        engine::GameObject* object = engine::CreateObject(name);
        object->SetLayer(CharacterCollider::k_CoinsLayer);
        object->transform().SetPosition(collider->transform().position() + glm::vec3(x, 0, 0));
        object->AddComponent<engine::BoxCollider>()->SetTrigger(true);
        object->AddComponent<Coin>()->isPremium = premium;
        return object;
    };
    // The premium coin lies as far away as the plain one, on the other side, so distance cannot be
    // why it is left alone. The third coin at 30 is out of reach.
    engine::GameObject* plain = coin("Coin", false, 8.0f);
    coin("Premium", true, -8.0f);
    coin("FarCoin", false, 30.0f);
    controller->UseConsumable(MakePowerup("Magnet"));
    Frames(2, 0.1f);
    ASSERT_EQ(collider->magnetCoins.size(), 1u);
    EXPECT_EQ(collider->magnetCoins[0].Get(), plain);
    EXPECT_EQ(plain->parent(), &controller->gameObject());
}

}  // namespace
}  // namespace game
