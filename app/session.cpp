/*
 * Records a run of the game as JSON and replays it, checking that the game goes the same way.
 * While recording, each input event and window notice becomes a row stamped with its frame, and
 * each frame adds part of a hash of the game's state. A replay restores the starting save,
 * preferences, screen and clock, then for each frame feeds the rows due before it and compares the
 * hash after it. The first frame that differs is kept as the point of divergence. Frames count
 * from 0 on both sides, and rows and hashes line up only if no frame is skipped.
 */
#include "app/session.h"

#include <cstring>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "engine/core/durable_file.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/data/PlayerData.h"
#include "game/data/SaveFile.h"
#include "game/util/Bot.h"
#include "game/util/ShopBot.h"

namespace app {

namespace {

// Read accepts this number alone, so changing it shuts out recordings made before.
constexpr int kFormat = 1;
// A tick is 100 nanoseconds.
constexpr int64_t kTicksPerSecond = 10'000'000;

// FNV-1a, 64 bits: small, and the same on every machine.
class Hasher {
  public:
    void Bytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // The product wraps at 64 bits, which is well defined for unsigned values. The order of
        // the bytes matters, so everything hashed has to come in the same order in both runs.
        for (size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001b3ULL;
    }
    template <class T>
    void Add(const T& v) {
        // The raw bytes of the value are hashed, so a type with padding or pointers could differ
        // between equal states; the assert does not catch that.
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
    void Add(const std::string& text) {
        // The length goes in first, so that "ab" then "c" hashes differently from "a" then "bc".
        Add(text.size());
        Bytes(text.data(), text.size());
    }
    uint64_t value() const { return value_; }

  private:
    uint64_t value_ = 0xcbf29ce484222325ULL;
};

// Objects with either component stay out of the state hash, so their presence alone does not make
// two runs differ.
bool IsPlayer(const engine::GameObject& object) {
    return object.GetComponent<game::Bot>() || object.GetComponent<game::ShopBot>();
}

void HashScenes(engine::Engine& engine, Hasher& h) {
    for (engine::Scene* scene : engine.scenes().loadedScenes()) h.Add(scene->name());
    // Positions and rotations count bit by bit: a difference in the last digit of a float is
    // already a divergence.
    for (engine::GameObject* object : engine.scenes().AllObjects(true)) {
        if (IsPlayer(*object)) continue;
        h.Add(object->name());
        h.Add(object->activeSelf());
        h.Add(object->transform().position());
        h.Add(object->transform().rotation());
        if (const auto* text = object->GetComponent<engine::ui::Text>()) h.Add(text->text);
    }
}

std::string Hex(std::string_view bytes) {
    std::string out;
    // The unsigned char matters: as a signed char, 0xff would print as -1 instead of ff.
    for (unsigned char c : bytes) out += fmt::format("{:02x}", c);
    return out;
}

// An empty string gives an empty result, not nullopt, so an empty save stays distinct from a
// broken one.
std::optional<std::string> FromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(hex.c_str() + i, "%2x", &value) != 1) return std::nullopt;
        out += static_cast<char>(value);
    }
    return out;
}

nlohmann::json PrefsJson(const std::vector<engine::PrefEntry>& entries) {
    // Ints and floats are kept in separate objects, so that a float of 2.0 comes back as a float.
    // Entries of other types are left out.
    nlohmann::json ints = nlohmann::json::object();
    nlohmann::json floats = nlohmann::json::object();
    for (const engine::PrefEntry& e : entries) {
        if (e.type == engine::PrefType::Int) ints[e.key] = e.intValue;
        if (e.type == engine::PrefType::Float) floats[e.key] = e.floatValue;
    }
    return {{"ints", ints}, {"floats", floats}};
}

// A missing "ints" or "floats", or a value of the wrong type, throws; Read turns that into its
// error message.
std::vector<engine::PrefEntry> PrefsFromJson(const nlohmann::json& prefs) {
    std::vector<engine::PrefEntry> entries;
    for (const auto& [key, value] : prefs.at("ints").items())
        entries.push_back({key, engine::PrefType::Int, value.get<int>(), 0.0f});
    for (const auto& [key, value] : prefs.at("floats").items())
        entries.push_back({key, engine::PrefType::Float, 0, value.get<float>()});
    return entries;
}

