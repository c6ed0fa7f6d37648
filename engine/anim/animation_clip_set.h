// A set of clips by name that an Animator plays instead of its controller's clips of the same
// names (asset kind "clips"): a model shaped unlike the others brings its own slide or fall and
// shares every other clip of the controller.
//
// In a file: {"Slide": {clip, see animation_clip.h}, "Death": {...}}
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/json_tree.h"

namespace engine {

class AnimationClipSet {
  public:
    static constexpr const char* kAssetKind = "clips";

    // Reads a set; null with a reason (naming the clip and track) on a fault.
    static std::shared_ptr<const AnimationClipSet> Parse(JsonValue doc, std::string* error);

    const AnimationClip* Find(std::string_view name) const;  // null when the set has none
    const std::vector<std::pair<std::string, AnimationClip>>& clips() const { return clips_; }

  private:
    std::vector<std::pair<std::string, AnimationClip>> clips_;  // in file order
};

}  // namespace engine
