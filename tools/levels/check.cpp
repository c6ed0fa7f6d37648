// The fairness checks of a laid-out level: the stock fits its display, every gap can be bridged
// with the stock a fair player has there and fast enough at the speed there, the course ends in
// a finish, and nothing that hurts stands in the lane the vehicle cannot leave.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "tools/levels/level_design.h"

namespace levels {

namespace {

constexpr float kLaneWidth = 1.2f;   // the vehicle is 1 wide; its lane has a little room
constexpr float kLaneHeight = 1.6f;  // the vehicle with its rider
constexpr float kSupport = 0.5f;     // the bridge must run this far ahead of the vehicle's centre

std::string Seconds(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(value));
    return text;
}

constexpr float kGravity = 9.81f;
constexpr float kDropAllowed =
    0.1f;  // half a piece's thickness: the vehicle still climbs the far lip
constexpr float kFirstReaction = 0.15f;  // a person reacts this late at best ...
constexpr float kLastReaction = 0.4f;    // ... and this late at worst
constexpr float kReactionStep = 0.05f;

// The reaction times a person may have, from the best to the worst.
std::vector<float> Reactions() {
    std::vector<float> times;
    for (float t = kFirstReaction; t <= kLastReaction + 1e-4f; t += kReactionStep)
        times.push_back(t);
    return times;
}

bool Overlap(const Box& a, const Box& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a.centre[i] - b.centre[i]) * 2.0f >= a.size[i] + b.size[i]) return false;
    return true;
}

// The volume the vehicle sweeps along a road, gap or corner; a corner is swept both ways.
std::vector<Box> Lane(const Part& part) {
    glm::vec3 centre = part.box.centre;
    centre.y = kLaneHeight * 0.5f;
    glm::vec3 along{kLaneWidth, kLaneHeight, part.length};
    glm::vec3 across{part.length, kLaneHeight, kLaneWidth};
    if (part.kind == Kind::Corner) return {{centre, along}, {centre, across}};
    return {{centre, part.heading == 0 ? along : across}};
}

class Checker {
  public:
    Checker(const Level& level, const Rig& rig)
        : level_(level),
          name_("level " + std::to_string(level.number)),
          stock_(level.stock),
          rig_(rig) {}

    std::vector<std::string> Run();

  private:
    void Fault(const Part& part, const std::string& what) {
        faults_.push_back(name_ + ": " + part.place + " at " + Fixed(part.along) + ": " + what);
    }
    void Gap(const Part& gap);
    void Smash(const Part& crate);
    float Slowest() const { return padded_ ? speed_ : kSlowestSpeed; }
    void Ends(const Part& end);
    void Obstacles();

    const Level& level_;
    std::string name_;
    std::vector<std::string> faults_;
    int stock_;
    const Rig& rig_;
    bool padded_ = false;  // until a pad sets one speed for all, each character's own
    float speed_ = kFastestSpeed;
    float interval_ = kStartInterval;
    bool noBuild_ = false;
    const Part* end_ = nullptr;
    std::vector<std::pair<float, float>> shields_;  // where an invincibility lasts, along
};

std::vector<std::string> Checker::Run() {
    if (level_.stock < 0 || level_.stock > level_.maximumBlocks) {
        faults_.push_back(name_ + ": the stock of " + std::to_string(level_.stock) +
                          " does not fit maximumBlocks " + std::to_string(level_.maximumBlocks));
    }
    for (const Part& part : level_.parts) {
        if (end_ && part.place != end_->place) {
            Fault(part, "comes after the finish");
            continue;
        }
        switch (part.kind) {
            case Kind::Gap:
                Gap(part);
                break;
            case Kind::Finish:
            case Kind::Chasm:
                Ends(part);
                break;
            case Kind::NoBuild:
                noBuild_ = true;
                break;
            case Kind::Resume:
                noBuild_ = false;
                break;
            case Kind::SpeedPad:
                padded_ = true;
                speed_ = part.speed;
                interval_ = part.interval;
                break;
            case Kind::Invincibility:
                shields_.push_back({part.along, part.along + kInvincibleSeconds * Slowest()});
                break;
            case Kind::Destructible:
                Smash(part);
                break;
            case Kind::Coin:
            case Kind::Premium:
                if (part.along + kPickUpLength > kVehicleWaitsAlong - kRunnerReach &&
                    part.along < kVehicleWaitsAlong + kRunnerReach)
                    Fault(part, std::string(part.kind == Kind::Coin ? "a coin" : "a gem") +
                                    " lies where the runner waits on the vehicle, so every "
                                    "level load gives it away before the run");
                break;
            case Kind::Refill:
                if (part.cap > level_.maximumBlocks)
                    Fault(part, "the refill's cap of " + std::to_string(part.cap) +
                                    " exceeds maximumBlocks " +
                                    std::to_string(level_.maximumBlocks));
                stock_ = std::min(part.cap, stock_ + part.amount);
                break;
            default:
                break;
        }
    }
    if (!end_) faults_.push_back(name_ + ": the course has no finish");
    if (!level_.hint.empty() && level_.number != 1)
        faults_.push_back(name_ + ": only level 1 shows a first-time hint");
    Obstacles();
    return faults_;
}

