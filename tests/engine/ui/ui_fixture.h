// A headless engine with the interface server and a screen, and helpers that build canvases
// in code and drive the pointer the way the SDL feeder does.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/render_server.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_server.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine::testing_support {

class UiFixture : public EngineFixture {
  protected:
    void BootUi(glm::ivec2 screen = {1080, 1920}) {
        AddScene("empty", {{"objects", nlohmann::json::array()}});
        Boot();
        std::string error;
        auto server = ui::UiServer::Create({}, &error);
        ASSERT_TRUE(server) << error;
        ui_ = &engine().AddServer(std::move(server));
        render_ =
            &engine().AddServer(std::make_unique<RenderServer>(nullptr));  // draws the overlay
        ASSERT_TRUE(scenes().LoadNow("empty"));
        SetScreen(screen);
    }

    void SetScreen(glm::ivec2 size) { engine::GetScreen().SetSize(size.x, size.y); }

    ui::Canvas* MakeCanvas(ui::ScaleMode mode = ui::ScaleMode::ConstantPixelSize) {
        GameObject* o = CreateObject("Canvas");
        auto* canvas = o->AddComponent<ui::Canvas>();
        canvas->scaleMode = mode;
        return canvas;
    }

    // A rectangle anchored at one point of its parent.
    ui::RectTransform* MakeRect(Component* parent, glm::vec2 anchor, glm::vec2 pivot,
                                glm::vec2 position, glm::vec2 size, std::string name = "Rect") {
        GameObject* o = CreateObject(std::move(name), &parent->gameObject());
        auto* rect = o->AddComponent<ui::RectTransform>();
        rect->SetAnchors(anchor, anchor);
        rect->pivot = pivot;
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        return rect;
    }

    // A button with an image, its lower-left corner at corner, on a constant-pixel canvas.
    ui::Button* MakeButton(Component* parent, glm::vec2 corner, glm::vec2 size, int* clicks) {
        ui::RectTransform* rect = MakeRect(parent, {0, 0}, {0, 0}, corner, size, "Button");
        rect->gameObject().AddComponent<ui::Image>();
        auto* button = rect->gameObject().AddComponent<ui::Button>();
        if (clicks) button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }

    void MouseTo(glm::vec2 at) { engine::GetInput().InjectMouseMove(at); }
    void MouseButton(bool down) { engine::GetInput().InjectMouseButton(MouseButton::Left, down); }
    void Click(glm::vec2 at) {  // press and release in two frames
        MouseTo(at);
        MouseButton(true);
        RunFrames(1);
        MouseButton(false);
        RunFrames(1);
    }

    DrawList2D& overlay() { return render_->overlay(); }  // what the last frame drew

    ui::UiServer* ui_ = nullptr;
    RenderServer* render_ = nullptr;
};

}  // namespace engine::testing_support
