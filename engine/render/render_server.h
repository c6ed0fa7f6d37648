// The rendering server: at the engine's render step it plans the frame (cameras in depth
// order, their visible renderers, lights and the global shader values) and hands the plan and
// the screen-space overlay to its backend. The overlay is where the interface meets the
// renderer: it is emptied as a frame begins, filled by the interface's Render (added before
// this server) and drawn last, over the scene.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/frame_plan.h"
#include "engine/render/render_backend.h"

namespace engine {

class RenderServer : public Server {
  public:
    explicit RenderServer(std::unique_ptr<RenderBackend> backend);  // null: a headless one

    void BeginFrame() override;  // empties the overlay
    void Render() override;      // plans, draws the scene and the overlay
    // Off: Render plans and draws nothing but still counts the overlay. The headless
    // game turns it off, as nobody sees its frames.
    void SetPlanning(bool planning) { planning_ = planning; }
    // Where the game's picture sits in the window, set by the window whenever its size changes;
    // every plan carries it to the backend, which clears the bars black.
    void SetViewport(const GameViewport& viewport) { viewport_ = viewport; }
    const GameViewport& viewport() const { return viewport_; }

    DrawList2D& overlay() { return overlay_; }                 // this frame's screen-space drawing
    const FramePlan& lastFrame() const { return lastFrame_; }  // the plan drawn last
    size_t lastOverlayQuads() const { return lastOverlayQuads_; }  // the overlay drawn last
    RenderBackend& backend() { return *backend_; }
    // Swaps the backend (null: a headless one); the window does this before its GL context goes.
    void ReplaceBackend(std::unique_ptr<RenderBackend> backend);

  private:
    std::unique_ptr<RenderBackend> backend_;
    DrawList2D overlay_;
    FramePlan lastFrame_;
    GameViewport viewport_;
    size_t lastOverlayQuads_ = 0;
    bool planning_ = true;
};

RenderServer* FindRender();  // the current engine's renderer; null when it has none

}  // namespace engine
