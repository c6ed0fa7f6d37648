#include "game/util/Bot.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"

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
#include "game/states/GameState.h"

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

// The level's panels and labels, as the screen shows them.
constexpr const char* kInPlay = "Menu/InGame";
constexpr long kLabelFrames = 5;  // frames in which the display's level number may still be old
constexpr const char* kLevelNumber = "Menu/InGame/Now/Number";
constexpr const char* kComplete = "Menu/LevelComplete";
constexpr const char* kMultiplier = "Menu/LevelComplete/Multiplier";  // "x3"
constexpr const char* kFell = "Menu/GameOver";
constexpr std::string_view kSecondChance = "Continue for 3 premium";
constexpr int kPauseAfterFrames = 60;  // into the first shooting section (time runs on)
constexpr int kReadFrames = 18;        // the pause menu is read before "Resume" is pressed
constexpr int kMenuFrames = 120;       // a pause menu that never comes is given up on

bool Shown(const char* panel) {
    const engine::GameObject* object = engine::FindObject(panel);
    return object && object->activeInHierarchy();
}

// The whole number a label shows after its leading letters ("x3" is 3); 0 when none.
int NumberOn(const char* label) {
    const engine::GameObject* object = engine::FindObject(label);
    const auto* text = object ? object->GetComponent<engine::ui::Text>() : nullptr;
    if (!text) return 0;
    size_t digit = text->text.find_first_of("0123456789");
    return digit == std::string::npos ? 0 : std::atoi(text->text.c_str() + digit);
}

// Solid ground is anything but a hazard floor; trigger zones are not ground at all. A crate
// on the road stands on ground: it is smashed or driven into, never bridged.
bool GroundUnder(glm::vec3 at) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(at, {0.0f, -1.0f, 0.0f}, &hit, kRayDepth,
                                  engine::kDefaultRaycastLayers, engine::QueryTriggers::Ignore)) {
        return false;
    }
    if (!hit.collider) return false;
    const engine::GameObject& object = hit.collider->gameObject();
    return object.CompareTag("Destructible") || !object.GetComponent<DeadPlatform>();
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
        .Field("rounds", &Bot::rounds)
        .Field("resultSeconds", &Bot::resultSeconds)
        .Field("name", &Bot::name)
        .Field("dieOnce", &Bot::dieOnce)
        .Field("pauseOnce", &Bot::pauseOnce)
        .Field("takeSecondChance", &Bot::takeSecondChance);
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
    hands_.Update();
    if (phase_ == Phase::Playing) return Play();  // a grenade's tap goes beside the play
    if (hands_.busy()) return;                    // a tap or a name under way
    if (phase_ == Phase::Navigating)
        Navigate();
    else if (phase_ == Phase::Lingering && engine::GetTime().time() - resultSince_ >= resultSeconds)
        GoOn();
}

// The control the bot answers on its way to a level, by the caption a player reads, in the
// order it prefers them (a screen over the level first). After a death it pays for the second
// chance when it is told to and can, and runs again, or once it has given up, goes back to
// the loadout.
engine::ui::Button* Bot::FindControl() const {
    static constexpr std::string_view kOrder[] = {
        "Accept",    kSecondChance, "No thanks", "Back to loadout",
        "Run again", "Drive!",      "Next",      "Play"};
    const std::string_view notTaken = givingUp_ ? "Run again" : "Back to loadout";
    engine::ui::Button* best = nullptr;
    const std::string_view* bestRank = std::end(kOrder);
    for (const engine::Handle<engine::ui::Button>& handle : LiveButtons()) {
        engine::ui::Button* button = handle.Get();
        const engine::ui::Text* caption = button ? button->caption() : nullptr;
        if (!caption || !button->interactable || !button->gameObject().activeInHierarchy())
            continue;
        const std::string_view* rank = std::find(std::begin(kOrder), bestRank, caption->text);
        if (rank == bestRank || *rank == notTaken) continue;
        if (*rank == kSecondChance && !takeSecondChance) continue;
        best = button;
        bestRank = rank;
    }
    return best;
}

