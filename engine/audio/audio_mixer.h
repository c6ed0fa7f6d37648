// The audio mixer: named groups in a tree, each with a volume in decibels, and exposed
// parameters that name a group's volume so that settings can set and read it by name.
// A sound routed to a group is heard at the product of the gains of the group and of every
// group above it; a sound routed to no group is heard at full gain.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

using MixerGroupId = int;
constexpr MixerGroupId kNoMixerGroup = -1;

class AudioMixer {
  public:
    static constexpr float kSilentDb = -80.0f;  // at or below: gain 0
    static constexpr float kLoudestDb = 20.0f;

    // The game's mixer: "Master" with "Music" and "SFX" under it, exposed as "MasterVolume",
    // "MusicVolume" and "MasterSFXVolume", all at 0 dB.
    static AudioMixer MakeGameMixer();

    // ---- Building -------------------------------------------------------------------------
    MixerGroupId AddGroup(std::string name,
                          MixerGroupId parent = kNoMixerGroup);  // parent must exist
    bool Expose(std::string parameter, MixerGroupId group);      // false: taken name or no group

    // ---- Parameters -----------------------------------------------------------------------
    bool SetFloat(std::string_view parameter, float db);         // false when not exposed
    bool GetFloat(std::string_view parameter, float* db) const;  // false when not exposed

    // ---- Groups ---------------------------------------------------------------------------
    std::vector<MixerGroupId> FindMatchingGroups(
        std::string_view text) const;  // path contains text
    bool IsGroup(MixerGroupId group) const;
    const std::string& GroupName(MixerGroupId group) const;  // empty for no group
    std::string GroupPath(MixerGroupId group) const;         // "Master/SFX"
    float GroupVolumeDb(MixerGroupId group) const;
    void SetGroupVolumeDb(MixerGroupId group, float db);  // clamped to kSilentDb..kLoudestDb
    float GroupGain(MixerGroupId group) const;  // product of the gains up to the root; 1 for none
    int groupCount() const { return static_cast<int>(groups_.size()); }  // ids are 0..count-1

    static float DbToGain(float db);  // 0 at or below kSilentDb

  private:
    struct Group {
        std::string name;
        MixerGroupId parent;
        float volumeDb = 0.0f;
    };
    struct Parameter {
        std::string name;
        MixerGroupId group;
    };
    const Parameter* FindParameter(std::string_view name) const;

    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
};

}  // namespace engine
