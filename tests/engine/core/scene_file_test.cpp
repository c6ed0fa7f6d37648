/*
 * Checks how scene files in JSON become objects, components and field values. A file is built in
 * code around two objects, one healthy and one whose fields the test supplies, and then loaded
 * through the engine's scenes. One test decodes a value for each kind of field and fires the
 * decoded events; the others feed in one fault at a time and expect a single precise error and no
 * trace of the scene. The probes' reflected names are the vocabulary that the files use.
 */
#include "engine/core/scene_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

// The values leave a gap, so a number in a file is told apart from a position in the list.
enum class Mood { Calm = 0, Angry = 5 };

}  // namespace
}  // namespace engine

// Stands at global scope, which is why the namespaces are closed above it and opened again below.
// The texts are the spellings a file may use.
GRIMBLE_ENUM(engine::Mood, {"Calm", engine::Mood::Calm}, {"Angry", engine::Mood::Angry})

namespace engine {
namespace {

using testing_support::EngineFixture;
using Json = nlohmann::json;

struct Stem {
    // A record is a plain struct inside a field. Members that a file leaves out keep their initial
    // values, such as volume 1.0.
    static void Reflect(RecordBuilder<Stem>& r) {
        r.Field("clip", &Stem::clip).Field("volume", &Stem::volume).Field("bars", &Stem::bars);
    }
    std::string clip;
    float volume = 1.0f;
    std::vector<int> bars;
};

class FileTarget : public Behaviour {
  public:
    static void Reflect(ClassBuilder<FileTarget>& c) {
        // The three operations cover the forms an event can call: with a text, with nothing and
        // with a number.
        c.Operation("Say", &FileTarget::Say)
            .Operation("Bump", &FileTarget::Bump)
            .Operation("Slide", &FileTarget::Slide);
    }
    void Say(std::string text) { said = std::move(text); }
    void Bump() { ++bumps; }
    void Slide(float value) { slid = value; }
    std::string said;
    int bumps = 0;
    float slid = 0.0f;
};
GRIMBLE_COMPONENT(FileTarget)

class FileFields : public Behaviour {
  public:
    // These names are the keys accepted under "fields"; one that is not registered makes the load
    // fail, as the UnknownField case shows.
    static void Reflect(ClassBuilder<FileFields>& c) {
        c.Field("count", &FileFields::count)
            .Field("small", &FileFields::small)
            .Field("speed", &FileFields::speed)
            .Field("weight", &FileFields::weight)
            .Field("title", &FileFields::title)
            .Field("flag", &FileFields::flag)
            .Field("offset", &FileFields::offset)
            .Field("size", &FileFields::size)
            .Field("turn", &FileFields::turn)
            .Field("tint", &FileFields::tint)
            .Field("hexTint", &FileFields::hexTint)
            .Field("mood", &FileFields::mood)
            .Field("moodByNumber", &FileFields::moodByNumber)
            .Field("other", &FileFields::other)
            .Field("target", &FileFields::target)
            .Field("targetOfObject", &FileFields::targetOfObject)
            .Field("nothing", &FileFields::nothing)
            .Field("names", &FileFields::names)
            .Field("weights", &FileFields::weights)
            .Field("stem", &FileFields::stem)
            .Field("stems", &FileFields::stems)
            .Field("onClick", &FileFields::onClick)
            .Field("onSlide", &FileFields::onSlide);
    }
    int count = 0;
    // Holds 0 to 255, so 200 fits and the 300 of the OutOfRange case does not.
    uint8_t small = 0;
    float speed = 0.0f;
    double weight = 0.0;
    std::string title;
    bool flag = false;
    glm::vec3 offset{0.0f};
    glm::vec2 size{0.0f};
    // glm takes w first here, so this is the identity rotation.
    glm::quat turn{1, 0, 0, 0};
    Color tint;
    Color hexTint;
    Mood mood = Mood::Calm;
    // Starts as Angry so that decoding 0, which is Calm, is a visible change.
    Mood moodByNumber = Mood::Angry;
    Handle<GameObject> other;
    Handle<FileTarget> target;
    Handle<FileTarget> targetOfObject;
    Handle<GameObject> nothing;
    std::vector<std::string> names;
    std::array<float, 3> weights{};
    Stem stem;
    std::vector<Stem> stems;
    ControlEvent onClick;
    ControlEvent onSlide;
};
GRIMBLE_COMPONENT(FileFields)

Json Ref(const std::string& id) {
    return {{"ref", id}};
}

// A file of a healthy object "Fine" (id "fine", its FileTarget id "target") and an object
// "Broken" with a FileFields component of these fields.
Json FileWith(const Json& fields) {
    // In nlohmann's braces, a list whose elements are all pairs starting with a text becomes an
    // object, and any other list an array, so the number of braces matters. "Broken" must stay the
    // second object and "FileFields" its only component, because the helpers below reach them by
    // index.
    return {
        {"objects",
         {{{"name", "Fine"},
           {"id", "fine"},
           {"components", {{{"type", "FileTarget"}, {"id", "target"}}}}},
          {{"name", "Broken"}, {"components", {{{"type", "FileFields"}, {"fields", fields}}}}}}}};
}

class SceneFileTest : public EngineFixture {};

TEST_F(SceneFileTest, EveryFieldKindDecodes) {
    AddScene(
        "fields",
        FileWith({{"count", -3},
                  {"small", 200},
                  {"speed", 2.5},
                  {"weight", 1},
                  {"title", "Bridge"},
                  {"flag", true},
                  {"offset", {1, 2, 3}},
                  {"size", {4, 5}},
                  {"turn", {0, -90, 0}},
                  {"tint", {1, 0, 0}},
                  {"hexTint", "#00ff0080"},
                  {"mood", "Angry"},
                  {"moodByNumber", 0},
                  {"other", Ref("fine")},
                  {"target", Ref("target")},
                  {"targetOfObject", Ref("fine")},
                  {"nothing", nullptr},
                  {"names", {"a", "b"}},
                  {"weights", {0.5, 1.5}},
                  {"stem", {{"clip", "drums"}, {"bars", {1, 2}}}},
                  {"stems", {{{"clip", "bass"}}, {{"clip", "lead"}, {"volume", 0.5}}}},
                  {"onClick",
                   {{{"target", Ref("target")}, {"operation", "Say"}, {"argument", "hello"}},
                    {{"target", Ref("fine")}, {"component", "FileTarget"}, {"operation", "Bump"}}}},
                  {"onSlide", {{{"target", Ref("target")}, {"operation", "Slide"}}}}}));
    Boot();
    // Loading needs a booted engine. If it fails, the last log line is printed as the reason.
    ASSERT_NE(scenes().LoadNow("fields"), nullptr) << log_.lines().back().message;
    auto* f = FindObject("Broken")->GetComponent<FileFields>();
    auto* target = FindObject("Fine")->GetComponent<FileTarget>();
    EXPECT_EQ(f->count, -3);
    EXPECT_EQ(f->small, 200);
    EXPECT_EQ(f->speed, 2.5f);
    EXPECT_EQ(f->weight, 1.0);
    EXPECT_EQ(f->title, "Bridge");
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(f->size, glm::vec2(4, 5));
    // The file gives angles in degrees. Turning the z axis by -90 about y points it along negative
    // x.
    EXPECT_NEAR((f->turn * glm::vec3(0, 0, 1)).x, -1.0f, 1e-5f);
    // The file gave three numbers, so alpha falls back to 1.
    EXPECT_EQ(f->tint, (Color{1, 0, 0, 1}));
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(f->hexTint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(f->hexTint.g, 1.0f);
    EXPECT_EQ(f->mood, Mood::Angry);
    EXPECT_EQ(f->moodByNumber, Mood::Calm);
    EXPECT_EQ(f->other.Get(), FindObject("Fine"));
    EXPECT_EQ(f->target.Get(), target);
    // The reference names the object, not the component; a handle to a component then finds the
    // one of its type on that object.
    EXPECT_EQ(f->targetOfObject.Get(), target);
    EXPECT_FALSE(f->nothing);
    EXPECT_EQ(f->names, (std::vector<std::string>{"a", "b"}));
    // Two numbers for three places fill the first two, and the third keeps its 0.
    EXPECT_EQ(f->weights, (std::array<float, 3>{0.5f, 1.5f, 0.0f}));
    EXPECT_EQ(f->stem.clip, "drums");
    EXPECT_EQ(f->stem.bars, (std::vector<int>{1, 2}));
    ASSERT_EQ(f->stems.size(), 2u);
    EXPECT_EQ(f->stems[0].volume, 1.0f);
    EXPECT_EQ(f->stems[1].volume, 0.5f);

    // Both bindings run. The first names the component's own id and brings its argument from the
    // file; the second names the object and says which component is meant.
    f->onClick.Invoke();
    EXPECT_EQ(target->said, "hello");
    EXPECT_EQ(target->bumps, 1);
    // This binding has no argument in the file, so the value given to Invoke is passed on.
    f->onSlide.Invoke(0.25f);
    EXPECT_EQ(target->slid, 0.25f);
}

struct BadCase {
    const char* name;
    std::string text;
    std::vector<std::string> said;  // what the one error names, besides the file
};

class BadFileTest : public SceneFileTest, public testing::WithParamInterface<BadCase> {};

TEST_P(BadFileTest, BadFileLogsOneErrorAndBuildsNothing) {
    AddObjects("good", {{{"name", "Good"}}});
    AddSceneText("bad", GetParam().text);
    Boot();
    // A good scene is loaded first, so there is something that the failed load must leave
    // standing.
    ASSERT_NE(scenes().LoadNow("good"), nullptr);
    // Taken after the good scene is up. Together with the cleared log, it makes the checks below
    // measure the bad load alone.
    size_t live = ObjectTable::LiveCount();
    log_.Clear();

    AsyncOp op = scenes().LoadScene("bad");
    RunFrames(1);
    // A failed load still completes its operation; otherwise whatever waits for it would wait
    // forever.
    EXPECT_TRUE(op->isDone());
    ASSERT_EQ(log_.Count(LogLevel::Error), 1);
    const std::string& message = log_.lines().back().message;
    EXPECT_NE(message.find("bad.json"), std::string::npos) << message;
    for (const std::string& part : GetParam().said) {
        EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks " << part;
    }
    // Not even "Fine", which is healthy and comes first in the file, may be left behind.
    EXPECT_EQ(ObjectTable::LiveCount(), live);
    EXPECT_EQ(FindObject("Fine"), nullptr);
    EXPECT_NE(FindObject("Good"), nullptr);
    EXPECT_EQ(scenes().GetSceneByName("bad"), nullptr);
    EXPECT_EQ(scenes().activeScene()->name(), "good");
}

Json Binding(const std::string& operation, const Json& argument) {
    Json b = {{"target", Ref("target")}, {"operation", operation}};
    // A null argument stands for none, and the key is then left out of the binding.
    if (!argument.is_null()) b["argument"] = argument;
    // Makes a list of one binding, as the field expects. Bare braces around a single json value
    // can be taken for a copy of it.
    return Json::array({b});
}

std::string WithUnknownType() {
    Json file = FileWith(Json::object());
    // Index 1 is "Broken", whose only component gets a type that is not registered.
    file["objects"][1]["components"][0]["type"] = "Catapult";
    return file.dump();
}

std::string WithDuplicateId() {
    Json file = FileWith(Json::object());
    // "Broken" has no id of its own, so this adds one that "Fine" already uses.
    file["objects"][1]["id"] = "fine";
    return file.dump();
}

// Each case lists what a reader needs to find the fault: the object, the field and the offending
// value. In WrongType "string" is the type found where an int belongs; in WrongArgument it is the
// type wanted where the file has 5. DeepInARecord expects "[1]", the second stem counted from
// zero.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadFileTest,
    testing::Values(
        BadCase{"InvalidJson", R"({"objects": [{"name": "Fine",)", {"not valid JSON"}},
        BadCase{"UnknownType", WithUnknownType(), {"Broken", "Catapult"}},
        BadCase{"UnknownField", FileWith({{"sped", 1}}).dump(), {"Broken", "FileFields", "sped"}},
        BadCase{"WrongType", FileWith({{"count", "three"}}).dump(), {"Broken", "count", "string"}},
        BadCase{"OutOfRange", FileWith({{"small", 300}}).dump(), {"Broken", "small", "300"}},
        BadCase{"DanglingRef",
                FileWith({{"target", Ref("nobody")}}).dump(),
                {"Broken", "target", "nobody"}},
        BadCase{"DuplicateId", WithDuplicateId(), {"Broken", "fine", "twice"}},
        BadCase{"UnknownOperation",
                FileWith({{"onClick", Binding("Shout", nullptr)}}).dump(),
                {"Broken", "onClick", "Shout"}},
        BadCase{"WrongArgument",
                FileWith({{"onClick", Binding("Say", 5)}}).dump(),
                {"Broken", "onClick", "Say", "string"}},
        BadCase{"DeepInARecord",
                FileWith({{"stems", {{{"clip", "a"}}, {{"volume", "loud"}}}}}).dump(),
                {"Broken", "stems", "[1]", "volume"}}),
    [](const testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace engine
