// The loadout screen, the state shown before a run: the player picks the character, its
// accessory, the theme and a power-up to take along, opens the shop or the leaderboard, and
// starts the run. The chosen character turns slowly on the "UI" layer in front of the camera;
// the run button waits, "Loading...", until the character catalogue has loaded.
//
// Choices here change the player's record in memory only; they reach the save file with the
// next save made anywhere (a power-up consumed at the run's start, the end of the run).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "game/data/ConsumableType.h"
#include "game/level/Menu.h"
#include "game/shell/AState.h"

namespace engine {
class AudioClip;
class Camera;
class MeshFilter;
}  // namespace engine

namespace engine::ui {
class Button;
class Canvas;
class Image;
struct Sprite;
class Text;
}  // namespace engine::ui

namespace game {

class GameState;
class Leaderboard;
class Modifier;
class PlayerData;

class LoadoutState : public AState {
  public:
    static void Reflect(engine::ClassBuilder<LoadoutState>& c);  // the scene's fields, controls

    static constexpr float k_CharacterRotationSpeed = 45.0f;  // degrees a second
    static constexpr const char* k_ShopSceneName = "shop";

    LoadoutState();
    ~LoadoutState() override;

    // ---- Set in the scene --------------------------------------------------------------------
    engine::Handle<engine::ui::Canvas> inventoryCanvas;      // the screen; shown while on top
    engine::Handle<engine::ui::Text> charNameDisplay;        // the shown character's name
    engine::Handle<engine::ui::Text> coinsDisplay;           // the player's coins, top right
    engine::Handle<engine::ui::Text> premiumDisplay;         // and premium under them
    engine::Handle<engine::GameObject> charSelect;           // shown with two characters or more
    engine::Handle<engine::GameObject> charPosition;         // the anchor the model hangs under
    engine::Handle<engine::ui::Text> themeNameDisplay;       // the chosen theme's name
    engine::Handle<engine::GameObject> themeSelect;          // shown with two themes or more
    engine::Handle<engine::ui::Image> themeIcon;             // the chosen theme's picture
    engine::Handle<engine::GameObject> powerupSelect;        // shown with any power-up in stock
    engine::Handle<engine::ui::Image> powerupIcon;           // the chosen power-up's picture
    engine::Handle<engine::ui::Text> powerupCount;           // its stock
    engine::AssetRef<engine::ui::Sprite> noItemIcon;         // the picture of "no power-up"
    engine::Handle<engine::GameObject> accessoriesSelector;  // shown with an owned accessory
    engine::Handle<engine::ui::Text> accesoryNameDisplay;    // the accessory's name, or "None"
    engine::Handle<engine::ui::Image> accessoryIconDisplay;  // its picture; off with none
    engine::Handle<Leaderboard> leaderboard;                 // this screen's leaderboard panel
    engine::Handle<engine::ui::Button> runButton;            // "Loading..." then "Drive!"
    engine::Handle<engine::MeshFilter> skyMeshFilter;        // the backdrop sky of the theme
    engine::Handle<engine::MeshFilter> UIGroundFilter;       // the backdrop ground of the theme
    engine::AssetRef<engine::AudioClip> menuTheme;           // the music of this screen

    // ---- The state ---------------------------------------------------------------------------
    void Enter(AState* from) override;  // shows the screen, starts the music and the model
    void Exit(AState* to) override;     // hides it; hands modifier and power-up to a run
    void Tick() override;               // run button, model turning, chooser visibility
    std::string GetName() override;     // "Loadout"

    // ---- The controls ------------------------------------------------------------------------
    void ChangeCharacter(int dir);   // next (+1) or previous (-1) owned character, wrapping
    void ChangeAccessory(int dir);   // steps none, first owned, ..., last owned, none
    void ChangeTheme(int dir);       // next or previous owned theme, wrapping
    void ChangeConsumable(int dir);  // the next power-up kind in stock, or none
    void UnequipPowerup();           // no power-up for the next run; the display stays
    void SetModifier(std::unique_ptr<Modifier> modifier);  // the rules of the next run
    void GoToStore();                                      // adds the scene "shop" over this one
    void Openleaderboard();  // the plain highscore table, without the player's line
    void StartGame();        // switches to the run state "Game"

    // ---- Redrawing ---------------------------------------------------------------------------
    void Refresh();          // the power-up chooser, the theme, the model anew
    void PopulatePowerup();  // the power-up chooser from the record's stock
    void SetupAccessory();   // the selected accessory on the model and display
    void RestoreAccessory(PlayerData& player, const std::string& character);  // its last choice
    engine::Routine PopulateCharacters();  // (re)loads the selected character's model
    engine::Routine PopulateTheme();       // shows the selected theme once it is catalogued

    ConsumableType powerupToUse() const { return m_PowerupToUse; }            // for the next run
    engine::GameObject* shownCharacter() const { return m_Character.Get(); }  // null: none yet
    int usedAccessoryPosition() const { return m_UsedAccessory; }  // in the owned list; -1 none

  private:
    void HideLevelStartMenu();    // the level waits under the loadout, its start menu unseen
    void PlaceCharacterAnchor();  // in front of the main camera, every frame
    void ShowModel(engine::GameObject& model);
    void HandOverTo(GameState& run);

    engine::Handle<engine::Camera> m_MainCamera;
    // The anchor's rotation as the scene sets it, taken as turned from the main camera's
    // heading: read once, before the first placement overwrites it.
    glm::quat m_AnchorFromCamera{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_AnchorPoseRead = false;
    ConsumableType m_PowerupToUse = ConsumableType::NONE;
    engine::Handle<engine::GameObject> m_Character;
    engine::Handle<Menu> m_LevelMenu;        // the level flow's menu, found once
    bool m_OnScreen = false;                 // between Enter and Exit
    std::vector<int32_t> m_OwnedAccesories;  // indices into the shown character's accessories
    int32_t m_UsedAccessory = -1;            // position in m_OwnedAccesories; -1 none
    int32_t m_UsedPowerupIndex = 0;          // the kind the power-up chooser stopped at
    bool m_IsLoadingCharacter = false;
    std::unique_ptr<Modifier> m_CurrentModifier;
    int32_t k_UILayer = 5;
    glm::quat k_FlippedYAxisRotation;
};

}  // namespace game
