/*
 * Keeps the volume groups as a tree in a flat vector: a group's id is its index, and a parent must
 * already exist, so parent links point backwards and walks to the root end. Setting an exposed
 * parameter looks up its group by name and goes through SetGroupVolumeDb, where volumes are
 * clamped. Gains are worked out from the tree at each query, so a change counts from the next one.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

AudioMixer AudioMixer::MakeGameMixer() {
    AudioMixer mixer;
    MixerGroupId master = mixer.AddGroup("Master");
    MixerGroupId music = mixer.AddGroup("Music", master);
    MixerGroupId sfx = mixer.AddGroup("SFX", master);
    mixer.Expose("MasterVolume", master);
    mixer.Expose("MusicVolume", music);
    mixer.Expose("MasterSFXVolume", sfx);
    return mixer;
}

MixerGroupId AudioMixer::AddGroup(std::string name, MixerGroupId parent) {
    if (parent != kNoMixerGroup && !IsGroup(parent)) {
        Log::Error(fmt::format("Mixer group {} has no parent {}; added at the root", name, parent));
        parent = kNoMixerGroup;
    }
    groups_.push_back({std::move(name), parent});
    return static_cast<MixerGroupId>(groups_.size() - 1);
}

bool AudioMixer::Expose(std::string parameter, MixerGroupId group) {
    if (!IsGroup(group) || FindParameter(parameter)) return false;
    parameters_.push_back({std::move(parameter), group});
    return true;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const Parameter& p : parameters_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float db) {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    SetGroupVolumeDb(p->group, db);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float* db) const {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    *db = groups_[p->group].volumeDb;
    return true;
}

std::vector<MixerGroupId> AudioMixer::FindMatchingGroups(std::string_view text) const {
    std::vector<MixerGroupId> out;
    for (MixerGroupId g = 0; g < groupCount(); ++g) {
        // Matching on the whole path brings in descendants: in the game's mixer "Master" finds all
        // three groups, "SFX" only one.
        if (GroupPath(g).find(text) != std::string::npos) out.push_back(g);
    }
    return out;
}

bool AudioMixer::IsGroup(MixerGroupId group) const {
    return group >= 0 && group < groupCount();
}

const std::string& AudioMixer::GroupName(MixerGroupId group) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    return IsGroup(group) ? groups_[group].name : none;
}

std::string AudioMixer::GroupPath(MixerGroupId group) const {
    if (!IsGroup(group)) return {};
    const Group& g = groups_[group];
    return g.parent == kNoMixerGroup ? g.name : GroupPath(g.parent) + "/" + g.name;
}

float AudioMixer::GroupVolumeDb(MixerGroupId group) const {
    return IsGroup(group) ? groups_[group].volumeDb : 0.0f;
}

void AudioMixer::SetGroupVolumeDb(MixerGroupId group, float db) {
    if (!IsGroup(group)) return;
    // std::clamp would let NaN through, as every comparison with it is false.
    if (std::isnan(db)) db = kSilentDb;  // a broken setting must not make noise
    groups_[group].volumeDb = std::clamp(db, kSilentDb, kLoudestDb);
}

float AudioMixer::GroupGain(MixerGroupId group) const {
    float gain = 1.0f;
    // The root's parent is kNoMixerGroup, which fails IsGroup and ends the walk. With SFX at -20
    // dB and Master at -6 dB the gain is 0.1 x 0.501, about 0.05.
    for (MixerGroupId g = group; IsGroup(g); g = groups_[g].parent) {
        gain *= DbToGain(groups_[g].volumeDb);
    }
    return gain;
}

float AudioMixer::DbToGain(float db) {
    // Without this cut the formula would still give 0.0001 at -80 dB.
    if (db <= kSilentDb) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

}  // namespace engine
