#include "engine/render/render_server.h"

namespace engine {

RenderServer::RenderServer(std::unique_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<HeadlessRenderBackend>()) {}

void RenderServer::ReplaceBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessRenderBackend>();
}

void RenderServer::Render() {
    Engine& engine = GetEngine();
    if (planning_) {
        BuildFramePlan(ScreenPixelSize(), lastFrame_);
        lastFrame_.viewport = viewport_;
        backend_->DrawFrame(lastFrame_, engine.overlay());
    }
    lastOverlayQuads_ = 0;
    for (const DrawBatch2D& batch : engine.overlay().batches())
        lastOverlayQuads_ += batch.indices.size() / 6;
    engine.overlay().Clear();
}

void HeadlessRenderBackend::DrawFrame(const FramePlan&, const DrawList2D& overlay) {
    ++frames_;
    overlayBatches_ = static_cast<int>(overlay.batches().size());
}

}  // namespace engine
