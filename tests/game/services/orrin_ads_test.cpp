// The ads controller on our test-mode advertising service: set up from the settings file,
// the rewarded requests and what their finish grants, the interstitial and the banner.
#include <gtest/gtest.h>

#include "engine/ads/test_mode_ads.h"
#include "engine/audio/audio_server.h"
#include "engine/platform/ads_settings.h"
#include "game/data/PlayerData.h"
#include "game/services/OrrinAds.h"
#include "tests/engine/ui/ui_fixture.h"

namespace game {
namespace {

using engine::LogLevel;
using engine::ShowResult;

// Runs an ads controller against a test-mode service, both by letting advertisements play over
// frames and by handing the controller finish notifications directly. A rewarded request arms a
// flag, and a finish with the result Finished pays out what is armed and clears it. Start boots
// the engine once per test and replaces the menu and controller at each call, so flags begin
// clear, while the service, its readiness and the player's record carry over. Tests that call
// Start repeatedly therefore set readiness anew and compare amounts as differences.
constexpr int kLoadFrames = 61;  // a little over the service's load at 60 frames a second
constexpr const char* kSettings = R"({"gameId": "4827361", "testMode": true})";

// Stands in for the menu that the controller tells about a doubled reward. RewardDoubled only
// counts and leaves the button alone, so when the button turns inactive it is the controller that
// did it.
class FakeMenu : public DoubleRewardReceiver {
  public:
    void RewardDoubled() override { ++doubled; }
    engine::GameObject* doubleRewardButton() const override { return DoubleRewardButton.Get(); }
    int doubled = 0;
    engine::Handle<engine::GameObject> DoubleRewardButton;
};

class OrrinAdsTest : public engine::testing_support::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The record is a global that outlives a fixture, so it is dropped before and after each
        // test to keep coins and premium from leaking between them.
        DropPlayerDataForTesting();
    }
    void TearDown() override {
        UiFixture::TearDown();
        DropPlayerDataForTesting();
    }

    // The engine once, then a fresh ads object on a fresh menu object; settings null: no
    // settings file.
    void Start(const char* settings = kSettings) {
        // The file has to be in place before the controller is added below: on a repeated Start no
        // frame runs after that, so the settings are read while the component is being added.
        // Removing the old file first makes null settings mean no file, even after an earlier
        // Start wrote one.
        std::filesystem::remove(content_ / engine::kAdsSettingsFile);
        if (settings) WriteContentFile(engine::kAdsSettingsFile, settings);
        if (ads_) {
            engine::Destroy(&ads_->gameObject());
            // Destruction waits for the end of a frame; without this one the old controller would
            // still be there beside the new one.
            RunFrames(1);
        }
        bool booting = !engine_;
        if (booting) BootEngine();
        engine::GameObject* object = engine::CreateObject("Menu");
        menu_ = object->AddComponent<FakeMenu>();
        menu_->DoubleRewardButton = engine::CreateObject("DoubleRewardButton");
        ads_ = object->AddComponent<OrrinAds>();
        ads_->menu = menu_;
        // The service is created and loaded only on the first Start, so only that one has to wait
        // out the load.
        if (booting) RunFrames(kLoadFrames);
    }

    void BootEngine() {
        BootUi();
        // The engine takes ownership of both servers; the fixture keeps plain pointers that are
        // good only while the engine lives. The servers must exist before Start adds the
        // controller that uses them.
        audio_ = &engine().AddServer(std::make_unique<engine::AudioServer>());
        service_ = &engine().AddServer(std::make_unique<engine::TestModeAds>());
        PlayerData::Create();
    }

    void ClickClose() {
        // A failed ASSERT leaves only this helper, not the test that called it. It is there to
        // avoid following a null control on the next line.
        ASSERT_NE(service_->closeControl(), nullptr);
        auto* rect = service_->closeControl()->GetComponent<engine::ui::RectTransform>();
        Click(rect->screenRect().center());
    }

    // Looks the instance up at each call, so a check made after PlayerData::Create sees the record
    // as read back.
    PlayerData& record() { return *PlayerData::instance(); }

    engine::AudioServer* audio_ = nullptr;
    engine::TestModeAds* service_ = nullptr;
    FakeMenu* menu_ = nullptr;
    OrrinAds* ads_ = nullptr;
};

TEST_F(OrrinAdsTest, InitialisesTheServiceFromTheSettingsFile) {
    Start();
    EXPECT_TRUE(service_->isInitialized());
    EXPECT_EQ(service_->gameId(), "4827361");
    EXPECT_EQ(ads_->gameId, "4827361");
    EXPECT_TRUE(ads_->testmode);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "Ads are ready"));
}

