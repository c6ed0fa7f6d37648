// What grenade and barrel blasts share: the buzz and the slow motion, random clips, and the
// explosion effect left on the ground below.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"

namespace game {

constexpr float kBlastTimeScale = 0.55f;
constexpr float kGroundReach = 50.0f;  // how far below a blast the ground may lie

// A 20 ms buzz when the player allows vibration, and the game slowed down.
void BlastSlowMotion();
// A random clip of the list on source; nothing for an empty list or no source.
void PlayRandomClip(engine::AudioSource* source,
                    const std::vector<engine::AssetRef<engine::AudioClip>>& clips);
// The effect made at the ground up to kGroundReach below `at`, its forward along the ground's
// normal. With no ground there is no effect, and normal speed still comes back once the
// effect's despawnTime has passed, as the effect would have brought it back.
void LeaveExplosion(const engine::AssetRef<engine::Template>& effect, glm::vec3 at);

}  // namespace game
