/*
 * Builds a hidden strip with a caption once, in Awake, then checks for a save problem at every
 * Update and raises the strip when one first turns up. The player's record is asked first, and the
 * preferences only when the record has no problem. All instances share g_told, so a failure told
 * by one is not told again by another.
 */
#include "game/ui/SaveWarning.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/data/PlayerData.h"

namespace game {
namespace {

constexpr int kSortingOrder = 900;  // over every screen of the game, under the advertisements
constexpr engine::Color kStrip{0.55f, 0.12f, 0.10f, 0.92f};

bool g_told = false;  // for the whole process: the start and main scenes each hold a notice

}  // namespace

GRIMBLE_COMPONENT(SaveWarning)

void SaveWarning::Reflect(engine::ClassBuilder<SaveWarning>& c) {
    c.Field("seconds", &SaveWarning::seconds);
}

// The reason is the last part of the message ("... save.bin.tmp-7-0: No space left on device").
std::string SaveWarning::Caption(const std::string& problem) {
    // The search runs from the end, so "a: b: Disk full" gives "Disk full"; a message without the
    // separator is shown whole.
    size_t colon = problem.rfind(": ");
    std::string why = colon == std::string::npos ? problem : problem.substr(colon + 2);
    return fmt::format(
        "Progress cannot be saved: {}.\nIt is kept while the game runs and saved as soon as it "
        "can be.",
        why);
}

void SaveWarning::ForgetToldForTesting() {
    g_told = false;
}

void SaveWarning::Awake() {
    engine::GameObject* canvas = engine::CreateObject("SaveWarningCanvas", &gameObject());
    canvas->AddComponent<engine::ui::Canvas>()->sortingOrder = kSortingOrder;
    auto* strip = engine::CreateObject("Notice", canvas)->AddComponent<engine::ui::RectTransform>();
    strip->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    strip->pivot = {0.5f, 1.0f};
    strip->sizeDelta = {0.0f, 260.0f};
    strip->gameObject().AddComponent<engine::ui::Image>()->color = kStrip;
    auto* text = engine::CreateObject("Caption", &strip->gameObject())
                     ->AddComponent<engine::ui::RectTransform>();
    text->Stretch();
    text->sizeDelta = {-60.0f, -30.0f};
    auto* label = text->gameObject().AddComponent<engine::ui::Text>();
    label->fontSize = 42.0f;
    label->color = engine::Color::White();
    label->alignment = engine::ui::HorizontalAlignment::Center;
    label->verticalAlignment = engine::ui::VerticalAlignment::Middle;
    notice_ = &strip->gameObject();
    label_ = &text->gameObject();
    // Only the strip is switched off, not the object this component sits on, so Update keeps
    // running and can bring the strip back.
    strip->gameObject().SetActive(false);
}

void SaveWarning::Update() {
    // The player's record and the preferences (settings, the level reached) are both progress.
    std::string problem = PlayerData::saveProblem();
    if (problem.empty()) problem = engine::GetPrefs().writeProblem();
    double now = engine::GetTime().realtimeSinceStartup();
    engine::GameObject* notice = notice_.Get();
    // The flag clears only when both sources are free of problems. While a failure lasts it stays
    // set, so a change of reason alone does not raise the notice again.
    if (problem.empty()) g_told = false;
    // The notice is part of the test so that an instance without its strip leaves g_told unset for
    // another one.
    if (!problem.empty() && !g_told && notice) {
        g_told = true;
        if (engine::GameObject* label = label_.Get()) {
            label->GetComponent<engine::ui::Text>()->SetText(Caption(problem));
        }
        notice->SetActive(true);
        hideAt_ = now + seconds;
    }
    // Hiding depends on the clock alone: a notice raised at 100 s with 8 seconds to stay goes at
    // the first update from 108 s on, even if a save has worked in between.
    if (notice && notice->activeSelf() && now >= hideAt_) notice->SetActive(false);
}

}  // namespace game
