/*
 * Reaches the run through the game state: the hooks follow its track manager, and from there the
 * character controller, skipping their change if either is empty. The tick rules act only by
 * setting the controller's lives.
 */
#include "game/runner/Modifier.h"

#include "engine/core/engine.h"
#include "game/runner/CharacterInputController.h"
#include "game/runner/TrackManager.h"
#include "game/states/GameState.h"

namespace game {
namespace {

CharacterInputController* ControllerOf(GameState& state) {
    TrackManager* track = state.trackManager.Get();
    return track ? track->characterController.Get() : nullptr;
}

}  // namespace

void Modifier::OnRunStart(GameState&) {}

void Modifier::OnRunTick(GameState&) {}

// True leaves the next step to the caller.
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

// Integer division groups the days: 1 to 6 give 0, 7 to 13 give 1, and 366 gives 52. The result is
// never -1, which TrackManager takes as no seed set.
SeededRun::SeededRun() : m_Seed(engine::GetTime().Now().dayOfYear / 7) {}

void SeededRun::OnRunStart(GameState& state) {
    if (TrackManager* track = state.trackManager.Get()) track->SetTrackSeed(m_Seed);
}

bool SeededRun::OnRunEnd(GameState& state) {
    state.QuitToLoadout();
    return false;
}

void SingleLifeRun::OnRunTick(GameState& state) {
    CharacterInputController* controller = ControllerOf(state);
    // Lives of 0 are left alone, so a finished run is not revived.
    if (controller && controller->currentLife() >= 2) controller->SetCurrentLife(1);
}

bool SingleLifeRun::OnRunEnd(GameState& state) {
    state.QuitToLoadout();
    return false;
}

}  // namespace game
