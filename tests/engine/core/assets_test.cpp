/*
 * Checks how assets are listed from the manifest, made into objects at once with Instantiate, or
 * requested from the loader to arrive in later frames. The fixture writes one scene and three
 * templates before it boots the engine. Coin carries an AssetProbe, whose notes in Hooks() show
 * when and where an instance woke; AssetRequester asks the loader from inside a frame. The results
 * of async calls are read after further frames have let them finish.
 */
#include "engine/core/assets.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing_support::EngineFixture;
using testing_support::HookProbe;
using testing_support::Hooks;
using Json = nlohmann::json;

// Notes where it stands and under whom when it wakes.
class AssetProbe : public HookProbe {
  public:
    // Takes over the fields of HookProbe, so the Coin template can set label here; the C it sets
    // heads each note.
    static void Reflect(ClassBuilder<AssetProbe>& c) { c.Inherit<HookProbe>(); }

  protected:
    // Position and parent are read inside Awake, so the note shows whether they were set before
    // the hook ran, which a look at the finished object could not.
    void Awake() override {
        glm::vec3 p = transform().position();
        GameObject* parent = gameObject().parent();
        Note(fmt::format("Awake at {} {} {} under {}", p.x, p.y, p.z,
                         parent ? parent->name() : "none"));
    }
};
GRIMBLE_COMPONENT(AssetProbe)

// Asks for an instance of "Coin" in its first physics step or its first Update.
class AssetRequester : public Behaviour {
  public:
    static void Reflect(ClassBuilder<AssetRequester>& c) {
        c.Field("inFixedUpdate", &AssetRequester::inFixedUpdate);
    }
    bool inFixedUpdate = false;
    InstantiateOp request;

  protected:
    void FixedUpdate() override {
        if (inFixedUpdate) Ask();
    }
    void Update() override {
        if (!inFixedUpdate) Ask();
    }

  private:
    void Ask() {
        // Called again on later frames, but the guard keeps the first request, so the test follows
        // a single instance from asking to completion.
        if (!request) request = GetLoader().InstantiateAsync("Coin", {1, 2, 3}, {1, 0, 0, 0});
    }
};
GRIMBLE_COMPONENT(AssetRequester)

class AssetsTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AddObjects("level", {{{"name", "Holder"}, {"position", {10, 0, 0}}}});
        // Coin's own place, 0 5 0, differs from the 1 2 3 that tests ask for, so a note tells
        // which one was used.
        AddTemplate("Coin",
                    {{"name", "Coin"},
                     {"position", {0, 5, 0}},
                     {"components", {{{"type", "AssetProbe"}, {"fields", {{"label", "C"}}}}}}},
                    {"pickups"});
        AddTemplate("Gem", {{"name", "Gem"}}, {"pickups"});
        // Under another label, so a search for pickups has something to leave out.
        AddTemplate("Boy", {{"name", "Boy"}}, {"characters"});
        Boot();
        scenes().LoadNow("level");
    }
    std::shared_ptr<const Template> Coin() {
        std::string error;
        auto coin = GetAssets().Load<Template>("Coin", &error);
        // EXPECT, since GoogleTest's ASSERT macros return without a value and do not compile in
        // this function.
        EXPECT_NE(coin, nullptr) << error;
        return coin;
    }
};

TEST_F(AssetsTest, ManifestListsScenesAndLabelledAssets) {
    AssetDatabase& assets = GetAssets();
    ASSERT_EQ(assets.scenes().size(), 1u);
    EXPECT_EQ(assets.scenes()[0].name, "level");
    ASSERT_NE(assets.Find("Gem"), nullptr);
    EXPECT_EQ(assets.Find("Gem")->kind, "template");
    EXPECT_EQ(assets.Find("gem"), nullptr);
    std::vector<std::string> pickups;
    for (const AssetEntry* e : assets.WithLabel("pickups")) pickups.push_back(e->key);
    EXPECT_THAT(pickups, ElementsAre("Coin", "Gem"));

    // The kind sound is not one the manifest accepts, and the error has to name it.
    WriteContentFile("manifest.json",
                     R"({"scenes": [], "assets": [{"key": "X", "kind": "sound", "file": "x"}]})");
    std::string error;
    EXPECT_FALSE(engine().LoadContent(&error));
    EXPECT_NE(error.find("sound"), std::string::npos) << error;
    EXPECT_NE(assets.Find("Gem"), nullptr);  // the failed read kept what was there
}

// A manifest entry names a file inside the content folder or nothing at all.
TEST_F(AssetsTest, ManifestFilesStayInsideTheContentFolder) {
    // One path climbs out directly, one is absolute, and the last enters templates, then goes up
    // twice: the first .. returns to the content folder and the second leaves it.
    for (const char* file :
         {"../../../../etc/passwd", "/etc/passwd", "templates/../../outside.json"}) {
        WriteContentFile("manifest.json",
                         Json{{"scenes", Json::array()},
                              {"assets", {{{"key", "X"}, {"kind", "template"}, {"file", file}}}}}
                             .dump());
        std::string error;
        EXPECT_FALSE(engine().LoadContent(&error)) << file;
        EXPECT_NE(error.find("content folder"), std::string::npos) << error;
        EXPECT_EQ(GetAssets().Find("X"), nullptr) << file;
    }
    WriteContentFile("manifest.json",
                     R"({"scenes": [{"name": "s", "file": "/etc/passwd"}], "assets": []})");
    std::string error;
    EXPECT_FALSE(engine().LoadContent(&error));
    EXPECT_NE(error.find("not inside the content folder"), std::string::npos) << error;
}

