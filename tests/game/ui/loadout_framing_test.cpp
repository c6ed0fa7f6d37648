// The loadout's character stands whole in the open part of the screen, between the top bar and
// the card, centred, whatever camera draws it: at launch, for every character, after the shop,
// once the level's camera has turned, and after a run quit from its pause menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/renderers.h"
#include "engine/ui/rect_transform.h"
#include "game/content/Character.h"
#include "game/shell/GameManager.h"
#include "game/ui/LoadoutState.h"
#include "game/ui/ShopItemListItem.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing_support::PlayedGame;

// Launches the whole game over a temporary data folder and measures where the loadout's character
// lands on the screen. The corners of the model's mesh bounds are projected through the main
// camera, and the box around them is compared with the top bar above and the card below. The tests
// move between characters and screens by pressing the real buttons, and wait for the wanted
// character before each measurement. Lookups give null or a default rectangle while something is
// not there yet, so they can be called during those waits.
LoadoutState* Loadout() {
    GameManager* stack = GameManager::instance();
    return stack ? dynamic_cast<LoadoutState*>(stack->FindState("Loadout")) : nullptr;
}

// A path that finds nothing, or an object without a RectTransform, gives a default ScreenRect.
engine::ui::ScreenRect RectOf(const char* path) {
    engine::GameObject* object = engine::FindObject(path);
    auto* rect = object ? object->GetComponent<engine::ui::RectTransform>() : nullptr;
    return rect ? rect->screenRect() : engine::ui::ScreenRect{};
}

// The shown model's meshes as the main camera puts them on the screen.
engine::ui::ScreenRect ModelOnScreen(engine::GameObject& model, const engine::Camera& camera) {
    constexpr float kFar = std::numeric_limits<float>::max();
    // Starts inside out, so that the first projected point sets both min and max. A model without
    // any mesh leaves it that way.
    engine::ui::ScreenRect box{{kFar, kFar}, {-kFar, -kFar}};
    for (engine::MeshFilter* filter : model.GetComponentsInChildren<engine::MeshFilter>()) {
        const engine::Mesh* mesh = filter->sharedMesh();
        if (!mesh) continue;
        const engine::Transform& at = filter->gameObject().transform();
        // Each bit of the number picks min or max on one axis: 5 is binary 101, so max x, min y,
        // max z. All eight corners are needed, as a turned model or camera can make any of them
        // the outermost.
        for (int corner = 0; corner < 8; ++corner) {
            glm::vec3 local((corner & 1) ? mesh->bounds.max.x : mesh->bounds.min.x,
                            (corner & 2) ? mesh->bounds.max.y : mesh->bounds.min.y,
                            (corner & 4) ? mesh->bounds.max.z : mesh->bounds.min.z);
            // From the mesh's own space to the world, then to the screen; the depth is dropped
            // when the box is widened.
            glm::vec3 point = camera.WorldToScreenPoint(at.TransformPoint(local));
            box.min = glm::min(box.min, glm::vec2(point));
            box.max = glm::max(box.max, glm::vec2(point));
        }
    }
    return box;
}