TEST_F(OrrinAdsTest, AMissingOrDamagedSettingsFileLeavesTheAdsOff) {
    // No file first, then JSON that breaks off before its closing brace. The cast gives both
    // entries one type, without which the loop could not deduce it.
    for (const char* settings : {static_cast<const char*>(nullptr), "{\"gameId\": 12"}) {
        SCOPED_TRACE(settings ? settings : "no file");
        log_.Clear();
        Start(settings);
        EXPECT_TRUE(log_.Contains(LogLevel::Error, "Ads stay off"));
        EXPECT_FALSE(service_->isInitialized());
        // With the service off a request must not arm its flag, or a later finish would pay for an
        // advertisement that was never shown.
        ads_->PlayRewarededAdforten();
        EXPECT_FALSE(ads_->onclickedten);
        EXPECT_TRUE(log_.Contains(LogLevel::Info, "Rewareded ad is not ready!"));
    }
}

TEST_F(OrrinAdsTest, ARewardedAdWatchedToTheEndGrantsWhileTheSoundIsHeld) {
    Start();
    int coins = record().coins;
    ads_->PlayRewarededAdforten();
    EXPECT_TRUE(ads_->onclickedten);
    EXPECT_TRUE(audio_->listener().paused());
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "VIDEO Started"));
    // A little over 5 seconds at 60 frames a second, enough for the advertisement to end by itself
    // and report Finished.
    RunFrames(301);
    EXPECT_FALSE(service_->isShowing());
    EXPECT_FALSE(audio_->listener().paused());
    EXPECT_EQ(record().coins, coins + 50);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "Rewarded10"));
    EXPECT_FALSE(ads_->onclickedten);
}

TEST_F(OrrinAdsTest, ARewardedAdClosedEarlyGrantsNothingAndStaysArmed) {
    Start();
    int premium = record().premium;
    ads_->PlayRewarededAdforthirty();
    RunFrames(30);
    ClickClose();
    EXPECT_FALSE(service_->isShowing());
    EXPECT_EQ(record().premium, premium);
    // Closing early pays nothing but does not disarm the request, so the next advertisement
    // watched to its end would still pay it.
    EXPECT_TRUE(ads_->onclickedthirty);
}

TEST_F(OrrinAdsTest, ARewardedRequestWhenNotReadyArmsNothing) {
    Start();
    service_->SetReadyForTesting("Rewarded_Android", false);
    ads_->PlayRewarededAdfortwenty();
    ads_->PlayRewarededAdforDouble();
    EXPECT_FALSE(ads_->onclickedtwenty);
    EXPECT_FALSE(ads_->OnDoubleReward);
    EXPECT_FALSE(service_->isShowing());
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "Rewareded ad is not ready!"));
}

// Requests and finish notifications in order; readiness forced so that a request can follow
// one whose advertisement is still up.
TEST_F(OrrinAdsTest, AFinishedRewardedAdGrantsWhatIsArmed) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        int coins, premium, doubled;
    };
    // The amounts do not follow the request names: ten pays 50 coins, twenty 5 premium and thirty
    // 10 premium. These three replace one another, so ten then thirty pays only the 10 premium.
    // The double is armed separately and replaces none of them: after ten, skipped and double, a
    // single finish pays 50 coins and doubles once. A finish clears what it paid, so a second one
    // adds nothing.
    const std::vector<Case> cases = {
        {"coins", {"ten", "finished"}, 50, 0, 0},
        {"five premium", {"twenty", "finished"}, 0, 5, 0},
        {"ten premium", {"thirty", "finished"}, 0, 10, 0},
        {"the last request wins", {"ten", "thirty", "finished"}, 0, 10, 0},
        {"skipped stays armed", {"ten", "skipped", "double", "finished"}, 50, 0, 1},
        {"failed stays armed", {"twenty", "failed", "finished"}, 0, 5, 0},
        {"armed double", {"arm", "thirty", "finished"}, 0, 10, 1},
        {"nothing armed", {"finished"}, 0, 0, 0},
        {"another placement", {"ten", "double", "other"}, 0, 0, 0},
        {"one grant a request", {"ten", "finished", "finished"}, 50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        service_->SetReadyForTesting("Rewarded_Android", true);
        // The record is shared by the cases and keeps growing, so each case measures from its own
        // starting amounts.
        int coins = record().coins, premium = record().premium;
        for (const std::string& step : c.steps) {
            if (step == "ten") ads_->PlayRewarededAdforten();
            if (step == "twenty") ads_->PlayRewarededAdfortwenty();
            if (step == "thirty") ads_->PlayRewarededAdforthirty();
            if (step == "double") ads_->PlayRewarededAdforDouble();
            if (step == "arm") ads_->MakingOnDoubleRewardtrue();
            if (step == "finished")
                ads_->OnOrrinAdsDidFinish("Rewarded_Android", ShowResult::Finished);
            if (step == "skipped")
                ads_->OnOrrinAdsDidFinish("Rewarded_Android", ShowResult::Skipped);
            if (step == "failed") ads_->OnOrrinAdsDidFinish("Rewarded_Android", ShowResult::Failed);
            if (step == "other")
                ads_->OnOrrinAdsDidFinish("Interstitial_Android", ShowResult::Finished);
        }
        EXPECT_EQ(record().coins - coins, c.coins);
        EXPECT_EQ(record().premium - premium, c.premium);
        EXPECT_EQ(menu_->doubled, c.doubled);
        EXPECT_EQ(menu_->DoubleRewardButton->activeSelf(), c.doubled == 0);
        // Checked only where coins or premium were paid: a request that got no matching finish, as
        // in the case of another placement, keeps its flag.
        if (c.coins + c.premium > 0) {
            EXPECT_FALSE(ads_->onclickedten || ads_->onclickedtwenty || ads_->onclickedthirty);
        }
        if (c.doubled) {
            EXPECT_FALSE(ads_->OnDoubleReward);
        }
    }
}