// What FindObjectsOfType gives, walked for again only when an object tree has changed: a
// menu waits for many frames in which nothing is made, moved or switched.
const std::vector<engine::Handle<engine::ui::Button>>& Bot::LiveButtons() const {
    if (buttonsFound_ && buttonsVersion_ == engine::TreesVersion()) return buttons_;
    buttons_.clear();
    for (engine::ui::Button* button : engine::FindObjectsOfType<engine::ui::Button>())
        buttons_.emplace_back(button);
    buttonsVersion_ = engine::TreesVersion();
    buttonsFound_ = true;
    return buttons_;
}

// Reads the screen and answers it; play begins when the level's display runs.
void Bot::Navigate() {
    if (++frames_ > frameLimit) return Finish("timeout");
    vehicle_ = engine::FindWithTag("Player1");
    if (vehicle_.Get() && Shown(kInPlay) && !Shown(kFell) && !Shown(kComplete)) {
        ++tries_;
        level_ = NumberOn(kLevelNumber);
        falling_ = dieOnce && results_.empty();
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
        typing_ = Typing::None;
        return;
    }
    if (!control || now - seenSince_ < (caption == "Play" ? kSettleSeconds : kReadSeconds)) return;
    if ((caption == "Run again" || caption == "Back to loadout") && !TypeName()) return;
    if (caption == "Drive!" && !calledAtLoadout_) {
        calledAtLoadout_ = true;
        if (atLoadout) return atLoadout();
    }
    Press(*control, caption);
}

// A tap on the control, once nothing covers it; until then the bot waits, as a person would.
void Bot::Press(engine::ui::Button& control, const std::string& caption) {
    if (!hands_.Tap(control)) return;
    if (caption == "No thanks" || caption == kSecondChance) sawSecondChance_ = true;
    seen_.clear();
    typing_ = Typing::None;
}

// The game over's name box gets the bot's name before the run is filed: a tap on the box, the
// old name erased key by key, the name typed and the editing ended with Return.
bool Bot::TypeName() {
    sawGameOver_ = true;
    engine::ui::TextInput* box = nullptr;
    for (engine::ui::TextInput* each : engine::FindObjectsOfType<engine::ui::TextInput>())
        if (each->gameObject().activeInHierarchy()) box = each;
    if (!box) return true;
    switch (typing_) {
        case Typing::None:
            if (box->text == name) return true;
            if (hands_.Tap(*box)) typing_ = Typing::Tapped;
            return false;
        case Typing::Tapped:
            hands_.PressKey(engine::Key::End);
            typing_ = Typing::Cleared;
            return false;
        case Typing::Cleared:
            if (!box->text.empty()) {
                hands_.PressKey(engine::Key::Backspace);
                return false;
            }
            hands_.Type(name);
            hands_.PressKey(engine::Key::Return);
            typing_ = Typing::Typed;
            return false;
        case Typing::Typed:
            return true;
    }
    return true;
}

void Bot::Play() {
    ++frames_;
    if (Shown(kComplete)) return Finish("complete");
    if (Shown(kFell)) return Finish("dead");
    if (frames_ > frameLimit) return Finish("timeout");
    // The display writes the level's number in a physics step, which may come a frame or two
    // after play was first seen.
    if (frames_ <= kLabelFrames && Shown(kInPlay)) level_ = NumberOn(kLevelNumber);
    gunner_.Observe();
    if (pauseOnce && PauseOnce()) return;
    // Holding to build fires the gun too: a bot that must not shoot first aims at the sky.
    if (noFire && !parked_) {
        parked_ = holding_ || gunner_.Park();
        if (!parked_) return;
    }
    // Where building has stopped the finger fires instead; nothing is built there.
    if (!noFire && engine::GetPrefs().GetInt("SpawnOn") == 0) {
        SetFinger(false);
        if (gunner_.Fight(vehicle_.Get(), hands_)) return;
    } else if (gunner_.Release()) {
        return;  // the finger is lifted this frame; building may put it down the next
    }
    SetFinger(!falling_ && vehicle_.Get() && ShouldHold());
}

