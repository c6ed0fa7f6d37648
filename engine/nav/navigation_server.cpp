/*
 * Bakes or reads the navigation mesh, keeps Detour's query and crowd on top of it, and answers
 * what the agents ask. BeginFrame starts a bake when one is due; Bake replaces mesh, query and
 * crowd in that order and RebuildCrowd puts the agents back through Place, which also asks again
 * for their destinations. An agent's crowdIndex_ holds only for the present crowd, so it is set to
 * -1 before that crowd goes. Registration, destination and crossing live in the agent and so
 * outlast a crowd.
 */
#include "engine/nav/navigation_server.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/log.h"
#include "engine/nav/detour_glm.h"
#include "engine/nav/nav_baked.h"
#include "engine/nav/nav_mesh_agent.h"

namespace engine {
namespace {

constexpr int kQueryNodes = 2048;
// Place doubles the capacity whenever the crowd is full: 16, 32, 64.
constexpr int kFirstCapacity = 16;
// How far from the mesh a destination may lie, across and up or down, and still be taken.
constexpr float kDestinationReach[3] = {2.0f, 4.0f, 2.0f};

const dtQueryFilter& Filter() {
    static const dtQueryFilter filter;  // every polygon flag passes
    return filter;
}

// The states a request goes through before its path is found or has failed.
bool IsRequesting(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The speed comes separately because a halted agent gets 0 here: the crowd then brakes it but
// keeps its target. The floor of 0.05 keeps both ranges above zero for an agent without radius:
// radius 0.5 gives 6 and 15, radius 0 gives 0.6 and 1.5.
dtCrowdAgentParams ParamsOf(NavMeshAgent& agent, float speed) {
    dtCrowdAgentParams p{};
    float radius = std::max(agent.radius(), 0.05f);
    p.radius = agent.radius();
    p.height = std::max(agent.height(), 0.05f);
    p.maxAcceleration = agent.acceleration();
    p.maxSpeed = speed;
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.userData = &agent;
    return p;
}

// From (0,0,0) through (3,0,0) to (3,0,4) it gives 3 + 4 = 7; without points it gives 0.
float PolylineLength(glm::vec3 from, const float* points, int count) {
    float length = 0.0f;
    for (int i = 0; i < count; ++i) {
        glm::vec3 p = ToGlm(points + 3 * i);
        length += glm::distance(from, p);
        from = p;
    }
    return length;
}

}  // namespace

NavigationServer* FindNavigation() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindServer<NavigationServer>() : nullptr;
}

// Detour allocates its objects with its own allocator, so they must go back through its own free
// functions.
void NavigationServer::CrowdDeleter::operator()(dtCrowd* crowd) const {
    dtFreeCrowd(crowd);
}

void NavigationServer::QueryDeleter::operator()(dtNavMeshQuery* query) const {
    dtFreeNavMeshQuery(query);
}

NavigationServer::NavigationServer(NavBakeSettings settings) {
    std::string error;
    if (ValidNavBakeSettings(settings, &error)) {
        settings_ = settings;
    } else {
        Log::Error(error + "; the defaults are used");
    }
    if (Engine* engine = Engine::Current()) {
        keptFolder_ = engine->config().contentFolder / kBakedNavFolder;
        // Only marks the bake as due, so it runs at the next BeginFrame and not inside the load.
        // The listener captures this, so the destructor must remove it.
        listener_ = engine->scenes().AddSceneLoadedListener(
            [this](Scene&, LoadSceneMode) { bakeDue_ = true; });
    }
}

NavigationServer::~NavigationServer() {
    // Agents can outlive the server, so none may keep an index into its crowd. The members then go
    // in reverse order of declaration: crowd and query before the mesh they point to.
    for (NavMeshAgent* a : agents_) {
        a->registered_ = false;
        a->crowdIndex_ = -1;
        a->crossing_.active = false;
    }
    if (Engine* engine = Engine::Current(); engine && listener_) {
        engine->scenes().RemoveSceneLoadedListener(listener_);
    }
}

// ---- Baking -------------------------------------------------------------------------------

void NavigationServer::BeginFrame() {
    if (bakeDue_ || ScenesChanged()) Bake();
}

bool NavigationServer::ScenesChanged() {
    GetScenes().CollectLoadedScenes(loaded_);
    // Compares pointers in order, and the lengths too, so an unloaded scene counts as a change.
    return !std::equal(loaded_.begin(), loaded_.end(), bakedScenes_.begin(), bakedScenes_.end());
}

bool NavigationServer::SetSettings(const NavBakeSettings& settings) {
    std::string error;
    if (!ValidNavBakeSettings(settings, &error)) {
        Log::Error(error);
        return false;
    }
    settings_ = settings;
    bakeDue_ = true;
    return true;
}

bool NavigationServer::Bake() {
    // Cleared first, and the scenes noted at once, so that a failed bake is not repeated every
    // frame; it waits for the next request or change of scenes.
    bakeDue_ = false;
    std::vector<Scene*> loaded = GetScenes().loadedScenes();
    bakedScenes_.assign(loaded.begin(), loaded.end());
    // The crowd and the query point into the mesh, so both must be gone before mesh_ is replaced
    // below.
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    crowd_.reset();
    query_.reset();
    NavGeometry geometry = GatherNavGeometry(settings_);
    mesh_ = geometry.hasGround() ? ReadKept(geometry, loaded) : nullptr;
    meshWasKept_ = mesh_ != nullptr;
    if (!mesh_) {
        std::string error;
        mesh_ = BakeNavMesh(geometry, settings_, &error);
        if (!mesh_) {
            // An empty error gives false without a log entry.
            if (!error.empty()) Log::Error(error);
            return false;
        }
    }
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) {
        Log::Error("navigation: no query could be made for the baked mesh");
        // Dropped together with the query, so that a mesh is not reported without a query to
        // search it.
        mesh_.reset();
        query_.reset();
        return false;
    }
    // A capacity once grown is kept, so a new bake need not double its way up again.
    RebuildCrowd(std::max(capacity_, kFirstCapacity));
    return true;
}

