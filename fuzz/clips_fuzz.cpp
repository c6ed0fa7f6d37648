// Any text as a character's own clips (a set of clips by name): read whole or refused with a
// reason; a set read finds each of its clips by name, and every track poses at any moment.
#include <cmath>
#include <limits>

#include "engine/anim/animation_clip_set.h"
#include "engine/core/json_tree.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::shared_ptr<const engine::JsonTree> doc =
        engine::JsonTree::Parse(fuzz::Bytes(data, size), &error);
    if (!doc) return 0;
    error.clear();
    std::shared_ptr<const engine::AnimationClipSet> set =
        engine::AnimationClipSet::Parse(doc->root(), &error);
    fuzz::Require(set || !error.empty());
    if (!set) return 0;
    for (const auto& [name, clip] : set->clips()) {
        fuzz::Require(set->Find(name) == &clip);
        fuzz::Require(clip.length() > 0.0f);
        for (const engine::AnimationTrack& track : clip.tracks()) {
            fuzz::Require(!track.times.empty() && track.times.size() == track.values.size());
            for (float at : {-1.0f, 0.0f, clip.length() * 0.5f, clip.length(),
                             std::numeric_limits<float>::infinity()}) {
                track.Sample(at);
            }
            for (float key : track.times) track.Sample(std::nextafter(key, 0.0f));
        }
    }
    return 0;
}
