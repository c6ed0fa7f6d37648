/*
 * Runs the screen where the player picks character, accessory, theme and power-up before a run.
 * Enter and Refresh draw it from the player record; the Change methods write a new choice and
 * redraw just their part. Character and theme are filled in by routines that wait for their
 * databases, so they may end frames later, even after Exit, which m_OnScreen tells the character
 * load. Tick unlocks the run button, turns the model and keeps it in front of the camera.
 * StartGame asks the state stack for the run, and Exit hands the modifier and the chosen power-up
 * to it.
 */
#include "game/ui/LoadoutState.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/shader_globals.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/audio/MusicPlayer.h"
#include "game/content/CharacterDatabase.h"
#include "game/content/ConsumableDatabase.h"
#include "game/content/Helpers.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"
#include "game/runner/CharacterInputController.h"
#include "game/runner/Modifier.h"
#include "game/runner/TrackManager.h"
#include "game/shell/GameManager.h"
#include "game/states/GameState.h"
#include "game/ui/Leaderboard.h"
#include "game/ui/ScreenParts.h"

namespace game {

GRIMBLE_COMPONENT(LoadoutState)

namespace {

// Switches the whole object that holds the component, not the component alone; an unset handle is
// passed over.
template <class T>
void ShowObjectOf(const engine::Handle<T>& component, bool shown) {
    if (component) component->gameObject().SetActive(shown);
}

// A kind whose count has fallen to 0 may still have an entry, so the counts are checked and not
// just whether the map is empty.
bool HasAnyStock(const PlayerData& player) {
    for (const auto& [kind, count] : player.consumables) {
        if (kind != ConsumableType::NONE && count > 0) return true;
    }
    return false;
}

// A kind without an entry reads as 0, and the lookup adds no entry to the record.
int32_t StockOf(const PlayerData& player, ConsumableType kind) {
    auto it = player.consumables.find(kind);
    return it == player.consumables.end() ? 0 : it->second;
}

// Steps index by dir through count entries, wrapping past either end.
int32_t Wrapped(int32_t index, int dir, size_t count) {
    // With count 3, index 2 stepped by 1 gives 3 and wraps to 0; index 0 stepped by -1 gives -1
    // and wraps to 2. A count of 0 has no valid index, so callers turn empty lists away first.
    index += dir;
    if (index >= static_cast<int32_t>(count)) return 0;
    if (index < 0) return static_cast<int32_t>(count) - 1;
    return index;
}

// The accessory chosen for each character is kept in a preference key of its own, as its
// index plus one (a key never written reads 0: none), since the save file holds no such choice.
std::string AccessoryKey(const std::string& character) {
    return "UsedAccessory_" + character;
}

}  // namespace

void LoadoutState::Reflect(engine::ClassBuilder<LoadoutState>& c) {
    c.Field("inventoryCanvas", &LoadoutState::inventoryCanvas)
        .Field("charNameDisplay", &LoadoutState::charNameDisplay)
        .Field("coinsDisplay", &LoadoutState::coinsDisplay)
        .Field("premiumDisplay", &LoadoutState::premiumDisplay)
        .Field("charSelect", &LoadoutState::charSelect)
        .Field("charPosition", &LoadoutState::charPosition)
        .Field("themeNameDisplay", &LoadoutState::themeNameDisplay)
        .Field("themeSelect", &LoadoutState::themeSelect)
        .Field("themeIcon", &LoadoutState::themeIcon)
        .Field("powerupSelect", &LoadoutState::powerupSelect)
        .Field("powerupIcon", &LoadoutState::powerupIcon)
        .Field("powerupCount", &LoadoutState::powerupCount)
        .Field("noItemIcon", &LoadoutState::noItemIcon)
        .Field("accessoriesSelector", &LoadoutState::accessoriesSelector)
        .Field("accesoryNameDisplay", &LoadoutState::accesoryNameDisplay)
        .Field("accessoryIconDisplay", &LoadoutState::accessoryIconDisplay)
        .Field("leaderboard", &LoadoutState::leaderboard)
        .Field("runButton", &LoadoutState::runButton)
        .Field("skyMeshFilter", &LoadoutState::skyMeshFilter)
        .Field("UIGroundFilter", &LoadoutState::UIGroundFilter)
        .Field("menuTheme", &LoadoutState::menuTheme)
        .Operation("ChangeCharacter", &LoadoutState::ChangeCharacter)
        .Operation("ChangeAccessory", &LoadoutState::ChangeAccessory)
        .Operation("ChangeTheme", &LoadoutState::ChangeTheme)
        .Operation("ChangeConsumable", &LoadoutState::ChangeConsumable)
        .Operation("UnequipPowerup", &LoadoutState::UnequipPowerup)
        .Operation("GoToStore", &LoadoutState::GoToStore)
        .Operation("Openleaderboard", &LoadoutState::Openleaderboard)
        .Operation("StartGame", &LoadoutState::StartGame)
        .Operation("Refresh", &LoadoutState::Refresh);
}

// Starts with a plain modifier, so a run begun without a call to SetModifier still gets one. The
// rotation is a half turn about the y axis, used by ShowModel.
LoadoutState::LoadoutState()
    : m_CurrentModifier(std::make_unique<Modifier>()),
      k_FlippedYAxisRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0))) {}

