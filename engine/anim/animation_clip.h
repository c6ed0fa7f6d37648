// Animation clips: keyframe tracks on the local placement (position, rotation, scale) of an
// object and its descendants, addressed by a path below the animated object ("" is itself).
//
// In a file:
//   {"length": 0.6, "tracks": [
//       {"path": "Body/LegL", "property": "rotation", "keys": [[0, [30, 0, 0]], [0.3, [-30, 0,
//       0]]]}]}
// Each key is [seconds, [x, y, z]]; rotations are Euler degrees, blended along the shortest
// arc. Before its first key a track holds the first value, after its last the last one.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/json_tree.h"

namespace engine {

enum class TrackProperty { Position, Rotation, Scale };

struct PoseValue {  // a position or scale in vec, or a rotation in rot
    glm::vec3 vec{0.0f};
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
};

// a at t 0, b at t 1: positions and scales in a straight line, rotations along the shortest arc.
PoseValue BlendPose(TrackProperty property, const PoseValue& a, const PoseValue& b, float t);

struct AnimationTrack {
    std::string path;
    TrackProperty property = TrackProperty::Position;
    std::vector<float> times;               // ascending
    std::vector<PoseValue> values;          // one a time
    PoseValue Sample(float seconds) const;  // between the keys around seconds
};

class AnimationClip {
  public:
    // Reads a clip; false with a reason (naming the track) on a fault.
    static bool Parse(JsonValue doc, AnimationClip& out, std::string* error);

    float length() const { return length_; }                               // seconds of one pass
    const std::vector<AnimationTrack>& tracks() const { return tracks_; }  // in file order

  private:
    float length_ = 0.0f;
    std::vector<AnimationTrack> tracks_;
};

}  // namespace engine
