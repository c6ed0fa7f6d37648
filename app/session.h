// Recorded play: `--record FILE` writes a session, `--replay FILE` plays it back.
//
// A session file is one JSON object: how the game started (the seed, the first scene, the
// screen, the developer's level, the preference store and the save file as they were, the
// clock), every input event and window notice with the frame it arrived in, and a hash of the
// game's state after every frame. Played back on fixed frame steps from the same start, the
// same events reach the game at the same frames, so it passes through the same states; the
// first frame whose hash differs is where the replay diverged.
//
// The state hash covers what the player keeps and sees: the player record (as the save file
// would hold it), every preference key, and the scenes (their names, and each object's name,
// activity, placement and text). The built-in players are not part of the game and are left
// out, so a session the bot recorded replays without a bot.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/preference_store.h"
#include "engine/input/input.h"

namespace engine {
class Engine;
}

namespace app {

// What a session starts from.
struct SessionStart {
    uint64_t seed = 1;
    std::string scene;
    glm::ivec2 screen{540, 960};
    std::optional<int> testingLevel;  // the developer's switch held the game at this level
    std::vector<engine::PrefEntry> prefs;
    std::optional<std::string> save;  // the save file's bytes; none: there was none
    int64_t clockTicks = 0;           // the local clock at the start, 100 ns since year 1
    std::string madeBy;               // the switches it was played with (the bot's, say)
};

// The state hash of the running game, as 16 hex digits.
std::string StateHash(engine::Engine& engine);

// The engine's clock from now on reads start plus the session's unscaled time.
void PinClock(engine::Engine& engine, int64_t startTicks);
// Where the clock starts for a run that must repeat from its seed: a fixed instant, moved by the
// seed's low 32 bits in ticks, so that the run seed the game takes from the clock follows the seed.
int64_t SeededClockStart(uint64_t seed);

class SessionRecorder {
  public:
    // Starts listening to the engine's input; start is written as the file's head.
    SessionRecorder(engine::Engine& engine, std::filesystem::path file, SessionStart start);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    void Notice(const char* kind, int a, int b = 0);  // a window notice: focus, pause, screen
    void AfterFrame();                                // the frame's state hash
    bool Write(std::string* error);                   // the whole session to the file, durably

  private:
    long Frame() const;

    engine::Engine& engine_;
    std::filesystem::path file_;
    SessionStart start_;
    nlohmann::json events_ = nlohmann::json::array();
    std::string hashes_;  // 8 hex digits a frame
    std::string lastHash_;
};

class SessionReplay {
  public:
    // Reads a session file; nullopt with a reason when it cannot be read or is not one.
    static std::optional<SessionReplay> Read(const std::filesystem::path& file, std::string* error);

    const SessionStart& start() const { return start_; }
    long frames() const { return static_cast<long>(hashes_.size() / 8); }  // recorded frames
    const std::string& finalHash() const { return finalHash_; }

    // Sets up the folder's files and the engine as the session started: the save file is
    // written before the engine exists, the preferences and the clock after.
    bool WriteSave(const std::filesystem::path& dataFolder, std::string* error) const;
    void Prepare(engine::Engine& engine) const;       // preferences, screen and clock
    void PreparePrefs(engine::Engine& engine) const;  // the preferences alone

    // Gives the engine frame's recorded events and notices, in their order; frame counts from
    // 0, the frames the engine ran before it.
    void BeforeFrame(engine::Engine& engine, long frame);
    // Compares the frame's state with the recording; the first frame that differs is kept.
    void AfterFrame(engine::Engine& engine, long frame);
    std::optional<long> divergedAt() const { return divergedAt_; }

  private:
    SessionStart start_;
    nlohmann::json events_;
    size_t next_ = 0;
    std::string hashes_;
    std::string finalHash_;
    std::optional<long> divergedAt_;
};

}  // namespace app