LoadoutState::~LoadoutState() = default;

std::string LoadoutState::GetName() {
    return "Loadout";
}

void LoadoutState::Enter(AState*) {
    // Set before Refresh starts the character routine, which releases its model when it finds this
    // false after the load.
    m_OnScreen = true;
    ShowObjectOf(inventoryCanvas, true);
    // The names are blanked because the routines fill them in later; until then the last visit's
    // names would show.
    SetText(charNameDisplay, "");
    SetText(themeNameDisplay, "");
    k_UILayer = engine::Layers::NameToLayer("UI");
    ShowObjectOf(skyMeshFilter, true);
    ShowObjectOf(UIGroundFilter, true);
    engine::Shader::SetGlobalFloat("_BlinkingValue", 0.0f);
    // The stems restart only when the first one is not the menu theme yet, so coming back with it
    // already set leaves the music running.
    if (MusicPlayer* music = MusicPlayer::instance();
        music && music->GetStem(0).Get() != menuTheme.Get()) {
        music->SetStem(0, menuTheme);
        StartRoutine(music->RestartAllStems());
    }
    if (runButton) {
        // Locked on each entry; Tick opens it again once the character database has loaded.
        runButton->SetInteractable(false);
        runButton->SetCaption("Loading...");
    }
    PlayerData* player = PlayerData::instance();
    // The choice outlives a visit, and the last run may have taken the last one in stock. It is
    // dropped before Refresh, so that the row is drawn from the corrected choice.
    if (player && m_PowerupToUse != ConsumableType::NONE && StockOf(*player, m_PowerupToUse) <= 0) {
        m_PowerupToUse = ConsumableType::NONE;
    }
    Refresh();
}

void LoadoutState::Tick() {
    // Testing interactable first means the button and its caption are set once per entry, not
    // every frame.
    if (runButton && !runButton->interactable && CharacterDatabase::loaded()) {
        runButton->SetInteractable(true);
        runButton->SetCaption("Drive!");
    }
    if (engine::GameObject* model = m_Character.Get()) {
        // Scaled by the frame's time, so the model turns at the same rate at any frame rate.
        float turn = -k_CharacterRotationSpeed * engine::GetTime().deltaTime();
        model->transform().Rotate(glm::vec3(0.0f, turn, 0.0f));
    }
    PlaceCharacterAnchor();
    if (PlayerData* player = PlayerData::instance()) {
        // With a single character or theme there is nothing to step to, so the selector is hidden.
        // Checked each frame, as the record can change while the screen is open.
        Show(charSelect, player->characters.size() > 1);
        Show(themeSelect, player->themes.size() > 1);
    }
    HideLevelStartMenu();
}

// The level's own start menu would show through the loadout; the run's countdown starts play,
// and between levels of a run that menu is shown again by the level flow.
void LoadoutState::HideLevelStartMenu() {
    // The search repeats while no menu is found, since the level may come in later; once found,
    // the handle is kept and the search is skipped.
    if (!m_LevelMenu.Get()) m_LevelMenu = engine::FindObjectOfType<Menu>();
    if (Menu* menu = m_LevelMenu.Get()) menu->HideStartMenu();
}

