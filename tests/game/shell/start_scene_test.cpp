// The shipped start scene as a player meets it: a new player accepts the user agreement, then a
// click on the Play button, routed by the interface, presses the start button and the main
// scene loads.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/stack/standard_servers.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_server.h"
#include "game/data/PlayerData.h"
#include "support/temp_folder.h"

namespace {

void Click(engine::Engine& engine, const char* path) {
    engine::GameObject* control = engine::FindObject(path);
    ASSERT_NE(control, nullptr) << path;
    glm::vec2 centre = control->GetComponent<engine::ui::RectTransform>()->screenRect().center();
    engine::GetInput().InjectMouseMove(centre);
    engine::GetInput().InjectMouseButton(engine::MouseButton::Left, true);
    engine.RunHeadlessFrame();
    engine::GetInput().InjectMouseButton(engine::MouseButton::Left, false);
    engine.RunHeadlessFrame();
}

TEST(StartScene, ClickingPlayStartsTheGame) {
    game::DropPlayerDataForTesting();
    ::testing_support::TempFolder data;
    engine::Engine engine({data.path(), GRIMBLE_CONTENT_DIR, true, 1});
    std::string error;
    engine::StandardServers servers;
    servers.rendering = false;
    ASSERT_TRUE(engine::AddStandardServers(engine, std::move(servers), &error)) << error;
    ASSERT_TRUE(engine.LoadContent(&error)) << error;
    engine::GetScreen().SetSize(540, 960);
    ASSERT_NE(engine.scenes().LoadNow("start"), nullptr);
    engine.RunHeadlessFrame();

    Click(engine, "StartCanvas/StartButton");  // under the agreement: nothing happens
    EXPECT_NE(engine.scenes().GetSceneByName("start"), nullptr);
    EXPECT_EQ(engine.scenes().GetSceneByName("main"), nullptr);
    Click(engine, "Agreement/Card/Accept");
    EXPECT_EQ(engine::FindObject("Agreement"), nullptr);
    EXPECT_TRUE(game::PlayerData::instance()->licenceAccepted);
    Click(engine, "StartCanvas/StartButton");
    engine.RunHeadlessFrame();

    ASSERT_NE(engine.scenes().GetSceneByName("main"), nullptr);
    EXPECT_EQ(engine.scenes().GetSceneByName("start"), nullptr);
    ASSERT_NE(game::PlayerData::instance(), nullptr);
    EXPECT_EQ(game::PlayerData::instance()->ftueLevel, 1);
    game::DropPlayerDataForTesting();
}

}  // namespace
