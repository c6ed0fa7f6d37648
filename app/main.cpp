// grimble: the game, and the tools that look into the player's files.
//
//   grimble [--headless] [--frames N] [--data-dir DIR] [--scene NAME] [--window WxH] [--seed N]
//           [--screenshot FILE [--at-frame N]]
//           [--font FILE] [--verbose] [--fixed-step] [--record FILE]
//           [--bot [--level N | --levels A-B [--rounds N]] [--shop] [--bot-die-once]
//                 [--bot-continue] [--bot-no-fire] [--bot-pause]]
//   grimble --replay FILE [--headless] [--frames N] [--data-dir DIR]
//   grimble prefs dump [--data-dir DIR]
//   grimble prefs set KEY VALUE [--data-dir DIR]
//   grimble save dump|check|new FILE
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/bot_run.h"
#include "app/prefs_command.h"
#include "app/run_game.h"
#include "app/save_command.h"
#include "app/session.h"
#include "app/shop_bot.h"
#include "engine/core/durable_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/program_main.h"
#include "engine/platform/application.h"
#include "engine/platform/data_folder.h"
#include "engine/stack/standard_servers.h"
#include "game/shell/StartUp.h"

namespace {

std::optional<std::filesystem::path> DataFolder(const std::string& option, bool create) {
    std::string error;
    std::optional<std::filesystem::path> override;
    if (!option.empty()) override = std::filesystem::path(option);
    auto folder = engine::ResolveDataFolder(override, &error, create);
    if (!folder) std::fprintf(stderr, "grimble: %s\n", error.c_str());
    return folder;
}

// The writer of the folder's files: the only one, and so free to clear what a crash left.
std::optional<engine::DataFolderLock> HoldDataFolder(const std::filesystem::path& folder) {
    std::string error;
    std::optional<engine::DataFolderLock> lock = engine::DataFolderLock::Acquire(folder, &error);
    if (!lock) {
        std::fprintf(stderr, "grimble: %s\n", error.c_str());
        return std::nullopt;
    }
    if (!lock->readOnly().empty()) {
        std::fprintf(stderr,
                     "grimble: the data folder %s cannot be written (%s): progress is kept "
                     "only while the game runs\n",
                     folder.c_str(), lock->readOnly().c_str());
        return lock;
    }
    engine::RemoveStaleTemporaries(folder);
    return lock;
}

std::optional<glm::ivec2> ParseWindowSize(const std::string& text) {
    int w = 0;
    int h = 0;
    char x = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
        w < 64 || h < 64 || w > 16384 || h > 16384) {
        return std::nullopt;
    }
    return glm::ivec2(w, h);
}

// The switches a session was played with, for the recording: the bot's, the levels', and what
// else changes the play, without the file names and folders of this machine.
std::string SwitchesOf(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--record" || arg == "--data-dir" || arg == "--screenshot" ||
            arg == "--session-start") {
            ++i;
            continue;
        }
        if (arg.starts_with("--record=") || arg.starts_with("--data-dir=") ||
            arg.starts_with("--session-start="))
            continue;
        if (!out.empty()) out += ' ';
        out += arg;
    }
    return out;
}

// A folder of its own under the system's temporary folder, removed with what it holds.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "grimble-replay-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct GameOptions {
    bool headless = false;
    long frames = -1;
    std::string scene = "start";
    std::string window = "540x960";
    uint64_t seed = 1;
    bool seedGiven = false;  // --seed on the command line
    std::string content = GRIMBLE_CONTENT_DIR;
    std::string screenshot;
    long atFrame = 1;
    std::string font = engine::ui::kDefaultFontFile;
    bool bot = false;
    std::string level;
    std::string levels;
    bool botNoFire = false;
    bool shop = false;
    int rounds = 1;
    bool verbose = false;
    bool botDieOnce = false;
    bool botPause = false;
    bool botContinue = false;
    bool fixedStep = false;
    std::string record;
    std::string replay;
    std::string sessionStart;  // start from this session's save file and preferences
    std::string madeBy;        // the switches of the command line, for a recorded session
};

// Information lines go to the log file in the data folder (and with --verbose to the terminal
// too); the terminal always gets the warnings and errors.
void StartLog(const GameOptions& o, const std::filesystem::path& dataFolder) {
    engine::Log::SetMinimumStderrLevel(o.verbose ? engine::LogLevel::Info
                                                 : engine::LogLevel::Warning);
    std::string error;
    if (!engine::Log::OpenFile(dataFolder / "grimble.log", &error)) engine::Log::Warning(error);
}

