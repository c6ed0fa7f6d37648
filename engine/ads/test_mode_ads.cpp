/*
 * Plays test ads as interface canvases, timed by its own clock of unscaled seconds. BeginFrame
 * moves that clock, announces loaded placements and runs the rewarded countdown. Show checks its
 * conditions and hands over to Start; the ad ends in Finish, reached from the close button or from
 * BeginFrame. While showing_ holds a value a full-screen ad is up, and another is refused.
 * Initialize in test mode has to come before Show or ShowBanner. Start and Finish settle their
 * state before telling listeners, who may call back in.
 */
#include "engine/ads/test_mode_ads.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

constexpr Color kBackdrop{0.06f, 0.07f, 0.10f, 1.0f};
constexpr Color kCloseColour{0.75f, 0.18f, 0.18f, 1.0f};  // white on it reads at 5.7:1
constexpr Color kBannerColour{0.95f, 0.85f, 0.30f, 1.0f};

// Only id is lowered, so word must be given in lower case. The match may sit anywhere:
// "MyRewardedVideo" holds "rewarded".
bool HoldsWord(std::string_view id, std::string_view word) {
    auto it = std::search(id.begin(), id.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return it != id.end();
}

// The object outlives scene changes, so its end is up to the caller: Finish destroys the ad's
// canvas, while the banner's is merely hidden.
GameObject* MakeCanvas(const char* name, int sortingOrder) {
    GameObject* object = CreateObject(name);
    DontDestroyOnLoad(object);
    auto* canvas = object->AddComponent<ui::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return object;
}

// The anchor doubles as the pivot, so position is the gap between the same point of parent and
// rectangle. The close button, anchored at {1, 1} with {-40, -40}, has its top right corner 40
// units in from the parent's on both axes.
ui::RectTransform* MakeRect(GameObject& parent, const char* name, glm::vec2 anchor,
                            glm::vec2 position, glm::vec2 size) {
    auto* rect = CreateObject(name, &parent)->AddComponent<ui::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->pivot = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

ui::Text* MakeLabel(GameObject& parent, const char* name, std::string text, float size) {
    auto* rect = CreateObject(name, &parent)->AddComponent<ui::RectTransform>();
    rect->Stretch();
    auto* label = rect->gameObject().AddComponent<ui::Text>();
    label->text = std::move(text);
    label->fontSize = size;
    label->alignment = ui::HorizontalAlignment::Center;
    label->verticalAlignment = ui::VerticalAlignment::Middle;
    label->color = Color::White();  // on the dark backdrop and the close button's red
    return label;
}

// Rounds up, so 4.2 seconds read as 5 and 0.3 as 1. BeginFrame ends the ad at 0 before a caption
// of 0 could be written.
std::string CountdownCaption(float secondsLeft) {
    return fmt::format("Reward in {}", static_cast<int>(std::ceil(secondsLeft)));
}

}  // namespace

// "rewarded" is looked for first, so an identifier holding both words is Rewarded.
PlacementKind KindOfPlacement(std::string_view placementId) {
    if (HoldsWord(placementId, "rewarded")) return PlacementKind::Rewarded;
    if (HoldsWord(placementId, "banner")) return PlacementKind::Banner;
    return PlacementKind::Interstitial;
}

AdvertisingService* FindAdvertising() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindServer<AdvertisingService>() : nullptr;
}

void TestModeAds::Initialize(const std::string& gameId, bool testMode) {
    if (initialized_) {
        Log::Info(fmt::format("Advertising is already initialised for game {}", gameId_));
        return;
    }
    // A live call leaves initialized_ false, so a later call in test mode still takes effect.
    if (!testMode) {
        Log::Warning("Live advertisements are not available on this platform: no ads will show");
        return;
    }
    initialized_ = true;
    gameId_ = gameId;
    Know(kDefaultPlacement);
    Log::Info(fmt::format("Test advertisements for game {} load", gameId_));
}

// Adding twice has no effect, so no listener hears an event twice. Only the address is kept: a
// listener must be removed before it is destroyed.
void TestModeAds::AddListener(AdsListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) {
        listeners_.push_back(&listener);
    }
}

void TestModeAds::RemoveListener(AdsListener& listener) {
    std::erase(listeners_, &listener);
}

// Walks a copy, because a callback may add or remove listeners and so change listeners_ under the
// loop. The second lookup skips one removed by an earlier callback; one added meanwhile first
// hears the next event.
template <class F>
void TestModeAds::Tell(F&& notify) {
    std::vector<AdsListener*> snapshot = listeners_;
    for (AdsListener* listener : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
            notify(*listener);
        }
    }
}

