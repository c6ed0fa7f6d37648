// Reading save files of every version, and of every kind of damage, field by field: which
// fields come from the file, which keep the values in memory, and which start anew.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/PlayerData.h"
#include "game/data/SaveFile.h"

namespace {

using game::ConsumableType;
using game::PlayerData;

// The persisted fields, in file order; each copies one field from one record to another.
using Copy = std::function<void(PlayerData&, const PlayerData&)>;
// Each use makes a function that copies one member, so the table below can treat fields of
// different types alike.
#define FIELD(member) [](PlayerData& to, const PlayerData& from) { to.member = from.member; }
// The order carries meaning: Expected() takes the first so many entries from the file and the
// others from elsewhere. A new field has to be added here at the same position as in File(), or
// the counts in Cases() no longer fit.
const std::vector<Copy> kFields = {
    FIELD(coins),
    FIELD(consumables),
    FIELD(characters),
    FIELD(usedCharacter),
    FIELD(characterAccessories),
    FIELD(themes),
    FIELD(usedTheme),
    FIELD(premium),
    FIELD(highscores),
    FIELD(previousName),
    FIELD(licenceAccepted),
    FIELD(masterVolume),
    FIELD(musicVolume),
    FIELD(masterSFXVolume),
    FIELD(ftueLevel),
    FIELD(rank),
    FIELD(tutorialDone),
};
#undef FIELD

// What a file of these tests holds (as a version-11 or later reader sees it).
PlayerData InFile() {
    PlayerData p;
    p.coins = 120;
    p.consumables = {{ConsumableType::COIN_MAG, 2}, {ConsumableType::EXTRALIFE, 1}};
    // "Racoon" is spelled as older files have it: the reader corrects it in files up to version 10
    // and leaves it alone from version 11 on.
    p.characters = {"Boy", "Racoon", "Racoon and Racoon"};
    p.usedCharacter = 1;
    p.characterAccessories = {"Boy:Hat"};
    // The last character takes two bytes in UTF-8, so a reader that counts characters where the
    // file counts bytes would go wrong here.
    p.themes = {"Day", "Nacht \xC3\xBC"};
    p.usedTheme = 1;
    p.premium = 3;
    p.highscores = {{"Ann", 50}, {"Bo", 20}};
    p.previousName = "Ann";
    p.licenceAccepted = true;
    p.masterVolume = -1.5f;
    p.musicVolume = -2.5f;
    p.masterSFXVolume = -3.5f;
    p.ftueLevel = 1;
    p.rank = 4;
    p.tutorialDone = true;
    return p;
}

// What memory holds before the read, all different from the file and from a new player.
PlayerData InMemory() {
    PlayerData p;
    p.coins = 7;
    p.characters = {"Ghost"};
    p.highscores = {{"Mem", 1}};
    p.previousName = "Memory";
    p.masterVolume = -10.0f;
    p.musicVolume = -11.0f;
    p.masterSFXVolume = -12.0f;
    p.ftueLevel = 2;
    p.rank = 9;
    // usedAccessory is not in the file, so no read may change this 3.
    p.usedAccessory = 3;
    return p;
}

// Little-endian bytes, written independently of the game's writer; remembers where each
// field of the layout starts.
class FileBytes {
  public:
    FileBytes& I(int32_t v) {
        // The lowest byte goes first, so 120 becomes 78 00 00 00. Going through uint32_t lets a
        // negative number be shifted by its bit pattern, so -1 becomes four bytes of FF.
        for (int s = 0; s < 32; s += 8)
            bytes += static_cast<char>((static_cast<uint32_t>(v) >> s) & 0xFF);
        return *this;
    }
    FileBytes& F(float v) { return I(std::bit_cast<int32_t>(v)); }
    // The zero byte is built by length, because a literal "\0" would turn into an empty string and
    // write nothing.
    FileBytes& B(bool v) { return Raw(v ? "\x01" : std::string(1, '\0')); }
    FileBytes& S(const std::string& text) {  // short strings only: a one-byte length
        bytes += static_cast<char>(text.size());
        return Raw(text);
    }
    FileBytes& Raw(const std::string& raw) {
        bytes += raw;
        return *this;
    }
    FileBytes& Names(const std::vector<std::string>& names) {
        I(static_cast<int32_t>(names.size()));
        for (const std::string& n : names) S(n);
        return *this;
    }
    FileBytes& Mark(const std::string& field) {
        // Offsets count from the start of the file, so "coins", which follows the four bytes of
        // the version, is at 4.
        at[field] = bytes.size();
        return *this;
    }
    std::string bytes;
    std::map<std::string, size_t> at;
};

// A file of the given version holding InFile(); the field named in swap is written as the
// raw bytes given instead of its true encoding.
FileBytes File(int32_t version, const std::string& swap = "", const std::string& raw = "") {
    PlayerData p = InFile();
    FileBytes f;
    f.I(version);
    // The start is noted before the field is written, whether it is swapped or not. A swap of
    // another length moves what follows, so offsets taken from an unswapped file hold up to and
    // including the swapped field.
    auto field = [&](const std::string& name, const std::function<void()>& write) {
        f.Mark(name);
        if (name == swap) {
            f.Raw(raw);
        } else {
            write();
        }
    };
    field("coins", [&] { f.I(p.coins); });
    field("consumables", [&] {
        f.I(static_cast<int32_t>(p.consumables.size()));
        // The map gives its kinds in ascending order. Each takes eight bytes, four for the kind
        // and four for its count.
        for (auto [kind, n] : p.consumables) f.I(static_cast<int32_t>(kind)).I(n);
    });
    field("characters", [&] { f.Names(p.characters); });
    field("usedCharacter", [&] { f.I(p.usedCharacter); });
    field("characterAccessories", [&] { f.Names(p.characterAccessories); });
    field("themes", [&] { f.Names(p.themes); });
    field("usedTheme", [&] { f.I(p.usedTheme); });
    field("premium", [&] { f.I(p.premium); });
    field("highscores", [&] {
        f.I(static_cast<int32_t>(p.highscores.size()));
        for (const auto& e : p.highscores) f.S(e.name).I(e.score);
    });
    // From here on each version appends to the layout of the one before. Version 11 has the same
    // fields as 10; the two differ in whether the reader corrects the raccoon names.
    if (version >= 7) field("previousName", [&] { f.S(p.previousName); });
    if (version >= 8) field("licenceAccepted", [&] { f.B(p.licenceAccepted); });
    if (version >= 9) {
        field("masterVolume", [&] { f.F(p.masterVolume); });
        field("musicVolume", [&] { f.F(p.musicVolume); });
        field("masterSFXVolume", [&] { f.F(p.masterSFXVolume); });
    }
    if (version >= 10) {
        field("ftueLevel", [&] { f.I(p.ftueLevel); });
        field("rank", [&] { f.I(p.rank); });
    }
    if (version >= 12) field("tutorialDone", [&] { f.B(p.tutorialDone); });
    return f;
}

std::string Cut(const FileBytes& f, const std::string& field, size_t extra) {
    // Keeps all that comes before the field and the given number of its own bytes. A field that
    // the version does not have makes at() throw.
    return f.bytes.substr(0, f.at.at(field) + extra);
}

// One line per persisted field, so that a failing case shows which field is wrong.
std::string Describe(const PlayerData& p) {
    std::ostringstream out;
    out << "coins " << p.coins << "\nconsumables";
    for (auto [kind, n] : p.consumables) out << " " << static_cast<int>(kind) << ":" << n;
    out << "\ncharacters";
    for (const auto& n : p.characters) out << " [" << n << "]";
    out << "\nusedCharacter " << p.usedCharacter << "\naccessories";
    for (const auto& n : p.characterAccessories) out << " [" << n << "]";
    out << "\nthemes";
    for (const auto& n : p.themes) out << " [" << n << "]";
    out << "\nusedTheme " << p.usedTheme << "\npremium " << p.premium << "\nhighscores";
    for (const auto& e : p.highscores) out << " [" << e.name << "]=" << e.score;
    // The volumes are printed as their bits, since the usual six digits of a stream could make two
    // different values look the same.
    out << "\npreviousName " << p.previousName << "\nlicenceAccepted " << p.licenceAccepted
        << "\nvolumes " << std::bit_cast<uint32_t>(p.masterVolume) << " "
        << std::bit_cast<uint32_t>(p.musicVolume) << " "
        << std::bit_cast<uint32_t>(p.masterSFXVolume) << "\nftueLevel " << p.ftueLevel << "\nrank "
        << p.rank << "\ntutorialDone " << p.tutorialDone << "\nusedAccessory " << p.usedAccessory
        << "\n";
    return out.str();
}

// A sound file that is merely older leaves its absent fields as they are in memory. After damage,
// the fields from the damaged one on take the values of a new player.
enum class Rest { Memory, NewPlayer };

// One file and what reading it must give. For a file cut in rank, the version is 12, the first 15
// fields (coins to ftueLevel) come from the file, the last two start anew, and faultAt is the
// offset where rank begins. faultAt stays empty when the file is sound, and a version that cannot
// be read at all is reported as 0.
struct Case {
    std::string label;
    std::string bytes;
    int32_t version;        // what the result reports
    size_t fieldsFromFile;  // the first so many persisted fields come from the file
    Rest rest;              // where the others come from
    bool raccoon;           // the reader corrects "Racoon"
    std::optional<size_t> faultAt;
};

std::vector<Case> Cases() {
    const FileBytes v12 = File(12);
    const FileBytes v9 = File(9);
    const std::string negative = std::string("\xFF\xFF\xFF\xFF", 4);
    // A list begins with a four-byte count, so the length byte of its first string lies 4 past the
    // start of the field and its text 5 past it.
    const size_t charactersFirstString = 4;
    // For a number that is cut, the fault is where the number starts, not where the bytes run out.
    // For a list it can lie inside the field: the power-up kind named twice is at 12, after four
    // bytes of count and eight of the first pair. In the last case the "\x32" is a literal of its
    // own, because the letters of "abc" are hex digits and would be taken into the escape.
    std::vector<Case> cases = {
        {"version 6", File(6).bytes, 6, 9, Rest::Memory, true, {}},
        {"version 7", File(7).bytes, 7, 10, Rest::Memory, true, {}},
        {"version 8", File(8).bytes, 8, 11, Rest::Memory, true, {}},
        {"version 9", v9.bytes, 9, 14, Rest::Memory, true, {}},
        {"version 10", File(10).bytes, 10, 16, Rest::Memory, true, {}},
        {"version 11", File(11).bytes, 11, 16, Rest::Memory, false, {}},
        {"version 12", v12.bytes, 12, 17, Rest::Memory, false, {}},
        {"version 13 with more fields", File(13).bytes + "later", 13, 17, Rest::Memory, false, {}},
        {"stale tail", v12.bytes + std::string(30, '\x7F'), 12, 17, Rest::Memory, false, {}},
        {"empty file", "", 0, 0, Rest::NewPlayer, false, 0},
        {"cut in the version", std::string("\x0C\x00", 2), 0, 0, Rest::NewPlayer, false, 0},
        {"cut in rank", Cut(v12, "rank", 2), 12, 15, Rest::NewPlayer, false, v12.at.at("rank")},
        {"cut before tutorialDone", Cut(v12, "tutorialDone", 0), 12, 16, Rest::NewPlayer, false,
         v12.at.at("tutorialDone")},
        {"version 9 cut in a volume", Cut(v9, "masterSFXVolume", 3), 9, 13, Rest::NewPlayer, true,
         v9.at.at("masterSFXVolume")},
        {"cut in a character name", Cut(v12, "characters", charactersFirstString + 2), 12, 2,
         Rest::NewPlayer, false, v12.at.at("characters") + charactersFirstString + 1},
        {"power-up kind named twice",
         File(12, "consumables", FileBytes().I(2).I(1).I(2).I(1).I(3).bytes).bytes, 12, 1,
         Rest::NewPlayer, false, v12.at.at("consumables") + 12},
        {"negative count of power-ups", File(12, "consumables", negative).bytes, 12, 1,
         Rest::NewPlayer, false, v12.at.at("consumables")},
        {"negative count of characters", File(12, "characters", negative).bytes, 12, 2,
         Rest::NewPlayer, false, v12.at.at("characters")},
        {"negative count of highscores", File(12, "highscores", negative).bytes, 12, 8,
         Rest::NewPlayer, false, v12.at.at("highscores")},
        {"string length of six bytes", File(12, "previousName", "\x80\x80\x80\x80\x80\x01").bytes,
         12, 9, Rest::NewPlayer, false, v12.at.at("previousName")},
        {"string length beyond 32 bits", File(12, "previousName", "\xFF\xFF\xFF\xFF\x0F").bytes, 12,
         9, Rest::NewPlayer, false, v12.at.at("previousName")},
        {"string past the end",
         Cut(v12, "themes", 4) + "\x32"
                                 "abc",
         12, 5, Rest::NewPlayer, false, v12.at.at("themes") + 5},
    };
    // badByte is the index within the text at which the bad sequence starts, not of the byte that
    // reveals it. In "ok\xC3\x28" the 0x28 is what breaks the sequence, but the fault is at index
    // 2, where the 0xC3 stands.
    struct BadText {
        const char* label;
        std::string text;
        size_t badByte;
    } badTexts[] = {{"bad continuation", "ok\xC3\x28", 2},
                    {"overlong slash", "\xC0\xAF", 0},
                    {"surrogate", "a\xED\xA0\x80", 1},
                    {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
                    {"cut sequence", "ab\xE2\x82", 2}};
    for (const BadText& b : badTexts) {
        // A list of one string: four bytes of count and one of length come before the text, which
        // gives the 5 in the expected offset. For "ok\xC3\x28" the fault is thus 7 bytes into the
        // field.
        std::string raw = FileBytes().I(1).S(b.text).bytes;
        cases.push_back({std::string("invalid UTF-8 in an accessory: ") + b.label,
                         File(12, "characterAccessories", raw).bytes, 12, 4, Rest::NewPlayer, false,
                         v12.at.at("characterAccessories") + 5 + b.badByte});
    }
    return cases;
}

PlayerData Expected(const Case& c) {
    PlayerData file = InFile();
    if (c.raccoon) file.characters = {"Boy", "Raccoon", "Raccoon and Raccoon"};
    // Starting from memory keeps usedAccessory at 3, since it is not among kFields and the loop
    // never sets it.
    PlayerData expected = InMemory();
    const PlayerData rest = c.rest == Rest::Memory ? InMemory() : PlayerData::NewPlayer();
    for (size_t i = 0; i < kFields.size(); ++i) {
        kFields[i](expected, i < c.fieldsFromFile ? file : rest);
    }
    return expected;
}

TEST(SaveFileDecode, EveryVersionAndEveryDamage) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        // Each case reads into a fresh record, so no value from an earlier case can pass for one
        // that was read.
        PlayerData read = InMemory();
        game::SaveReadResult result = game::SaveFile::Decode(c.bytes, read);
        EXPECT_EQ(result.version, c.version);
        EXPECT_FALSE(result.tooOld);
        EXPECT_EQ(result.fault.has_value(), c.faultAt.has_value());
        // The offsets are compared only if both are there; the line above has already reported the
        // case where one is missing.
        if (result.fault && c.faultAt) {
            EXPECT_EQ(result.fault->offset, *c.faultAt) << result.fault->message;
        }
        EXPECT_EQ(Describe(read), Describe(Expected(c)));
    }
}