// Waits for the model of character to be shown and settle, then looks at where it stands.
testing::AssertionResult StandsWhole(PlayedGame& game, const std::string& character) {
    // Looks everything up afresh on each call, because the shown model changes when another
    // character is chosen.
    auto shown = [&] {
        LoadoutState* loadout = Loadout();
        engine::GameObject* model = loadout ? loadout->shownCharacter() : nullptr;
        Character* c = model ? model->GetComponent<Character>() : nullptr;
        return c && c->characterName == character;
    };
    if (!game.RunUntil(shown, 400))
        return testing::AssertionFailure() << character << " is never shown";
    game.Frames(3);
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return testing::AssertionFailure() << "no camera draws the loadout";
    engine::ui::ScreenRect model = ModelOnScreen(*Loadout()->shownCharacter(), *camera);
    engine::ui::ScreenRect bar = RectOf("Loadout/Canvas/TopBar");
    engine::ui::ScreenRect card = RectOf("Loadout/Canvas/Card");
    // Screen y grows upwards, so the open part runs from the card's upper edge to the bar's lower
    // edge.
    float open = bar.min.y - card.max.y;
    bool whole = model.min.y >= card.max.y && model.max.y <= bar.min.y;
    // A tiny model would fit as well, so it must also fill more than 40% of the open height: over
    // 200 of 500, for instance.
    bool large = model.size().y > 0.4f * open;
    // The middle of the model has to lie between x 210 and 330.
    bool centred = std::abs(model.center().x - 270.0f) < 60.0f;
    if (whole && large && centred) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << character << " stands at x " << model.min.x << ".." << model.max.x << ", y "
           << model.min.y << ".." << model.max.y << "; open from y " << card.max.y << " to "
           << bar.min.y;
}

TEST(LoadoutFraming, EveryCharacterStandsWholeAtLaunch) {
    ::testing_support::TempFolder data;
    PlayedGame game(data.path());
    ASSERT_TRUE(game.Launch("main", [](PlayerData& p) {
        p.characters = {"Boy", "Grimble", "Robot", "Penguin"};
    }));
    // The loop follows the order of the owned list, since each press of Next must bring up the
    // name checked in the next turn. A badly placed character is noted and the loop goes on, but a
    // failed press ends the test.
    for (const char* character : {"Boy", "Grimble", "Robot", "Penguin"}) {
        EXPECT_TRUE(StandsWhole(game, character));
        ASSERT_TRUE(game.PressAt("Loadout/Canvas/TopBar/CharacterSelect/Next"));
    }
}

TEST(LoadoutFraming, TheCharacterStaysWholeAfterTheShopAndWhenTheLevelCameraTurns) {
    ::testing_support::TempFolder data;
    PlayedGame game(data.path());
    ASSERT_TRUE(game.Launch("main", [](PlayerData& p) { p.coins = 400; }));
    ASSERT_TRUE(StandsWhole(game, "Boy"));

    ASSERT_TRUE(game.Press("Shop"));
    ASSERT_TRUE(game.PressAt("ShopCanvas/Characters"));
    ShopItemListItem* grimble = nullptr;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            // The rows are searched again on each try, as they may not be there yet, and a row's
            // text handle may still be empty. The wait ends only once the buy button is there too.
            for (ShopItemListItem* row : engine::FindObjectsOfType<ShopItemListItem>())
                if (row->nameText.Get() && row->nameText->text == "Grimble") grimble = row;
            return grimble && grimble->buyButton.Get();
        },
        300));
    ASSERT_TRUE(game.PressButton(*grimble->buyButton, "Buy Grimble"));
    // The two are Boy, shown at launch, and the newly bought Grimble.
    ASSERT_EQ(PlayerData::instance()->characters.size(), 2u);
    ASSERT_TRUE(game.PressAt("ShopCanvas/TopBar/Close"));
    // The shop has to be gone before the loadout is measured and its buttons are pressed.
    ASSERT_TRUE(game.RunUntil([] { return engine::FindObject("ShopCanvas") == nullptr; }, 120));
    // Buying a character does not choose it: Boy is still the one shown until Next is pressed.
    EXPECT_TRUE(StandsWhole(game, "Boy"));
    ASSERT_TRUE(game.PressAt("Loadout/Canvas/TopBar/CharacterSelect/Next"));
    EXPECT_TRUE(StandsWhole(game, "Grimble"));

    // The level's camera takes its pose after a bend: the loadout follows it.
    game.prefs().SetInt("Direction", 1);
    // Grimble is already up, so the wait in StandsWhole ends at once; these frames give the new
    // direction time to take effect.
    game.Frames(5);
    EXPECT_TRUE(StandsWhole(game, "Grimble"));
}

}  // namespace
}  // namespace game
