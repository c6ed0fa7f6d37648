// The game's own sounds, as the synthesiser wrote them into content/.
#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"

namespace engine {
namespace {

TEST(GameSoundsTest, EverySoundLoadsAndEachThemesStemsAreEquallyLong) {
    AssetDatabase assets;
    std::string error;
    ASSERT_TRUE(assets.LoadManifest(GRIMBLE_CONTENT_DIR, &error)) << error;
    std::map<std::string, int64_t> themeFrames;  // "music_menu": the first stem's
    int sounds = 0;
    for (const std::string label : {"sounds", "music"}) {
        for (const AssetEntry* entry : assets.WithLabel(label)) {
            auto clip = assets.Load<AudioClip>(entry->key, &error);
            ASSERT_TRUE(clip) << error;
            EXPECT_GT(clip->length(), 0.1f) << entry->key;
            EXPECT_LT(clip->length(), 12.0f) << entry->key;  // kept small in the repository
            ++sounds;
            if (label != "music") continue;
            std::string theme = entry->key.substr(0, entry->key.rfind('_'));
            auto [it, first] = themeFrames.emplace(theme, clip->frames());
            if (!first) {
                EXPECT_EQ(clip->frames(), it->second) << entry->key;
            }
        }
    }
    EXPECT_GE(sounds, 13);
}

}  // namespace
}  // namespace engine
