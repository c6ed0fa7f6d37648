// Our test-mode advertising service as the game meets it: loads in real time, full-screen ads
// over the game closed through the interface, the sound held while they show, the banner.
#include <gtest/gtest.h>

#include "engine/ads/test_mode_ads.h"
#include "engine/audio/audio_server.h"
#include "engine/ui/canvas.h"
#include "tests/engine/platform/ads_listener_recorder.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

// 61 frames make about 1.017 seconds, so a wait of this length gets past the load, while three
// frames fewer (58, about 0.967 seconds) still falls short of it.
constexpr int kLoadFrames = 61;  // a little over TestModeAds::kLoadSeconds at 60 frames a second

// Drives the advertising service through engine frames and interface clicks, and judges it by the
// text lines the listener records in order. Most expectations compare the whole list, so an extra,
// missing or reordered callback fails the test.
class TestModeAdsTest : public testing_support::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        BootUi();
        audio_ = &engine().AddServer(std::make_unique<AudioServer>());
        ads_ = &engine().AddServer(std::make_unique<TestModeAds>());
        // The listener joins before any Initialize, so the readiness callback of the first load is
        // recorded too.
        ads_->AddListener(listener_);
    }

    // Clears the recorded lines after the load, so that "ready video" does not stand at the head
    // of the lists the tests compare.
    void LoadAds() {
        ads_->Initialize("1234567", true);
        RunFrames(kLoadFrames);
        listener_.lines.clear();
    }

    void ClickClose() {
        // A fatal assertion here leaves this helper alone; the calling test goes on and fails at
        // its own expectations.
        ASSERT_NE(ads_->closeControl(), nullptr);
        Click(ads_->closeControl()->GetComponent<ui::RectTransform>()->screenRect().center());
    }

    // The engine owns both servers through the unique_ptr handed to AddServer; these are plain
    // pointers for the tests' use.
    AudioServer* audio_ = nullptr;
    TestModeAds* ads_ = nullptr;
    testing_support::AdsListenerRecorder listener_;
};

TEST_F(TestModeAdsTest, PlacementsBecomeReadyAfterTheLoadInTestModeOnly) {
    EXPECT_FALSE(ads_->IsReady("Rewarded_Android"));
    ads_->Initialize("1234567", true);
    RunFrames(kLoadFrames - 3);
    EXPECT_FALSE(ads_->IsReady("Rewarded_Android"));
    RunFrames(3);
    EXPECT_TRUE(ads_->IsReady("Rewarded_Android"));
    EXPECT_TRUE(ads_->IsReady(TestModeAds::kDefaultPlacement));
    // Both placements are ready by now, yet one callback is expected, the one for "video".
    EXPECT_EQ(listener_.lines, std::vector<std::string>{"ready video"});
    EXPECT_EQ(ads_->gameId(), "1234567");
}

TEST_F(TestModeAdsTest, LiveModeHasNoNetworkHereAndNothingBecomesReady) {
    ads_->Initialize("1234567", false);
    // Twice the usual wait, 122 frames, so that a merely slow load is not taken for none.
    RunFrames(kLoadFrames * 2);
    EXPECT_FALSE(ads_->isInitialized());
    EXPECT_FALSE(ads_->IsReady("Interstitial_Android"));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "not available"));
}

TEST_F(TestModeAdsTest, RewardedClosedEarlyIsSkippedAndWatchedToTheEndIsFinished) {
    struct Case {
        int framesWatched;
        bool clickClose;
        const char* finish;
    };
    // 60 frames is one second, then the close button is clicked and the ad counts as skipped. 301
    // frames is just over five seconds, after which it must have ended with no click.
    for (const Case& c : {Case{60, true, "finish Rewarded_Android skipped"},
                          Case{301, false, "finish Rewarded_Android finished"}}) {
        SCOPED_TRACE(c.finish);
        LoadAds();
        ads_->Show("Rewarded_Android");
        ASSERT_TRUE(ads_->isShowing());
        EXPECT_FALSE(ads_->IsReady("Rewarded_Android"));
        RunFrames(c.framesWatched);
        if (c.clickClose) ClickClose();
        EXPECT_FALSE(ads_->isShowing());
        EXPECT_EQ(listener_.lines, (std::vector<std::string>{"start Rewarded_Android", c.finish}));
        // Showing ends at once, but the canvas is expected gone one frame later. The placement
        // used up by the show then needs a full load before it is ready again.
        RunFrames(1);
        EXPECT_EQ(ads_->adCanvas(), nullptr);
        EXPECT_FALSE(ads_->IsReady("Rewarded_Android"));
        RunFrames(kLoadFrames);
        EXPECT_TRUE(ads_->IsReady("Rewarded_Android"));
        EXPECT_EQ(listener_.lines.back(), "ready Rewarded_Android");
    }
}

