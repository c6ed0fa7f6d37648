// Turns a design's pieces into boxes in the world, end to end from the vehicle's start.
#include <cmath>
#include <set>

#include "tools/levels/level_design.h"

namespace levels {

namespace {

// Across the heading, for roads, gap floors, pads and the triggers that span the road. Span
// centres a box on the course's middle line, so the road reaches 3 m to either side.
constexpr float kRoadWidth = 6.0f;
constexpr float kStartAlong = -5.0f;  // the first road starts behind the vehicle, at z -5
// Square, so the old road's full width meets one side of the corner and the new road's full width
// meets the side next to it.
constexpr float kCornerSize = kRoadWidth;
// The centre of the 1 m thick floor, not its surface: Straight hands this to Span as it is, which
// puts the top at y -3.5.
constexpr float kHazardFloorY = -4.0f;
// A surface height, unlike kHazardFloorY: Chasm takes off half the 1 m thickness before calling
// Span, so the boxes are centred at y -6.5.
constexpr float kPadTopY = -6.0f;
constexpr float kFinishRoad = 6.0f;

// Carries a message from deep in the layout up to LayOut, which turns it into the returned error.
// It does not derive from std::exception, so a handler for that type would miss it: code that
// throws it has to run inside LayOut's try.
struct Malformed {
    std::string message;
};

// A box from `from` along the heading, `length` long, `width` across, `height` tall.
Box Span(glm::vec3 from, int heading, float length, float width, float y, float height) {
    // `from` is the middle of the box's near face, so the centre lies half a length ahead: from z
    // 10 at heading 0, a 6 m box is centred at z 13.
    glm::vec3 centre = from + Forward(heading) * (length * 0.5f);
    // `y` is the height of the centre and replaces the height `from` had. A road at y -0.5, 1 m
    // tall, has its top at 0.
    centre.y = y;
    // A box has no rotation of its own. After the left turn the course runs along x, so length and
    // width trade axes instead.
    glm::vec3 size =
        heading == 0 ? glm::vec3(width, height, length) : glm::vec3(length, height, width);
    return {centre, size};
}

// No length, count or speed of a level comes near this; anything past it (a huge number read
// as infinity included) would overflow the ints and floats the level is made of.
constexpr double kMaxNumber = 1e6;
// The longest course a level may have: thirty times the longest of ours. The scenery and the
// scene grow with the course, and a road of a million metres took half a minute and 1.2 GB.
constexpr float kLongestCourse = 5000.0f;

// `value`, a JSON number, as a float within the bound; `what` names it in the message.
float Bounded(const nlohmann::json& value, const std::string& what) {
    double v = value.get<double>();
    // The finite test has to stand beside the range test, because a comparison with NaN is false
    // and would let it through. Exactly 1e6 passes.
    if (!std::isfinite(v) || std::fabs(v) > kMaxNumber)
        throw Malformed{what + " is not a number from -1e6 to 1e6"};
    return static_cast<float>(v);
}

float Number(const nlohmann::json& j, const char* key, const std::string& place) {
    // This test comes before j[key] because indexing a const JSON object by an absent key is
    // undefined. A key holding null counts as present and fails the next test instead.
    if (!j.contains(key)) throw Malformed{place + ": \"" + key + "\" is missing"};
    if (!j[key].is_number()) throw Malformed{place + ": \"" + key + "\" is not a number"};
    return Bounded(j[key], place + ": \"" + key + "\"");
}

float Positive(const nlohmann::json& j, const char* key, const std::string& place) {
    float value = Number(j, key, place);
    // Tested after the narrowing to float, so a positive number too small for a float, which
    // becomes 0, is refused as well.
    if (!(value > 0.0f)) throw Malformed{place + ": \"" + key + "\" must be above 0"};
    return value;
}

// Also serves as the type check: once it returns, j is known to be an object and can be searched
// and indexed by key. It reports keys that don't belong, not ones that are absent; those are left
// to Number and the other readers.
void OnlyKeys(const nlohmann::json& j, const std::set<std::string>& allowed,
              const std::string& place) {
    if (!j.is_object()) throw Malformed{place + ": not an object"};
    for (const auto& [key, value] : j.items())
        if (!allowed.count(key)) throw Malformed{place + ": unknown key \"" + key + "\""};
}

// Lays one piece per call to Piece, appending parts and sections to the level. The cursor, the
// distance and the heading carry over between calls, so pieces must come in course order. Each
// piece method places its parts from the piece's start and then moves cursor_ and along_ by the
// same length; moving one without the other would part the boxes from their recorded distances.
class Builder {
  public:
    explicit Builder(Level& level) : level_(level) {}