TEST_F(AssetsTest, InstantiateWakesTheInstanceInItsFinalPlace) {
    GameObject* holder = FindObject("Holder");
    GameObject* own = Instantiate(*Coin());
    GameObject* placed = Instantiate(*Coin(), {1, 2, 3}, {1, 0, 0, 0}, holder);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parent(), holder);
    // Holder stands at x = 10, yet its child reads 1 2 3: the place given is not shifted by the
    // parent.
    EXPECT_EQ(placed->transform().position(), glm::vec3(1, 2, 3));
    // No frame has run, so both hooks were called inside Instantiate.
    EXPECT_THAT(Hooks(), ElementsAre("C.Awake at 0 5 0 under none", "C.OnEnable",
                                     "C.Awake at 1 2 3 under Holder", "C.OnEnable"));
}

struct AskCase {
    const char* where;
    bool inFixedUpdate;
};

// AssetsTest already brings in testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class InstantiateAsyncTest : public AssetsTest, public testing::WithParamInterface<AskCase> {};

TEST_P(InstantiateAsyncTest, CompletesInALaterFrame) {
    auto* requester = CreateObject("Requester")->AddComponent<AssetRequester>();
    requester->inFixedUpdate = GetParam().inFixedUpdate;
    engine().RunFrame(0.02f);  // one step, then the updates
    ASSERT_NE(requester->request, nullptr);
    // In the FixedUpdate case the request is made before this frame's updates, and must still wait
    // for the next frame.
    EXPECT_FALSE(requester->request->isDone());
    EXPECT_TRUE(Hooks().empty());
    engine().RunFrame(0.02f);
    ASSERT_TRUE(requester->request->isDone());
    GameObject* coin = requester->request->result();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(Hooks().front(), "C.Awake at 1 2 3 under none");
}

INSTANTIATE_TEST_SUITE_P(Phases, InstantiateAsyncTest,
                         testing::Values(AskCase{"FixedUpdate", true}, AskCase{"Update", false}),
                         [](const testing::TestParamInfo<AskCase>& p) {
                             return std::string(p.param.where);
                         });

TEST_F(AssetsTest, InstantiateAsyncNeverCompletesInsideTheCall) {
    bool called = false;
    InstantiateOp known = GetLoader().InstantiateAsync("Coin", {}, {1, 0, 0, 0});
    InstantiateOp unknown = GetLoader().InstantiateAsync("Nope", {}, {1, 0, 0, 0});
    // Even a key that does not exist finishes later, with a null result, so there is time to
    // attach a callback after the call returns.
    unknown->OnCompleted([&called] { called = true; });
    EXPECT_FALSE(known->isDone());
    EXPECT_FALSE(called);
    RunFrames(1);
    EXPECT_NE(known->result(), nullptr);
    EXPECT_TRUE(called);
    EXPECT_EQ(unknown->result(), nullptr);
}

TEST_F(AssetsTest, LoadAssetsAsyncCallsBackForOneAssetAFrame) {
    std::vector<std::string> loaded;
    AsyncOp op = GetLoader().LoadAssetsAsync("pickups", [&loaded](const LoadedAsset& a) {
        loaded.push_back(a.As<Template>() ? a.As<Template>()->key() : "not a template");
    });
    EXPECT_TRUE(loaded.empty());
    RunFrames(1);
    EXPECT_THAT(loaded, ElementsAre("Coin"));
    // One of two assets is delivered, so the operation is still open; it closes in the frame that
    // delivers the last.
    EXPECT_FALSE(op->isDone());
    RunFrames(1);
    EXPECT_THAT(loaded, ElementsAre("Coin", "Gem"));
    EXPECT_TRUE(op->isDone());
}

TEST_F(AssetsTest, ReleaseInstanceDestroysOnlyWhatTheLoaderMade) {
    InstantiateOp request = GetLoader().InstantiateAsync("Coin", {}, {1, 0, 0, 0});
    RunFrames(1);
    // Handles, not pointers: the object made here is destroyed below, and a handle to it then
    // reads as null.
    Handle<GameObject> made = request->result();
    Handle<GameObject> other = Instantiate(*Coin());
    Handle<GameObject> holder = FindObject("Holder");

    // Neither the direct Instantiate nor the scene went through the loader, so it refuses both
    // objects and leaves them alive.
    EXPECT_FALSE(GetLoader().ReleaseInstance(other.Get()));
    EXPECT_FALSE(GetLoader().ReleaseInstance(holder.Get()));
    EXPECT_FALSE(GetLoader().ReleaseInstance(nullptr));
    EXPECT_TRUE(GetLoader().ReleaseInstance(made.Get()));
    EXPECT_FALSE(GetLoader().ReleaseInstance(made.Get()));  // once
    RunFrames(1);
    EXPECT_FALSE(made);
    EXPECT_TRUE(other);
    EXPECT_TRUE(holder);
}

}  // namespace
}  // namespace engine
