#include "game/ui/LoadoutState.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

GRIMBLE_COMPONENT(LoadoutState)

void LoadoutState::Reflect(engine::ClassBuilder<LoadoutState>& c) {
    c.Operation("ChangeCharacter", &LoadoutState::ChangeCharacter)
        .Operation("ChangeAccessory", &LoadoutState::ChangeAccessory)
        .Operation("ChangeTheme", &LoadoutState::ChangeTheme)
        .Operation("ChangeConsumable", &LoadoutState::ChangeConsumable)
        .Operation("UnequipPowerup", &LoadoutState::UnequipPowerup)
        .Operation("GoToStore", &LoadoutState::GoToStore)
        .Operation("Openleaderboard", &LoadoutState::Openleaderboard)
        .Operation("StartGame", &LoadoutState::StartGame);
}

LoadoutState::LoadoutState()
    : k_FlippedYAxisRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0))) {}

void LoadoutState::Enter(AState*) {}
void LoadoutState::Exit(AState*) {}
void LoadoutState::Tick() {}
std::string LoadoutState::GetName() {
    return "Loadout";
}

void LoadoutState::ChangeCharacter(int) {}
void LoadoutState::ChangeAccessory(int) {}
void LoadoutState::ChangeTheme(int) {}
void LoadoutState::ChangeConsumable(int) {}
void LoadoutState::UnequipPowerup() {
    m_PowerupToUse = ConsumableType::NONE;
}
void LoadoutState::SetModifier(std::shared_ptr<Modifier>) {}
void LoadoutState::GoToStore() {}
void LoadoutState::Openleaderboard() {}
void LoadoutState::StartGame() {}
void LoadoutState::Refresh() {}
void LoadoutState::PopulatePowerup() {}
void LoadoutState::SetupAccessory() {}
engine::Routine LoadoutState::PopulateCharacters() {
    co_return;
}
engine::Routine LoadoutState::PopulateTheme() {
    co_return;
}

}  // namespace game
