// The range's fixed targets stand up again: a target the player shot goes down and vanishes as
// in a level, and respawnTime seconds later it is back where it stood, upright and dangerous
// again, so the range can be shot at for as long as the player likes. Enemies come back through
// their pool and drones rise by themselves; this is for the targets that nothing else restores.
#pragma once

#include <vector>

#include "engine/core/reflection.h"
#include "game/combat/TargetScript.h"

namespace game {

class TargetRestock : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<TargetRestock>& c) {
        c.Field("respawnTime", &TargetRestock::respawnTime);
    }

    float respawnTime = 3.0f;  // seconds of game time between vanishing and standing again

  protected:
    void Start() override;   // takes every fixed target of its scene (not the pooled enemies)
    void Update() override;  // stands up those gone for respawnTime

  private:
    struct Stand {
        engine::Handle<TargetScript> target;
        double goneSince = -1.0;  // game time it was first seen gone; negative while it stands
    };
    static void StandUp(TargetScript& target);

    std::vector<Stand> stands_;
};

}  // namespace game