TEST_F(TestModeAdsTest, TheCountdownRunsInRealTimeWhileTheGameIsPaused) {
    LoadAds();
    engine().time().SetTimeScale(0.0f);
    ads_->Show("Rewarded_Android");
    RunFrames(60);
    // 60 frames take one second off the countdown even at time scale 0; the tolerance of 0.02 is a
    // little more than one frame (0.0167).
    EXPECT_NEAR(ads_->countdownLeft(), TestModeAds::kRewardedSeconds - 1.0f, 0.02f);
}

TEST_F(TestModeAdsTest, AnInterstitialCoversTheScreenOverEveryCanvasAndClosesFinished) {
    // A high sorting order on the game's own canvas, which the ad's must still come after in the
    // list of root canvases.
    MakeCanvas()->sortingOrder = 500;
    LoadAds();
    ads_->Show();
    RunFrames(1);
    std::vector<ui::Canvas*> canvases = ui::Canvas::RootCanvases();
    ASSERT_FALSE(canvases.empty());
    EXPECT_EQ(&canvases.back()->gameObject(), ads_->adCanvas());
    ui::ScreenRect backdrop =
        ads_->adCanvas()->GetComponentInChildren<ui::RectTransform>()->screenRect();
    EXPECT_EQ(backdrop.min, glm::vec2(0.0f));
    EXPECT_EQ(backdrop.max, glm::vec2(1080.0f, 1920.0f));
    ClickClose();
    EXPECT_EQ(listener_.lines, (std::vector<std::string>{"start video", "finish video finished"}));
}

TEST_F(TestModeAdsTest, TheSoundIsHeldWhileAnAdShowsAndGivenBackAsItWas) {
    // The pass that starts paused catches a service that simply resumes the sound on closing
    // instead of restoring the earlier state.
    for (bool pausedBefore : {false, true}) {
        SCOPED_TRACE(pausedBefore);
        LoadAds();
        audio_->listener().SetPaused(pausedBefore);
        ads_->Show("Interstitial_Android");
        EXPECT_TRUE(audio_->listener().paused());
        RunFrames(1);
        ClickClose();
        EXPECT_EQ(audio_->listener().paused(), pausedBefore);
        RunFrames(kLoadFrames);
    }
}

TEST_F(TestModeAdsTest, AShowThatCannotPlayReportsAnErrorAndFinishesFailed) {
    ads_->Show("Rewarded_Android");
    EXPECT_EQ(listener_.lines,
              (std::vector<std::string>{"error", "finish Rewarded_Android failed"}));
    LoadAds();
    ads_->SetReadyForTesting("Rewarded_Android", false);
    ads_->Show("Rewarded_Android");
    // Lifts the forced unreadiness, so the next failure comes from FailNextShowForTesting alone.
    ads_->ClearReadyForTesting();
    ads_->FailNextShowForTesting();
    ads_->Show("Rewarded_Android");
    ads_->Show("Rewarded_Android");      // the failure was for one show only
    ads_->Show("Interstitial_Android");  // while another shows
    ads_->RaiseErrorForTesting("network down");
    // In order: the unready show and the forced failure give an error and a failed finish apiece,
    // the third show starts, the interstitial is refused while it runs, and the raised error
    // stands alone with no finish.
    EXPECT_EQ(listener_.lines,
              (std::vector<std::string>{"error", "finish Rewarded_Android failed", "error",
                                        "finish Rewarded_Android failed", "start Rewarded_Android",
                                        "error", "finish Interstitial_Android failed", "error"}));
}

TEST_F(TestModeAdsTest, TheBannerSitsAtTheBottomCentreAndHidingKeepsIt) {
    LoadAds();
    ads_->SetBannerPosition(BannerPosition::BottomCenter);
    ads_->ShowBanner("banner");
    RunFrames(1);
    GameObject* banner = ads_->banner();
    ASSERT_NE(banner, nullptr);
    ui::ScreenRect rect = banner->GetComponentInChildren<ui::RectTransform>()->screenRect();
    // Half of the 1080 wide screen; y counts upwards, so a lower edge of 0 is the bottom.
    EXPECT_FLOAT_EQ(rect.center().x, 540.0f);
    EXPECT_FLOAT_EQ(rect.min.y, 0.0f);
    ads_->HideBanner();
    EXPECT_FALSE(banner->activeSelf());
    ads_->ShowBanner("banner");
    // The same object must come back, so hiding may deactivate the banner but not destroy it.
    EXPECT_EQ(ads_->banner(), banner);
    EXPECT_TRUE(banner->activeSelf());
}

}  // namespace
}  // namespace engine