// The theme is redrawn too, so that the screen never opens on an empty theme row, nor keeps
// showing a theme that a reset took away.
void LoadoutState::Refresh() {
    if (const PlayerData* player = PlayerData::instance()) {
        SetText(coinsDisplay, std::to_string(player->coins));
        SetText(premiumDisplay, std::to_string(player->premium));
    }
    // The power-up row is complete when this returns; the two routines go on over later frames.
    PopulatePowerup();
    StartRoutine(PopulateCharacters());
    StartRoutine(PopulateTheme());
}

// The index points into the player's owned characters, not the database. It is changed in the
// record only; nothing is saved here.
void LoadoutState::ChangeCharacter(int dir) {
    PlayerData* player = PlayerData::instance();
    if (!player || player->characters.empty()) return;
    player->usedCharacter = Wrapped(player->usedCharacter, dir, player->characters.size());
    StartRoutine(PopulateCharacters());
}

void LoadoutState::ChangeTheme(int dir) {
    PlayerData* player = PlayerData::instance();
    if (!player || player->themes.empty()) return;
    player->usedTheme = Wrapped(player->usedTheme, dir, player->themes.size());
    StartRoutine(PopulateTheme());
}

void LoadoutState::ChangeAccessory(int dir) {
    PlayerData* player = PlayerData::instance();
    if (!player) return;
    int32_t owned = static_cast<int32_t>(m_OwnedAccesories.size());
    // The positions run from -1, no accessory, to owned - 1. With 2 owned, 1 plus 1 gives 2 and
    // turns to -1, and -1 minus 1 gives -2 and turns to 1. With none owned, both directions end at
    // -1.
    m_UsedAccessory += dir;
    if (m_UsedAccessory >= owned) {
        m_UsedAccessory = -1;
    } else if (m_UsedAccessory < -1) {
        m_UsedAccessory = owned - 1;
    }
    // Two indexes are in play: m_UsedAccessory is a position in the owned list, usedAccessory an
    // index into the character's full list. With owned indexes {0, 3}, position 1 stores 3, and
    // the preference below is written as 4.
    player->usedAccessory =
        m_UsedAccessory == -1 ? -1 : m_OwnedAccesories[static_cast<size_t>(m_UsedAccessory)];
    if (player->usedCharacter >= 0 &&
        player->usedCharacter < static_cast<int32_t>(player->characters.size())) {
        engine::GetPrefs().SetInt(
            AccessoryKey(player->characters[static_cast<size_t>(player->usedCharacter)]),
            player->usedAccessory + 1);
    }
    SetupAccessory();
}

void LoadoutState::ChangeConsumable(int dir) {
    PlayerData* player = PlayerData::instance();
    if (!player) return;
    const int kinds = static_cast<int>(ConsumableType::MAX_COUNT);
    // Kinds out of stock are stepped over, while NONE needs no stock. The loop is bounded by the
    // number of kinds, so it ends even when no step finds a kind to offer.
    for (int step = 0; step < kinds; ++step) {
        m_UsedPowerupIndex += dir;
        if (m_UsedPowerupIndex >= kinds) m_UsedPowerupIndex = 0;
        if (m_UsedPowerupIndex < 0) m_UsedPowerupIndex = kinds - 1;
        auto kind = static_cast<ConsumableType>(m_UsedPowerupIndex);
        if (kind == ConsumableType::NONE || StockOf(*player, kind) > 0) {
            m_PowerupToUse = kind;
            PopulatePowerup();
            return;
        }
    }
}

// Changes the choice alone and draws nothing; the data reset calls Refresh afterwards to show it.
void LoadoutState::UnequipPowerup() {
    m_PowerupToUse = ConsumableType::NONE;
}

// Takes ownership and holds the modifier until HandOverTo moves it into a run; a second call
// before that replaces the first.
void LoadoutState::SetModifier(std::unique_ptr<Modifier> modifier) {
    m_CurrentModifier = std::move(modifier);
}

void LoadoutState::GoToStore() {
    // Loaded additively, so the shop comes in beside the loaded scenes instead of replacing them.
    engine::GetScenes().LoadScene(k_ShopSceneName, engine::LoadSceneMode::Additive);
}