    void Piece(const nlohmann::json& piece, int index);

  private:
    void Straight(Kind kind, const nlohmann::json& piece, const std::string& place, float length);
    void Items(const nlohmann::json& piece, const std::string& place, float length);
    void Item(Kind kind, float at, const std::string& place, const Part& part);
    void Shooting(const nlohmann::json& design, const std::string& place, float length);
    void Turn(const std::string& place);
    void FinishGate(const nlohmann::json& piece, const std::string& place);
    void Chasm(const nlohmann::json& piece, const std::string& place);
    Part Make(Kind kind, const std::string& place, float at, float length) const;

    Level& level_;
    // Where the next piece begins, on the road's middle line at its top (y 0).
    glm::vec3 cursor_{0.0f, 0.0f, kStartAlong};
    // Metres of course laid so far, not a coordinate: it is 0 at z -5, so before the turn z is
    // along_ - 5.
    float along_ = 0.0f;
    int heading_ = 0;
};

// Reads along_ and heading_ as they are now, so it must run before the piece advances them: with
// along_ at 20, an `at` of 4 gives 24. The box is left at its default for the caller to fill.
Part Builder::Make(Kind kind, const std::string& place, float at, float length) const {
    Part part;
    part.kind = kind;
    part.place = place;
    part.along = along_ + at;
    part.length = length;
    part.heading = heading_;
    return part;
}

void Builder::Piece(const nlohmann::json& piece, int index) {
    std::string place = "piece " + std::to_string(index + 1);
    if (!piece.is_object()) throw Malformed{place + ": not an object"};
    const std::set<std::string> items = {"coins",   "premium", "refill",        "speed",
                                         "noBuild", "hazards", "destructibles", "invincibility"};
    // Allows the item keys plus the one that names the piece. As the other piece names stay out of
    // the set, {"road": 10, "gap": 3} is taken as a road and refused for its unknown key "gap".
    auto with = [&](const char* key) {
        std::set<std::string> allowed = items;
        allowed.insert(key);
        if (std::string(key) == "road") allowed.insert("shooting");
        OnlyKeys(piece, allowed, place);
    };
    if (piece.contains("road")) {
        with("road");
        Straight(Kind::Road, piece, place + " (road)", Positive(piece, "road", place));
    } else if (piece.contains("gap")) {
        with("gap");
        Straight(Kind::Gap, piece, place + " (gap)", Positive(piece, "gap", place));
    } else if (piece.contains("turn")) {
        OnlyKeys(piece, {"turn"}, place);
        // A value of another type is unequal to "left" too, so {"turn": 1} gets this message
        // rather than a JSON type error.
        if (piece["turn"] != "left") throw Malformed{place + ": a turn can only be \"left\""};
        Turn(place + " (turn)");
    } else if (piece.contains("finish")) {
        OnlyKeys(piece, {"finish"}, place);
        FinishGate(piece, place + " (finish)");
    } else if (piece.contains("bonus")) {
        OnlyKeys(piece, {"bonus"}, place);
        Chasm(piece["bonus"], place + " (bonus chasm)");
    } else {
        throw Malformed{place + ": a piece is a road, gap, turn, finish or bonus"};
    }
}

void Builder::Straight(Kind kind, const nlohmann::json& piece, const std::string& place,
                       float length) {
    Part part = Make(kind, place, 0.0f, length);
    if (kind == Kind::Road) {
        part.box = Span(cursor_, heading_, length, kRoadWidth, -0.5f, 1.0f);
    } else {  // the floor reaches under both lips, so a fall against a lip still ends on it
        // The part keeps the gap's own start and length; just the box is larger. A 5 m gap gets a
        // 9 m floor, from 2 m before the near lip to 2 m past the far one.
        part.box = Span(cursor_ - Forward(heading_) * 2.0f, heading_, length + 4.0f, kRoadWidth,
                        kHazardFloorY, 1.0f);
    }
    // Pushed before its items, which keeps the level's parts in the order that Level promises.
    level_.parts.push_back(part);
    Items(piece, place, length);
    if (kind == Kind::Road && piece.contains("shooting"))
        Shooting(piece["shooting"], place, length);
    // Comes after Items and Shooting, since both measure their distances from cursor_ and along_
    // as the piece's start.
    cursor_ += Forward(heading_) * length;
    along_ += length;
    if (along_ > kLongestCourse) throw Malformed{place + ": the course runs past 5000 m"};
}

void Builder::Items(const nlohmann::json& piece, const std::string& place, float length) {
    // Both ends count as inside, so on a 10 m road 0 and 10 are accepted. It reads `length` alone
    // and returns a distance from the piece's start, which Item turns into a place in the world.
    auto at = [&](const nlohmann::json& value, const std::string& where) {
        if (!value.is_number()) throw Malformed{where + ": a distance must be a number"};
        float d = Bounded(value, where + ": the distance");
        if (d < 0.0f || d > length) throw Malformed{where + ": lies outside its piece"};
        return d;
    };
    // Parts are appended kind by kind, and within a list as the designer wrote them, so a piece's
    // items are not sorted by distance. Code that needs them in driving order has to compare
    // `along`.
    for (auto [key, kind] : {std::pair{"coins", Kind::Coin}, std::pair{"premium", Kind::Premium},
                             std::pair{"invincibility", Kind::Invincibility}}) {
        if (!piece.contains(key)) continue;
        if (!piece[key].is_array()) throw Malformed{place + ": \"" + key + "\" is a list"};
        for (const auto& d : piece[key]) Item(kind, at(d, place + " " + key), place, {});
    }
    for (auto [key, kind] :
         {std::pair{"hazards", Kind::Hazard}, std::pair{"destructibles", Kind::Destructible}}) {
        if (!piece.contains(key)) continue;
        if (!piece[key].is_array()) throw Malformed{place + ": \"" + key + "\" is a list"};
        std::string what = kind == Kind::Hazard ? "hazard" : "destructible";
        for (const auto& h : piece[key]) {
            // The size is tested before h[1] is touched; h[0] is left to `at`, which checks its
            // type and range.
            if (!h.is_array() || h.size() != 2 || !h[1].is_number())
                throw Malformed{place + ": a " + what + " is [at, side]"};
            Part part;
            part.side = Bounded(h[1], place + " " + what + ": the side");
            Item(kind, at(h[0], place + " " + what), place, part);
        }
    }
    if (piece.contains("refill")) {
        const nlohmann::json& r = piece["refill"];
        OnlyKeys(r, {"at", "add", "cap"}, place + " refill");
        Part part;
        part.amount = static_cast<int>(Positive(r, "add", place + " refill"));
        // Without a "cap" the refill may fill up to the level's display size, which LayOut has
        // already read by now.
        part.cap = r.contains("cap") ? static_cast<int>(Positive(r, "cap", place + " refill"))
                                     : level_.maximumBlocks;
        // An absent "at" becomes a JSON null, which `at` refuses as not being a number, so it
        // needs no check of its own.
        Item(Kind::Refill, at(r.value("at", nlohmann::json()), place + " refill"), place, part);
    }
    if (piece.contains("speed")) {
        const nlohmann::json& s = piece["speed"];
        OnlyKeys(s, {"at", "speed", "interval"}, place + " speed pad");
        Part part;
        part.speed = Positive(s, "speed", place + " speed pad");
        part.interval = Positive(s, "interval", place + " speed pad");
        Item(Kind::SpeedPad, at(s.value("at", nlohmann::json()), place + " speed pad"), place,
             part);
    }
    if (piece.contains("noBuild"))
        Item(Kind::NoBuild, at(piece["noBuild"], place + " noBuild"), place, {});
}

// Items stand in the lane at their distance; the sizes are the volumes that touch the vehicle.
void Builder::Item(Kind kind, float at, const std::string& place, const Part& part) {
    // Kind, place, distance and heading come from here; from `part` just the five numbers below
    // are taken. A new number on Part that an item should carry must be copied here too, or it is
    // lost.
    Part made = Make(kind, place, at, 0.0f);
    made.amount = part.amount;
    made.cap = part.cap;
    made.speed = part.speed;
    made.interval = part.interval;
    made.side = part.side;
    // The near face of the item's box, not its centre: a coin at 4 fills 4 to 4.6 m from the
    // piece's start.
    glm::vec3 spot = cursor_ + Forward(heading_) * at;
    switch (kind) {
        case Kind::Coin:
        case Kind::Premium:
        case Kind::Invincibility:
            made.box = Span(spot, heading_, 0.6f, 0.6f, kind == Kind::Coin ? 0.8f : 1.0f, 0.6f);
            break;
        case Kind::Destructible:  // a crate across the lane
            made.box = Span(spot + Right(heading_) * part.side, heading_, 1.0f, 1.6f, 0.6f, 1.2f);
            break;
        case Kind::Refill:
            made.box = Span(spot, heading_, 0.4f, 2.0f, 0.5f, 0.6f);
            break;
        case Kind::SpeedPad:
        case Kind::NoBuild:
            // As wide as the road and from its top to 2 m up, so the vehicle cannot pass beside
            // it.
            made.box = Span(spot, heading_, 0.5f, kRoadWidth, 1.0f, 2.0f);
            break;
        // Other kinds land here as well: a new item kind without a case of its own would get a
        // hazard's box.
        default:  // a hazard block beside the lane
            made.box = Span(spot + Right(heading_) * part.side, heading_, 1.0f, 1.0f, 0.5f, 1.0f);
            break;
    }
    level_.parts.push_back(made);
}

// The section's spots are laid out on their own; its end, where building may start again, is
// a course trigger among the road's items.
void Builder::Shooting(const nlohmann::json& design, const std::string& place, float length) {
    Section section;
    std::string error;
    // Called before Straight moves on, so cursor_ and along_ still mean the road's start. The
    // failure is thrown again as Malformed to reach LayOut the same way as the others.
    if (!LayOutSection(design, place, cursor_, heading_, along_, length, &section, &error))
        throw Malformed{error};
    if (section.resume) {
        Part resume = Make(Kind::Resume, place, *section.resume, 0.0f);
        resume.box = Span(cursor_ + Forward(heading_) * *section.resume, heading_, 0.5f, kRoadWidth,
                          1.0f, 2.0f);
        level_.parts.push_back(resume);
    }
    level_.sections.push_back(std::move(section));
}

// The corner's trigger stands one vehicle half-length past the corner's centre, so the vehicle
// turns with its centre on the new road's middle line.
void Builder::Turn(const std::string& place) {
    // Forward and Right know two headings, 0 and 1, so a second turn would have no direction to
    // go.
    if (heading_ != 0) throw Malformed{place + ": the course can only turn left once"};
    Part corner = Make(Kind::Corner, place, 0.0f, kCornerSize);
    corner.box = Span(cursor_, heading_, kCornerSize, kRoadWidth, -0.5f, 1.0f);
    level_.parts.push_back(corner);
    glm::vec3 centre = cursor_ + Forward(heading_) * (kCornerSize * 0.5f);
    // Recorded at the corner's centre, 3 m in, where the vehicle's own centre is when it turns;
    // the box starts 1 m farther on.
    Part trigger = Make(Kind::Turn, place, kCornerSize * 0.5f, 0.0f);
    trigger.box = Span(centre + Forward(heading_) * 1.0f, heading_, 0.2f, kRoadWidth, 1.0f, 2.0f);
    level_.parts.push_back(trigger);
    // The heading changes between the two halves of the corner. Entering at z 10, the centre is z
    // 13; the new road then starts 3 m to the left, at x -3, z 13, flush with the corner's side.
    // Half the corner is driven each way, so along_ still grows by 6.
    heading_ = 1;
    cursor_ = centre + Forward(heading_) * (kCornerSize * 0.5f);
    along_ += kCornerSize;
}

void Builder::FinishGate(const nlohmann::json& piece, const std::string& place) {
    int multiplier = static_cast<int>(Number(piece, "finish", place));
    // Tested after the cast has dropped the fraction: 0.9 becomes 0 and is refused, 10.9 becomes
    // 10 and passes.
    if (multiplier < 1 || multiplier > kBonusPads)
        throw Malformed{place + ": the multiplier must be 1 to 10"};
    Part road = Make(Kind::Road, place, 0.0f, kFinishRoad);
    road.box = Span(cursor_, heading_, kFinishRoad, kRoadWidth, -0.5f, 1.0f);
    level_.parts.push_back(road);
    Part gate = Make(Kind::Finish, place, 2.0f, 0.0f);
    gate.amount = multiplier;
    gate.box = Span(cursor_ + Forward(heading_) * 2.0f, heading_, 1.0f, kRoadWidth, 1.0f, 2.0f);
    level_.parts.push_back(gate);
    cursor_ += Forward(heading_) * kFinishRoad;
    along_ += kFinishRoad;
}

// Pad 1 lies under the lip, so driving off without a bridge still lands on it; each further
// pad is `step` farther, and the last is long enough for the longest bridge the stock allows.
void Builder::Chasm(const nlohmann::json& bonus, const std::string& place) {
    OnlyKeys(bonus, {"first", "step"}, place);
    float first = bonus.contains("first") ? Positive(bonus, "first", place) : 7.0f;
    float step = bonus.contains("step") ? Positive(bonus, "step", place) : 1.5f;
    float last = static_cast<float>(level_.maximumBlocks) + 10.0f;
    // Pads 2 to 9 are `step` long, hence the minus 2. With a display size of 20 and the defaults,
    // that is 7 + 8 * 1.5 + 30 = 49 m, and pad 10 starts at 19. This sum must match the lengths
    // the loop hands out, or the course would go on from somewhere other than the last pad's end.
    float total = first + step * (kBonusPads - 2) + last;
    Part chasm = Make(Kind::Chasm, place, 0.0f, total);
    chasm.box = Span(cursor_, heading_, total, kRoadWidth, kPadTopY - 0.5f, 1.0f);
    level_.parts.push_back(chasm);
    float at = 0.0f;
    for (int pad = 1; pad <= kBonusPads; ++pad) {
        float length = pad == 1 ? first : pad == kBonusPads ? last : step;
        Part part = Make(Kind::Pad, place, at, length);
        part.amount = pad;
        part.box = Span(cursor_ + Forward(heading_) * at, heading_, length, kRoadWidth,
                        kPadTopY - 0.5f, 1.0f);
        level_.parts.push_back(part);
        at += length;
    }
    cursor_ += Forward(heading_) * total;
    along_ += total;
}

}  // namespace

// On failure `error` is written and the half-built level dropped; on success it is left alone.
// Messages that don't already start with the level's name get it in front, so "piece 3 (gap): ..."
// becomes "level 4: piece 3 (gap): ...".
std::optional<Level> LayOut(const nlohmann::json& design, int number, std::string* error) {
    Level level;
    level.number = number;
    std::string name = "level " + std::to_string(number);
    try {
        OnlyKeys(design, {"stock", "maximumBlocks", "lives", "firstTimeHint", "course"}, name);
        // Number rather than Positive, so a level may start with a stock of 0.
        level.stock = static_cast<int>(Number(design, "stock", name));
        // Has to be set before the builder runs: a refill's default cap and the last bonus pad's
        // length are taken from it.
        level.maximumBlocks = static_cast<int>(Positive(design, "maximumBlocks", name));
        level.lives =
            design.contains("lives") ? static_cast<int>(Positive(design, "lives", name)) : 1;
        if (!design.contains("course") || !design["course"].is_array() ||
            design["course"].empty()) {
            throw Malformed{name + ": \"course\" is a list of pieces"};
        }
        if (design.contains("firstTimeHint")) {
            const nlohmann::json& hint = design["firstTimeHint"];
            if (!hint.is_array() || hint.empty() || hint.size() > 3)
                throw Malformed{name + ": \"firstTimeHint\" is a list of one to three lines"};
            for (const auto& line : hint) {
                if (!line.is_string() || line.get<std::string>().empty())
                    throw Malformed{name + ": a line of the first-time hint is a text"};
                level.hint.push_back(line.get<std::string>());
            }
        }
        // Holds a reference to `level` and fills it in place, so it must not outlive this
        // function.
        Builder builder(level);
        int index = 0;
        for (const auto& piece : design["course"]) builder.Piece(piece, index++);
    } catch (const Malformed& m) {
        *error = m.message.rfind(name, 0) == 0 ? m.message : name + ": " + m.message;
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        *error = name + ": " + e.what();
        return std::nullopt;
    }
    return level;
}

}  // namespace levels