NavMeshPtr NavigationServer::ReadKept(const NavGeometry& geometry,
                                      const std::vector<Scene*>& scenes) const {
    if (keptFolder_.empty() || scenes.empty()) return nullptr;
    std::filesystem::path file = keptFolder_ / BakedNavFileName(scenes);
    NavMeshPtr mesh;
    std::string why;
    // The key is made from the present geometry and settings. Every outcome but Loaded gives null,
    // which makes Bake build the mesh itself; a missing file is normal and not logged.
    switch (ReadBakedNavMesh(file, NavBakeKey(geometry, settings_), &mesh, &why)) {
        case BakedNavRead::Loaded:
            return mesh;
        case BakedNavRead::Missing:
            return nullptr;
        case BakedNavRead::Stale:
            Log::Warning(
                fmt::format("navigation: {} is stale ({}); baking afresh (run "
                            "grimble_levels build)",
                            file.filename().string(), why));
            return nullptr;
        case BakedNavRead::Damaged:
            Log::Warning(fmt::format("navigation: {} is damaged ({}); baking afresh",
                                     file.filename().string(), why));
            return nullptr;
    }
    return nullptr;
}

bool NavigationServer::SamplePosition(glm::vec3 point, float maxDistance, glm::vec3* onMesh) const {
    // Written as a negated comparison so that NaN is refused as well.
    if (!query_ || !(maxDistance >= 0.0f)) return false;
    float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    query_->findNearestPoly(&point.x, extents, &Filter(), &ref, nearest);
    // Detour searches a box, whose corners lie beyond maxDistance: with maxDistance 1, a point off
    // by (0.9, 0.9, 0) is about 1.27 away and refused.
    if (!ref || glm::distance(point, ToGlm(nearest)) > maxDistance) return false;
    if (onMesh) *onMesh = ToGlm(nearest);
    return true;
}