// One queued input event as a row of the file: [frame, kind, values...].
nlohmann::json EventRow(long frame, const engine::Input::Event& event) {
    // Enums are stored as their numbers, so renumbering one changes what existing recordings mean.
    // The last branch takes whichever kind is left, so a new kind of event needs a branch of its
    // own here and one in ApplyRow.
    return std::visit(
        [frame](const auto& e) -> nlohmann::json {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, engine::TouchEvent>) {
                return {frame,        "touch",     e.fingerId, static_cast<int>(e.phase),
                        e.position.x, e.position.y};
            } else if constexpr (std::is_same_v<E, engine::Input::MouseMoveEvent>) {
                return {frame, "mouse", e.position.x, e.position.y};
            } else if constexpr (std::is_same_v<E, engine::Input::MouseButtonEvent>) {
                return {frame, "button", static_cast<int>(e.button), e.down};
            } else if constexpr (std::is_same_v<E, engine::Input::KeyEvent>) {
                return {frame, "key", static_cast<int>(e.key), e.down};
            } else if constexpr (std::is_same_v<E, engine::Input::TextEvent>) {
                return {frame, "text", e.utf8};
            } else {
                return {frame, "scroll", e.delta.x, e.delta.y};
            }
        },
        event);
}

glm::vec2 Vec2(const nlohmann::json& row, size_t at) {
    return {row.at(at).get<float>(), row.at(at + 1).get<float>()};
}

// Gives one row to the engine as it arrived the first time.
void ApplyRow(engine::Engine& engine, const nlohmann::json& row) {
    // A row that is too short or holds the wrong type throws, and BeforeFrame counts that as a
    // divergence. A kind not listed below does nothing.
    const std::string kind = row.at(1).get<std::string>();
    engine::Input& input = engine::GetInput();
    if (kind == "touch") {
        input.InjectTouch(row.at(2).get<int>(),
                          static_cast<engine::TouchPhase>(row.at(3).get<int>()), Vec2(row, 4));
    } else if (kind == "mouse") {
        input.InjectMouseMove(Vec2(row, 2));
    } else if (kind == "button") {
        input.InjectMouseButton(static_cast<engine::MouseButton>(row.at(2).get<int>()),
                                row.at(3).get<bool>());
    } else if (kind == "key") {
        input.InjectKey(static_cast<engine::Key>(row.at(2).get<int>()), row.at(3).get<bool>());
    } else if (kind == "text") {
        input.InjectText(row.at(2).get<std::string>());
    } else if (kind == "scroll") {
        input.InjectScroll(Vec2(row, 2));
    } else if (kind == "focus") {
        // Notice stores its values as ints, so focus and pause are read as 0 or 1, unlike the
        // booleans of keys and buttons.
        engine.NotifyFocus(row.at(2).get<int>() != 0);
    } else if (kind == "pause") {
        engine.NotifyPause(row.at(2).get<int>() != 0);
    } else if (kind == "screen") {
        engine::GetScreen().SetSize(row.at(2).get<int>(), row.at(3).get<int>());
    }
}

}  // namespace

// Covers the player's data as a save would hold it, the preferences, and the scenes with their
// objects. Before a player exists that part adds nothing. The result has 16 hex digits, padded
// with zeros, which the callers' substr(8) relies on.
std::string StateHash(engine::Engine& engine) {
    Hasher h;
    if (const game::PlayerData* player = game::PlayerData::instance())
        h.Add(game::SaveFile::Encode(*player));
    for (const engine::PrefEntry& e : engine.prefs().Entries()) {
        h.Add(e.key);
        h.Add(e.type);
        h.Add(e.intValue);
        h.Add(e.floatValue);
    }
    HashScenes(engine, h);
    return fmt::format("{:016x}", h.value());
}

void PinClock(engine::Engine& engine, int64_t startTicks) {
    engine::Time& time = engine.time();
    // The clock follows the game's unscaled time, not the machine's: 2.5 seconds in, it reads
    // startTicks + 25,000,000. With fixed frame times, each run therefore sees the same time at
    // the same frame.
    time.SetClockForTesting([&time, startTicks] {
        auto elapsed = static_cast<int64_t>(time.unscaledTime() * kTicksPerSecond);
        return engine::LocalDateTimeFromTicks(startTicks + elapsed);
    });
}

