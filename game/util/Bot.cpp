#include "game/util/Bot.h"

#include <algorithm>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/ui/text_input.h"
#include "engine/ui/ui_server.h"
#include "game/combat/TargetScript.h"
#include "game/data/PlayerData.h"
#include "game/level/DeadPlatform.h"
#include "game/shell/GameManager.h"

namespace game {

GRIMBLE_COMPONENT(Bot)

namespace {

constexpr float kSettleSeconds = 1.2f;  // the level's camera and runner settle after a load
constexpr float kReadSeconds = 0.3f;    // a screen is read before its control is pressed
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

bool GameManagerIsAt(std::string_view state) {
    GameManager* manager = GameManager::instance();
    AState* top = manager ? manager->topState() : nullptr;
    return top && top->GetName() == state;
}

}  // namespace

void Bot::Reflect(engine::ClassBuilder<Bot>& c) {
    c.Field("firstLevel", &Bot::firstLevel)
        .Field("lastLevel", &Bot::lastLevel)
        .Field("frameLimit", &Bot::frameLimit)
        .Field("attempts", &Bot::attempts)
        .Field("resultSeconds", &Bot::resultSeconds)
        .Field("name", &Bot::name);
}

bool Bot::allComplete() const {
    if (!finished() || results_.empty()) return false;
    std::vector<int> proven;
    for (const Result& r : results_)
        if (r.outcome == "complete") proven.push_back(r.level);
    for (int level = firstLevel; level <= lastLevel; ++level)
        if (std::find(proven.begin(), proven.end(), level) == proven.end()) return false;
    return true;
}

void Bot::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
}

void Bot::Update() {
    if (phase_ == Phase::Navigating)
        Navigate();
    else if (phase_ == Phase::Playing)
        Play();
    else if (phase_ == Phase::Lingering && engine::GetTime().time() - resultSince_ >= resultSeconds)
        GoOn();
}

// The control the bot answers on its way to a level, by the caption a player reads, in the
// order it prefers them (a screen over the level first). After a death it runs again, or once
// it has given up, goes back to the loadout.
engine::ui::Button* Bot::FindControl() const {
    static constexpr std::string_view kOrder[] = {"Accept",    "No thanks", "Back to loadout",
                                                  "Run again", "Drive!",    "Play"};
    const std::string_view notTaken = givingUp_ ? "Run again" : "Back to loadout";
    engine::ui::Button* best = nullptr;
    const std::string_view* bestRank = std::end(kOrder);
    for (engine::ui::Button* button : engine::FindObjectsOfType<engine::ui::Button>()) {
        const engine::ui::Text* caption = button->caption();
        if (!caption || !button->interactable || !button->gameObject().activeInHierarchy())
            continue;
        const std::string_view* rank = std::find(std::begin(kOrder), bestRank, caption->text);
        if (rank == bestRank || *rank == notTaken) continue;
        best = button;
        bestRank = rank;
    }
    return best;
}

// Reads the screen and answers it; play begins when the level's display runs.
void Bot::Navigate() {
    if (++frames_ > frameLimit) return Finish("timeout");
    menu_ = engine::FindObjectOfType<Menu>();
    vehicle_ = engine::FindWithTag("Player1");
    Menu* menu = menu_.Get();
    if (menu && vehicle_.Get() && Shown(menu->InGame) &&
        engine::GetPrefs().GetInt("IsStart") == 1) {
        ++tries_;
        level_ = menu->levelId;
        frames_ = 0;
        downAtStart_ = TargetScript::downCount;
        parked_ = false;
        gunner_.TakeTally();
        phase_ = Phase::Playing;
        return;
    }
    if (givingUp_ && GameManagerIsAt("Loadout")) return Stop();
    engine::ui::Button* control = FindControl();
    std::string caption = control ? control->caption()->text : std::string();
    float now = engine::GetTime().time();
    if (caption != seen_) {
        seen_ = caption;
        seenSince_ = now;
        return;
    }
    if (!control || now - seenSince_ < (caption == "Play" ? kSettleSeconds : kReadSeconds)) return;
    if (caption == "No thanks") sawSecondChance_ = true;
    if ((caption == "Run again" || caption == "Back to loadout") && !TypeName()) return;
    if (caption == "Drive!" && !calledAtLoadout_) {
        calledAtLoadout_ = true;
        if (atLoadout) return atLoadout();
    }
    control->onClick.Invoke();
    seen_.clear();
}

