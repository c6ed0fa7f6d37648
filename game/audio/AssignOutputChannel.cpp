/*
 * On waking, looks up the named mixer group through the music player's mixer and makes it the
 * output of the audio source beside it; without a source the component destroys itself.
 */
#include "game/audio/AssignOutputChannel.h"

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/audio/MusicPlayer.h"

namespace game {

GRIMBLE_COMPONENT(AssignOutputChannel)

void AssignOutputChannel::Awake() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Log::Error("That object don't have any audio source, can't change it's output",
                           gameObject().id());
        engine::Destroy(this);
        return;
    }
    MusicPlayer* music = MusicPlayer::instance();
    engine::AudioMixer* mixer = music ? music->mixer() : nullptr;
    // Stays empty when there is no music player or mixer yet, so those cases end in the same error
    // as an unknown name.
    std::vector<engine::MixerGroupId> groups;
    if (mixer) groups = mixer->FindMatchingGroups(mixerGroup);
    if (groups.empty()) {
        engine::Log::Error(fmt::format("Could not find any group called {0}", mixerGroup),
                           gameObject().id());
        return;
    }
    for (engine::MixerGroupId group : groups) {
        // A match from the lookup counts only if its whole name is equal.
        if (mixer->GroupName(group) == mixerGroup) {
            source->SetOutput(group);
            return;
        }
    }
}

}  // namespace game