// How a recorded session starts: after the bot's preparation, before the first scene.
app::SessionStart SessionStartOf(engine::Engine& engine, const GameOptions& o,
                                 const std::optional<app::BotPlan>& plan, const std::string& scene,
                                 glm::ivec2 screen) {
    app::SessionStart start;
    start.seed = o.seed;
    start.scene = scene;
    start.screen = screen;
    if (plan && plan->testing) start.testingLevel = plan->first;
    start.prefs = engine.prefs().Entries();
    start.save = engine::ReadWholeFile(engine::GetApp().dataFolder() / "save.bin", nullptr);
    start.clockTicks = engine.time().Now().ticks;
    start.madeBy = o.madeBy;
    app::PinClock(engine, start.clockTicks);
    return start;
}

// The summary line with the state hash of a recorded session added.
std::string WithHash(const std::string& line, const std::string& hash) {
    if (hash.empty()) return line;
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(line);
    json["hash"] = hash;
    return json.dump();
}

// The replay's last line: whether it reached the recorded states, and what the player has and
// sees at its end. A divergence is said on stderr too, with its frame.
int ReportReplay(engine::Engine& engine, const app::SessionReplay& replay, const std::string& file,
                 const app::RunResult& result) {
    nlohmann::ordered_json line;
    line["frames"] = result.frames;
    line["recordedFrames"] = replay.frames();
    line["hash"] = app::StateHash(engine);
    line["recordedHash"] = replay.finalHash();
    std::optional<long> diverged = replay.divergedAt();
    bool whole = result.frames == replay.frames();
    line["same"] = !diverged && (!whole || line["hash"] == replay.finalHash());
    line["divergedAt"] = diverged ? nlohmann::ordered_json(*diverged) : nullptr;
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    for (engine::Scene* s : engine.scenes().loadedScenes()) scenes.push_back(s->name());
    line["scenes"] = scenes;
    line["player"] = app::PlayerJson();
    line["texts"] = app::TextsOnScreen();
    std::puts(line.dump().c_str());
    if (diverged) {
        std::fprintf(stderr, "grimble: the replay of %s diverged at frame %ld\n", file.c_str(),
                     *diverged);
    }
    return line["same"].get<bool>() ? result.exitCode : 1;
}