// The game over's name box gets the bot's name before the run is filed.
bool Bot::TypeName() {
    sawGameOver_ = true;
    for (engine::ui::TextInput* box : engine::FindObjectsOfType<engine::ui::TextInput>()) {
        if (!box->gameObject().activeInHierarchy() || box->text == name) continue;
        box->SetText(name);
        return false;  // pressed on a later frame, as a person would after typing
    }
    return true;
}

void Bot::Play() {
    ++frames_;
    Menu* menu = menu_.Get();
    if (menu && Shown(menu->LevelComplete)) return Finish("complete");
    if (menu && Shown(menu->GameOver)) return Finish("dead");
    if (frames_ > frameLimit) return Finish("timeout");
    gunner_.Observe();
    // Holding to build fires the gun too: a bot that must not shoot first aims at the sky.
    if (noFire && !parked_) {
        parked_ = holding_ || gunner_.Park();
        if (!parked_) return;
    }
    // Where building has stopped the finger fires instead; nothing is built there.
    if (!noFire && engine::GetPrefs().GetInt("SpawnOn") == 0) {
        SetFinger(false);
        if (gunner_.Fight(vehicle_.Get())) return;
    } else if (gunner_.Release()) {
        return;  // the finger is lifted this frame; building may put it down the next
    }
    SetFinger(vehicle_.Get() && ShouldHold());
}

// Records the level's outcome; the result screen stays up for `resultSeconds`.
void Bot::Finish(const char* outcome) {
    SetFinger(false);
    gunner_.Release();
    BotGunner::Tally tally = gunner_.TakeTally();
    int down = static_cast<int>(TargetScript::downCount - downAtStart_);
    bool complete = std::string_view(outcome) == "complete";
    Menu* menu = menu_.Get();
    int multiplier = complete && menu ? menu->xScore : engine::GetPrefs().GetInt("xScore");
    const PlayerData* player = PlayerData::instance();
    results_.push_back({phase_ == Phase::Playing ? level_ : firstLevel, outcome, multiplier,
                        frames_, player ? player->coins : 0, player ? player->premium : 0,
                        tally.shots, tally.hits, phase_ == Phase::Playing ? down : 0});
    frames_ = 0;
    resultSince_ = engine::GetTime().time();
    phase_ = Phase::Lingering;
    if (resultSeconds <= 0.0f) GoOn();
}

// On to the next level through its control, a retry after a death, or the end.
void Bot::GoOn() {
    const Result& last = results_.back();
    Menu* menu = menu_.Get();
    phase_ = Phase::Navigating;
    seen_.clear();
    if (last.outcome == "complete") {
        tries_ = 0;
        if (menu && last.level < lastLevel) return menu->OnClick_Next();
        return Stop();
    }
    if (last.outcome == "dead") {
        givingUp_ = tries_ >= attempts;
        return;  // through the second chance and the game over, to a retry or the loadout
    }
    Stop();
}

void Bot::Stop() {
    SetFinger(false);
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
    // A finger on a control (the crosshair of a shooting level) builds nothing.
    static constexpr glm::vec2 kSpots[] = {
        {0.5f, 0.6f}, {0.5f, 0.45f}, {0.5f, 0.75f}, {0.25f, 0.6f}, {0.75f, 0.6f}};
    glm::vec2 at = glm::vec2(input.screenSize()) * kSpots[0];
    for (glm::vec2 spot : kSpots) {
        glm::vec2 point = glm::vec2(input.screenSize()) * spot;
        if (engine::ui::IsScreenPointOverUI(point)) continue;
        at = point;
        break;
    }
    if (!down) at = fingerAt_;
    fingerAt_ = at;
    input.InjectTouch(kFinger, down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, at);
    holding_ = down;
}

}  // namespace game
