// Sliders, text inputs, and controls bound to operations by a scene file.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing_support {
namespace {

// Feeds mouse, key and text input to sliders and text inputs and checks their values, text, caret
// and events. The helpers queue the input, and a running frame hands it to the controls, so most
// steps end in RunFrames. UiControlsTest builds its controls in code on one canvas.
// UiSceneBindingTest loads them from a scene that ties their events to operations of UiProbe, and
// reads from Hooks() which ones were called.
class UiControlsTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        BootUi({1080, 1920});
        canvas_ = MakeCanvas();
    }

    // A slider over x 100..500 (or y 100..500 when vertical), 40 units thick.
    ui::Slider* MakeSlider(ui::SliderDirection direction) {
        bool vertical = direction == ui::SliderDirection::BottomToTop ||
                        direction == ui::SliderDirection::TopToBottom;
        glm::vec2 size = vertical ? glm::vec2(40, 400) : glm::vec2(400, 40);
        ui::RectTransform* rect = MakeRect(canvas_, {0, 0}, {0, 0}, {100, 100}, size, "Slider");
        rect->gameObject().AddComponent<ui::Image>();
        auto* slider = rect->gameObject().AddComponent<ui::Slider>();
        slider->direction = direction;
        return slider;
    }

    // A limit of 0 means no limit, as the test that types 26 letters relies on. The input covers x
    // 100..700 and y 100..220, so clicks meant for it have to land in there.
    ui::TextInput* MakeInput(int limit) {
        ui::RectTransform* rect =
            MakeRect(canvas_, {0, 0}, {0, 0}, {100, 100}, {600, 120}, "Input");
        rect->gameObject().AddComponent<ui::Image>();
        auto* input = rect->gameObject().AddComponent<ui::TextInput>();
        input->characterLimit = limit;
        ui::RectTransform* label = MakeRect(rect, {0, 0}, {0, 0}, {0, 0}, {600, 120}, "Text");
        input->textComponent = label->gameObject().AddComponent<ui::Text>();
        // The listeners keep each event in order of arrival. std::get throws when the event
        // carries something other than a string, so a wrong type fails the test too.
        input->onValueChanged.AddValueListener(
            [this](const OperationArg& v) { changes_.push_back(std::get<std::string>(v)); });
        input->onEndEdit.AddValueListener(
            [this](const OperationArg& v) { ended_.push_back(std::get<std::string>(v)); });
        return input;
    }

    void Type(const std::string& text) {
        engine::GetInput().InjectText(text);
        RunFrames(1);
    }
    // Down and up fall in separate frames, and the key is held for so short a time that it does
    // not repeat.
    void Press(Key key) {
        engine::GetInput().InjectKey(key, true);
        RunFrames(1);
        engine::GetInput().InjectKey(key, false);
        RunFrames(1);
    }

    ui::Canvas* canvas_ = nullptr;
    std::vector<std::string> changes_, ended_;
};

struct SliderCase {
    ui::SliderDirection direction;
    glm::vec2 pointer;
    float value;
};

TEST_F(UiControlsTest, SliderMapsThePointerAlongItsDirection) {
    using D = ui::SliderDirection;
    // The track runs from 100 to 500, so x 200 is (200 - 100) / 400 = 0.25 from the left and 0.75
    // from the right. Pointers at 900 and -50 are past the ends and are held to 1 and 0.
    const SliderCase cases[] = {
        {D::LeftToRight, {100, 120}, 0.0f},  {D::LeftToRight, {200, 120}, 0.25f},
        {D::LeftToRight, {500, 120}, 1.0f},  {D::LeftToRight, {900, 120}, 1.0f},
        {D::LeftToRight, {-50, 120}, 0.0f},  {D::RightToLeft, {200, 120}, 0.75f},
        {D::BottomToTop, {120, 400}, 0.75f}, {D::TopToBottom, {120, 400}, 0.25f},
    };
    for (const SliderCase& c : cases) {
        ui::Slider* slider = MakeSlider(c.direction);
        RunFrames(1);
        EXPECT_NEAR(slider->ValueAt(c.pointer), c.value, 1e-5f)
            << static_cast<int>(c.direction) << " at " << c.pointer.x << "," << c.pointer.y;
        // The sliders share a canvas and a corner, so each one goes, with a frame for it to go in,
        // before the next is made.
        Destroy(&slider->gameObject());
        RunFrames(1);
    }
}