TEST(SaveFileDecode, VersionsBelowSixAreNotRead) {
    for (int32_t version : {5, 1, 0, -1}) {
        PlayerData read = InMemory();
        // What a file of that version holds: the fields up to the table of 3 to 5, or fewer.
        FileBytes file = File(version);
        std::string bytes = version >= 3 ? file.bytes : Cut(file, "premium", 0);
        game::SaveReadResult result = game::SaveFile::Decode(bytes, read);
        EXPECT_TRUE(result.tooOld) << version;
        // Too old is a result of its own and not a fault: the version is still reported as it
        // stands in the file, and the record must come back exactly as it went in.
        EXPECT_FALSE(result.fault) << version;
        EXPECT_EQ(result.version, version);
        EXPECT_EQ(Describe(read), Describe(InMemory())) << version;
    }
}

// A flipped bit in the version field of a version-12 file makes it read 8, 4 or 0; the bytes
// still hold every field, and they are read, while true older files read as their own version.
TEST(SaveFileDecode, AVersionFieldThatDoesNotMatchTheFieldsIsDamaged) {
    // Version 11 is the closest of the wrong claims: such a file would end just one byte earlier,
    // before tutorialDone.
    for (int32_t claimed : {8, 4, 0, 11}) {
        std::string bytes = File(12).bytes;
        // The version is stored lowest byte first and these numbers all fit into one byte, so the
        // other three stay 0.
        bytes[0] = static_cast<char>(claimed);
        PlayerData read = InMemory();
        game::SaveReadResult result = game::SaveFile::Decode(bytes, read);
        // claimedVersion is what the file says, and version is the layout it was read as. When the
        // two agree, claimedVersion stays empty, as the next loop checks.
        EXPECT_EQ(result.claimedVersion, claimed);
        EXPECT_EQ(result.version, 12) << claimed;
        EXPECT_FALSE(result.tooOld) << claimed;
        EXPECT_FALSE(result.fault) << claimed;
        // Expected() does not look at the label or the bytes, so both are left empty here.
        EXPECT_EQ(Describe(read), Describe(Expected({"", "", 12, 17, Rest::Memory, false, {}})))
            << claimed;
    }
    for (int32_t version : {8, 9, 10, 11}) {
        PlayerData read = InMemory();
        game::SaveReadResult result = game::SaveFile::Decode(File(version).bytes, read);
        EXPECT_FALSE(result.claimedVersion) << version;
        EXPECT_EQ(result.version, version);
    }
    // The stale tail an older game left behind is no later version's fields.
    PlayerData read = InMemory();
    // The 21 bytes are exactly what versions 9 to 12 add: 12 for the volumes, 8 for ftueLevel and
    // rank, 1 for tutorialDone. A matching length alone must therefore not make the file pass for
    // version 12.
    std::string v8Tail = File(8).bytes + std::string(21, 'x');
    EXPECT_FALSE(game::SaveFile::Decode(v8Tail, read).claimedVersion);
}