// ---- The crowd ----------------------------------------------------------------------------

void NavigationServer::RebuildCrowd(int capacity) {
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    // Detour wants the largest radius of its agents when the crowd is made.
    float widest = settings_.agentRadius;
    for (const NavMeshAgent* a : agents_) widest = std::max(widest, a->radius());
    crowd_.reset(dtAllocCrowd());
    if (!crowd_ || !crowd_->init(capacity, std::max(widest, 0.1f), mesh_.get())) {
        Log::Error(fmt::format("navigation: no crowd of {} agents could be made", capacity));
        crowd_.reset();
        return;
    }
    capacity_ = capacity;
    for (NavMeshAgent* a : agents_) {
        // Place may find the crowd full and call RebuildCrowd again, which places the agents in a
        // larger one; this outer loop then skips those already in. A crossing agent stays out
        // until Cross puts it down at the far end.
        if (a->crowdIndex_ < 0 && !a->crossing_.active) Place(*a);
    }
}

// On false the agent stays registered with index -1. It is tried again when its transform changes
// or the crowd is rebuilt.
bool NavigationServer::Place(NavMeshAgent& agent) {
    if (!crowd_) return false;
    Transform& t = agent.transform();
    glm::vec3 position = t.position();
    float extents[3] = {2.0f * std::max(agent.radius(), settings_.agentRadius),
                        std::max(agent.height(), settings_.agentHeight), 0.0f};
    extents[2] = extents[0];
    dtPolyRef ref = 0;
    float nearest[3];
    query_->findNearestPoly(&position.x, extents, &Filter(), &ref, nearest);
    if (!ref) {
        Log::Warning(fmt::format("NavMeshAgent on '{}': not on the navigation mesh at ({}, {}, {})",
                                 agent.name(), position.x, position.y, position.z),
                     agent.id());
        return false;
    }
    dtCrowdAgentParams params = ParamsOf(agent, agent.stopped_ ? 0.0f : agent.speed());
    int index = crowd_->addAgent(nearest, &params);
    if (index < 0) {  // the crowd is full: a larger one takes everyone in again
        // This works only because the agent is already in agents_: the rebuild places it with the
        // others, and its index tells whether that succeeded.
        RebuildCrowd(capacity_ * 2);
        return agent.crowdIndex_ >= 0;
    }
    agent.crowdIndex_ = index;
    agent.braking_ = false;
    if (glm::distance(position, ToGlm(nearest)) > 1e-5f) t.SetPosition(ToGlm(nearest));
    // Read after the write above; otherwise PhysicsStep would take the agent's own snap for a
    // teleport and place it again.
    agent.seenVersion_ = t.worldVersion();
    if (agent.hasDestination_) RequestDestination(agent);
    return true;
}

// Leaves hasDestination_ alone, so a later Place lets the agent walk on.
void NavigationServer::TakeOut(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
}

// ---- Agents ---------------------------------------------------------------------------------

void NavigationServer::Register(NavMeshAgent& agent) {
    if (agent.registered_) return;
    agent.registered_ = true;
    agent.crossing_.active = false;
    agent.braking_ = false;
    // Must come before Place, which may rebuild the crowd from this list.
    agents_.push_back(&agent);
    Place(agent);
}

void NavigationServer::Unregister(NavMeshAgent& agent) {
    if (!agent.registered_) return;
    TakeOut(agent);
    std::erase(agents_, &agent);
    agent.registered_ = false;
    agent.crossing_.active = false;
    agent.hasDestination_ = false;
}

void NavigationServer::ParametersChanged(NavMeshAgent& agent) {
    if (!crowd_ || agent.crowdIndex_ < 0) return;
    // Either reason alone holds the speed at 0, so clearing one does not start an agent the other
    // still halts.
    bool halted = agent.stopped_ || agent.braking_;
    dtCrowdAgentParams params = ParamsOf(agent, halted ? 0.0f : agent.speed());
    crowd_->updateAgentParameters(agent.crowdIndex_, &params);
}