// A moment into the first shooting section the bot lifts its fingers, taps the pause button,
// reads the pause menu and taps "Resume". Time stands still meanwhile, so its waits are frames.
bool Bot::PauseOnce() {
    switch (pause_) {
        case PauseStep::Waiting: {
            engine::PreferenceStore& prefs = engine::GetPrefs();
            if (prefs.GetInt("IsStart") != 1 || prefs.GetInt("SpawnOn") != 0) return false;
            if (++pauseFrames_ < kPauseAfterFrames || hands_.busy()) return false;
            GameState* run = engine::FindObjectOfType<GameState>();
            engine::GameObject* button = run ? run->pauseButton.Get() : nullptr;
            auto* control = button ? button->GetComponent<engine::ui::Button>() : nullptr;
            if (!control) return false;
            SetFinger(false);
            gunner_.Release();
            if (!hands_.Tap(*control)) return false;
            pause_ = PauseStep::Tapped;
            pauseFrames_ = 0;
            return true;
        }
        case PauseStep::Tapped: {
            engine::ui::Button* resume = nullptr;
            for (engine::ui::Button* each : engine::FindObjectsOfType<engine::ui::Button>()) {
                const engine::ui::Text* caption = each->caption();
                if (caption && caption->text == "Resume" && each->gameObject().activeInHierarchy())
                    resume = each;
            }
            ++pauseFrames_;
            if (!resume) {
                if (pauseFrames_ > kMenuFrames) pause_ = PauseStep::Done;
                return pause_ != PauseStep::Done;
            }
            if (pauseFrames_ >= kReadFrames && hands_.Tap(*resume)) pause_ = PauseStep::Resuming;
            return true;
        }
        case PauseStep::Resuming:
            if (hands_.busy()) return true;
            pause_ = PauseStep::Done;
            resumed_ = true;
            return false;
        case PauseStep::Done:
            return false;
    }
    return false;
}

// Records the level's outcome; the result screen stays up for `resultSeconds`.
void Bot::Finish(const char* outcome) {
    SetFinger(false);
    gunner_.Release();
    BotGunner::Tally tally = gunner_.TakeTally();
    int down = static_cast<int>(TargetScript::downCount - downAtStart_);
    bool complete = std::string_view(outcome) == "complete";
    int multiplier = complete ? NumberOn(kMultiplier) : 0;
    falling_ = false;
    const PlayerData* player = PlayerData::instance();
    results_.push_back({phase_ == Phase::Playing ? level_ : firstLevel, outcome, multiplier,
                        frames_, player ? player->coins : 0, player ? player->premium : 0,
                        tally.shots, tally.hits, phase_ == Phase::Playing ? down : 0,
                        tally.grenades});
    frames_ = 0;
    resultSince_ = engine::GetTime().time();
    phase_ = Phase::Lingering;
    if (resultSeconds <= 0.0f) GoOn();
}

// On to the next level through its control, a retry after a death, or the end.
void Bot::GoOn() {
    const Result& last = results_.back();
    phase_ = Phase::Navigating;
    seen_.clear();
    if (last.outcome == "complete") {
        tries_ = 0;
        if (last.level < lastLevel) return;  // on through the level-complete screen's "Next"
        if (round_ < rounds) {               // past the last level the game goes back ten levels
            ++round_;
            return;
        }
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
    glm::vec2 at = glm::vec2(engine::GetScreen().size()) * kSpots[0];
    for (glm::vec2 spot : kSpots) {
        glm::vec2 point = glm::vec2(engine::GetScreen().size()) * spot;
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
