// What of the preferences survives a kill -9: the game runs in a child process, which tells the
// test over a pipe when it has done its part; the test kills it without warning and reads the
// file it left behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

class PreferenceKillTest : public EngineFixture {
  protected:
    // Runs part in a child with this test's engine, then kills the child once part is done.
    void RunAndKill(const std::function<void()>& part) {
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(done[0]);
            part();
            char byte = 1;
            if (write(done[1], &byte, 1) != 1) _exit(2);
            for (;;) pause();  // killed here, before any flush of its own
        }
        close(done[1]);
        char byte = 0;
        ASSERT_EQ(read(done[0], &byte, 1), 1) << "the child died before its part was done";
        close(done[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    PreferenceStore Saved() { return PreferenceStore(data_ / "prefs.json"); }
};

TEST_F(PreferenceKillTest, ALastingKeyIsOnDiskAtTheEndOfTheFrameThatChangedIt) {
    AddObjects("main", {});
    Boot();
    engine().prefs().MarkLasting("Score");
    RunAndKill([this] {
        RunFrames(3);
        engine().prefs().SetInt("Score", 250);
        RunFrames(1);
    });
    EXPECT_EQ(Saved().GetInt("Score"), 250);
}

// A key written every frame reaches the file once a background wait, not every frame, and
// at once at a pause, a focus loss, a scene change or quit.
TEST_F(PreferenceKillTest, APlayKeyIsOnDiskAfterTheBackgroundWaitOrTheNextPauseFocusSceneOrQuit) {
    AddObjects("main", {});
    AddObjects("level", {});
    Boot();
    const double frame = 1.0 / engine().time().targetFrameRate();
    const int framesToWrite = static_cast<int>(PreferenceStore::kBackgroundWriteSeconds / frame);
    RunAndKill([&] {
        for (int i = 1; i <= framesToWrite + 60; ++i) {  // one second past the background write
            engine().prefs().SetFloat("PlayerZ", static_cast<float>(i));
            RunFrames(1);
        }
    });
    float saved = Saved().GetFloat("PlayerZ");
    EXPECT_GE(saved, static_cast<float>(framesToWrite - 2));
    EXPECT_LE(saved, static_cast<float>(framesToWrite + 2));

    struct Case {
        const char* name;
        std::function<void()> notice;
    };
    const Case cases[] = {
        {"pause", [this] { engine().NotifyPause(true); }},
        {"focus loss", [this] { engine().NotifyFocus(false); }},
        {"scene change", [this] { ASSERT_TRUE(scenes().LoadNow("level")); }},
        {"quit", [this] { engine().Shutdown(); }},
    };
    float value = 1000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value += 1.0f;
        RunAndKill([&] {
            RunFrames(1);
            engine().prefs().SetFloat("PlayerZ", value);
            RunFrames(1);
            c.notice();
        });
        EXPECT_EQ(Saved().GetFloat("PlayerZ"), value);
    }
}

}  // namespace
}  // namespace engine