int64_t SeededClockStart(uint64_t seed) {
    static const int64_t kStart = engine::MakeLocalDateTime(2026, 6, 1, 12, 0, 0).ticks;
    // Only the low 32 bits of the seed count, as ticks, which moves the start by at most about 429
    // seconds. Seeds that differ only above those bits start at the same moment.
    return kStart + static_cast<int64_t>(seed & 0xffffffffULL);
}

SessionRecorder::SessionRecorder(engine::Engine& engine, std::filesystem::path file,
                                 SessionStart start)
    : engine_(engine), file_(std::move(file)), start_(std::move(start)) {
    // The callback holds this, so the recorder has to stay at the same address until its
    // destructor takes the callback away.
    engine::GetInput().SetRecorder(
        [this](const engine::Input::Event& event) { events_.push_back(EventRow(Frame(), event)); });
}

// An event queued before a frame begins, or during the frame before, is seen by that frame.
long SessionRecorder::Frame() const {
    return static_cast<long>(engine_.time().frameCount());
}

SessionRecorder::~SessionRecorder() {
    // Without this the input would go on calling into a destroyed recorder.
    engine::GetInput().SetRecorder(nullptr);
}

// b is kept for "screen" alone: a resize gives [0, "screen", 540, 960], a lost focus [12, "focus",
// 0].
void SessionRecorder::Notice(const char* kind, int a, int b) {
    nlohmann::json row = {Frame(), kind, a};
    if (std::strcmp(kind, "screen") == 0) row.push_back(b);
    events_.push_back(row);
}

void SessionRecorder::AfterFrame() {
    lastHash_ = StateHash(engine_);
    // Each frame keeps the last 8 of its 16 digits, so frame n starts at character n * 8. A frame
    // left out would shift all later ones against the replay.
    hashes_ += lastHash_.substr(8);
}

bool SessionRecorder::Write(std::string* error) {
    nlohmann::ordered_json session;
    session["format"] = kFormat;
    session["madeBy"] = start_.madeBy;
    session["seed"] = start_.seed;
    session["scene"] = start_.scene;
    session["screen"] = {start_.screen.x, start_.screen.y};
    session["testingLevel"] = start_.testingLevel ? nlohmann::json(*start_.testingLevel) : nullptr;
    session["clock"] = start_.clockTicks;
    session["prefs"] = PrefsJson(start_.prefs);
    // Null means that there was no save file; an empty string would mean an empty one. WriteSave
    // treats the two differently.
    session["save"] = start_.save ? nlohmann::json(Hex(*start_.save)) : nullptr;
    session["events"] = events_;
    session["hashes"] = hashes_;
    // Before the first AfterFrame there are no hashes, and Read refuses a session without any.
    session["hash"] = lastHash_;
    // One line a field and one an event, so that a recording reads (and diffs) line by line.
    std::string text = "{\n";
    for (auto it = session.begin(); it != session.end(); ++it) {
        if (it != session.begin()) text += ",\n";
        text += nlohmann::json(it.key()).dump() + ": ";
        if (it.key() != "events") {
            text += it.value().dump();
            continue;
        }
        text += "[";
        // The rows come from events_ itself; the copy in session only marks where the field goes.
        for (size_t i = 0; i < events_.size(); ++i)
            text += (i ? ",\n  " : "\n  ") + events_[i].dump();
        text += "\n]";
    }
    text += "\n}\n";
    return engine::WriteFileDurably(file_, text, error);
}

