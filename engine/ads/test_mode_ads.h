// Our own advertising service for desktops and tests: it shows test advertisements drawn by
// the interface (engine/ui) instead of a network's.
//
// Initialize in test mode starts the load; kLoadSeconds of real (unscaled) time later every
// placement is ready and each placement known so far is announced ready. Real time, so that a
// paused game (time scale 0) still gets its ads and a shown ad counts down while the game is
// stopped. Live mode has no network on this platform: nothing ever becomes ready.
//
// Kinds follow the identifier: one holding "rewarded" is rewarded (a countdown of
// kRewardedSeconds with a close control: closing early is Skipped, waiting it out Finished),
// one holding "banner" is a banner, anything else, the default placement included, is an
// interstitial (closable at once, Finished). A shown placement loads again for kLoadSeconds.
// While a full-screen ad shows, the audio listener is paused and given back its old state
// afterwards. The ad's canvas (sortingOrder kSortingOrder) survives scene loads.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/platform/advertising_service.h"

namespace engine {

enum class PlacementKind { Rewarded, Interstitial, Banner };
PlacementKind KindOfPlacement(std::string_view placementId);  // by the identifier's words

class TestModeAds : public AdvertisingService {
  public:
    static constexpr float kLoadSeconds = 1.0f;      // real seconds until a placement is ready
    static constexpr float kRewardedSeconds = 5.0f;  // real seconds a rewarded ad must be watched
    static constexpr int kSortingOrder = 30000;      // over every canvas of the game
    static constexpr const char* kDefaultPlacement = "video";

    // ---- The service ---------------------------------------------------------------------
    void Initialize(const std::string& gameId, bool testMode) override;  // once; again: ignored
    void AddListener(AdsListener& listener) override;
    void RemoveListener(AdsListener& listener) override;
    bool IsReady(std::string_view placementId) const override;
    void Show(const std::string& placementId) override;
    void Show() override;  // the default placement, an interstitial
    void SetBannerPosition(BannerPosition position) override;
    void ShowBanner(const std::string& placementId) override;  // not initialised: an error
    void HideBanner() override;
    void BeginFrame() override;  // loads and the countdown move on by the unscaled frame time

    // ---- What it does now ------------------------------------------------------------------
    bool isInitialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    bool isShowing() const { return showing_.has_value(); }   // a full-screen ad is up
    std::string showingPlacement() const;                     // empty when none
    float countdownLeft() const;                              // rewarded: seconds to watch
    GameObject* adCanvas() const { return adCanvas_.Get(); }  // null when none shows
    GameObject* closeControl() const;                         // the showing ad's close button
    GameObject* banner() const { return banner_.Get(); }      // null until first shown
    BannerPosition bannerPosition() const { return bannerPosition_; }

    // ---- For tests -----------------------------------------------------------------------
    void SetReadyForTesting(const std::string& placementId, bool ready);  // overrides the load
    void ClearReadyForTesting();                                          // the load decides again
    void FailNextShowForTesting() { failNextShow_ = true; }  // it errors and finishes Failed
    void RaiseErrorForTesting(const std::string& message);   // as if the network failed

  private:
    struct Showing {
        std::string placementId;
        PlacementKind kind;
        float countdown;  // rewarded: seconds left to watch
        bool listenerWasPaused;
    };

    void Know(const std::string& placementId);
    void MoveLoadsOn(double now);
    void Start(const std::string& placementId);
    void Close();
    void Finish(ShowResult result);
    void ShowFailure(const std::string& placementId, const std::string& reason);
    void BuildAdCanvas(const std::string& placementId, PlacementKind kind);
    void BuildBanner();

    // Notifies every listener still registered when its turn comes.
    template <class F>
    void Tell(F&& notify);

    bool initialized_ = false;
    std::string gameId_;
    double clock_ = 0.0;                                  // unscaled seconds seen by this service
    std::map<std::string, double, std::less<>> readyAt_;  // known placements; when loaded
    std::map<std::string, bool, std::less<>> announced_;  // told ready since the last show
    std::map<std::string, bool, std::less<>> forced_;     // readiness set by a test
    std::vector<AdsListener*> listeners_;
    std::optional<Showing> showing_;
    bool failNextShow_ = false;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    Handle<GameObject> adCanvas_;
    Handle<GameObject> countdownText_;
    Handle<GameObject> closeControl_;
    Handle<GameObject> banner_;
    Handle<GameObject> bannerText_;
};

}  // namespace engine