bool TestModeAds::IsReady(std::string_view placementId) const {
    // A forced value wins over everything below, even before Initialize. Show still refuses when
    // the service is not initialised or an ad is up.
    if (auto forced = forced_.find(placementId); forced != forced_.end()) return forced->second;
    if (showing_ && showing_->placementId == placementId) return false;
    auto known = readyAt_.find(placementId);
    double readyAt = known != readyAt_.end() ? known->second : kLoadSeconds;
    return initialized_ && clock_ >= readyAt;
}

// A placement first asked about during the first load is announced with the others.
void TestModeAds::Know(const std::string& placementId) {
    if (readyAt_.count(placementId)) return;
    // First asked about at 0.4 on the clock, a placement is ready at 1.0; at 7.0, it is ready at
    // once.
    readyAt_[placementId] = std::max<double>(kLoadSeconds, clock_);
    announced_[placementId] = false;
}

void TestModeAds::MoveLoadsOn(double now) {
    clock_ = now;
    if (!initialized_) return;
    // A listener told here may call Show, which can add to readyAt_; a std::map keeps its
    // iterators valid through insertions.
    for (const auto& known : readyAt_) {
        const std::string& id = known.first;
        if (announced_[id] || !IsReady(id)) continue;
        announced_[id] = true;
        Tell([&](AdsListener& l) { l.OnOrrinAdsReady(id); });
    }
}

void TestModeAds::Show(const std::string& placementId) {
    if (!initialized_) return ShowFailure(placementId, "advertising is not initialised");
    // Comes before the refusals below, so a placement refused for now is announced once it has
    // loaded.
    Know(placementId);
    if (showing_) return ShowFailure(placementId, "another advertisement is showing");
    if (!IsReady(placementId)) return ShowFailure(placementId, "the placement is not ready");
    // Reached only by a show that would have started, so an earlier refusal does not use up the
    // planned failure.
    if (failNextShow_) {
        failNextShow_ = false;
        return ShowFailure(placementId, "the test advertisement failed to play");
    }
    Start(placementId);
}

void TestModeAds::Show() {
    Show(kDefaultPlacement);
}

// A refused show still ends in OnOrrinAdsDidFinish, with Failed and no start before it, so a
// caller waiting for the finish gets one. The error comes first.
void TestModeAds::ShowFailure(const std::string& placementId, const std::string& reason) {
    std::string message = fmt::format("Cannot show {}: {}", placementId, reason);
    Log::Warning(message);
    Tell([&](AdsListener& l) { l.OnOrrinAdsDidError(message); });
    Tell([&](AdsListener& l) { l.OnOrrinAdsDidFinish(placementId, ShowResult::Failed); });
}

void TestModeAds::Start(const std::string& placementId) {
    PlacementKind kind = KindOfPlacement(placementId);
    AudioServer* audio = FindAudio();
    // Read before pausing, since Finish puts this value back: a listener the game had already
    // paused stays paused after the ad.
    bool wasPaused = audio && audio->listener().paused();
    if (audio) audio->listener().SetPaused(true);
    showing_ = Showing{placementId, kind, kRewardedSeconds, wasPaused};
    BuildAdCanvas(placementId, kind);
    Tell([&](AdsListener& l) { l.OnOrrinAdsDidStart(placementId); });
}

void TestModeAds::BuildAdCanvas(const std::string& placementId, PlacementKind kind) {
    GameObject* canvas = MakeCanvas("TestAdvertisement", kSortingOrder);
    adCanvas_ = canvas;
    auto* backdrop = CreateObject("Backdrop", canvas)->AddComponent<ui::RectTransform>();
    backdrop->Stretch();
    backdrop->gameObject().AddComponent<ui::Image>()->color = kBackdrop;
    MakeLabel(backdrop->gameObject(), "Title", fmt::format("Test advertisement\n{}", placementId),
              72.0f);
    countdownText_ = nullptr;
    if (kind == PlacementKind::Rewarded) {
        auto* rect =
            MakeRect(backdrop->gameObject(), "Countdown", {0.5f, 0.0f}, {0, 240}, {900, 160});
        MakeLabel(rect->gameObject(), "Caption", CountdownCaption(kRewardedSeconds), 64.0f);
        countdownText_ = &rect->gameObject();
    }
    auto* close = MakeRect(backdrop->gameObject(), "Close", {1.0f, 1.0f}, {-40, -40}, {160, 160});
    close->gameObject().AddComponent<ui::Image>()->color = kCloseColour;
    auto* button = close->gameObject().AddComponent<ui::Button>();
    MakeLabel(close->gameObject(), "Caption", "X", 96.0f);
    button->onClick.AddListener([this] { Close(); });
    closeControl_ = &close->gameObject();
}

