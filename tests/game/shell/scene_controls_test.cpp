// The scene-switching controls, bound by name in a scene file as a level designer binds
// them, and the web-address control.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/platform/url_opener.h"
#include "game/shell/OpenURL.h"
#include "support/temp_folder.h"

namespace {

// A control of the test's own: a click fires its event.
class TestClickControl : public engine::Behaviour {
  public:
    // Makes the event a scene field, so that start.json can bind targets to it by name.
    static void Reflect(engine::ClassBuilder<TestClickControl>& c) {
        c.Field("onClick", &TestClickControl::onClick);
    }
    engine::ControlEvent onClick;
};
GRIMBLE_COMPONENT(TestClickControl)

class SceneControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto& c = content_.path();
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before LoadContent reads them. Three scenes share one empty file, since only
        // their names are checked.
        std::ofstream(c / "manifest.json") << R"({"scenes": [
            {"name": "start", "file": "start.json"}, {"name": "level1", "file": "empty.json"},
            {"name": "main", "file": "empty.json"}, {"name": "shop", "file": "empty.json"}]})";
        std::ofstream(c / "empty.json") << R"({"objects": []})";
        // Both buttons target the same object, which carries two loaders; the "component" entry of
        // a binding decides which of them receives the operation.
        std::ofstream(c / "start.json") << R"({"objects": [
            {"name": "Switch", "id": "switch", "components": [{"type": "MainMenu"}, {"type": "LevelLoader"}]},
            {"name": "ShopButton", "components": [{"type": "TestClickControl", "fields": {"onClick": [
                {"target": {"ref": "switch"}, "component": "MainMenu", "operation": "LoadScene", "argument": "Shop"}]}}]},
            {"name": "LevelButton", "components": [{"type": "TestClickControl", "fields": {"onClick": [
                {"target": {"ref": "switch"}, "component": "LevelLoader", "operation": "LoadLevel", "argument": "level1"}]}}]}
        ]})";
        std::string error;
        ASSERT_TRUE(engine_.LoadContent(&error)) << error;
        ASSERT_NE(engine_.scenes().LoadNow("start"), nullptr);
    }

    // Fires the event directly, without input or interface. The named object must exist and carry
    // a TestClickControl.
    void Click(const char* button) {
        engine::FindObject(button)->GetComponent<TestClickControl>()->onClick.Invoke();
    }

    std::vector<std::string> LoadedNames() {
        std::vector<std::string> names;
        for (engine::Scene* s : engine_.scenes().loadedScenes()) names.push_back(s->name());
        return names;
    }

    ::testing_support::TempFolder content_;
    ::testing_support::TempFolder data_;
    // Declared after the two folders, so their paths exist when the engine is built and the engine
    // is gone before they are.
    engine::Engine engine_{{data_.path(), content_.path(), true, 1}};
};

TEST_F(SceneControlsTest, LoadSceneReplacesEverySceneAtTheEndOfTheFrame) {
    Click("ShopButton");
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"start"}));  // not inside the click
    engine_.RunHeadlessFrame();
    // The binding asks for "Shop" while the manifest says "shop": the lookup ignores the
    // difference in case, and the loaded scene goes by the manifest's spelling.
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"shop"}));
}

TEST_F(SceneControlsTest, LoadLevelReplacesEveryScene) {
    Click("LevelButton");
    // The load waits for the end of the frame here too, so the result is read only after one has
    // run.
    engine_.RunHeadlessFrame();
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"level1"}));
}

TEST_F(SceneControlsTest, OpenUrlHandsOnlyWebAddressesToTheBrowser) {
    std::vector<std::string> opened;
    // Stands in for the browser and keeps a reference to the local list, so it has to be taken off
    // again before the test returns.
    engine::SetUrlLauncherForTesting([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto* link = engine::CreateObject("Link")->AddComponent<game::OpenURL>();
    link->websiteAddress = "https://grimblebridge.example/privacy";
    link->OpenURLOnClick();
    // The second click must not reach the launcher at all: the list below still holds just the
    // first address.
    link->websiteAddress = "file:///etc/passwd";
    link->OpenURLOnClick();
    engine::SetUrlLauncherForTesting({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://grimblebridge.example/privacy"}));
}

}  // namespace
