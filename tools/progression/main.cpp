// grimble_progression: plays every level as a new player with the built-in bot (headless, no
// advertisements, no shopping) and writes the coins and premium after each level, with what the
// player can afford from then on, as the table of content/README.md between its markers.
//   grimble_progression write GRIMBLE CONTENT   plays, then rewrites the table
//   grimble_progression check GRIMBLE CONTENT   plays, exits 1 when the table differs
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/program_main.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Regenerates or verifies the span of README.md between two markers. Main finds the markers first,
// so that a missing one ends the program before the slow part, then counts the levels, has the bot
// play them in a child process and formats its record together with the catalogue's prices. Table
// puts the same markers around its text, so the result can be compared with the old span or
// replace it whole, and the next run finds the markers again. Failures travel as empty optionals
// up to Main, which prints the message and picks the exit code.
constexpr const char* kBegin = "<!-- progression: written by grimble_progression -->";
constexpr const char* kEnd = "<!-- /progression -->";

// An item may cost coins, premium or both; Table calls it affordable when the player has enough of
// each.
struct Price {
    std::string what;  // "Grimble (character)"
    int coins = 0;
    int premium = 0;
};

std::optional<std::string> Read(const fs::path& path) {
    // Binary mode keeps line endings as they are, so comparing the table and writing the README
    // back do not alter bytes elsewhere. An empty file gives an empty string, unlike one that
    // cannot be opened.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every priced item of the catalogues: characters with their accessories, and themes.
std::vector<Price> Prices(const fs::path& content) {
    std::vector<Price> prices;
    std::optional<std::string> text = Read(content / "manifest.json");
    // Parsing without exceptions gives a discarded value for bad text, which then fails the
    // is_object test like a missing file does.
    json manifest = text ? json::parse(*text, nullptr, false) : json();
    if (!manifest.is_object()) return prices;
    for (const json& asset : manifest["assets"]) {
        json labels = asset.value("labels", json::array());
        bool character = std::find(labels.begin(), labels.end(), "characters") != labels.end();
        bool theme = std::find(labels.begin(), labels.end(), "themeData") != labels.end();
        if (!character && !theme) continue;
        std::optional<std::string> body = Read(content / asset.value("file", ""));
        json templ = body ? json::parse(*body, nullptr, false) : json();
        if (!templ.is_object()) continue;
        // The accessories sit deeper in the character; walk the whole tree for priced parts.
        std::vector<const json*> stack{&templ};
        while (!stack.empty()) {
            const json* node = stack.back();
            stack.pop_back();
            if (node->is_object() && node->contains("type") && node->contains("fields")) {
                const json& f = (*node)["fields"];
                std::string type = (*node)["type"].get<std::string>();
                std::string name = type == "Character"              ? f.value("characterName", "")
                                   : type == "ThemeData"            ? f.value("themeName", "")
                                   : type == "CharacterAccessories" ? f.value("accessoryName", "")
                                                                    : "";
                // Types other than the three also get "accessory" here, but their name is empty,
                // so the test below drops them.
                const char* kind = type == "Character"   ? "character"
                                   : type == "ThemeData" ? "theme"
                                                         : "accessory";
                int coins = f.value("cost", 0), premium = f.value("premiumCost", 0);
                if (!name.empty() && coins + premium > 0)
                    prices.push_back({name + " (" + kind + ")", coins, premium});
            }
            // Covers arrays and objects alike; iterating an object visits its values, so priced
            // parts are found at any depth.
            if (node->is_structured())
                for (const json& child : *node) stack.push_back(&child);
        }
    }
    // Sorting by coins, then by name, fixes the order of items within a table row, so check does
    // not depend on the order of the manifest.
    std::sort(prices.begin(), prices.end(), [](const Price& a, const Price& b) {
        return a.coins != b.coins ? a.coins < b.coins : a.what < b.what;
    });
    return prices;
}

// The bot's last line: every level played with the record after it.
std::optional<json> Play(const std::string& grimble, int last) {
    // mkdtemp overwrites the X's in place, so it needs a writable buffer with its own terminating
    // zero. A new folder for each run means that no earlier save is found and the bot starts as a
    // new player.
    std::string pattern = (fs::temp_directory_path() / "grimble-progression-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return std::nullopt;
    std::string folder = name.data();
    std::string command = grimble + " --headless --bot --levels 1-" + std::to_string(last) +
                          " --data-dir " + folder + "/data 2>/dev/null </dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        // The output is read to its end before pclose waits for the child; a child blocked on a
        // full pipe would never exit.
        std::array<char, 4096> buffer{};
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
        pclose(pipe);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    // Skips trailing newlines and then takes the text after the newline before them: from
    // "log\n{...}\n" this leaves "{...}". Output of a single line starts at 0.
    size_t end = out.find_last_not_of('\n');
    if (end == std::string::npos) return std::nullopt;
    size_t start = out.rfind('\n', end);
    start = start == std::string::npos ? 0 : start + 1;
    json line = json::parse(out.substr(start, end - start + 1), nullptr, false);
    // Indexing a missing "levels" adds a null here, which is not an array, so a record without it
    // is refused too.
    if (!line.is_object() || !line["levels"].is_array()) return std::nullopt;
    return line;
}

int LevelCount(const fs::path& content) {
    std::optional<std::string> text = Read(content / "manifest.json");
    json manifest = text ? json::parse(*text, nullptr, false) : json();
    int count = 0;
    if (!manifest.is_object()) return 0;
    // Counts upwards only when the next expected name turns up, so the result is an unbroken run
    // from 1: level1, menu, level2, level4 gives 2. Levels listed out of order would be missed.
    for (const json& scene : manifest["scenes"])
        if (scene.value("name", "") == "level" + std::to_string(count + 1)) ++count;
    return count;
}

// The table: after each completed level, the coins and premium and what is newly affordable.
std::string Table(const json& run, const std::vector<Price>& prices) {
    std::string table = std::string(kBegin) +
                        "\n\n| level | coins | premium | can now buy |\n"
                        "|---|---|---|---|\n";
    // Each item is named once, in the first row where it can be afforded, even if the coins drop
    // again later.
    std::vector<bool> shown(prices.size(), false);
    for (const json& level : run["levels"]) {
        if (level.value("outcome", "") != "complete") continue;
        int coins = level.value("coins", 0), premium = level.value("premium", 0);
        std::string news;
        for (size_t i = 0; i < prices.size(); ++i) {
            // Each item is held against the full balance by itself: with 500 coins, two items at
            // 400 both appear in the row, though the player could buy just one.
            if (shown[i] || prices[i].coins > coins || prices[i].premium > premium) continue;
            shown[i] = true;
            news += (news.empty() ? "" : ", ") + prices[i].what;
        }
        table += "| " + std::to_string(level.value("level", 0)) + " | " + std::to_string(coins) +
                 " | " + std::to_string(premium) + " | " + (news.empty() ? "" : news) + " |\n";
    }
    table += "\n" + std::string(kEnd);
    return table;
}

}  // namespace

namespace {

int Main(int argc, char** argv) {
    std::string command = argc == 4 ? argv[1] : "";
    if (command != "write" && command != "check") {
        std::fprintf(stderr, "usage: grimble_progression write|check GRIMBLE CONTENT\n");
        return 2;
    }
    fs::path content = argv[3];
    fs::path readme = content / "README.md";
    std::optional<std::string> text = Read(readme);
    size_t begin = text ? text->find(kBegin) : std::string::npos;
    size_t end = text ? text->find(kEnd) : std::string::npos;
    // Both markers must be there in this order, since the span between them is cut out by position
    // below.
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        std::fprintf(stderr, "grimble_progression: %s lacks the progression markers\n",
                     readme.string().c_str());
        return 1;
    }
    int levels = LevelCount(content);
    std::optional<json> run = levels > 0 ? Play(argv[2], levels) : std::nullopt;
    if (!run) {
        std::fprintf(stderr, "grimble_progression: the bot's run of levels 1-%d gave no record\n",
                     levels);
        return 1;
    }
    std::string table = Table(*run, Prices(content));
    // Runs from the start of the first marker to the end of the last, the same bounds as Table's
    // text, so the two compare directly.
    std::string old = text->substr(begin, end + std::string(kEnd).size() - begin);
    if (command == "check") {
        if (old == table) return 0;
        std::fprintf(stderr, "grimble_progression: the table in %s differs from a run:\n%s\n",
                     readme.string().c_str(), table.c_str());
        return 1;
    }
    // The old table's length, not the new one's, decides where the rest of the README continues.
    std::string updated = text->substr(0, begin) + table + text->substr(begin + old.size());
    // Opening empties the file, so it happens after the run and the new text are complete; a
    // failed run leaves the README as it was.
    std::ofstream out(readme, std::ios::binary | std::ios::trunc);
    out << updated;
    if (!out) {
        std::fprintf(stderr, "grimble_progression: cannot write %s\n", readme.string().c_str());
        return 1;
    }
    std::printf("%d levels played\n", levels);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return engine::RunProgram("grimble_progression", Main, argc, argv);
}
