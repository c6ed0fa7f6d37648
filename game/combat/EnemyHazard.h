// What makes an enemy or a fixed target dangerous: its colliders on the obstacle layer. The
// runner's collider switches off the one it meets and a hazard counts once in its life, so a
// pooled enemy is armed again each time its pool lets it out. A shot one is harmless while it
// falls: the vehicle drives through the body of what the player has already hit.
#pragma once

#include "engine/core/object.h"

namespace game {

constexpr int kObstacleLayer = 9;

void ArmHazards(engine::GameObject& enemy);     // every obstacle collider below enabled and unspent
void DisarmHazards(engine::GameObject& enemy);  // every obstacle collider below disabled

}  // namespace game