void LoadoutState::Openleaderboard() {
    Leaderboard* board = leaderboard.Get();
    if (!board) return;
    // Set before Open, which fills the rows at once. With both off, the player's own row is
    // neither slotted in by score nor forced to show, as no run has just ended.
    board->displayPlayer = false;
    board->forcePlayerDisplay = false;
    board->Open();
}

void LoadoutState::StartGame() {
    PlayerData* player = PlayerData::instance();
    // The step from 1 to 2 is taken once: afterwards the level is no longer 1, so later starts
    // skip the save too.
    if (player && player->tutorialDone && player->ftueLevel == 1) {
        player->ftueLevel = 2;
        player->Save();
    }
    if (GameManager* stack = manager.Get()) stack->SwitchState("Game");
}

void LoadoutState::Exit(AState* to) {
    // Cleared first, so that a model still loading is released on arrival and not shown.
    m_OnScreen = false;
    ShowObjectOf(inventoryCanvas, false);
    // The model came from the loader, so it goes back through the loader. The handle is then
    // cleared, which keeps ShowModel from releasing it a second time on the next visit.
    if (engine::GameObject* model = m_Character.Get()) engine::GetLoader().ReleaseInstance(model);
    m_Character = nullptr;
    ShowObjectOf(skyMeshFilter, false);
    ShowObjectOf(UIGroundFilter, false);
    // The cast also matches states derived from GameState, such as the tutorial's. For another
    // kind of state the modifier stays here for a later run.
    if (auto* run = dynamic_cast<GameState*>(to)) HandOverTo(*run);
}

// The chosen power-up stays chosen, so that the next loadout offers it again while in stock.
// Without a template or a character to carry it, the stock is left as it was.
void LoadoutState::HandOverTo(GameState& run) {
    // Moved before the power-up checks, so the run gets its modifier even when it gets no
    // power-up. A plain one takes its place, so that the next run does not inherit this one's
    // rules.
    run.currentModifier = std::move(m_CurrentModifier);
    m_CurrentModifier = std::make_unique<Modifier>();
    PlayerData* player = PlayerData::instance();
    if (m_PowerupToUse == ConsumableType::NONE || !player) return;
    std::shared_ptr<const engine::Template> powerup =
        ConsumableDatabase::GetTemplate(m_PowerupToUse);
    TrackManager* track = run.trackManager.Get();
    CharacterInputController* controller = track ? track->characterController.Get() : nullptr;
    if (!powerup || !controller) {
        engine::Log::Error("The run gets no power-up: no template of its kind or no character",
                           id());
        return;
    }
    player->Consume(m_PowerupToUse);
    engine::GameObject* carried = engine::Instantiate(*powerup);
    // Kept switched off while it is carried; the run reaches it through the controller's
    // inventory.
    carried->SetActive(false);
    controller->inventory = carried->GetComponent<Consumable>();
}

void LoadoutState::PopulatePowerup() {
    ShowObjectOf(powerupIcon, true);
    PlayerData* player = PlayerData::instance();
    // With nothing in stock the whole selector goes; with stock but no consumable for the current
    // choice it stays, showing the empty icon and no count.
    if (!player || !HasAnyStock(*player)) {
        Show(powerupSelect, false);
        return;
    }
    Show(powerupSelect, true);
    if (const Consumable* powerup = ConsumableDatabase::GetConsumbale(m_PowerupToUse)) {
        if (powerupIcon) powerupIcon->SetSprite(powerup->icon);
        SetText(powerupCount, fmt::format("{}", StockOf(*player, m_PowerupToUse)));
    } else {
        if (powerupIcon) powerupIcon->SetSprite(noItemIcon);
        SetText(powerupCount, "");
    }
}

