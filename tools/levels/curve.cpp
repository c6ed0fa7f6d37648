// The curve table of the designs' README: one row a level, counted from the laid-out course,
// so that what a designer reads there is what the levels hold.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tools/levels/level_design.h"

namespace levels {

namespace {

// WithCurveTable looks for these exact texts, so changing one means changing the README's marker
// with it.
constexpr const char* kCurveBegin = "<!-- curve: written by grimble_levels table -->";
constexpr const char* kCurveEnd = "<!-- /curve -->";

int CountOf(const Level& level, Kind kind) {
    return static_cast<int>(std::count_if(level.parts.begin(), level.parts.end(),
                                          [kind](const Part& p) { return p.kind == kind; }));
}

std::string Joined(const std::vector<std::string>& items, const char* between) {
    std::string out;
    // The separator depends on what is already written, so empty items at the front leave no
    // trace, while a later empty one still brings its separator.
    for (const std::string& item : items) out += (out.empty() ? "" : between) + item;
    return out;
}

// "1 door", "3 barrels"; nothing for none.
void AddCount(std::vector<std::string>& items, size_t count, const char* one, const char* many) {
    if (count > 0) items.push_back(fmt::format("{} {}", count, count == 1 ? one : many));
}

std::string SectionText(const Section& section) {
    std::vector<std::string> items;
    if (!section.doors.empty()) {
        int enemies = 0;
        for (const Door& door : section.doors) enemies += door.enemies;
        AddCount(items, section.doors.size(), "door", "doors");
        // Extends the door item just added, so it must directly follow that AddCount, which surely
        // added one because the list is not empty. Two doors with 3 and 2 enemies read "2 doors
        // (5)".
        items.back() += fmt::format(" ({})", enemies);
        // One door with a negative height is enough, and the note appears once however many there
        // are.
        bool below = std::any_of(section.doors.begin(), section.doors.end(),
                                 [](const Door& door) { return door.height < 0.0f; });
        if (below) items.push_back("yards below");
    }
    if (section.group) items.push_back(fmt::format("group of {}", section.group->count));
    AddCount(items, section.climbs.size(), "climb", "climbs");
    if (section.flock)
        AddCount(items, static_cast<size_t>(section.flock->count), "drone", "drones");
    AddCount(items, section.barrels.size(), "barrel", "barrels");
    AddCount(items, section.metal.size(), "plate", "plates");
    AddCount(items, section.targets.size(), "target", "targets");
    return Joined(items, ", ");
}

std::string Row(const Level& level) {
    std::vector<std::string> gaps, pads, sections;
    std::string end;
    // Widths and speeds keep the order of the course. Should several parts set the end, the last
    // one wins.
    for (const Part& part : level.parts) {
        // The g format drops trailing zeros, so gaps of 3 and 4.5 read "2: 3, 4.5" in the row.
        if (part.kind == Kind::Gap) gaps.push_back(fmt::format("{:g}", part.length));
        if (part.kind == Kind::SpeedPad) pads.push_back(fmt::format("{:g}", part.speed));
        if (part.kind == Kind::Finish) end = fmt::format("x{}", part.amount);
        if (part.kind == Kind::Chasm) end = "bonus";
    }
    for (const Section& section : level.sections) sections.push_back(SectionText(section));
    // Zero becomes an empty cell, so that a level's row shows just the features it has.
    auto count = [&level](Kind kind) {
        int n = CountOf(level, kind);
        return n > 0 ? std::to_string(n) : std::string();
    };
    int crates = CountOf(level, Kind::Destructible);
    int shields = CountOf(level, Kind::Invincibility);
    // Both numbers appear as soon as either is above zero: two crates without a shield read "2/0".
    std::string cratesAndShields =
        crates + shields > 0 ? fmt::format("{}/{}", crates, shields) : std::string();
    // The thirteen cells must stay in the order of the header in CurveTable; a new column needs a
    // change here, in the header and in the line of dashes.
    return fmt::format(
        "| {} | {}: {} | {}/{} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {}/{} |",
        level.number, gaps.size(), Joined(gaps, ", "), level.stock, level.maximumBlocks,
        count(Kind::Refill), Joined(pads, ", "), CountOf(level, Kind::Turn) > 0 ? "yes" : "",
        count(Kind::NoBuild), count(Kind::Hazard), cratesAndShields, Joined(sections, "; "),
        level.lives, end, CountOf(level, Kind::Coin), CountOf(level, Kind::Premium));
}

}  // namespace

std::string CurveTable(const std::map<int, Level>& levels) {
    std::string table =
        "| level | gaps: widths | stock/display | refills | speed pads | turn | no-build | hazards "
        "| crates/shields | combat | lives | end | coins/gems |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    // The map iterates by ascending key, so the rows come out sorted by level number.
    for (const auto& [number, level] : levels) table += Row(level) + "\n";
    return table;
}

std::optional<std::string> WithCurveTable(const std::string& readme, const std::string& table) {
    size_t begin = readme.find(kCurveBegin);
    // Searching from the begin marker ignores an end marker that stands before it. If either is
    // missing, the caller gets no text at all.
    size_t end = begin == std::string::npos ? begin : readme.find(kCurveEnd, begin);
    if (end == std::string::npos) return std::nullopt;
    size_t after = begin + std::string(kCurveBegin).size();
    // Both markers are kept and everything between them is replaced, so the next run finds them
    // again and the same table gives the same text.
    return readme.substr(0, after) + "\n\n" + table + "\n" + readme.substr(end);
}

}  // namespace levels