int RunGame(const GameOptions& o, const std::filesystem::path& dataFolder) {
    auto size = ParseWindowSize(o.window);
    if (!size) {
        std::fprintf(stderr, "grimble: --window takes WIDTHxHEIGHT, 64 to 16384 each, not \"%s\"\n",
                     o.window.c_str());
        return 2;
    }
    if (!o.screenshot.empty() && o.headless) {
        std::fputs("grimble: --screenshot needs the window; leave out --headless\n", stderr);
        return 2;
    }
    if (!o.screenshot.empty() && o.frames >= 0 && o.frames < o.atFrame) {
        std::fprintf(stderr, "grimble: --at-frame %ld comes after the last of --frames %ld\n",
                     o.atFrame, o.frames);
        return 2;
    }
    StartLog(o, dataFolder);
    std::string error;
    std::optional<app::SessionReplay> replay;
    std::optional<app::SessionReplay> startOf;  // --session-start: only its start is used
    if (!o.replay.empty() || !o.sessionStart.empty()) {
        (o.replay.empty() ? startOf : replay) =
            app::SessionReplay::Read(o.replay.empty() ? o.sessionStart : o.replay, &error);
        const auto& read = o.replay.empty() ? startOf : replay;
        if (!read || !read->WriteSave(dataFolder, &error)) {
            std::fprintf(stderr, "grimble: %s\n", error.c_str());
            return 1;
        }
    }
    engine::Engine engine(
        {dataFolder, o.content, o.headless, replay ? replay->start().seed : o.seed});
    std::optional<app::BotPlan> plan;
    std::optional<app::SessionRecorder> recorder;
    std::vector<game::Bot::Result> played;
    game::Bot* bot = nullptr;
    // The game's loading, up to its first scene: nullopt, or the exit code it stopped with.
    auto load = [&]() -> std::optional<int> {
        engine::StandardServers servers;
        servers.font = o.font;
        if (!engine::AddStandardServers(engine, std::move(servers), &error)) {
            std::fprintf(stderr,
                         "grimble: %s (install fonts-dejavu-core, or name a font with --font)\n",
                         error.c_str());
            return 1;
        }
        if (!engine.LoadContent(&error)) {
            std::fprintf(stderr, "grimble: %s\n", error.c_str());
            return 1;
        }
        if (startOf) startOf->PreparePrefs(engine);
        // The game seeds each run from the local clock: a headless run, or one given a seed,
        // reads a clock that starts where the seed says, so that it plays the same run every
        // time.
        if (!replay && (o.headless || o.seedGiven))
            app::PinClock(engine, app::SeededClockStart(o.seed));
        if (replay) {
            replay->Prepare(engine);
            game::StartUp::OverrideTestingLevel(replay->start().testingLevel);
        }
        if (o.bot) {
            plan = app::PlanBot(engine, o.level, o.levels, &error);
            if (!plan) {
                std::fprintf(stderr, "grimble: %s\n", error.c_str());
                return 2;
            }
            plan->noFire = o.botNoFire;
            plan->dieOnce = o.botDieOnce;
            plan->pauseOnce = o.botPause;
            plan->takeSecondChance = o.botContinue;
            // Rounds run from level 1 to the last; past the last the game goes back ten levels.
            if (o.rounds > 1 &&
                (plan->testing || plan->first != 1 || plan->last != app::LastLevel(engine))) {
                std::fprintf(stderr, "grimble: --rounds plays every level: give --levels 1-%d\n",
                             app::LastLevel(engine));
                return 2;
            }
            plan->rounds = o.rounds;
            app::PrepareBot(engine, *plan);
        }
        // The bot holding one level starts in the main scene, which leads the levels; a run of
        // levels, and the window's demo (plain --bot), start where a player does, at the start
        // scene, whose music player then plays on through the levels.
        const bool demo = !o.headless && o.level.empty() && o.levels.empty();
        const std::string scene = replay                   ? replay->start().scene
                                  : !plan                  ? o.scene
                                  : plan->testing && !demo ? "main"
                                                           : "start";
        if (!o.record.empty())
            recorder.emplace(engine, o.record, SessionStartOf(engine, o, plan, scene, *size));
        if (!engine.scenes().LoadNow(scene)) {
            std::fprintf(stderr, "grimble: the scene \"%s\" could not be loaded\n", scene.c_str());
            return 1;
        }
        bot = plan ? app::StartBot(*plan, !o.headless, &played) : nullptr;
        return std::nullopt;
    };
    // The window opens before the game loads: SDL's video start may fork a helper (dbus-launch
    // when no session bus is known), which costs the more the larger the process is by then.
    // Without a window the load still runs, so that its own error is the one reported.
    app::GameWindowPtr window;
    if (!o.headless) window = app::OpenWindow(replay ? replay->start().screen : *size);
    if (std::optional<int> stopped = load()) return *stopped;
    if (!o.headless && !window) return 1;
    app::RunOptions run;
    if (o.frames >= 0) run.frames = o.frames;
    if (replay) run.frames = std::min(run.frames.value_or(replay->frames()), replay->frames());
    run.windowSize = replay ? replay->start().screen : *size;
    if (!o.screenshot.empty()) run.screenshot = std::filesystem::path(o.screenshot);
    run.atFrame = o.atFrame;
    run.fixedStep = o.fixedStep || recorder || replay;
    run.recorder = recorder ? &*recorder : nullptr;
    run.replay = replay ? &*replay : nullptr;
    std::optional<game::ShopBot::Result> shopped;
    if (bot && o.shop) bot->atLoadout = [&shopped] { app::StartShopBot(&shopped); };
    app::RunResult result;
    if (o.headless) {
        result = app::RunHeadless(engine, run);
    } else {
        auto windowed = app::RunWindow(engine, run, *window);
        if (!windowed) return 1;
        result = *windowed;
    }
    if (recorder && !recorder->Write(&error)) {
        std::fprintf(stderr, "grimble: the session could not be recorded: %s\n", error.c_str());
        return 1;
    }
    if (replay) return ReportReplay(engine, *replay, o.replay, result);
    std::string hash = recorder ? app::StateHash(engine) : std::string();
    if (plan) {
        std::string line = app::BotJson(*plan, played);
        if (o.shop) line = app::WithShopJson(line, shopped);
        std::puts(WithHash(line, hash).c_str());
        return played.empty() && o.headless ? 1 : result.exitCode;  // a cut demo is no failure
    }
    if (o.headless || recorder) std::puts(WithHash(app::SummaryJson(engine, result), hash).c_str());
    return result.exitCode;
}

}  // namespace

