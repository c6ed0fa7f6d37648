// An agent that walks its object over the navigation mesh, in the crowd of the current
// engine's NavigationServer. It is in the crowd while enabled on an active object: it joins
// where its object stands (snapped onto the mesh), and a disabled agent keeps its place and
// takes no destination. The crowd moves it every physics step; the agent then writes its
// position to its transform and turns it about y towards where it walks. Game code that moves
// the transform of a walking agent teleports it there; its destination stays.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {

class NavigationServer;

class NavMeshAgent final : public Behaviour {
  public:
    // "speed", "acceleration", "angularSpeed", "radius", "height", "stoppingDistance"
    static void Reflect(ClassBuilder<NavMeshAgent>& c);

    // ---- Settings (a negative or non-finite value is refused with an error) -------------
    float speed() const { return speed_; }                // the most it walks, units per second
    void SetSpeed(float speed);                           // takes effect at once, also mid-walk
    float acceleration() const { return acceleration_; }  // units per second squared
    void SetAcceleration(float acceleration);             // also how hard it brakes
    float angularSpeed() const { return angularSpeed_; }  // the fastest it turns, degrees/s
    void SetAngularSpeed(float degreesPerSecond);         // 0: it never turns
    float radius() const { return radius_; }              // how far it keeps from other agents
    void SetRadius(float radius);             // the mesh keeps the bake's radius from walls
    float height() const { return height_; }  // how far above and below it finds the mesh
    void SetHeight(float height);             // for placing it on the mesh
    float stoppingDistance() const { return stoppingDistance_; }  // halts this far from the goal
    void SetStoppingDistance(float distance);                     // 0: it walks onto the goal

    // ---- Destination ------------------------------------------------------------------
    // Walks to the point of the mesh nearest destination. False, and nothing changes, when the
    // agent is disabled or the point is far from the mesh. Before the first bake the request
    // waits for it.
    bool SetDestination(glm::vec3 destination);
    void ResetPath();  // forgets the destination; the agent slows to a halt
    glm::vec3 destination() const { return destination_; }  // the last one it took
    bool hasPath() const;      // it has a destination it is walking to, or stands at
    bool pathPending() const;  // a destination whose path the crowd has not found yet
    // Along the path to its end; infinity without a path or while it is pending.
    float remainingDistance() const;
    bool isStopped() const { return stopped_; }  // false at first
    void SetStopped(bool stopped);               // a stopped agent brakes and keeps its path

    // ---- State --------------------------------------------------------------------------
    bool isOnNavMesh() const;      // in the crowd, or crossing a link
    bool isOnOffMeshLink() const;  // crossing an OffMeshLink now
    glm::vec3 velocity() const;    // world units per second; zero when not walking

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class NavigationServer;

    void Leave();
    void ParametersChanged();

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float stoppingDistance_ = 0.0f;
    bool stopped_ = false;
    bool hasDestination_ = false;
    glm::vec3 destination_{0.0f};

    // Owned by the navigation while registered.
    bool registered_ = false;
    int crowdIndex_ = -1;       // -1 while off the mesh or crossing a link
    bool braking_ = false;      // inside the stopping distance
    uint64_t seenVersion_ = 0;  // the transform's version the agent last wrote or read
    struct Crossing {
        bool active = false;
        glm::vec3 from{0.0f}, start{0.0f}, end{0.0f};
        float travelled = 0.0f;
    } crossing_;
};

}  // namespace engine
