/*
 * Checks which addresses OpenURL accepts and how it hands them to the system. Most tests replace
 * the launcher with one that records the address, so nothing is opened and the outcome is read
 * from launched_ and the captured log. RealLauncherTest removes that replacement and runs the real
 * launch against a small script named xdg-open, found through a changed PATH. The launcher, stderr
 * logging and PATH are shared by the whole process, so each TearDown has to put back what its
 * SetUp changed.
 */
#include "engine/platform/url_opener.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "support/case_names.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class UrlOpenerTest : public testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        // The lambda holds a pointer to this fixture, so it must not stay installed after the
        // test. TearDown passes an empty function, which brings back the real launch.
        SetUrlLauncherForTesting([this](const std::string& url) {
            launched_.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        SetUrlLauncherForTesting({});
        Log::SetStderrEnabled(true);
    }

    std::vector<std::string> launched_;
    LogCapture log_;
};

struct AddressCase {
    const char* name;
    std::string url;
    bool accepted;
};

class UrlAddressTest : public UrlOpenerTest, public testing::WithParamInterface<AddressCase> {};

// An accepted address must reach the launcher once, unchanged and without a log line. A refused
// one must not reach it at all and must leave a warning.
TEST_P(UrlAddressTest, OpensOnlyWebAddressesAndPassesThemVerbatim) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(OpenURL(c.url), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(launched_, std::vector<std::string>{c.url});
        EXPECT_EQ(log_.lines().size(), 0u);
    } else {
        EXPECT_TRUE(launched_.empty());
        EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Refused to open address"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlAddressTest,
    testing::Values(AddressCase{"Http", "http://example.com", true},
                    AddressCase{"HttpsWithQuery", "https://example.com/a/b?q=1&r=2#top", true},
                    AddressCase{"CapitalScheme", "HTTPS://Example.COM/", true},
                    AddressCase{"ShellSyntaxInPath", "http://x.y/$(reboot)", true},
                    AddressCase{"UserAndPort", "https://user@host.example:8443/path", true},
                    AddressCase{"Ipv6Host", "http://[::1]:8080/", true},
                    AddressCase{"Empty", "", false},
                    AddressCase{"Javascript", "javascript:alert(1)", false},
                    AddressCase{"File", "file:///etc/passwd", false},
                    AddressCase{"Ftp", "ftp://example.com/", false},
                    AddressCase{"Mailto", "mailto:someone@example.com", false},
                    AddressCase{"NoSlashes", "http:example.com", false},
                    AddressCase{"NoHost", "http://", false},
                    AddressCase{"NoHostButAPath", "http:///etc/passwd", false},
                    AddressCase{"PortWithoutHost", "http://:80/", false},
                    AddressCase{"SpaceInHost", "http:// spaced", false},
                    AddressCase{"SpaceInPath", "https://example.com/two words", false},
                    AddressCase{"NewLine", "https://example.com/\nline", false},
                    AddressCase{"DeleteCharacter", "https://example.com/\x7f", false},
                    AddressCase{"SemicolonInHost", "https://ex;ample.com/", false},
                    AddressCase{"LeadingDash", "-http://example.com", false}),
    ::testing_support::CaseNameField());

// Replaces the recorder from SetUp. The address itself is acceptable, so the false result can come
// only from the launcher.
TEST_F(UrlOpenerTest, FailedLaunchIsReported) {
    SetUrlLauncherForTesting([](const std::string&) { return false; });
    EXPECT_FALSE(OpenURL("https://example.com"));
}

TEST_F(UrlOpenerTest, RefusedAddressIsLoggedWithoutItsControlCharacters) {
    EXPECT_FALSE(OpenURL("evil\nnext line"));
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].message.find('\n'), std::string::npos);
    // The newline must appear as the four characters \x0a, which keeps the message on one log
    // line.
    EXPECT_NE(log_.lines()[0].message.find("evil\\x0anext line"), std::string::npos);
}

// Runs the real launch against a stand-in xdg-open that records its arguments.
class RealLauncherTest : public UrlOpenerTest {
  protected:
    void SetUp() override {
        UrlOpenerTest::SetUp();
        // Must follow the base SetUp, which has just installed the recorder; otherwise the real
        // launch would never run.
        SetUrlLauncherForTesting({});
        dir_ = temp_.path();
        const char* path = std::getenv("PATH");
        if (path) oldPath_ = path;
        // PATH now holds nothing but the test folder, so an xdg-open installed on the machine
        // can't be found or started.
        setenv("PATH", dir_.c_str(), 1);
    }
    void TearDown() override {
        oldPath_ ? setenv("PATH", oldPath_->c_str(), 1) : unsetenv("PATH");
        UrlOpenerTest::TearDown();
    }

    void InstallFakeXdgOpen() {
        fs::path script = dir_ / "xdg-open";
        // The script writes its argument count and first argument, then creates the .done file.
        // That order lets a reader who sees .done rely on a complete .args file. It sticks to
        // commands the shell normally has built in, since PATH leads to no other programs.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.args\"\n"
                                 ": > \"$0.done\"\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    // OpenURL may return before the script has run, so this polls for up to 500 x 10 ms, or 5
    // seconds. If .args is still missing after that, the result is nullopt and the comparison
    // fails instead of hanging.
    std::optional<std::string> WaitForArgs() {
        fs::path args = dir_ / "xdg-open.args";
        for (int i = 0; i < 500 && !fs::exists(dir_ / "xdg-open.done"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(args);
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ::testing_support::TempFolder temp_;
    fs::path dir_;
    std::optional<std::string> oldPath_;
};

TEST_F(RealLauncherTest, HandsTheAddressToXdgOpenAsOneArgumentAndLeavesNoZombie) {
    InstallFakeXdgOpen();
    ASSERT_TRUE(OpenURL("http://x.y/$(reboot)"));
    // The leading 1 is the argument count: the address arrived whole, and $(reboot) was still
    // plain text.
    EXPECT_EQ(WaitForArgs(), "1\nhttp://x.y/$(reboot)\n");
    // With WNOHANG, a child still running would give 0 and a finished but uncollected one its
    // process id. Only -1 with ECHILD means that no child is left. errno is read straight
    // afterwards, before another call can change it.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// SDL cannot tell a missing xdg-open from one that started: the game goes on either way.
TEST_F(RealLauncherTest, WithoutXdgOpenTheGameGoesOnAndLeavesNoZombie) {
    // No script is installed and PATH leads to an empty folder. The result is deliberately not
    // checked; what matters is that no child process remains.
    OpenURL("https://example.com");
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace engine
