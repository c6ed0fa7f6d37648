// The fairness checks of a laid-out level: the stock fits its display, every gap can be bridged
// with the stock a fair player has there and fast enough at the speed there, the course ends in
// a finish, and nothing that hurts stands in the lane the vehicle cannot leave.
#include <cmath>
#include <cstdio>

#include "tools/levels/level_design.h"

namespace levels {

namespace {

constexpr float kLaneWidth = 1.2f;   // the vehicle is 1 wide; its lane has a little room
constexpr float kLaneHeight = 1.6f;  // the vehicle with its rider
constexpr float kSupport = 0.5f;     // the bridge must run this far ahead of the vehicle's centre

std::string Fixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

// Holds from the moment the first piece lands on the near lip, building as the builder does
// (one piece, then one more each step after the interval is exceeded), and tells whether the
// bridge reaches the far lip without the vehicle running out of bridge under it.
bool KeepsUp(float speed, float interval, float width) {
    float centre = -1.0f;
    float front = 0.0f;
    float time = 0.0f;
    bool spawned = false;
    for (int step = 0; step < 100000; ++step) {
        if (!spawned) {
            front += 1.0f;
            spawned = true;
        } else {
            time += kStepSeconds;
        }
        if (time > interval) {
            spawned = false;
            time = 0.0f;
        }
        centre += speed * kStepSeconds;
        if (front >= width + 1.0f) return true;
        if (centre > 0.0f && centre > front - kSupport) return false;
    }
    return false;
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
    explicit Checker(const Level& level)
        : level_(level), name_("level " + std::to_string(level.number)), stock_(level.stock) {}

    std::vector<std::string> Run();

  private:
    void Fault(const Part& part, const std::string& what) {
        faults_.push_back(name_ + ": " + part.place + " at " + Fixed(part.along) + ": " + what);
    }
    void Gap(const Part& gap);
    void Ends(const Part& end);
    void Obstacles();

    const Level& level_;
    std::string name_;
    std::vector<std::string> faults_;
    int stock_;
    float speed_ = kFastestSpeed;  // the hardest case until a pad sets one speed for all
    float interval_ = kStartInterval;
    bool noBuild_ = false;
    const Part* end_ = nullptr;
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
                speed_ = part.speed;
                interval_ = part.interval;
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
    Obstacles();
    return faults_;
}

void Checker::Gap(const Part& gap) {
    std::string width = Fixed(gap.length) + " wide";
    if (noBuild_) return Fault(gap, width + ", it lies past a no-build zone");
    int need = PiecesFor(gap.length);
    if (need > stock_)
        Fault(gap, width + ", it needs " + std::to_string(need) + " pieces, the stock there is " +
                       std::to_string(stock_) + " at most");
    if (need > kPoolSize)
        Fault(gap, width + ", it needs more pieces than a pool holds (" +
                       std::to_string(kPoolSize) + ")");
    if (!KeepsUp(speed_, interval_, gap.length))
        Fault(gap, width + ": at speed " + Fixed(speed_) + " with an interval of " +
                       Fixed(interval_ * 100.0f) + " hundredths the bridge falls behind");
    stock_ = std::max(0, stock_ - need);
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

std::vector<std::string> Check(const Level& level) {
    std::vector<std::string> faults = Checker(level).Run();
    for (std::string& fault : CheckSections(level)) faults.push_back(std::move(fault));
    return faults;
}

}  // namespace levels
