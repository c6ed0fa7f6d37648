// Every action of a run is heard when it happens: the headless audio server's mix of each frame
// is listened to while a person plays level 1 through the main scene, and each action's clip
// must be in the mix within a few frames of the action, on the effects group.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_server.h"
#include "engine/core/engine.h"
#include "game/runner/CharacterInputController.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing_support::PlayedGame;

// Writes down, every frame, the clips of the last mix and what the game did.
class ActionEar : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ActionEar>&) {}

    std::map<std::string, std::vector<int64_t>> heard;   // clip name: frames it was in the mix
    std::map<std::string, std::vector<int64_t>> events;  // action: frames it happened

  protected:
    void Update() override {
        int64_t frame = engine::GetTime().frameCount();
        if (auto* audio = engine::GetEngine().FindServer<engine::AudioServer>())
            for (const engine::VoiceMix& voice : audio->mix())
                if (voice.clip && voice.gain > 0.0f) heard[voice.clip->name()].push_back(frame - 1);
        engine::PreferenceStore& prefs = engine::GetPrefs();
        Note("piece", prefs.GetInt("PlatformsNumber") < stock_ && stock_ > 0, frame);
        stock_ = prefs.GetInt("PlatformsNumber");
        auto* runner = engine::FindObjectOfType<CharacterInputController>();
        int coins = runner ? runner->coins() : 0;
        Note("coin", coins > coins_, frame);
        coins_ = coins;
        Note("complete", prefs.GetInt("LevelComplete") == 1 && !complete_, frame);
        complete_ = prefs.GetInt("LevelComplete") == 1;
        Note("hit", prefs.GetInt("Deads") > deads_, frame);
        deads_ = prefs.GetInt("Deads");
    }

  private:
    void Note(const char* action, bool happened, int64_t frame) {
        if (happened) events[action].push_back(frame);
    }
    int stock_ = 0, coins_ = 0, deads_ = 0;
    bool complete_ = false;
};
GRIMBLE_COMPONENT(ActionEar)

class ActionSoundsTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(game_.Launch("main", [](PlayerData& p) { p.premium = 10; }));
        engine::GameObject* holder = engine::CreateObject("Ear");
        engine::DontDestroyOnLoad(holder);
        ear_ = holder->AddComponent<ActionEar>();
    }

    // Every time action happened, clip was in a mix no more than two frames later.
    void ExpectHeardAtEach(const std::string& action, const std::string& clip) {
        const std::vector<int64_t>& at = ear_->events[action];
        ASSERT_FALSE(at.empty()) << "the run never did " << action;
        const std::vector<int64_t>& heard = ear_->heard[clip];
        for (int64_t frame : at) {
            bool found = false;
            for (int64_t h : heard) found = found || (h >= frame - 1 && h <= frame + 2);
            EXPECT_TRUE(found) << action << " at frame " << frame << " without " << clip
                               << ::testing::PrintToString(heard);
        }
    }
    bool Heard(const std::string& clip) { return !ear_->heard[clip].empty(); }

    ::testing_support::TempFolder data_;
    PlayedGame game_{data_.path()};
    ActionEar* ear_ = nullptr;
};

TEST_F(ActionSoundsTest, ABridgedLevelSoundsItsDriveCountPiecesCoinsAndWin) {
    ASSERT_TRUE(game_.Press("Drive!"));
    game_.Frames(3);
    EXPECT_TRUE(Heard("go")) << "Drive! is silent";
    ASSERT_TRUE(game_.RunUntil([&] { return game_.prefs().GetInt("IsStart") == 1; }, 600));
    EXPECT_TRUE(Heard("countdown"));
    game_.DriveToResult(true);
    ExpectHeardAtEach("piece", "tick");
    ExpectHeardAtEach("coin", "coin");
    ExpectHeardAtEach("complete", "win");
    game_.Frames(3);
    ASSERT_TRUE(game_.Press("Next"));
    game_.Frames(3);
    EXPECT_TRUE(Heard("tap")) << "Next is silent";
}

TEST_F(ActionSoundsTest, AFallSoundsAndTheSecondChanceToo) {
    ASSERT_TRUE(game_.Press("Drive!"));
    ASSERT_TRUE(game_.RunUntil([&] { return game_.prefs().GetInt("IsStart") == 1; }, 600));
    game_.DriveToResult(false);
    ExpectHeardAtEach("hit", "fall");
    ASSERT_TRUE(game_.Press("Continue for 3 premium"));
    game_.Frames(3);
    EXPECT_TRUE(Heard("second_chance"));
}

TEST_F(ActionSoundsTest, EffectsPlayOnTheEffectsGroupSoItsSliderGovernsThem) {
    auto* audio = game_.engine().FindServer<engine::AudioServer>();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(game_.Press("Drive!"));
    ASSERT_TRUE(game_.RunUntil([&] { return game_.prefs().GetInt("IsStart") == 1; }, 600));
    ASSERT_TRUE(audio->mixer().SetFloat("MasterSFXVolume", -80.0f));
    ear_->heard.clear();
    game_.DriveToResult(true);
    ASSERT_FALSE(ear_->events["piece"].empty());
    for (const char* effect : {"tick", "coin", "win"})
        EXPECT_FALSE(Heard(effect)) << effect << " is heard with the effects slider down";
}

}  // namespace
}  // namespace game
