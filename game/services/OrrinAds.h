// The game's only contact with the advertising service: it initialises the service, shows the
// death screen's interstitial, shows rewarded advertisements for the shop and the level-complete
// screen and grants what a finished one earns, and shows or hides the banner.
//
// The game identifier and the test-mode flag come from the content folder's settings/ads.json
// at creation; a missing or damaged file is reported and the ads stay off. Grants go to the
// player record, saved at once, and the doubled level reward to the level flow controller.
#pragma once

#include <string>

#include "engine/core/reflection.h"
#include "engine/platform/advertising_service.h"
#include "game/services/DoubleRewardReceiver.h"

namespace game {

class OrrinAds : public engine::Behaviour, public engine::AdsListener {
  public:
    static void Reflect(engine::ClassBuilder<OrrinAds>& c) {
        c.Field("menu", &OrrinAds::menu)
            .Operation("ShowIntertitialAds", &OrrinAds::ShowIntertitialAds)
            .Operation("PlayRewarededAdforten", &OrrinAds::PlayRewarededAdforten)
            .Operation("PlayRewarededAdfortwenty", &OrrinAds::PlayRewarededAdfortwenty)
            .Operation("PlayRewarededAdforthirty", &OrrinAds::PlayRewarededAdforthirty)
            .Operation("PlayRewarededAdforDouble", &OrrinAds::PlayRewarededAdforDouble)
            .Operation("MakingOnDoubleRewardtrue", &OrrinAds::MakingOnDoubleRewardtrue)
            .Operation("ShowBanner", &OrrinAds::ShowBanner)
            .Operation("HideBanner", &OrrinAds::HideBanner)
            .Routine("RepeatShowBanner", &OrrinAds::RepeatShowBanner);
    }

    std::string gameId;     // from the settings file
    bool testmode = false;  // from the settings file
    // The requests armed and not yet granted; in memory only, false in every new scene.
    bool onclickedten = false;
    bool onclickedtwenty = false;
    bool onclickedthirty = false;
    bool OnDoubleReward = false;
    engine::Handle<DoubleRewardReceiver> menu;  // the level flow controller, set in the scene

    void ShowIntertitialAds();           // the default placement, when the interstitial is ready
    void PlayRewarededAdforten();        // arms 50 coins and shows the rewarded placement
    void PlayRewarededAdfortwenty();     // arms 5 premium and shows it
    void PlayRewarededAdforthirty();     // arms 10 premium and shows it
    void PlayRewarededAdforDouble();     // arms the doubled level reward and shows it
    void MakingOnDoubleRewardtrue();     // arms the doubled level reward without showing
    void ShowBanner();                   // bottom centre; retried every second until ready
    void HideBanner();                   // hidden, kept for the next show
    engine::Routine RepeatShowBanner();  // one second of game time, then ShowBanner again

    void OnOrrinAdsReady(const std::string& placementId) override;     // logs "Ads are ready"
    void OnOrrinAdsDidError(const std::string& message) override;      // logs "Error: " message
    void OnOrrinAdsDidStart(const std::string& placementId) override;  // logs "VIDEO Started"
    // A finished "Rewarded_Android" grants what is armed; anything else grants nothing.
    void OnOrrinAdsDidFinish(const std::string& placementId, engine::ShowResult result) override;

  protected:
    void Awake() override;      // reads the settings, initialises the service, listens
    void OnDestroy() override;  // a destroyed controller is told nothing more

  private:
    bool ReadyToReward();  // false, with the message, when the rewarded placement is not ready
    void Arm(bool& flag);  // one amount flag set, the other two cleared
    void GrantAmount();
    void GrantDoubleReward();
};

}  // namespace game
