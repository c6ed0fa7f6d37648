#include "game/util/Bot.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/level/DeadPlatform.h"

namespace game {

GRIMBLE_COMPONENT(Bot)

namespace {

constexpr float kSettleSeconds = 1.2f;  // the level's camera and runner settle after a load
constexpr float kRayHeight = 1.0f;      // above the vehicle's centre, clear of its own body
constexpr float kRayDepth = 2.5f;       // deeper than a bridge piece, short of a hazard floor
constexpr float kNearest = 1.5f;        // just past the vehicle's nose
constexpr float kHoldReach = 3.0f;      // a gap this close needs the finger now
constexpr float kBridgeReach = 20.0f;   // farther than any gap a stock of pieces can span
constexpr float kSampleStep = 0.5f;     // finer than a bridge piece
constexpr int kFinger = 0;

bool Shown(const engine::Handle<engine::GameObject>& panel) {
    const engine::GameObject* object = panel.Get();
    return object && object->activeInHierarchy();
}

// Solid ground is anything but a hazard floor; trigger zones are not ground at all.
bool GroundUnder(glm::vec3 at) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(at, {0.0f, -1.0f, 0.0f}, &hit, kRayDepth,
                                  engine::kDefaultRaycastLayers, engine::QueryTriggers::Ignore)) {
        return false;
    }
    return hit.collider && !hit.collider->gameObject().GetComponent<DeadPlatform>();
}

}  // namespace

void Bot::Reflect(engine::ClassBuilder<Bot>& c) {
    c.Field("firstLevel", &Bot::firstLevel)
        .Field("lastLevel", &Bot::lastLevel)
        .Field("frameLimit", &Bot::frameLimit)
        .Field("resultSeconds", &Bot::resultSeconds);
}

bool Bot::allComplete() const {
    if (!finished() || results_.empty()) return false;
    for (const Result& r : results_)
        if (r.outcome != "complete") return false;
    return true;
}

void Bot::Update() {
    if (phase_ == Phase::Waiting)
        Wait();
    else if (phase_ == Phase::Playing)
        Play();
    else if (phase_ == Phase::Lingering && engine::GetTime().time() - resultSince_ >= resultSeconds)
        GoOn();
}

// Presses play once the menu shows its start screen and the level has settled.
void Bot::Wait() {
    if (++frames_ > frameLimit) return Finish("timeout");
    menu_ = engine::FindObjectOfType<Menu>();
    vehicle_ = engine::FindWithTag("Player1");
    float now = engine::GetTime().time();
    if (!menu_.Get() || !vehicle_.Get() || !Shown(menu_.Get()->StartMenu)) {
        waitingSince_ = -1.0f;
        return;
    }
    if (waitingSince_ < 0.0f) waitingSince_ = now;
    if (now - waitingSince_ < kSettleSeconds) return;
    if (startPlay)
        startPlay(*menu_.Get());
    else
        menu_.Get()->OnClick_Play();
    frames_ = 0;
    phase_ = Phase::Playing;
}

void Bot::Play() {
    ++frames_;
    Menu* menu = menu_.Get();
    if (menu && Shown(menu->LevelComplete)) return Finish("complete");
    if (menu && Shown(menu->GameOver)) return Finish("dead");
    if (frames_ > frameLimit) return Finish("timeout");
    SetFinger(vehicle_.Get() && ShouldHold());
}

// Records the level's outcome; the result screen stays up for `resultSeconds`.
void Bot::Finish(const char* outcome) {
    SetFinger(false);
    bool complete = std::string_view(outcome) == "complete";
    Menu* menu = menu_.Get();
    int multiplier = complete && menu ? menu->xScore : engine::GetPrefs().GetInt("xScore");
    int level = firstLevel + static_cast<int>(results_.size());
    results_.push_back({level, outcome, multiplier, frames_});
    frames_ = 0;
    resultSince_ = engine::GetTime().time();
    phase_ = Phase::Lingering;
    if (resultSeconds <= 0.0f) GoOn();
}

// Goes on to the next level through the next-level control, or stops.
void Bot::GoOn() {
    const Result& last = results_.back();
    Menu* menu = menu_.Get();
    if (last.outcome == "complete" && menu && last.level < lastLevel) {
        menu->OnClick_Next();
        waitingSince_ = -1.0f;
        phase_ = Phase::Waiting;
        return;
    }
    phase_ = Phase::Done;
    if (onFinished) onFinished(results_);
    engine::GetApp().Quit(allComplete() ? 0 : 1);
}

// Holds from the moment a gap comes within reach until the ground runs unbroken to the gap's
// far side: letting go early would start the next hold at the vehicle again and waste pieces.
bool Bot::ShouldHold() {
    engine::Transform& car = vehicle_.Get()->transform();
    glm::vec3 facing = car.forward();
    facing.y = 0.0f;
    if (glm::length(facing) < 1e-3f) return false;
    facing = glm::normalize(facing);
    glm::vec3 from = car.position() + glm::vec3(0.0f, kRayHeight, 0.0f);
    if (holding_) {
        float farSide = glm::dot(farSide_ - from, facing);
        return FirstAlong(from, facing, kNearest, farSide, false) >= 0.0f;
    }
    float gap = FirstAlong(from, facing, kNearest, kHoldReach, false);
    if (gap < 0.0f) return false;
    float ground = FirstAlong(from, facing, gap, kBridgeReach, true);
    farSide_ = from + facing * (ground < 0.0f ? kBridgeReach : ground);
    return true;
}

// The distance of the first sample from nearest to farthest whose ground is as asked; -1 if none.
float Bot::FirstAlong(glm::vec3 from, glm::vec3 facing, float nearest, float farthest,
                      bool ground) const {
    for (float d = nearest; d <= farthest; d += kSampleStep)
        if (GroundUnder(from + facing * d) == ground) return d;
    return -1.0f;
}

void Bot::SetFinger(bool down) {
    if (down == holding_) return;
    engine::Input& input = engine::GetInput();
    glm::vec2 at = glm::vec2(input.screenSize()) * glm::vec2(0.5f, 0.6f);
    input.InjectTouch(kFinger, down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, at);
    holding_ = down;
}

}  // namespace game
