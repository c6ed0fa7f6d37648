#include "engine/anim/animation_clip.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/transform.h"

namespace engine {

namespace {

bool ParseProperty(const nlohmann::json& v, TrackProperty& out) {
    if (v == "position")
        out = TrackProperty::Position;
    else if (v == "rotation")
        out = TrackProperty::Rotation;
    else if (v == "scale")
        out = TrackProperty::Scale;
    else
        return false;
    return true;
}

bool IsVec3(const nlohmann::json& v) {
    return v.is_array() && v.size() == 3 &&
           std::all_of(v.begin(), v.end(), [](const nlohmann::json& n) { return n.is_number(); });
}

bool ParseKeys(const nlohmann::json& keys, AnimationTrack& track, std::string* error) {
    if (!keys.is_array() || keys.empty()) {
        *error = "\"keys\" must be a list of [seconds, [x, y, z]]";
        return false;
    }
    for (const nlohmann::json& key : keys) {
        if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !IsVec3(key[1])) {
            *error = "a key must be [seconds, [x, y, z]], found " + key.dump();
            return false;
        }
        float t = key[0].get<float>();
        if (!track.times.empty() && t <= track.times.back()) {
            *error = "key times must rise";
            return false;
        }
        glm::vec3 v(key[1][0].get<float>(), key[1][1].get<float>(), key[1][2].get<float>());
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
    auto next = std::upper_bound(times.begin(), times.end(), seconds);
    if (next == times.begin()) return values.front();
    if (next == times.end()) return values.back();
    size_t i = static_cast<size_t>(next - times.begin());
    float t = (seconds - times[i - 1]) / (times[i] - times[i - 1]);
    return BlendPose(property, values[i - 1], values[i], t);
}

bool AnimationClip::Parse(const nlohmann::json& doc, AnimationClip& out, std::string* error) {
    if (!doc.is_object() || !doc.contains("length") || !doc["length"].is_number() ||
        doc["length"].get<float>() <= 0.0f) {
        *error = "a clip needs a \"length\" in seconds above 0";
        return false;
    }
    out.length_ = doc["length"].get<float>();
    out.tracks_.clear();
    const nlohmann::json tracks = doc.value("tracks", nlohmann::json::array());
    if (!tracks.is_array()) {
        *error = "\"tracks\" must be a list";
        return false;
    }
    for (const nlohmann::json& t : tracks) {
        if (!t.is_object() || (t.contains("path") && !t["path"].is_string())) {
            *error = "a track must be an object with a \"path\" string, found " + t.dump();
            return false;
        }
        AnimationTrack track;
        track.path = t.value("path", "");
        std::string why;
        if (!t.contains("property") || !ParseProperty(t["property"], track.property)) {
            why = "\"property\" must be \"position\", \"rotation\" or \"scale\"";
        } else if (!t.contains("keys")) {
            why = "no \"keys\"";
        } else {
            ParseKeys(t["keys"], track, &why);
        }
        if (!why.empty()) {
            *error = fmt::format("track \"{}\": {}", track.path, why);
            return false;
        }
        out.tracks_.push_back(std::move(track));
    }
    return true;
}

}  // namespace engine