namespace {

int Main(int argc, char** argv) {
    CLI::App cli{"Grimble Bridge: hold to build the bridge, reach the finish."};
    cli.name("grimble");
    GameOptions game;
    std::string dataDir;
    cli.add_flag("--headless", game.headless, "run without window or sound device");
    cli.add_option("--frames", game.frames, "stop after N frames")
        ->check(CLI::Validator(
            [](std::string& text) {
                return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos
                           ? std::string()
                           : std::string("takes a whole number of frames, 0 or more");
            },
            "N", "frames"));
    cli.add_option("--data-dir", dataDir, "the folder of the player's files");
    CLI::Option* scene =
        cli.add_option("--scene", game.scene, "the scene to start from (default: start)");
    CLI::Option* window =
        cli.add_option("--window", game.window, "window size WIDTHxHEIGHT (default 540x960)");
    CLI::Option* seed = cli.add_option("--seed", game.seed, "seed of the random generator");
    cli.add_option("--content", game.content, "the content folder")->check(CLI::ExistingDirectory);
    cli.add_option("--screenshot", game.screenshot, "write a PNG of one frame to FILE and quit");
    cli.add_option("--at-frame", game.atFrame, "the frame --screenshot takes, from 1 (default 1)")
        ->check(CLI::Range(1L, 1000000000L));
    cli.add_flag("--verbose", game.verbose,
                 "information lines on the terminal, not only in the log");
    cli.add_option("--font", game.font, "the TrueType font of the interface (default DejaVu Sans)");
    CLI::Option* bot = cli.add_flag("--bot", game.bot, "the built-in player plays (level 1)");
    CLI::Option* level =
        cli.add_option("--level", game.level, "the level the bot plays, held there")->needs(bot);
    cli.add_option("--levels", game.levels, "the bot plays levels A-B, as a new player from A")
        ->needs(bot)
        ->excludes(level);
    cli.add_flag("--bot-no-fire", game.botNoFire,
                 "the bot drives the shooting sections without shooting")
        ->needs(bot);
    cli.add_flag("--shop", game.shop, "the bot shops for what it can afford before it drives")
        ->needs(bot);
    cli.add_option("--rounds", game.rounds,
                   "the bot plays on to the last level N times (with --levels 1-LAST)")
        ->needs(bot)
        ->check(CLI::Range(1, 1000000));
    cli.add_flag("--bot-die-once", game.botDieOnce,
                 "the bot lets its first run end at the gaps, then plays fairly")
        ->needs(bot);
    cli.add_flag("--bot-continue", game.botContinue,
                 "the bot takes the second chance when it can pay, else says \"No thanks\"")
        ->needs(bot);
    cli.add_flag("--bot-pause", game.botPause,
                 "the bot pauses once in a shooting section and resumes from the pause menu")
        ->needs(bot);
    cli.add_flag("--fixed-step", game.fixedStep,
                 "every frame of the window advances 1/60 s of game time, as headless does");
    CLI::Option* record =
        cli.add_option("--record", game.record, "write the session's input and states to FILE");
    CLI::Option* replay =
        cli.add_option("--replay", game.replay, "play back the session recorded in FILE")
            ->check(CLI::ExistingFile)
            ->excludes(record, bot, scene, window, seed);
    cli.add_option("--session-start", game.sessionStart,
                   "start from the save file and preferences a recorded session started from")
        ->check(CLI::ExistingFile)
        ->excludes(replay);

    CLI::App* prefs = cli.add_subcommand("prefs", "the preference store");
    prefs->require_subcommand(1);
    CLI::App* dump = prefs->add_subcommand("dump", "print every key as JSON");
    dump->add_option("--data-dir", dataDir, "the folder of the player's files");
    std::string key;
    std::string value;
    CLI::App* set = prefs->add_subcommand("set", "write one key (a decimal point makes a float)");
    set->add_option("KEY", key)->required();
    set->add_option("VALUE", value)->required();
    set->add_option("--data-dir", dataDir, "the folder of the player's files");

    CLI::App* save = cli.add_subcommand("save", "the player's save file");
    save->require_subcommand(1);
    std::string saveFile;
    CLI::App* saveDump = save->add_subcommand("dump", "print the record as JSON");
    CLI::App* saveCheck = save->add_subcommand("check", "exit 1, saying where, if it is damaged");
    CLI::App* saveNew = save->add_subcommand("new", "write a new player's file");
    for (CLI::App* command : {saveDump, saveCheck, saveNew}) {
        command->add_option("FILE", saveFile, "the save file")->required();
    }

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "grimble: %s (see grimble --help)\n", e.what());
        return 2;
    }

    game.madeBy = SwitchesOf(argc, argv);
    game.seedGiven = seed->count() > 0;
    if (*saveDump) return app::DumpSave(saveFile);
    if (*saveCheck) return app::CheckSave(saveFile);
    if (*saveNew) return app::WriteNewSave(saveFile);
    // A replay without a folder of its own plays in a fresh one: it never touches the player's.
    std::optional<ScratchFolder> scratch;
    if (!game.replay.empty() && dataDir.empty()) {
        scratch.emplace();
        if (scratch->path().empty()) {
            std::fputs("grimble: no temporary folder to replay in; name one with --data-dir\n",
                       stderr);
            return 1;
        }
        dataDir = scratch->path().string();
    }
    std::optional<std::filesystem::path> dataFolder = DataFolder(dataDir, !*dump);
    if (!dataFolder) return 1;
    if (*dump) return app::DumpPrefs(*dataFolder);
    std::optional<engine::DataFolderLock> lock = HoldDataFolder(*dataFolder);
    if (!lock) return 1;
    if (*set) return app::SetPref(*dataFolder, key, value);
    return RunGame(game, *dataFolder);
}

}  // namespace

int main(int argc, char** argv) {
    return engine::RunProgram("grimble", Main, argc, argv);
}
