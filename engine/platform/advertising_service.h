// The advertising service: rewarded, interstitial and banner advertisements under placement
// identifiers, and a listener told of readiness, errors, starts and finishes.
//
// A service is a server of the engine (it moves its loads and its showing ads on in BeginFrame)
// and is found with FindAdvertising(). Until Initialize no placement is ready. Listeners are
// told in the order they were added; a listener that goes away removes itself first.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

enum class ShowResult { Failed, Skipped, Finished };
enum class BannerPosition { BottomCenter };

class AdsListener {
  public:
    virtual ~AdsListener() = default;
    virtual void OnOrrinAdsReady(const std::string& placementId) = 0;     // it can be shown
    virtual void OnOrrinAdsDidError(const std::string& message) = 0;      // the service failed
    virtual void OnOrrinAdsDidStart(const std::string& placementId) = 0;  // it shows now
    virtual void OnOrrinAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class AdvertisingService : public Server {
  public:
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;  // placements load
    virtual void AddListener(AdsListener& listener) = 0;                    // told until removed
    virtual void RemoveListener(AdsListener& listener) = 0;        // an unknown one: nothing
    virtual bool IsReady(std::string_view placementId) const = 0;  // loaded and not showing
    virtual void Show(const std::string& placementId) = 0;         // not ready: finishes Failed
    virtual void Show() = 0;                                       // the default placement
    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& placementId) = 0;  // shown again if hidden
    virtual void HideBanner() = 0;                                // kept for the next show
};

AdvertisingService* FindAdvertising();  // the current engine's service; null when it has none

}  // namespace engine
