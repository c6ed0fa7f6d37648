/*
 * Turns a clip's JSON into keyframe tracks and samples a track at a given time. Parse checks the
 * clip and its tracks, ParseKeys fills a track's times and values in step, and Sample later finds
 * the two keys around a time and blends them with BlendPose. Sample relies on what parsing
 * ensures: at least one key, as many values as times, and times that rise.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/json_fields.h"
#include "engine/core/transform.h"

GRIMBLE_ENUM(engine::TrackProperty, {"position", engine::TrackProperty::Position},
             {"rotation", engine::TrackProperty::Rotation}, {"scale", engine::TrackProperty::Scale})

namespace engine {

namespace {

// track.property must be read before this, as it decides whether a key becomes a rotation or a
// vector.
bool ParseKeys(JsonValue keys, AnimationTrack& track, std::string* error) {
    if (!keys.is_array() || keys.size() == 0) {
        *error = "\"keys\" must be a list of [seconds, [x, y, z]]";
        return false;
    }
    for (JsonValue key : keys) {
        glm::vec3 v;
        DecodeContext ctx(nullptr);
        if (!key.is_array() || key.size() != 2 || !key[0].is_number() ||
            !FieldCodec<glm::vec3>::Decode(key[1], v, ctx)) {
            *error = "a key must be [seconds, [x, y, z]], found " + key.dump();
            return false;
        }
        float t = key[0].get<float>();
        // Equal times are refused too, because Sample divides by the gap between neighbouring
        // keys.
        if (!track.times.empty() && t <= track.times.back()) {
            *error = "key times must rise";
            return false;
        }
        PoseValue value;
        if (track.property == TrackProperty::Rotation)
            value.rot = EulerToQuat(v);
        else
            value.vec = v;
        track.times.push_back(t);
        track.values.push_back(value);
    }
    return true;
}

}  // namespace

PoseValue BlendPose(TrackProperty property, const PoseValue& a, const PoseValue& b, float t) {
    PoseValue out;
    if (property == TrackProperty::Rotation)
        out.rot = glm::slerp(a.rot, b.rot, t);
    else
        out.vec = glm::mix(a.vec, b.vec, t);
    return out;
}

PoseValue AnimationTrack::Sample(float seconds) const {
    // Finds the first key later than seconds. With keys at 0 and 0.3, 0.1 gives i = 1 and t of one
    // third; 0.3 itself has no later key and returns the last value.
    auto next = std::upper_bound(times.begin(), times.end(), seconds);
    if (next == times.begin()) return values.front();
    if (next == times.end()) return values.back();
    size_t i = static_cast<size_t>(next - times.begin());
    float t = (seconds - times[i - 1]) / (times[i] - times[i - 1]);
    return BlendPose(property, values[i - 1], values[i], t);
}

bool AnimationClip::Parse(JsonValue doc, AnimationClip& out, std::string* error) {
    float length = 0.0f;
    if (!doc.is_object() || !doc["length"].is_number() ||
        (length = doc["length"].get<float>()) <= 0.0f) {
        *error = "a clip needs a \"length\" in seconds above 0";
        return false;
    }
    // From here on a failure leaves out with the new length and the tracks read so far, so its
    // contents count only when true is returned.
    out.length_ = length;
    out.tracks_.clear();
    JsonValue tracks = doc["tracks"];
    if (tracks.exists() && !tracks.is_array()) {
        *error = "\"tracks\" must be a list";
        return false;
    }
    for (JsonValue t : tracks) {
        if (!t.is_object() || (t.contains("path") && !t["path"].is_string())) {
            *error = "a track must be an object with a \"path\" string, found " + t.dump();
            return false;
        }
        AnimationTrack track;
        track.path = t["path"].get<std::string>();
        std::string why;
        if (!ReadRequiredField(t, "property", track.property, &why)) {
            why = "\"property\" must be \"position\", \"rotation\" or \"scale\"";
        } else if (!t.contains("keys")) {
            why = "no \"keys\"";
        } else {
            ParseKeys(t["keys"], track, &why);
        }
        // An empty why is the sign of success, so a failing check above must leave a reason.
        if (!why.empty()) {
            *error = fmt::format("track \"{}\": {}", track.path, why);
            return false;
        }
        out.tracks_.push_back(std::move(track));
    }
    return true;
}

}  // namespace engine
