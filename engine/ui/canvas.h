// The root of a user-interface tree in screen space. Its scaler maps canvas units to screen
// pixels: at constant pixel size one unit is scaleFactor pixels (1 by default, so a rectangle
// anchored at the bottom-left corner has its anchored position in screen pixels); scaled with
// the screen size, the reference resolution (1080 x 1920, portrait) fills the screen's width,
// its height, or a blend of the two in log space (matchWidthOrHeight 0 = width, 1 = height).
//
// Canvases draw in order of sortingOrder (lower first), then in the order they were enabled;
// a canvas under another canvas is part of that canvas's tree.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Behaviour {
  public:
    static void Reflect(ClassBuilder<Canvas>& c);  // what scene files set and bind

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;  // constant pixel size: screen pixels per canvas unit
    int sortingOrder = 0;

    float ScaleFactorFor(glm::vec2 screenSize) const;  // screen pixels per canvas unit
    UiFrame RootFrame(glm::vec2 screenSize) const;     // the whole screen, in canvas units
    glm::vec2 CanvasSize(glm::vec2 screenSize) const;  // the screen in canvas units

    // The canvases that draw, in drawing order: active, enabled and not under another canvas.
    static std::vector<Canvas*> RootCanvases();
    static void CollectRootCanvases(std::vector<Canvas*>& out);  // the same, into out

    ~Canvas() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void StopWatching();

    uint64_t enabledSequence_ = 0;
    bool watching_ = false;  // its object's tree, while it is enabled
};

}  // namespace engine::ui