TEST(SaveFileRange, ValuesTheGameCannotUseAreBroughtIntoRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // spoil puts one unusable value into a sound record, and expect describes the repaired record
    // as a change to InFile(). For the two power-up cases expect does nothing, because the bad
    // entry has to be removed, not corrected.
    const struct {
        const char* label;
        std::function<void(PlayerData&)> spoil;
        std::function<void(PlayerData&)> expect;  // on InFile()
        const char* says;
    } cases[] = {
        {"no character at -1", [](PlayerData& p) { p.usedCharacter = -1; },
         [](PlayerData& p) { p.usedCharacter = 0; }, "usedCharacter -1"},
        {"a theme past the list", [](PlayerData& p) { p.usedTheme = 2; },
         [](PlayerData& p) { p.usedTheme = 0; }, "usedTheme 2"},
        {"no characters",
         [](PlayerData& p) {
             // The selection is set to 0 as well, which is valid again once "Boy" is back, so the
             // empty list is the one thing to report.
             p.characters.clear();
             p.usedCharacter = 0;
         },
         [](PlayerData& p) {
             p.characters = {"Boy"};
             p.usedCharacter = 0;
         },
         "no characters owned"},
        {"a power-up of no kind", [](PlayerData& p) { p.consumables[ConsumableType(9)] = 1; },
         [](PlayerData&) {}, "kind 9 does not exist"},
        {"none in stock", [](PlayerData& p) { p.consumables[ConsumableType::INVINCIBILITY] = 0; },
         [](PlayerData&) {}, "kind 3 has 0 in stock"},
        {"a volume of no number", [nan](PlayerData& p) { p.musicVolume = nan; },
         [](PlayerData& p) { p.musicVolume = std::numeric_limits<float>::lowest(); },
         "musicVolume"},
    };
    for (const auto& c : cases) {
        PlayerData record = InFile();
        c.spoil(record);
        std::vector<std::string> said = game::SaveFile::BringIntoRange(record);
        PlayerData expected = InFile();
        c.expect(expected);
        EXPECT_EQ(Describe(record), Describe(expected)) << c.label;
        // Exactly one message for one spoiled value: a repair must neither go unreported nor cause
        // a second message.
        ASSERT_EQ(said.size(), 1u) << c.label;
        EXPECT_NE(said[0].find(c.says), std::string::npos) << said[0];
    }
    // The counterpart: a record with nothing to repair gives no messages.
    PlayerData sound = InFile();
    EXPECT_TRUE(game::SaveFile::BringIntoRange(sound).empty());
}

