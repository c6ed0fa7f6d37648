// What draws a frame plan: OpenGL in the window, nothing but bookkeeping when headless.
#pragma once

#include <string>

#include "engine/render/draw_list_2d.h"
#include "engine/render/frame_plan.h"

namespace engine {

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    // Draws the plan's camera passes in order, then the overlay's batches over them.
    virtual void DrawFrame(const FramePlan& plan, const DrawList2D& overlay) = 0;
    virtual std::string name() const = 0;  // for logs and summaries
};

// Keeps the counts of the last frame; draws nothing.
class HeadlessRenderBackend : public RenderBackend {
  public:
    void DrawFrame(const FramePlan& plan, const DrawList2D& overlay) override;
    std::string name() const override { return "headless"; }
    int framesDrawn() const { return frames_; }                 // since creation
    int lastOverlayBatches() const { return overlayBatches_; }  // in the last frame

  private:
    int frames_ = 0;
    int overlayBatches_ = 0;
};

}  // namespace engine
