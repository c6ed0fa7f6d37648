// The game's own sounds, as the synthesiser wrote them into content/.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"

namespace engine {
namespace {

TEST(GameSoundsTest, EverySoundLoadsAndAllMusicPlaysInLockstep) {
    AssetDatabase assets;
    std::string error;
    ASSERT_TRUE(assets.LoadManifest(GRIMBLE_CONTENT_DIR, &error)) << error;
    // -1 until the first music clip sets the count that the others must match.
    int64_t musicFrames = -1;
    int sounds = 0;
    for (const std::string label : {"sounds", "music"}) {
        for (const AssetEntry* entry : assets.WithLabel(label)) {
            auto clip = assets.Load<AudioClip>(entry->key, &error);
            ASSERT_TRUE(clip) << error;
            EXPECT_GT(clip->length(), 0.1f) << entry->key;
            EXPECT_LT(clip->length(), 12.0f) << entry->key;  // kept small in the repository
            ++sounds;
            if (label != "music") continue;
            if (musicFrames < 0) musicFrames = clip->frames();
            // Frames are compared, not seconds, because looping tracks that differ by even one
            // frame drift further apart with each pass.
            EXPECT_EQ(clip->frames(), musicFrames) << entry->key;
        }
    }
    // With no assets under the labels the loops would check nothing, so this floor makes an empty
    // manifest fail.
    EXPECT_GE(sounds, 32);
}

}  // namespace
}  // namespace engine