TEST_F(OrrinAdsTest, TheGrantIsSaved) {
    Start();
    service_->SetReadyForTesting("Rewarded_Android", true);
    ads_->PlayRewarededAdfortwenty();
    ads_->OnOrrinAdsDidFinish("Rewarded_Android", ShowResult::Finished);
    // Taken after the grant, so a grant that was not written to the file would make the record
    // read back fall 5 short.
    int premium = record().premium;
    PlayerData::Create();  // read back from the file
    EXPECT_EQ(record().premium, premium);
}

TEST_F(OrrinAdsTest, TheInterstitialShowsTheDefaultPlacementOnlyWhenReady) {
    // Not ready comes first, while nothing is up; the service outlives each Start, so an
    // advertisement from a ready round could still be showing in the next one.
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        Start();
        service_->SetReadyForTesting("Interstitial_Android", ready);
        log_.Clear();
        ads_->ShowIntertitialAds();
        // Readiness is asked of Interstitial_Android, but what gets shown is the service's default
        // placement. An empty name means that nothing is showing.
        EXPECT_EQ(service_->showingPlacement(),
                  ready ? engine::TestModeAds::kDefaultPlacement : "");
        EXPECT_TRUE(log_.Contains(LogLevel::Info, "Interstitial_Android"));
    }
}

TEST_F(OrrinAdsTest, TheBannerIsRetriedEverySecondOfGameTimeUntilReady) {
    Start();
    service_->SetReadyForTesting("Banner_Android", false);
    ads_->ShowBanner();
    ads_->ShowBanner();  // a second chain of its own
    RunFrames(55);
    // Becoming ready does not bring the banner up by itself. At frame 55 the one-second wait is
    // still running; 6 more frames make 61, just past it, and the retry succeeds.
    service_->SetReadyForTesting("Banner_Android", true);
    EXPECT_EQ(service_->banner(), nullptr);
    RunFrames(6);
    ASSERT_NE(service_->banner(), nullptr);
    EXPECT_TRUE(service_->banner()->activeSelf());
    EXPECT_EQ(service_->bannerPosition(), engine::BannerPosition::BottomCenter);
    auto* caption = service_->banner()->GetComponentInChildren<engine::ui::Text>();
    EXPECT_EQ(caption->text, "Test banner: banner");

    ads_->HideBanner();
    EXPECT_FALSE(service_->banner()->activeSelf());
    service_->SetReadyForTesting("Banner_Android", false);
    engine().time().SetTimeScale(0.0f);
    // The first attempt fails as the placement is not ready, so a retry is now waiting. With the
    // time scale at 0 that wait makes no progress, even over 120 frames, and it runs out only
    // after the scale is back at 1.
    ads_->ShowBanner();
    service_->SetReadyForTesting("Banner_Android", true);
    RunFrames(120);
    EXPECT_FALSE(service_->banner()->activeSelf());  // a paused game does not retry
    engine().time().SetTimeScale(1.0f);
    RunFrames(61);
    EXPECT_TRUE(service_->banner()->activeSelf());
}

TEST_F(OrrinAdsTest, ServiceErrorsAreLoggedWithTheirMessage) {
    Start();
    service_->RaiseErrorForTesting("network down");
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "Error: network down"));
}

TEST_F(OrrinAdsTest, ADestroyedControllerIsToldNothingMore) {
    Start();
    engine::Destroy(&ads_->gameObject());
    RunFrames(1);
    // The service lives on in the engine and can still raise errors. Clearing the log makes sure
    // that the line checked below could only come from a call to the destroyed controller.
    log_.Clear();
    service_->RaiseErrorForTesting("network down");
    EXPECT_FALSE(log_.Contains(LogLevel::Info, "Error: network down"));
}

}  // namespace
}  // namespace game
