// The rendering server: at the engine's render step it plans the frame (cameras in depth
// order, their visible renderers, lights and the global shader values), hands the plan and
// the screen-space overlay to its backend, and then empties the overlay for the next frame.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/frame_plan.h"
#include "engine/render/render_backend.h"

namespace engine {

class RenderServer : public Server {
  public:
    explicit RenderServer(std::unique_ptr<RenderBackend> backend);  // null: a headless one

    void Render() override;  // plans, draws, clears the overlay
    // Off: Render plans and draws nothing but still counts and clears the overlay. The headless
    // game turns it off, as nobody sees its frames.
    void SetPlanning(bool planning) { planning_ = planning; }
    // Where the game's picture sits in the window, set by the window whenever its size changes;
    // every plan carries it to the backend, which clears the bars black.
    void SetViewport(const GameViewport& viewport) { viewport_ = viewport; }
    const GameViewport& viewport() const { return viewport_; }

    const FramePlan& lastFrame() const { return lastFrame_; }      // the plan drawn last
    size_t lastOverlayQuads() const { return lastOverlayQuads_; }  // the overlay drawn last
    RenderBackend& backend() { return *backend_; }
    // Swaps the backend (null: a headless one); the window does this before its GL context goes.
    void ReplaceBackend(std::unique_ptr<RenderBackend> backend);

  private:
    std::unique_ptr<RenderBackend> backend_;
    FramePlan lastFrame_;
    GameViewport viewport_;
    size_t lastOverlayQuads_ = 0;
    bool planning_ = true;
};

}  // namespace engine