TEST_F(UiControlsTest, DraggingASliderFiresEachNewValueAndMovesItsFill) {
    ui::Slider* slider = MakeSlider(ui::SliderDirection::LeftToRight);
    // The fill starts with no size and no spread between its anchors. The slider shows its value
    // by moving the anchor, which the check of anchorMax below reads.
    ui::RectTransform* fill = MakeRect(slider, {0, 0}, {0, 0}, {0, 0}, {0, 0}, "Fill");
    slider->fillRect = fill;
    std::vector<float> values;
    slider->onValueChanged.AddValueListener(
        [&](const OperationArg& v) { values.push_back(std::get<float>(v)); });
    // A press on the track already sets the value, here 0.25, without any dragging.
    MouseTo({200, 120});
    MouseButton(true);
    RunFrames(1);
    MouseTo({300, 120});
    RunFrames(1);
    RunFrames(1);  // held still: no change, no event
    MouseTo({1000, 120});
    // The last move and the release come in the same frame, and the move must still count: x 1000
    // is past the end and gives 1.
    MouseButton(false);
    RunFrames(1);
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 1.0f}));
    EXPECT_EQ(fill->anchorMax.x, 1.0f);
    slider->SetValue(-3.0f);
    EXPECT_EQ(slider->value, 0.0f);
    slider->interactable = false;
    // This click would set the value to 0.5 if the slider still listened.
    Click({300, 120});
    EXPECT_EQ(slider->value, 0.0f);
}

TEST_F(UiControlsTest, TextInputEditsAtTheCaretWithinItsLimit) {
    ui::TextInput* input = MakeInput(8);
    Type("ignored");  // not focused yet
    Click({200, 150});
    ASSERT_TRUE(input->isFocused());
    // The text goes from "héllo" to "héll", then ">héll" with the caret at 1. Right moves it past
    // the h to 2, and Delete takes out the é, leaving ">hll". The é is two bytes in UTF-8 but goes
    // in one stroke, so editing and the caret count characters and not bytes.
    Type("héllo");
    Press(Key::Backspace);
    Press(Key::Home);
    Type(">");
    Press(Key::Right);
    Press(Key::Delete);
    EXPECT_EQ(input->text, ">hll");
    EXPECT_EQ(input->caretPosition(), 2);
    // Four of the eight places are taken, so "1234" goes in at caret 2 and the rest is dropped;
    // the text is not refused as a whole.
    Type("1234567");  // only four fit
    EXPECT_EQ(input->text, ">h1234ll");
    Type("\x7f\t");  // control characters are not text
    EXPECT_EQ(input->text, ">h1234ll");
    Press(Key::Return);
    EXPECT_FALSE(input->isFocused());
    Type("z");
    EXPECT_EQ(input->text, ">h1234ll");
    // Text that arrives together makes one change, so the first event holds the whole word and not
    // its first letter.
    EXPECT_EQ(changes_.front(), "héllo");
    EXPECT_EQ(changes_.back(), ">h1234ll");
    // Editing ends once, at Return, and "z" typed afterwards reaches nothing because the input has
    // lost its focus.
    EXPECT_EQ(ended_, (std::vector<std::string>{">h1234ll"}));
    EXPECT_EQ(input->textComponent.Get()->text, ">h1234ll");
}

TEST_F(UiControlsTest, APressPutsTheCaretWhereItLands) {
    ui::TextInput* input = MakeInput(0);
    input->SetText("abcdef");
    Click({101, 150});  // the left edge of the text
    EXPECT_EQ(input->caretPosition(), 0);
    Type(">");
    // Past the last letter the caret goes to the end of the text: one ">" and six letters make 7.
    Click({690, 150});  // far right of the last letter
    EXPECT_EQ(input->caretPosition(), 7);
    EXPECT_EQ(input->text, ">abcdef");
}

// A fast typist's keys, all within one frame: every backspace counts, and the letters and
// backspaces take effect in the order they were typed.
TEST_F(UiControlsTest, TypingWithinOneFrameKeepsEveryKeyInOrder) {
    ui::TextInput* input = MakeInput(0);
    input->SetText("Ann");
    Click({690, 150});
    ASSERT_EQ(input->caretPosition(), 3);
    engine::Input& keys = engine::GetInput();
    for (int i = 0; i < 3; ++i) {
        keys.InjectKey(Key::Backspace, true);
        keys.InjectKey(Key::Backspace, false);
    }
    // After three backspaces empty the text, "Quix" loses its x and gains "nn". Handling all keys
    // before all letters would spend the fourth backspace on nothing and give "Quixnn".
    for (const char* letter : {"Q", "u", "i", "x"}) keys.InjectText(letter);
    keys.InjectKey(Key::Backspace, true);
    keys.InjectKey(Key::Backspace, false);
    keys.InjectText("n");
    keys.InjectText("n");
    RunFrames(1);
    EXPECT_EQ(input->text, "Quinn");
    // Left puts the caret between the two n's, so "<" lands there. Return then ends the editing in
    // the middle of the frame, and the z queued behind it is thrown away.
    keys.InjectKey(Key::Left, true);
    keys.InjectKey(Key::Left, false);
    keys.InjectText("<");
    keys.InjectKey(Key::Return, true);
    keys.InjectText("z");  // after the editing ended
    RunFrames(1);
    keys.InjectKey(Key::Return, false);
    RunFrames(1);
    EXPECT_EQ(input->text, "Quin<n");
    EXPECT_FALSE(input->isFocused());
}