// The gap is fair when every person the reactions allow gets across: the stock lasts until the
// bridge reaches the far lip, the vehicle does not drop off the near lip before the first
// piece takes it, and the bridge stays ahead of it. What the most wasteful of them spends is
// what the rest of the course may count on having been spent.
void Checker::Gap(const Part& gap) {
    std::string width = Fixed(gap.length) + " wide";
    if (noBuild_) return Fault(gap, width + ", it lies past a no-build zone");
    std::vector<float> speeds = {speed_};
    if (!padded_) speeds = {kSlowestSpeed, kFastestSpeed};
    int most = 0, shortest = -1;
    std::string shortOf, dropped;
    bool behind = false;
    for (float speed : speeds) {
        for (float press : Reactions()) {
            for (float release : Reactions()) {
                Hold hold = PersonHolds(rig_, gap.heading, gap.length, speed, interval_, stock_,
                                        press, release);
                Hold plenty = PersonHolds(rig_, gap.heading, gap.length, speed, interval_, 1 << 20,
                                          press, release);
                most = std::max(most, plenty.spent);
                if (!hold.across && plenty.spent > shortest) {
                    shortest = plenty.spent;
                    shortOf = "a player who presses " + Seconds(press) + " late and lets go " +
                              Seconds(release) + " late needs " + std::to_string(plenty.spent) +
                              " pieces, the stock there is " + std::to_string(stock_) + " at most";
                }
                if (plenty.drop > kDropAllowed && dropped.empty())
                    dropped = "at speed " + Fixed(speed) + " a player who presses " +
                              Seconds(press) + " late drops " + Fixed(plenty.drop * 100.0f) +
                              " hundredths off the near lip before the first piece";
                behind = behind || plenty.fellBehind;
            }
        }
        if (behind) {
            Fault(gap, width + ": at speed " + Fixed(speed) + " with an interval of " +
                           Fixed(interval_ * 100.0f) + " hundredths the bridge falls behind");
            break;
        }
    }
    if (!shortOf.empty()) Fault(gap, width + ", " + shortOf);
    if (!dropped.empty()) Fault(gap, width + ": " + dropped);
    if (most > kPoolSize)
        Fault(gap, width + ", it needs more pieces than a pool holds (" +
                       std::to_string(kPoolSize) + ")");
    stock_ = std::max(0, stock_ - most);
}

// A crate in the lane stops the vehicle and counts a hit unless the runner is invincible: a
// power-up must have been picked up before it, near enough to last at the slowest speed there.
void Checker::Smash(const Part& crate) {
    float across = crate.heading == 0 ? crate.box.size.x : crate.box.size.z;
    if (std::abs(crate.side) * 2.0f >= across + kLaneWidth) return;  // beside the lane
    for (auto [from, until] : shields_)
        if (crate.along >= from && crate.along <= until) return;
    Fault(crate, "a destructible stands in the lane with no invincibility picked up in the " +
                     Fixed(kInvincibleSeconds * Slowest()) + " before it");
}

void Checker::Ends(const Part& end) {
    end_ = &end;
    if (end.kind == Kind::Chasm && noBuild_)
        Fault(end, "the bonus chasm lies past a no-build zone, so no stock can be spent on it");
}

void Checker::Obstacles() {
    std::vector<Box> lane;
    for (const Part& part : level_.parts) {
        if (&part == end_) break;
        if (part.kind == Kind::Road || part.kind == Kind::Gap || part.kind == Kind::Corner)
            for (const Box& box : Lane(part)) lane.push_back(box);
    }
    for (const Part& part : level_.parts) {
        if (part.kind != Kind::Hazard && part.kind != Kind::Gap) continue;
        for (const Box& box : lane) {
            if (!Overlap(part.box, box)) continue;
            Fault(part, part.kind == Kind::Gap ? "its hazard floor rises into the lane"
                                               : "a hazard stands in the vehicle's lane");
            break;
        }
    }
}

}  // namespace