TEST(SaveFileDecode, FaultMessagesNameTheField) {
    // The whole text is compared, so a change of wording in the reader has to be made here too.
    // Entries of a list are named with their index, as in themes[0], and the 50 in its message is
    // the length byte 0x32.
    struct {
        std::string bytes;
        const char* says;
    } cases[] = {
        {Cut(File(12), "rank", 2), "rank needs 4 bytes, the file has 2 left"},
        {File(12, "consumables", FileBytes().I(2).I(1).I(2).I(1).I(3).bytes).bytes,
         "power-up kind 1 is named twice in consumables"},
        {File(12, "characters", "\xFF\xFF\xFF\xFF").bytes, "characters has a negative count (-1)"},
        {File(12, "previousName", "\x80\x80\x80\x80\x80\x01").bytes,
         "the length of previousName is malformed"},
        {Cut(File(12), "themes", 4) + "\x32"
                                      "abc",
         "themes[0] is 50 bytes long, the file has 3 left"},
        {File(12, "themes", FileBytes().I(1).S("\xFF").bytes).bytes,
         "themes[0] is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        PlayerData read;
        game::SaveReadResult result = game::SaveFile::Decode(c.bytes, read);
        ASSERT_TRUE(result.fault) << c.says;
        EXPECT_EQ(result.fault->message, c.says);
    }
}

TEST(SaveFileEncode, ANewPlayerIsTheSeventyFourBytes) {
    // The length is given because the text has zero bytes and would otherwise end after the first
    // 0x0C. "\x03" stands apart from the names, since B and D are hex digits and would join the
    // escape. The sizes in file order are 4 + 4 + 4 + 8 + 4 + 4 + 8 + 4 + 4 + 4 + 4 + 1 + 12 + 4 +
    // 4 + 1 = 74. The volumes, FF FF 7F FF, are the lowest float.
    const std::string expected(
        "\x0C\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x01\x00\x00\x00"
        "\x03"
        "Boy"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x01\x00\x00\x00"
        "\x03"
        "Day"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x03"
        "Boy"
        "\x00"
        "\xFF\xFF\x7F\xFF"
        "\xFF\xFF\x7F\xFF"
        "\xFF\xFF\x7F\xFF"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x00",
        74);
    EXPECT_EQ(game::SaveFile::Encode(PlayerData::NewPlayer()), expected);
}

TEST(SaveFileEncode, WritesEveryFieldAndReadsBackTheSame) {
    PlayerData written = InFile();
    // 128 is the smallest length that no longer fits into one byte. It is written as 80 01: the
    // low seven bits, here 0, with the top bit set to say that more follows, and then the
    // remaining 1.
    written.characters.push_back(std::string(128, 'x'));
    std::string bytes = game::SaveFile::Encode(written);
    FileBytes expected = File(12);
    size_t usedCharacterAt = expected.at.at("usedCharacter");
    // The new name goes in where usedCharacter starts, which is the end of the list of characters;
    // replacing zero bytes is an insertion.
    expected.bytes.replace(usedCharacterAt, 0, std::string("\x80\x01", 2) + std::string(128, 'x'));
    // The count goes from 3 to 4 in its lowest byte. It lies before the insertion, so its noted
    // offset still holds.
    expected.bytes[expected.at.at("characters")] = 4;
    EXPECT_EQ(bytes, expected.bytes);

    PlayerData read;
    game::SaveReadResult result = game::SaveFile::Decode(bytes, read);
    EXPECT_EQ(result.version, 12);
    EXPECT_FALSE(result.fault);
    // The file does not hold the accessory, so it is made equal before the two descriptions are
    // compared.
    read.usedAccessory = written.usedAccessory;
    EXPECT_EQ(Describe(read), Describe(written));
}

}  // namespace
