/*
 * Holds an agent's settings and goal, and passes them to the NavigationServer, which answers for
 * paths, distance and velocity. Enabling the agent registers it there; disabling or destroying it
 * takes it out again. Most setters check a value, store it and then announce it through
 * ParametersChanged. The server is looked up at each use and may be absent, and then, as for an
 * unregistered agent, queries answer as if there were no path.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/nav/navigation_server.h"

namespace engine {
namespace {

// Settings take finite values of zero or more; anything else keeps the old one.
bool Acceptable(const NavMeshAgent& agent, const char* setting, float value) {
    if (std::isfinite(value) && value >= 0.0f) return true;
    Log::Error(fmt::format("NavMeshAgent on '{}': {} {} refused", agent.name(), setting, value),
               agent.id());
    return false;
}

}  // namespace

void NavMeshAgent::Reflect(ClassBuilder<NavMeshAgent>& c) {
    c.Field("speed", &NavMeshAgent::speed_)
        .Field("acceleration", &NavMeshAgent::acceleration_)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed_)
        .Field("radius", &NavMeshAgent::radius_)
        .Field("height", &NavMeshAgent::height_)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance_);
}

void NavMeshAgent::SetSpeed(float speed) {
    if (!Acceptable(*this, "speed", speed)) return;
    speed_ = speed;
    ParametersChanged();
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    if (!Acceptable(*this, "acceleration", acceleration)) return;
    acceleration_ = acceleration;
    ParametersChanged();
}

void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) {
    // Only stored; unlike the other settings, a new turning speed is not announced to the server.
    if (Acceptable(*this, "angular speed", degreesPerSecond)) angularSpeed_ = degreesPerSecond;
}

void NavMeshAgent::SetRadius(float radius) {
    if (!Acceptable(*this, "radius", radius)) return;
    radius_ = radius;
    ParametersChanged();
}

void NavMeshAgent::SetHeight(float height) {
    if (!Acceptable(*this, "height", height)) return;
    height_ = height;
    ParametersChanged();
}

void NavMeshAgent::SetStoppingDistance(float distance) {
    if (!Acceptable(*this, "stopping distance", distance)) return;
    stoppingDistance_ = distance;
    // Braking began under the old distance, so it is cleared before the server hears of the new
    // one.
    braking_ = false;
    ParametersChanged();
}

bool NavMeshAgent::SetDestination(glm::vec3 destination) {
    if (!registered_) {
        Log::Warning(fmt::format("NavMeshAgent on '{}': SetDestination ignored, the agent is "
                                 "disabled",
                                 name()),
                     id());
        return false;
    }
    // One test covers all three parts: a NaN or infinity carries into the sum, and opposite
    // infinities add up to NaN. Finite parts so large that their sum overflows are refused as
    // well.
    if (!std::isfinite(destination.x + destination.y + destination.z)) {
        Log::Error(
            fmt::format("NavMeshAgent on '{}': destination refused, it is not finite", name()),
            id());
        return false;
    }
    NavigationServer* navigation = FindNavigation();
    glm::vec3 previous = destination_;
    bool had = hasDestination_;
    // Stored before asking, because RequestDestination is given the agent and not the point. If
    // there is no server or it refuses, the old goal and flag are put back, so a failed call
    // changes neither.
    destination_ = destination;
    hasDestination_ = true;
    if (navigation && navigation->RequestDestination(*this)) return true;
    destination_ = previous;
    hasDestination_ = had;
    return false;
}

void NavMeshAgent::ResetPath() {
    // Cleared even when the agent is not registered, so no old goal is left behind.
    hasDestination_ = false;
    if (!registered_) return;
    if (NavigationServer* navigation = FindNavigation()) navigation->ForgetDestination(*this);
}

bool NavMeshAgent::hasPath() const {
    NavigationServer* navigation = registered_ ? FindNavigation() : nullptr;
    return navigation && navigation->HasPath(*this);
}

bool NavMeshAgent::pathPending() const {
    NavigationServer* navigation = registered_ ? FindNavigation() : nullptr;
    return navigation && navigation->PathPending(*this);
}

float NavMeshAgent::remainingDistance() const {
    NavigationServer* navigation = registered_ ? FindNavigation() : nullptr;
    // Infinity and not 0, so that comparing the result with a stopping distance does not take an
    // agent without a server for one that has arrived.
    if (!navigation) return std::numeric_limits<float>::infinity();
    return navigation->RemainingDistance(*this);
}

void NavMeshAgent::SetStopped(bool stopped) {
    // Setting the same state again does nothing, so game code can call this each frame without
    // troubling the server.
    if (stopped == stopped_) return;
    stopped_ = stopped;
    ParametersChanged();
}

bool NavMeshAgent::isOnNavMesh() const {
    // An agent crossing a link counts as on the mesh even while its crowdIndex_ is negative.
    return registered_ && (crowdIndex_ >= 0 || crossing_.active);
}

bool NavMeshAgent::isOnOffMeshLink() const {
    return registered_ && crossing_.active;
}

glm::vec3 NavMeshAgent::velocity() const {
    NavigationServer* navigation = registered_ ? FindNavigation() : nullptr;
    return navigation ? navigation->Velocity(*this) : glm::vec3(0.0f);
}

void NavMeshAgent::OnEnable() {
    // Without a server the agent is not registered and no error is logged; SetDestination will
    // warn if it is called in that state.
    if (NavigationServer* navigation = FindNavigation()) navigation->Register(*this);
}

void NavMeshAgent::OnDisable() {
    Leave();
}

void NavMeshAgent::OnDestroy() {
    Leave();
}

void NavMeshAgent::Leave() {
    // OnDisable and OnDestroy both come here, so this keeps an agent that is already out from
    // being unregistered again.
    if (!registered_) return;
    if (NavigationServer* navigation = FindNavigation()) navigation->Unregister(*this);
}

void NavMeshAgent::ParametersChanged() {
    // While unregistered a change just stays in the fields; Register is later handed the agent
    // itself.
    if (!registered_) return;
    if (NavigationServer* navigation = FindNavigation()) navigation->ParametersChanged(*this);
}

GRIMBLE_COMPONENT(NavMeshAgent)

}  // namespace engine
