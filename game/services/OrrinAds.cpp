/*
 * A rewarded advertisement spans two calls: a play method checks readiness, arms a flag and shows
 * the placement, and OnOrrinAdsDidFinish later pays what the flags say. The flags carry the
 * request across that gap, because the callback brings just a placement and a result. Callbacks
 * can arrive once Awake has registered this object as a listener, which needs both a service and
 * readable settings. The service is looked up afresh in each method that uses it, so its absence
 * is handled there.
 */
#include "game/services/OrrinAds.h"
#include "engine/platform/application.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/ads_settings.h"
#include "game/data/PlayerData.h"

namespace game {
namespace {

constexpr const char* kRewarded = "Rewarded_Android";
constexpr const char* kInterstitial = "Interstitial_Android";
constexpr const char* kBannerReadiness = "Banner_Android";
constexpr const char* kBannerShown = "banner";

}  // namespace

GRIMBLE_COMPONENT(OrrinAds)

void OrrinAds::Awake() {
    engine::AdvertisingService* service = engine::FindAdvertising();
    if (!service) {
        engine::Log::Warning("No advertising service: ads stay off");
        return;
    }
    std::string error;
    auto settings = engine::ReadAdsSettings(
        engine::GetApp().contentFolder() / engine::kAdsSettingsFile, &error);
    if (!settings) {
        engine::Log::Error("Ads stay off: " + error);
        return;
    }
    gameId = settings->gameId;
    testmode = settings->testMode;
    service->Initialize(gameId, testmode);
    service->AddListener(*this);
}

void OrrinAds::OnDestroy() {
    if (engine::AdvertisingService* service = engine::FindAdvertising()) {
        // The service was handed this object by reference in Awake, so it has to let go before the
        // object is gone.
        service->RemoveListener(*this);
    }
}

void OrrinAds::ShowIntertitialAds() {
    engine::AdvertisingService* service = engine::FindAdvertising();
    if (service && service->IsReady(kInterstitial)) service->Show();
    engine::Log::Info(kInterstitial);
}

// A true result also proves that the service exists, which is why the callers use
// FindAdvertising() right afterwards without a null check.
bool OrrinAds::ReadyToReward() {
    engine::AdvertisingService* service = engine::FindAdvertising();
    if (service && service->IsReady(kRewarded)) return true;
    engine::Log::Info("Rewareded ad is not ready!");
    return false;
}

// At most one amount is armed at a time: asking for twenty after a skipped ten leaves only the 5
// premium to be granted. OnDoubleReward is separate and keeps its value.
void OrrinAds::Arm(bool& flag) {
    onclickedten = onclickedtwenty = onclickedthirty = false;
    flag = true;
}

void OrrinAds::PlayRewarededAdforten() {
    if (!ReadyToReward()) return;
    // Armed before Show, so the flag is already set whenever the finish callback comes.
    Arm(onclickedten);
    engine::FindAdvertising()->Show(kRewarded);
}

void OrrinAds::PlayRewarededAdfortwenty() {
    if (!ReadyToReward()) return;
    Arm(onclickedtwenty);
    engine::FindAdvertising()->Show(kRewarded);
}

void OrrinAds::PlayRewarededAdforthirty() {
    if (!ReadyToReward()) return;
    Arm(onclickedthirty);
    engine::FindAdvertising()->Show(kRewarded);
}

void OrrinAds::PlayRewarededAdforDouble() {
    if (!ReadyToReward()) return;
    OnDoubleReward = true;
    engine::FindAdvertising()->Show(kRewarded);
}

void OrrinAds::MakingOnDoubleRewardtrue() {
    OnDoubleReward = true;
}

// Each call that finds the banner not ready starts its own chain of retries.
void OrrinAds::ShowBanner() {
    engine::AdvertisingService* service = engine::FindAdvertising();
    if (service && service->IsReady(kBannerReadiness)) {
        service->SetBannerPosition(engine::BannerPosition::BottomCenter);
        service->ShowBanner(kBannerShown);
        return;
    }
    // The wait is a routine, so this call returns at once; a missing service counts as not ready.
    StartRoutine(RepeatShowBanner());
}

engine::Routine OrrinAds::RepeatShowBanner() {
    co_await engine::WaitSeconds{1.0f};
    ShowBanner();
}

void OrrinAds::HideBanner() {
    if (engine::AdvertisingService* service = engine::FindAdvertising()) service->HideBanner();
}

void OrrinAds::OnOrrinAdsReady(const std::string&) {
    engine::Log::Info("Ads are ready");
}

void OrrinAds::OnOrrinAdsDidError(const std::string& message) {
    engine::Log::Info("Error: " + message);
}

void OrrinAds::OnOrrinAdsDidStart(const std::string&) {
    engine::Log::Info("VIDEO Started");
}

// A skipped or failed advertisement leaves its request armed for the next one.
void OrrinAds::OnOrrinAdsDidFinish(const std::string& placementId, engine::ShowResult result) {
    if (placementId != kRewarded || result != engine::ShowResult::Finished) return;
    GrantAmount();
    GrantDoubleReward();
}

// The flags are cleared after the save, so a missing player record leaves the request armed rather
// than losing it.
void OrrinAds::GrantAmount() {
    if (!onclickedten && !onclickedtwenty && !onclickedthirty) return;
    PlayerData* record = PlayerData::instance();
    if (!record) {
        engine::Log::Error("No player record to grant the advertisement's reward to");
        return;
    }
    if (onclickedten) {
        AddSaturating(record->coins, 50);
        record->Save();
        engine::Log::Info("Rewarded10");
    } else if (onclickedtwenty) {
        AddSaturating(record->premium, 5);
        record->Save();
    } else {
        // The guard at the top leaves just onclickedthirty for this branch.
        AddSaturating(record->premium, 10);
        record->Save();
    }
    onclickedten = onclickedtwenty = onclickedthirty = false;
}

// As with the amounts, the flag falls last: with no receiver the request stays armed.
void OrrinAds::GrantDoubleReward() {
    if (!OnDoubleReward) return;
    DoubleRewardReceiver* receiver = menu.Get();
    if (!receiver) {
        engine::Log::Error("OrrinAds has no menu to double the level reward");
        return;
    }
    receiver->RewardDoubled();
    if (engine::GameObject* button = receiver->doubleRewardButton()) button->SetActive(false);
    OnDoubleReward = false;
}

}  // namespace game
