/*
 * Keeps a link's two ends in its object's local space and asks the navigation for a bake when the
 * link is enabled, disabled or edited while active. A request only sets a flag, so several edits
 * in one frame cost one bake.
 */
#include "engine/nav/off_mesh_link.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/navigation_server.h"

namespace engine {
namespace {

// Links are baked into the mesh: any change of one takes a new bake.
void RequestBake() {
    // Without a navigation nothing is lost: a new one starts with a bake due.
    if (NavigationServer* navigation = FindNavigation()) navigation->RequestBake();
}

}  // namespace

void OffMeshLink::Reflect(ClassBuilder<OffMeshLink>& c) {
    c.Field("start", &OffMeshLink::start_)
        .Field("end", &OffMeshLink::end_)
        .Field("bidirectional", &OffMeshLink::bidirectional_);
}

void OffMeshLink::SetPoints(glm::vec3 start, glm::vec3 end) {
    // One NaN or infinity makes the whole sum non-finite, so a single test covers all six numbers.
    if (!std::isfinite(start.x + start.y + start.z + end.x + end.y + end.z)) {
        Log::Error(fmt::format("OffMeshLink on '{}': points refused, they are not finite", name()),
                   id());
        return;
    }
    start_ = start;
    end_ = end;
    Changed();
}

void OffMeshLink::SetBidirectional(bool bidirectional) {
    if (bidirectional == bidirectional_) return;
    bidirectional_ = bidirectional;
    Changed();
}

glm::vec3 OffMeshLink::worldStart() const {
    return transform().TransformPoint(start_);
}

glm::vec3 OffMeshLink::worldEnd() const {
    return transform().TransformPoint(end_);
}

void OffMeshLink::OnEnable() {
    RequestBake();
}

void OffMeshLink::OnDisable() {
    RequestBake();
}

void OffMeshLink::Changed() const {
    // A disabled link needs no request, as OnEnable makes one later.
    if (isActiveAndEnabled()) RequestBake();
}

GRIMBLE_COMPONENT(OffMeshLink)

}  // namespace engine
