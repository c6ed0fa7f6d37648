#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/handle.h"

GRIMBLE_ENUM(engine::ui::ScaleMode, {"ConstantPixelSize", engine::ui::ScaleMode::ConstantPixelSize},
             {"ScaleWithScreenSize", engine::ui::ScaleMode::ScaleWithScreenSize})

namespace engine::ui {
namespace {

// Every enabled canvas of every engine; handles of destroyed ones read null and are dropped.
std::vector<Handle<Canvas>>& EnabledCanvases() {
    static std::vector<Handle<Canvas>> canvases;
    return canvases;
}

uint64_t g_enableSequence = 0;

}  // namespace

void Canvas::Reflect(ClassBuilder<Canvas>& c) {
    c.Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder);
}
GRIMBLE_COMPONENT(Canvas)

float Canvas::ScaleFactorFor(glm::vec2 screenSize) const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
        screenSize.y <= 0.0f) {
        return 1.0f;
    }
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logWidth = std::log2(screenSize.x / referenceResolution.x);
    float logHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UiFrame Canvas::RootFrame(glm::vec2 screenSize) const {
    return CanvasFrame(screenSize, ScaleFactorFor(screenSize));
}

glm::vec2 Canvas::CanvasSize(glm::vec2 screenSize) const {
    return screenSize / ScaleFactorFor(screenSize);
}

// An enabled canvas watches its tree, so the interface's plan of it is made again when it
// changes and kept when only objects elsewhere do.
Canvas::~Canvas() {
    StopWatching();
}

void Canvas::OnEnable() {
    enabledSequence_ = ++g_enableSequence;
    EnabledCanvases().push_back(this);
    if (!watching_) gameObject().Watch();
    watching_ = true;
}

void Canvas::OnDisable() {
    std::erase_if(EnabledCanvases(), [this](const Handle<Canvas>& h) { return h.Get() == this; });
    StopWatching();
}

// A canvas destroyed while enabled is not disabled first, so its end lets go too.
void Canvas::StopWatching() {
    if (watching_) gameObject().Unwatch();
    watching_ = false;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    CollectRootCanvases(roots);
    return roots;
}

void Canvas::CollectRootCanvases(std::vector<Canvas*>& roots) {
    std::erase_if(EnabledCanvases(), [](const Handle<Canvas>& h) { return h.Get() == nullptr; });
    roots.clear();
    for (const Handle<Canvas>& h : EnabledCanvases()) {
        Canvas* canvas = h.Get();
        if (canvas->isMarkedForDestroy() || !canvas->isActiveAndEnabled()) continue;
        GameObject* parent = canvas->gameObject().parent();
        if (parent && parent->GetComponentInParent<Canvas>()) continue;
        roots.push_back(canvas);
    }
    // Enable sequences are unique, so the order is total: a plain sort keeps it without the
    // heap buffer a stable one takes.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enabledSequence_ < b->enabledSequence_;
    });
}

}  // namespace engine::ui