Hold PersonHolds(const Rig& rig, int heading, float width, float speed, float interval, int stock,
                 float pressLate, float releaseLate) {
    const float first = rig.first[heading];
    const float pitch = rig.pitch[heading];
    const float half = rig.vehicleLength * 0.5f;
    Hold hold;
    float centre = pitch * 0.5f - first;  // the moment the first piece would land on the near lip
    float start = 0.0f, front = 0.0f;     // the bridge, once it has a piece
    bool spawned = false;
    float time = 0.0f, falling = 0.0f;
    float releaseAt = 1e9f;
    for (int step = 1; step < 100000; ++step) {
        float now = static_cast<float>(step) * kStepSeconds;
        if (now >= releaseAt) break;
        centre += speed * kStepSeconds;
        if (now >= pressLate - 1e-4f) {
            if (!spawned) {
                if (stock > 0) {
                    if (hold.spent == 0) start = front = centre + first - pitch * 0.5f;
                    front += pitch;
                    --stock;
                    ++hold.spent;
                }
                spawned = true;
            } else {
                time += kStepSeconds;
            }
            if (time > interval) {
                spawned = false;
                time = 0.0f;
            }
            if (!hold.across && hold.spent > 0 && front >= width - 1e-4f) {
                hold.across = true;
                releaseAt = now + releaseLate;
            }
        }
        float rear = centre - half, nose = centre + half;
        bool bridged = hold.spent > 0 && nose > start && rear < front;
        if (rear < 0.0f || bridged || nose > width) {
            falling = 0.0f;
        } else {
            falling += kStepSeconds;
            hold.drop = std::max(hold.drop, 0.5f * kGravity * falling * falling);
        }
        if (!hold.across && hold.spent > 0 && centre > 0.0f && centre > front - kSupport) {
            hold.fellBehind = true;
            break;
        }
        if (hold.drop > 1.0f || rear > width) break;  // down in the gap, or over it for good
    }
    return hold;
}

namespace {

const nlohmann::ordered_json* FieldsOf(const nlohmann::ordered_json& object, const char* type) {
    if (!object.contains("components") || !object["components"].is_array()) return nullptr;
    for (const auto& c : object["components"])
        if (c.is_object() && c.value("type", "") == type && c.contains("fields") &&
            c["fields"].is_object())
            return &c["fields"];
    return nullptr;
}

std::optional<glm::vec3> VecField(const nlohmann::ordered_json* fields, const char* key) {
    if (!fields || !fields->contains(key)) return std::nullopt;
    const auto& v = (*fields)[key];
    if (!v.is_array() || v.size() != 3) return std::nullopt;
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number()) return std::nullopt;
        out[i] = v[i].get<float>();
    }
    return out;
}

}  // namespace

std::optional<Rig> ReadRig(const nlohmann::ordered_json& kit, std::string* error) {
    const nlohmann::ordered_json* vehicle = nullptr;
    if (kit.is_object() && kit.contains("objects") && kit["objects"].is_array())
        for (const auto& object : kit["objects"])
            if (object.is_object() && object.value("tag", "") == "Player1") vehicle = &object;
    if (!vehicle) {
        *error = "kit: there is no vehicle (an object tagged \"Player1\")";
        return std::nullopt;
    }
    std::optional<glm::vec3> size = VecField(FieldsOf(*vehicle, "BoxCollider"), "size");
    const nlohmann::ordered_json* builder = FieldsOf(*vehicle, "PlatformSpawner");
    const char* names[2][2] = {{"forwardOffsetFirst", "forwardOffset"},
                               {"leftOffsetFirst", "leftOffset"}};
    const glm::vec3 along[2] = {{0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f}};
    Rig rig;
    rig.vehicleLength = size ? size->z : 0.0f;
    bool sound = rig.vehicleLength > 0.0f;
    for (int heading = 0; heading < 2; ++heading) {
        std::optional<glm::vec3> first = VecField(builder, names[heading][0]);
        std::optional<glm::vec3> pitch = VecField(builder, names[heading][1]);
        rig.first[heading] = first ? glm::dot(*first, along[heading]) : 0.0f;
        rig.pitch[heading] = pitch ? glm::dot(*pitch, along[heading]) : 0.0f;
        sound = sound && rig.first[heading] > 0.0f && rig.pitch[heading] > 0.0f;
    }
    if (!sound) {
        *error =
            "kit: the vehicle needs a box collider and a PlatformSpawner whose four offsets "
            "build ahead of it";
        return std::nullopt;
    }
    return rig;
}

std::vector<std::string> Check(const Level& level, const Rig& rig) {
    std::vector<std::string> faults = Checker(level, rig).Run();
    for (std::string& fault : CheckSections(level)) faults.push_back(std::move(fault));
    return faults;
}

}  // namespace levels