std::optional<SessionReplay> SessionReplay::Read(const std::filesystem::path& file,
                                                 std::string* error) {
    std::optional<std::string> text = engine::ReadWholeFile(file, error);
    if (!text) return std::nullopt;
    // With exceptions off, bad JSON gives a discarded value, which the object check below refuses
    // with the same message as a wrong format.
    nlohmann::json session = nlohmann::json::parse(*text, nullptr, false);
    SessionReplay replay;
    try {
        if (!session.is_object() || session.at("format").get<int>() != kFormat)
            throw std::runtime_error(fmt::format("not a session of format {}", kFormat));
        SessionStart& s = replay.start_;
        s.madeBy = session.value("madeBy", "");
        s.seed = session.at("seed").get<uint64_t>();
        s.scene = session.at("scene").get<std::string>();
        s.screen = {session.at("screen").at(0).get<int>(), session.at("screen").at(1).get<int>()};
        // The field has to be present even when it is null, since at throws on a missing key. Only
        // madeBy may be absent.
        if (!session.at("testingLevel").is_null())
            s.testingLevel = session.at("testingLevel").get<int>();
        s.clockTicks = session.at("clock").get<int64_t>();
        s.prefs = PrefsFromJson(session.at("prefs"));
        if (!session.at("save").is_null()) {
            s.save = FromHex(session.at("save").get<std::string>());
            if (!s.save) throw std::runtime_error("its save file is not hexadecimal");
        }
        replay.events_ = session.at("events");
        long last = 0;
        for (const nlohmann::json& row : replay.events_) {
            long frame = row.at(0).get<long>();
            // The value is dropped: the call only makes sure that the row names a kind. The rest
            // of a row is checked when it is applied.
            row.at(1).get<std::string>();
            // BeforeFrame moves through the rows once and never goes back, so they have to be
            // sorted. Frames 3, 3, 5 pass; 5, 3 do not. Starting from 0 refuses negative frames
            // too.
            if (frame < last) throw std::runtime_error("its events are out of order");
            last = frame;
        }
        replay.hashes_ = session.at("hashes").get<std::string>();
        replay.finalHash_ = session.at("hash").get<std::string>();
        // At 8 digits a frame, any other length means that part of a frame is missing.
        if (replay.hashes_.size() % 8 != 0 || replay.hashes_.empty())
            throw std::runtime_error("its frame hashes are cut");
    } catch (const std::exception& e) {
        if (error)
            *error = fmt::format("{} is not a recorded session: {}", file.string(), e.what());
        return std::nullopt;
    }
    return replay;
}

bool SessionReplay::WriteSave(const std::filesystem::path& dataFolder, std::string* error) const {
    std::filesystem::path file = dataFolder / "save.bin";
    // The recorded save replaces the one in the folder. It has to be in place before the game
    // reads its save.
    if (start_.save) return engine::WriteFileDurably(file, *start_.save, error);
    std::error_code ec;
    // A session recorded without a save starts without one, so a file left in the folder is
    // removed; ec keeps remove from throwing.
    std::filesystem::remove(file, ec);
    return true;
}

void SessionReplay::Prepare(engine::Engine& engine) const {
    PreparePrefs(engine);
    engine::GetScreen().SetSize(start_.screen.x, start_.screen.y);
    PinClock(engine, start_.clockTicks);
}

void SessionReplay::PreparePrefs(engine::Engine& engine) const {
    engine::PreferenceStore& prefs = engine.prefs();
    // Keys left from before would enter StateHash and make the replay differ from its first frame.
    prefs.DeleteAll();
    for (const engine::PrefEntry& e : start_.prefs) {
        if (e.type == engine::PrefType::Int) prefs.SetInt(e.key, e.intValue);
        if (e.type == engine::PrefType::Float) prefs.SetFloat(e.key, e.floatValue);
    }
}

void SessionReplay::BeforeFrame(engine::Engine& engine, long frame) {
    // With rows at frames 0, 0 and 3, frame 0 applies two, frames 1 and 2 none, and frame 3 the
    // last.
    while (next_ < events_.size() && events_[next_].at(0).get<long>() <= frame) {
        try {
            ApplyRow(engine, events_[next_]);
        } catch (const std::exception&) {
            if (!divergedAt_) divergedAt_ = frame;  // a damaged row: the replay cannot follow
        }
        // A row that failed is passed as well; otherwise the loop would try it forever.
        ++next_;
    }
}

void SessionReplay::AfterFrame(engine::Engine& engine, long frame) {
    // Once the runs have parted, later hashes say nothing new, so the first frame stands. Frames
    // past the end of the recording have nothing to compare with.
    if (divergedAt_ || frame >= frames()) return;
    std::string hash = StateHash(engine);
    // Frame 2, for instance, is compared with characters 16 to 23.
    if (hash.substr(8) != hashes_.substr(static_cast<size_t>(frame) * 8, 8)) divergedAt_ = frame;
}

}  // namespace app
