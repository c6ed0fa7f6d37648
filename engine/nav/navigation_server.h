// The navigation: one mesh baked by Recast from the static walkable geometry of the loaded
// scenes (see nav_bake.h for what counts), and Detour's crowd walking the NavMeshAgents over
// it. The mesh is baked anew at the start of the frame after a scene loaded or unloaded, a
// link changed or the settings changed; agents then rejoin where they stand and walk on to
// their destinations. The crowd moves every physics step, after the servers added before
// this one. Game code reaches it through FindNavigation().
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/nav/nav_bake.h"

class dtCrowd;
class dtNavMeshQuery;

namespace engine {

class NavMeshAgent;

class NavigationServer final : public Server {
  public:
    // Add it with Engine::AddServer, where FindNavigation() finds it; bad settings are
    // refused with an error and the defaults used.
    explicit NavigationServer(NavBakeSettings settings = {});
    ~NavigationServer() override;  // takes every agent out of the crowd
    NavigationServer(const NavigationServer&) = delete;
    NavigationServer& operator=(const NavigationServer&) = delete;

    void BeginFrame() override;           // bakes when the scenes changed
    void PhysicsStep(float dt) override;  // the crowd moves; agents write their transforms

    const NavBakeSettings& settings() const { return settings_; }
    bool SetSettings(const NavBakeSettings& settings);  // re-bakes next frame; bad ones refused
    void RequestBake() { bakeDue_ = true; }             // at the start of the next frame
    bool Bake();  // now; false when nothing is walkable or the bake failed (logged)
    // Where meshes baked ahead are kept (at first the content folder's "nav"); empty: none.
    void SetKeptFolder(std::filesystem::path folder) { keptFolder_ = std::move(folder); }

    bool hasNavMesh() const { return mesh_ != nullptr; }
    const dtNavMesh* navMesh() const { return mesh_.get(); }  // null without one
    bool meshWasKept() const { return meshWasKept_; }  // the last bake read a mesh baked ahead
    // The point of the mesh nearest point within maxDistance across and up or down.
    bool SamplePosition(glm::vec3 point, float maxDistance, glm::vec3* onMesh) const;
    size_t agentCount() const { return agents_.size(); }  // enabled agents, on the mesh or not

  private:
    friend class NavMeshAgent;
    struct CrowdDeleter {
        void operator()(dtCrowd* crowd) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* query) const;
    };

    // ---- For the agents -----------------------------------------------------------------
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    void ParametersChanged(NavMeshAgent& agent);
    bool RequestDestination(NavMeshAgent& agent);  // its destination_, to the crowd
    void ForgetDestination(NavMeshAgent& agent);
    float RemainingDistance(const NavMeshAgent& agent) const;
    bool PathPending(const NavMeshAgent& agent) const;
    bool HasPath(const NavMeshAgent& agent) const;
    glm::vec3 Velocity(const NavMeshAgent& agent) const;

    // ---- The crowd ----------------------------------------------------------------------
    void RebuildCrowd(int capacity);
    bool Place(NavMeshAgent& agent);  // into the crowd where its object stands
    void TakeOut(NavMeshAgent& agent);
    void Follow(NavMeshAgent& agent, float dt);  // the transform to the crowd's agent
    void BeginCrossing(NavMeshAgent& agent);
    void Cross(NavMeshAgent& agent, float dt);
    void Turn(NavMeshAgent& agent, glm::vec3 heading, float dt);
    bool ScenesChanged();
    // The mesh kept for these scenes when it was baked from this geometry; null otherwise
    // (a stale or damaged one logged).
    NavMeshPtr ReadKept(const NavGeometry& geometry, const std::vector<Scene*>& scenes) const;

    NavBakeSettings settings_;
    std::filesystem::path keptFolder_;
    NavMeshPtr mesh_;
    bool meshWasKept_ = false;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    int capacity_ = 0;
    std::vector<NavMeshAgent*> agents_;  // in order of joining
    bool bakeDue_ = true;
    int listener_ = 0;
    std::vector<const Scene*> bakedScenes_;  // the loaded scenes at the last bake
    std::vector<Scene*> loaded_;             // the loaded scenes now, kept for its capacity
};

NavigationServer* FindNavigation();  // the current engine's navigation; null when it has none

}  // namespace engine