void LoadoutState::SetupAccessory() {
    PlayerData* player = PlayerData::instance();
    engine::GameObject* model = m_Character.Get();
    Character* character = model ? model->GetComponent<Character>() : nullptr;
    // Returns quietly while no model stands; PopulateCharacters calls this again once its model is
    // shown.
    if (!player || !character) return;
    int32_t used = player->usedAccessory;
    // Passed on before the range check, so the model also hears of -1 when the accessory is taken
    // off.
    character->SetupAccesory(used);
    const CharacterAccessories* accessory = nullptr;
    // An index out of range and an empty slot both leave accessory null and end in the "None"
    // display.
    if (used >= 0 && used < static_cast<int32_t>(character->accessories.size())) {
        accessory = character->accessories[static_cast<size_t>(used)].Get();
    }
    if (!accessory) {
        SetText(accesoryNameDisplay, "None");
        if (accessoryIconDisplay) accessoryIconDisplay->SetEnabled(false);
        return;
    }
    if (accessoryIconDisplay) {
        accessoryIconDisplay->SetEnabled(true);
        accessoryIconDisplay->SetSprite(accessory->accessoryIcon);
    }
    SetText(accesoryNameDisplay, accessory->accessoryName);
}

// The model is placed at the camera, then moved down, aside and away along the anchor's own
// axes. The anchor turns with the camera's heading, so the model stands at the same place on
// the screen whichever camera is main (the stored level's, which may come in after the screen
// opened, or stand turned after a bend) and wherever it stands.
void LoadoutState::PlaceCharacterAnchor() {
    engine::Camera* camera = engine::Camera::main();
    m_MainCamera = camera;
    engine::GameObject* anchor = charPosition.Get();
    if (!anchor || !camera) return;
    // The anchor's own rotation is read once, before the code first turns it. Read on later calls,
    // it would already hold a heading, and the turns would add up frame by frame.
    if (!m_AnchorPoseRead) {
        m_AnchorFromCamera = anchor->transform().rotation();
        m_AnchorPoseRead = true;
    }
    const engine::Transform& view = camera->gameObject().transform();
    glm::vec3 forward = view.forward();
    // A view along +x, forward (1, 0, 0), gives atan2(1, 0), a quarter turn. The y part is left
    // out, so a camera tilted up or down does not tilt the anchor.
    float heading = std::atan2(forward.x, forward.z);  // about world up, 0 along +z
    anchor->transform().SetRotation(glm::angleAxis(heading, glm::vec3(0.0f, 1.0f, 0.0f)) *
                                    m_AnchorFromCamera);
    // Position is reset to the camera before the offset is applied, so the offset does not build
    // up over frames. Rotation comes before both, as the offset follows the anchor's axes.
    anchor->transform().SetPosition(view.position());
    anchor->transform().Translate(glm::vec3(-3.0f, -3.0f, -4.0f));
}

void LoadoutState::ShowModel(engine::GameObject& model) {
    // The layer number is looked up in Enter, which therefore has to run before a model is shown.
    Helpers::SetRendererLayerRecursive(model, k_UILayer);
    if (engine::GameObject* anchor = charPosition.Get()) model.SetParent(anchor, false);
    model.transform().SetRotation(k_FlippedYAxisRotation);
    // The old model is released only now that its successor exists, and before the handle is
    // overwritten, which would lose track of it.
    if (engine::GameObject* previous = m_Character.Get()) {
        engine::GetLoader().ReleaseInstance(previous);
    }
    m_Character = &model;
    if (Character* character = model.GetComponent<Character>()) {
        SetText(charNameDisplay, character->characterName);
    }
}

