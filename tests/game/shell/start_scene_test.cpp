// The shipped start scene as a player meets it: a click on the Play button, routed by the
// interface, presses the start button and the main scene loads.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_server.h"
#include "game/data/PlayerData.h"
#include "support/temp_folder.h"

namespace {

TEST(StartScene, ClickingPlayStartsTheGame) {
    game::DropPlayerDataForTesting();
    testing_support::TempFolder data;
    engine::Engine engine({data.path(), GRIMBLE_CONTENT_DIR, true, 1});
    std::string error;
    auto ui = engine::ui::UiServer::Create({}, &error);
    ASSERT_TRUE(ui) << error;
    engine.AddServer(std::move(ui));
    ASSERT_TRUE(engine.LoadContent(&error)) << error;
    engine.input().SetScreenSize(540, 960);
    ASSERT_NE(engine.scenes().LoadNow("start"), nullptr);
    engine.RunHeadlessFrame();

    engine::GameObject* play = engine::FindObject("StartCanvas/StartButton");
    ASSERT_NE(play, nullptr);
    glm::vec2 centre = play->GetComponent<engine::ui::RectTransform>()->screenRect().center();
    engine.input().InjectMouseMove(centre);
    engine.input().InjectMouseButton(engine::MouseButton::Left, true);
    engine.RunHeadlessFrame();
    engine.input().InjectMouseButton(engine::MouseButton::Left, false);
    engine.RunHeadlessFrame();
    engine.RunHeadlessFrame();

    ASSERT_NE(engine.scenes().GetSceneByName("main"), nullptr);
    EXPECT_EQ(engine.scenes().GetSceneByName("start"), nullptr);
    ASSERT_NE(game::PlayerData::instance(), nullptr);
    EXPECT_EQ(game::PlayerData::instance()->ftueLevel, 1);
    game::DropPlayerDataForTesting();
}

}  // namespace
