/*
 * Takes each frame from an emptied overlay to a drawn one. BeginFrame clears the overlay, other
 * code fills it through overlay(), and Render plans the scene and hands plan and overlay to the
 * backend, where null is replaced by a headless one.
 */
#include "engine/render/render_server.h"

namespace engine {

RenderServer::RenderServer(std::unique_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<HeadlessRenderBackend>()) {}

void RenderServer::ReplaceBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessRenderBackend>();
}

void RenderServer::BeginFrame() {
    overlay_.Clear();
}

void RenderServer::Render() {
    if (planning_) {
        BuildFramePlan(ScreenPixelSize(), lastFrame_);
        lastFrame_.viewport = viewport_;
        backend_->DrawFrame(lastFrame_, overlay_);
    }
    lastOverlayQuads_ = 0;
    // Six indices make one quad, so a batch of 18 counts as 3.
    for (const DrawBatch2D& batch : overlay_.batches())
        lastOverlayQuads_ += batch.indices.size() / 6;
}

void HeadlessRenderBackend::DrawFrame(const FramePlan&, const DrawList2D& overlay) {
    ++frames_;
    overlayBatches_ = static_cast<int>(overlay.batches().size());
}

RenderServer* FindRender() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindServer<RenderServer>() : nullptr;
}

}  // namespace engine