void TestModeAds::Close() {
    if (!showing_) return;
    bool early = showing_->kind == PlacementKind::Rewarded && showing_->countdown > 0.0f;
    Finish(early ? ShowResult::Skipped : ShowResult::Finished);
}

// showing_ must hold a value. It is copied because the reset destroys it while the identifier and
// the audio state are still needed.
void TestModeAds::Finish(ShowResult result) {
    Showing shown = *showing_;
    showing_.reset();
    if (GameObject* canvas = adCanvas_.Get()) Destroy(canvas);
    adCanvas_ = nullptr;
    closeControl_ = nullptr;
    countdownText_ = nullptr;
    if (AudioServer* audio = FindAudio()) audio->listener().SetPaused(shown.listenerWasPaused);
    // Ended at 12.5 on the clock, the placement is ready again at 13.5 and, with announced_
    // cleared, is announced anew.
    readyAt_[shown.placementId] = clock_ + kLoadSeconds;
    announced_[shown.placementId] = false;
    Tell([&](AdsListener& l) { l.OnOrrinAdsDidFinish(shown.placementId, result); });
}

void TestModeAds::BeginFrame() {
    float dt = GetTime().unscaledDeltaTime();
    MoveLoadsOn(clock_ + dt);
    if (!showing_) return;
    if (!adCanvas_) return Finish(ShowResult::Skipped);  // something destroyed it
    if (showing_->kind != PlacementKind::Rewarded) return;
    // Held at 0: with 0.01 left and a frame of 0.016, the ad finishes now.
    showing_->countdown = std::max(0.0f, showing_->countdown - dt);
    if (showing_->countdown <= 0.0f) return Finish(ShowResult::Finished);
    if (GameObject* countdown = countdownText_.Get()) {
        countdown->GetComponentInChildren<ui::Text>()->SetText(
            CountdownCaption(showing_->countdown));
    }
}

// Kept for bannerPosition() alone; a banner is not moved by it.
void TestModeAds::SetBannerPosition(BannerPosition position) {
    bannerPosition_ = position;
}

void TestModeAds::ShowBanner(const std::string& placementId) {
    if (!initialized_) {
        std::string message = fmt::format(
            "Cannot show the banner {}: advertising is not "
            "initialised",
            placementId);
        Log::Warning(message);
        Tell([&](AdsListener& l) { l.OnOrrinAdsDidError(message); });
        return;
    }
    // Built on first use or after its canvas was destroyed; other calls reuse it and change the
    // caption.
    if (!banner_) BuildBanner();
    banner_->SetActive(true);
    bannerText_->GetComponent<ui::Text>()->SetText(fmt::format("Test banner: {}", placementId));
}

// Bottom centre is the only position there is; the banner keeps to it.
void TestModeAds::BuildBanner() {
    // One below the full-screen ad's order, so an ad covers the banner.
    GameObject* canvas = MakeCanvas("TestBanner", kSortingOrder - 1);
    banner_ = canvas;
    auto* strip = MakeRect(*canvas, "Banner", {0.5f, 0.0f}, {0, 0}, {960, 150});
    strip->gameObject().AddComponent<ui::Image>()->color = kBannerColour;
    ui::Text* label = MakeLabel(strip->gameObject(), "Caption", "", 48.0f);
    label->color = Color::Black();
    bannerText_ = &label->gameObject();
}

void TestModeAds::HideBanner() {
    if (GameObject* banner = banner_.Get()) banner->SetActive(false);
}

std::string TestModeAds::showingPlacement() const {
    return showing_ ? showing_->placementId : std::string();
}

float TestModeAds::countdownLeft() const {
    return showing_ ? showing_->countdown : 0.0f;
}

GameObject* TestModeAds::closeControl() const {
    return closeControl_.Get();
}

// Forcing ready tells listeners at once, without waiting for BeginFrame; forcing not ready tells
// nobody.
void TestModeAds::SetReadyForTesting(const std::string& placementId, bool ready) {
    forced_[placementId] = ready;
    if (ready) Tell([&](AdsListener& l) { l.OnOrrinAdsReady(placementId); });
}

void TestModeAds::ClearReadyForTesting() {
    forced_.clear();
}

void TestModeAds::RaiseErrorForTesting(const std::string& message) {
    Tell([&](AdsListener& l) { l.OnOrrinAdsDidError(message); });
}

}  // namespace engine
