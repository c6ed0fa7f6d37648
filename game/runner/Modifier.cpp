#include "game/runner/Modifier.h"

#include <ctime>

#include "game/runner/CharacterInputController.h"
#include "game/runner/TrackManager.h"
#include "game/states/GameState.h"

namespace game {
namespace {

CharacterInputController* ControllerOf(GameState& state) {
    TrackManager* track = state.trackManager.Get();
    return track ? track->characterController.Get() : nullptr;
}

std::chrono::year_month_day LocalToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::year{local.tm_year + 1900} /
           std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

}  // namespace

void Modifier::OnRunStart(GameState&) {}

void Modifier::OnRunTick(GameState&) {}

bool Modifier::OnRunEnd(GameState&) {
    return true;
}

void LimitedLengthRun::OnRunTick(GameState& state) {
    TrackManager* track = state.trackManager.Get();
    CharacterInputController* controller = ControllerOf(state);
    if (track && controller && track->worldDistance() >= distance) controller->SetCurrentLife(0);
}

bool LimitedLengthRun::OnRunEnd(GameState& state) {
    state.QuitToLoadout();
    return false;
}

SeededRun::SeededRun() : SeededRun(LocalToday()) {}

SeededRun::SeededRun(std::chrono::year_month_day date) {
    std::chrono::sys_days newYear{date.year() / std::chrono::January / 1};
    int dayOfYear = static_cast<int>((std::chrono::sys_days{date} - newYear).count()) + 1;
    m_Seed = dayOfYear / 7;
}

void SeededRun::OnRunStart(GameState& state) {
    if (TrackManager* track = state.trackManager.Get()) track->SetTrackSeed(m_Seed);
}

bool SeededRun::OnRunEnd(GameState& state) {
    state.QuitToLoadout();
    return false;
}

void SingleLifeRun::OnRunTick(GameState& state) {
    CharacterInputController* controller = ControllerOf(state);
    if (controller && controller->currentLife() >= 2) controller->SetCurrentLife(1);
}

bool SingleLifeRun::OnRunEnd(GameState& state) {
    state.QuitToLoadout();
    return false;
}

}  // namespace game