TEST_F(UiControlsTest, AHeldBackspaceRepeats) {
    ui::TextInput* input = MakeInput(0);
    Click({200, 150});
    Type("abcdefghijklmnopqrstuvwxyz");
    // A frame is a sixtieth of a second. The press itself takes one letter, 26 down to 25, and
    // repeating begins after a wait of about half a second.
    engine::GetInput().InjectKey(Key::Backspace, true);
    RunFrames(30);  // half a second: one deletion so far
    EXPECT_EQ(input->text.size(), 25u);
    // Twelve frames last 0.2 s, enough for four repeats: 25 - 4 = 21.
    RunFrames(12);  // then one every 0.05 s
    EXPECT_EQ(input->text.size(), 21u);
    engine::GetInput().InjectKey(Key::Backspace, false);
    // Another half a second after the release shows that letting go of the key stops the repeats.
    RunFrames(30);
    EXPECT_EQ(input->text.size(), 21u);
}

TEST_F(UiControlsTest, APressElsewhereEndsEditingAndSetTextKeepsTheLimit) {
    ui::TextInput* input = MakeInput(3);
    Click({200, 150});
    Type("ab");
    // This point lies outside the input, so the press takes the focus away and ends the editing,
    // with "ab" as the final text.
    Click({900, 1500});
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(ended_, (std::vector<std::string>{"ab"}));
    // Text set from code is cut to the limit as well, and needs no focus.
    input->SetText("abcdef");
    EXPECT_EQ(input->text, "abc");
}

TEST_F(UiControlsTest, ThePlaceholderShowsWhileTheTextIsEmpty) {
    ui::TextInput* input = MakeInput(0);
    ui::RectTransform* hint = MakeRect(input, {0, 0}, {0, 0}, {0, 0}, {600, 120}, "Hint");
    input->placeholder = hint->gameObject().AddComponent<ui::Text>();
    RunFrames(1);
    EXPECT_TRUE(input->placeholder.Get()->enabled());
    input->SetText("Zed");
    // The placeholder is switched during a frame, so the change of text has to be followed by one
    // before it can be seen.
    RunFrames(1);
    EXPECT_FALSE(input->placeholder.Get()->enabled());
}

// A probe whose operations a scene binds to controls.
class UiProbe : public Behaviour {
  public:
    // The strings given here are the names that a scene's "operation" field uses, so changing one
    // breaks the scenes that name it.
    static void Reflect(ClassBuilder<UiProbe>& c) {
        c.Operation("Load", &UiProbe::Load).Operation("Volume", &UiProbe::Volume);
    }
    void Load(const std::string& scene) { Hooks().push_back("Load " + scene); }
    void Volume(float v) { Hooks().push_back(fmt::format("Volume {}", v)); }
};
GRIMBLE_COMPONENT(UiProbe)

class UiSceneBindingTest : public UiFixture {};

TEST_F(UiSceneBindingTest, ScenesBindControlsToOperationsByName) {
    // Anchors and pivot are all at zero, so "at" is the lower left corner measured from the corner
    // of the canvas, and the clicks below can be worked out from it.
    auto rect = [](glm::vec2 at, glm::vec2 size) {
        return nlohmann::json{{"type", "RectTransform"},
                              {"fields",
                               {{"anchorMin", {0, 0}},
                                {"anchorMax", {0, 0}},
                                {"pivot", {0, 0}},
                                {"anchoredPosition", {at.x, at.y}},
                                {"sizeDelta", {size.x, size.y}}}}};
    };
    // The "probe" here is the id given to the UiProbe component in the scene. The button's entry
    // brings its own argument, "shop"; the slider's has none, so the operation receives the
    // slider's new value.
    nlohmann::json bind = {{"target", {{"ref", "probe"}}}};
    nlohmann::json toShop = bind;
    toShop["operation"] = "Load";
    toShop["argument"] = "shop";
    nlohmann::json volume = bind;
    volume["operation"] = "Volume";
    AddScene("menu",
             {{"objects",
               {{{"name", "Probe"}, {"components", {{{"type", "UiProbe"}, {"id", "probe"}}}}},
                {{"name", "Canvas"},
                 {"components",
                  {{{"type", "Canvas"}, {"fields", {{"scaleMode", "ConstantPixelSize"}}}}}},
                 {"children",
                  {{{"name", "Shop"},
                    {"components",
                     {rect({0, 0}, {200, 100}),
                      {{"type", "Image"}},
                      {{"type", "Button"}, {"fields", {{"onClick", {toShop}}}}}}}},
                   {{"name", "Volume"},
                    {"components",
                     {rect({0, 500}, {400, 50}),
                      {{"type", "Image"}},
                      {{"type", "Slider"}, {"fields", {{"onValueChanged", {volume}}}}}}}}}}}}}});
    Boot();
    // Set up by hand and not with BootUi, because the scene has to be added before the engine
    // boots. The UI server is in place before the scene loads its controls.
    ui_ = &engine().AddServer(std::make_unique<ui::UiServer>(nullptr));
    SetScreen({1080, 1920});
    ASSERT_TRUE(scenes().LoadNow("menu"));
    Click({50, 50});
    // The slider starts at x 0 and is 400 wide, so x 100 is a quarter of the way along. With the
    // constant pixel size, canvas units and screen pixels are the same.
    Click({100, 520});
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"Load shop", "Volume 0.25"}));
}

}  // namespace
}  // namespace engine::testing_support