// Reads destination_, which must be set before the call. True means the point was accepted, not
// that a path exists.
bool NavigationServer::RequestDestination(NavMeshAgent& agent) {
    if (!query_) return true;  // taken up by the crowd after the bake
    dtPolyRef ref = 0;
    float nearest[3];
    query_->findNearestPoly(&agent.destination_.x, kDestinationReach, &Filter(), &ref, nearest);
    if (!ref) {
        glm::vec3 d = agent.destination_;
        Log::Warning(fmt::format("NavMeshAgent on '{}': destination ({}, {}, {}) is off the "
                                 "navigation mesh",
                                 agent.name(), d.x, d.y, d.z),
                     agent.id());
        return false;
    }
    if (agent.crowdIndex_ < 0) return true;  // taken up when it is on the mesh again
    if (agent.braking_) {
        // Cleared before ParametersChanged, which would otherwise send speed 0 again and leave the
        // agent standing short of its new goal.
        agent.braking_ = false;
        ParametersChanged(agent);
    }
    crowd_->requestMoveTarget(agent.crowdIndex_, ref, nearest);
    return true;
}

void NavigationServer::ForgetDestination(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->resetMoveTarget(agent.crowdIndex_);
}

bool NavigationServer::HasPath(const NavMeshAgent& agent) const {
    if (!agent.hasDestination_) return false;
    if (agent.crossing_.active) return true;
    if (!crowd_ || agent.crowdIndex_ < 0) return false;
    // A request still pending or failed is no path.
    return crowd_->getAgent(agent.crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavigationServer::PathPending(const NavMeshAgent& agent) const {
    if (!agent.hasDestination_ || agent.crossing_.active) return false;
    // Outside the crowd only a coming bake can still take up the destination.
    if (!crowd_ || agent.crowdIndex_ < 0) return bakeDue_;
    return IsRequesting(crowd_->getAgent(agent.crowdIndex_)->targetState);
}

float NavigationServer::RemainingDistance(const NavMeshAgent& agent) const {
    constexpr float kUnknown = std::numeric_limits<float>::infinity();
    if (!HasPath(agent)) return kUnknown;
    if (agent.crossing_.active) {
        const auto& c = agent.crossing_;
        float link = glm::distance(c.from, c.start) + glm::distance(c.start, c.end);
        // Past the link there is no corridor to measure, so the rest counts as a straight line.
        // With 1 to the start, 3 across, 2.5 travelled and 5 beyond, it gives 1.5 + 5 = 6.5.
        return std::max(link - c.travelled, 0.0f) + glm::distance(c.end, agent.destination_);
    }
    // HasPath has made sure of the crowd and the index. The whole corridor is measured, not just
    // the next corners the crowd steers by.
    const dtCrowdAgent* a = crowd_->getAgent(agent.crowdIndex_);
    constexpr int kMostCorners = 256;
    float corners[kMostCorners * 3];
    int count = 0;
    query_->findStraightPath(a->npos, a->corridor.getTarget(), a->corridor.getPath(),
                             a->corridor.getPathCount(), corners, nullptr, nullptr, &count,
                             kMostCorners);
    return PolylineLength(ToGlm(a->npos), corners, count);
}

glm::vec3 NavigationServer::Velocity(const NavMeshAgent& agent) const {
    const auto& c = agent.crossing_;
    if (c.active) {
        // When the agent stood right at the start, the first leg is 0 long and 0 < 0 fails, so the
        // second leg counts at once.
        bool firstLeg = c.travelled < glm::distance(c.from, c.start);
        glm::vec3 leg = firstLeg ? c.start - c.from : c.end - c.start;
        float length = glm::length(leg);
        return length > 1e-6f && !agent.stopped_ ? leg / length * agent.speed() : glm::vec3(0.0f);
    }
    if (!crowd_ || agent.crowdIndex_ < 0) return glm::vec3(0.0f);
    return ToGlm(crowd_->getAgent(agent.crowdIndex_)->vel);
}

}  // namespace engine
