// One step of the crowd: agents moved by game code rejoin where they now stand, Detour moves
// the crowd, and each agent writes where it got to into its transform. Links are crossed by
// us, not by Detour's crowd: it times a crossing by the ground distance alone, so a climb up a
// wall would take no time at all.
#include <algorithm>
#include <cmath>
#include <vector>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/nav/detour_glm.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_server.h"

namespace engine {
namespace {

// Along the corners the crowd steers by, when the last of them is the end of the path.
bool DistanceToEnd(const dtCrowdAgent& a, float* distance) {
    if (a.ncorners == 0 || !(a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END)) return false;
    glm::vec3 from = ToGlm(a.npos);
    *distance = 0.0f;
    for (int i = 0; i < a.ncorners; ++i) {
        glm::vec3 corner = ToGlm(a.cornerVerts + 3 * i);
        *distance += glm::distance(from, corner);
        from = corner;
    }
    return true;
}

// The other end of the link that brought an agent to end: the one nearest where it stood.
glm::vec3 LinkStart(const dtNavMesh& mesh, glm::vec3 end, glm::vec3 standing) {
    glm::vec3 best = standing;
    float bestDistance = INFINITY;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->offMeshConCount; ++i) {
            const dtPoly& poly = tile->polys[tile->offMeshCons[i].poly];
            glm::vec3 a = ToGlm(&tile->verts[poly.verts[0] * 3]);
            glm::vec3 b = ToGlm(&tile->verts[poly.verts[1] * 3]);
            for (auto [to, from] : {std::pair{b, a}, std::pair{a, b}}) {
                if (glm::distance(to, end) > 1e-4f) continue;
                float d = glm::distance(from, standing);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = from;
                }
            }
        }
    }
    return best;
}

}  // namespace

void NavigationServer::PhysicsStep(float dt) {
    for (NavMeshAgent* a : agents_) {
        if (a->transform().worldVersion() == a->seenVersion_) continue;
        a->crossing_.active = false;  // game code put it somewhere else
        TakeOut(*a);
        a->seenVersion_ = a->transform().worldVersion();
        Place(*a);
    }
    if (crowd_) crowd_->update(dt, nullptr);
    std::vector<NavMeshAgent*> agents = agents_;
    for (NavMeshAgent* a : agents) {
        if (a->crossing_.active) {
            Cross(*a, dt);
        } else if (crowd_ && a->crowdIndex_ >= 0) {
            if (crowd_->getAgent(a->crowdIndex_)->state == DT_CROWDAGENT_STATE_OFFMESH) {
                BeginCrossing(*a);
            } else {
                Follow(*a, dt);
            }
        }
    }
}

void NavigationServer::Follow(NavMeshAgent& agent, float dt) {
    const dtCrowdAgent& a = *crowd_->getAgent(agent.crowdIndex_);
    Transform& t = agent.transform();
    glm::vec3 position = ToGlm(a.npos);
    if (glm::distance(position, t.position()) > 1e-6f) t.SetPosition(position);
    Turn(agent, ToGlm(a.vel), dt);
    agent.seenVersion_ = t.worldVersion();
    float toEnd = 0.0f;
    bool arriving = agent.hasDestination_ && !agent.braking_ && agent.stoppingDistance() > 0.0f &&
                    a.targetState == DT_CROWDAGENT_TARGET_VALID && DistanceToEnd(a, &toEnd);
    // Braking starts early enough for the agent's acceleration to halt it at the distance.
    float speed = glm::length(ToGlm(a.vel));
    float braking = speed * speed / (2.0f * std::max(agent.acceleration(), 1e-3f));
    if (arriving && toEnd <= agent.stoppingDistance() + braking) {
        agent.braking_ = true;
        ParametersChanged(agent);
    }
}

void NavigationServer::BeginCrossing(NavMeshAgent& agent) {
    const dtCrowdAgent& a = *crowd_->getAgent(agent.crowdIndex_);
    auto& c = agent.crossing_;
    c.from = agent.transform().position();
    c.end = ToGlm(a.corridor.getPos());  // the crowd has moved its corridor over the link
    c.start = LinkStart(*mesh_, c.end, c.from);
    c.travelled = 0.0f;
    c.active = true;
    TakeOut(agent);
}

void NavigationServer::Cross(NavMeshAgent& agent, float dt) {
    auto& c = agent.crossing_;
    if (!agent.stopped_) c.travelled += agent.speed() * dt;
    float approach = glm::distance(c.from, c.start);
    float climb = glm::distance(c.start, c.end);
    Transform& t = agent.transform();
    if (c.travelled >= approach + climb) {
        c.active = false;
        t.SetPosition(c.end);
        agent.seenVersion_ = t.worldVersion();
        Place(agent);
        return;
    }
    glm::vec3 position =
        c.travelled < approach
            ? glm::mix(c.from, c.start, approach > 0.0f ? c.travelled / approach : 1.0f)
            : glm::mix(c.start, c.end, climb > 0.0f ? (c.travelled - approach) / climb : 1.0f);
    t.SetPosition(position);
    Turn(agent, c.end - c.start, dt);
    agent.seenVersion_ = t.worldVersion();
}

void NavigationServer::Turn(NavMeshAgent& agent, glm::vec3 heading, float dt) {
    if (heading.x * heading.x + heading.z * heading.z < 1e-6f) return;
    Transform& t = agent.transform();
    glm::vec3 forward = t.forward();
    float current = std::atan2(forward.x, forward.z);
    float wanted = std::atan2(heading.x, heading.z);
    float turn = std::remainder(wanted - current, 2.0f * glm::pi<float>());
    float most = glm::radians(agent.angularSpeed()) * dt;
    turn = glm::clamp(turn, -most, most);
    if (std::abs(turn) < 1e-5f) return;
    t.SetRotation(glm::angleAxis(current + turn, glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace engine