// A call while a model loads only resets the accessory; the load under way ends with the
// character it looked up. A model the loader cannot make leaves the old one shown, and the
// next call tries again.
engine::Routine LoadoutState::PopulateCharacters() {
    // The reset comes before the check for a running load, so it happens on every call. The
    // selector stays hidden until the owned accessories are known.
    Show(accessoriesSelector, false);
    m_UsedAccessory = -1;
    if (PlayerData* player = PlayerData::instance()) player->usedAccessory = -1;
    if (m_IsLoadingCharacter) co_return;
    m_IsLoadingCharacter = true;
    // Repeats only while the database does not know the character. The other ways out use break,
    // not co_return, so that the flag below the loop is cleared; left set, it would turn away
    // every later call.
    while (true) {
        PlayerData* player = PlayerData::instance();
        int32_t used = player ? player->usedCharacter : -1;
        engine::Log::Info(fmt::format("usedCharacter {}", used), id());
        if (!player || used < 0 || used >= static_cast<int32_t>(player->characters.size())) {
            engine::Log::Error(fmt::format("No owned character at {} to show", used), id());
            break;
        }
        // A copy, because the name is used again after the wait, when the record's list may have
        // changed.
        std::string name = player->characters[static_cast<size_t>(used)];
        const Character* character = CharacterDatabase::GetCharacter(name);
        if (!character) {
            // After the second's wait the loop starts over from the record, so a character chosen
            // in the meantime is the one looked up.
            co_await engine::WaitSeconds{1.0f};
            continue;
        }
        m_OwnedAccesories.clear();
        for (size_t i = 0; i < character->accessories.size(); ++i) {
            const CharacterAccessories* a = character->accessories[i].Get();
            if (!a) continue;
            // Ownership is recorded as character and accessory joined by a colon: "Cat" with "Hat"
            // matches "Cat:Hat". What is kept is the index in the character's full list, so
            // skipped empty slots do not shift it.
            const std::string owned = character->characterName + ":" + a->accessoryName;
            for (const std::string& entry : player->characterAccessories) {
                if (entry == owned) m_OwnedAccesories.push_back(static_cast<int32_t>(i));
            }
        }
        // Needs the owned list filled just above, and sets usedAccessory before SetupAccessory
        // reads it at the end.
        RestoreAccessory(*player, name);
        PlaceCharacterAnchor();
        Show(accessoriesSelector, !m_OwnedAccesories.empty());
        engine::InstantiateOp load =
            engine::GetLoader().InstantiateAsync(name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        co_await engine::AsyncOp(load);
        engine::GameObject* model = load->result();
        if (!model) {
            engine::Log::Warning(fmt::format("Unable to load character {}.", name), id());
            break;
        }
        if (!m_OnScreen) {  // the run began while the model loaded: it would stand in the level
            engine::GetLoader().ReleaseInstance(model);
            break;
        }
        ShowModel(*model);
        // Held 1000 units aside until the end of the frame, then moved onto the anchor.
        model->transform().SetLocalPosition(glm::vec3(1000.0f, 0.0f, 0.0f));
        co_await engine::EndOfFrame{};
        // Exit may have released the model during the wait, so the pointer is compared with the
        // current one before it is used.
        if (m_Character.Get() == model) model->transform().SetLocalPosition(glm::vec3(0.0f));
        SetupAccessory();
        break;
    }
    m_IsLoadingCharacter = false;
}

// The accessory last chosen for the character comes back while the player still owns it.
void LoadoutState::RestoreAccessory(PlayerData& player, const std::string& character) {
    // Undoes the plus one of ChangeAccessory: a stored 4 means index 3, and 0 gives -1, none.
    int32_t saved = engine::GetPrefs().GetInt(AccessoryKey(character)) - 1;
    auto owned = std::find(m_OwnedAccesories.begin(), m_OwnedAccesories.end(), saved);
    if (saved < 0 || owned == m_OwnedAccesories.end()) return;
    // Turns the index back into a position: 3 in the owned list {0, 3} is position 1, from where
    // ChangeAccessory steps on.
    m_UsedAccessory = static_cast<int32_t>(owned - m_OwnedAccesories.begin());
    player.usedAccessory = saved;
}

engine::Routine LoadoutState::PopulateTheme() {
    const ThemeData* theme = nullptr;
    while (true) {
        PlayerData* player = PlayerData::instance();
        if (player && player->usedTheme >= 0 &&
            player->usedTheme < static_cast<int32_t>(player->themes.size())) {
            theme =
                ThemeDatabase::GetThemeData(player->themes[static_cast<size_t>(player->usedTheme)]);
        }
        // Waits a frame before each check, so the theme is drawn a frame later at the earliest.
        // While the record has no valid theme or the database does not return it, the lookup is
        // repeated each frame.
        co_await engine::NextFrame{};
        if (theme) break;
    }
    SetText(themeNameDisplay, theme->themeName);
    if (themeIcon) themeIcon->SetSprite(theme->themeIcon);
    if (skyMeshFilter) skyMeshFilter->mesh = theme->skyMesh;
    if (UIGroundFilter) UIGroundFilter->mesh = theme->UIGroundMesh;
}

}  // namespace game
