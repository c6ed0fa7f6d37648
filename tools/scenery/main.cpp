// grimble_scenery: writes the meshes that dress the levels into content/meshes/scenery/, in the
// binary mesh form (engine/render/mesh_file.h), which loads far faster than JSON:
// for each group of levels its far shapes and two kinds of props near the road, the clouds,
// the striped lip of a gap, the road's dashes and the "x1" ... "x10" signs of the bonus pads.
// Each mesh merges many faceted primitives into one, so a level draws a few large meshes
// rather than many small objects.
//   grimble_scenery CONTENT
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/durable_file.h"
#include "engine/core/program_main.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_file.h"

namespace {

namespace fs = std::filesystem;
using engine::Mesh;

// A fixed sequence, so the meshes come out the same on every run.
class Dice {
  public:
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Next(float lo, float hi) {
        state_ = state_ * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }

  private:
    uint32_t state_;
};

// Appends shape, turned by yaw degrees about y and then moved to at.
void Add(Mesh& into, const Mesh& shape, glm::vec3 at, float yaw = 0.0f,
         glm::vec3 tilt = glm::vec3(0.0f)) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(yaw), glm::vec3(0, 1, 0));
    if (tilt != glm::vec3(0.0f)) m = glm::rotate(m, glm::radians(tilt.z), glm::vec3(0, 0, 1));
    glm::mat3 n = glm::mat3(m);
    auto base = static_cast<uint32_t>(into.positions.size());
    for (size_t i = 0; i < shape.positions.size(); ++i) {
        into.positions.push_back(glm::vec3(m * glm::vec4(shape.positions[i], 1.0f)));
        into.normals.push_back(glm::normalize(n * shape.normals[i]));
        into.uvs.push_back(shape.uvs[i]);
    }
    for (uint32_t index : shape.indices) into.indices.push_back(base + index);
}

// A shape squashed or stretched per axis (normals follow).
Mesh Scaled(Mesh shape, glm::vec3 s) {
    for (glm::vec3& p : shape.positions) p *= s;
    for (glm::vec3& n : shape.normals) n = glm::normalize(n / s);
    return shape;
}

// Points on a ring around the course, with their distance and angle.
void Ring(int count, float near, float far, uint32_t seed,
          const std::function<void(glm::vec3, Dice&)>& place) {
    Dice dice(seed), shapes(seed + 1000u);
    for (int i = 0; i < count; ++i) {
        float angle = (static_cast<float>(i) + dice.Next(0.0f, 0.7f)) * 6.2831853f /
                      static_cast<float>(count);
        float r = dice.Next(near, far);
        place({std::cos(angle) * r, 0.0f, std::sin(angle) * r}, shapes);
    }
}

// Props scattered over a patch of 10 by 10 beside the road, centred on the origin. Two meshes
// of one seed share their spots and their shapes' sizes (crowns on their trunks).
void Patch(int count, uint32_t seed, const std::function<void(glm::vec3, Dice&)>& place) {
    Dice dice(seed), shapes(seed + 1000u);
    for (int i = 0; i < count; ++i) {
        float x = (static_cast<float>(i % 3) - 1.0f) * 3.2f + dice.Next(-1.0f, 1.0f);
        float z = (static_cast<float>(i) / static_cast<float>(count) - 0.5f) * 9.0f +
                  dice.Next(-0.8f, 0.8f);
        place({x, 0.0f, z}, shapes);
    }
}

using Maker = std::function<Mesh()>;

// Far shapes stand on the ground (y 0) at 110 to 160 from the course's middle.
Mesh Hills() {
    Mesh m;
    Ring(18, 115.0f, 150.0f, 1, [&](glm::vec3 at, Dice& d) {
        float r = d.Next(20.0f, 34.0f);
        float squash = d.Next(0.35f, 0.6f);
        Add(m, Scaled(engine::MakeSphere(1.0f, 10, 6), {r, r * squash, r}), at);
    });
    return m;
}
Mesh Mesas() {
    Mesh m;
    Ring(16, 110.0f, 150.0f, 2, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(14.0f, 34.0f);
        float r = d.Next(10.0f, 20.0f);
        float yaw = d.Next(0.0f, 90.0f);
        float top = d.Next(6.0f, 9.0f);
        float shift = d.Next(-5.0f, 5.0f);
        Add(m, engine::MakeCylinder(r, h, 7), at + glm::vec3(0, h * 0.5f, 0), yaw);
        Add(m, engine::MakeCylinder(top, h * 0.4f, 6), at + glm::vec3(shift, h + h * 0.2f, 0));
    });
    return m;
}
Mesh Peaks() {
    Mesh m;
    Ring(14, 115.0f, 155.0f, 3, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(40.0f, 75.0f);
        float r = d.Next(18.0f, 30.0f);
        float yaw = d.Next(0.0f, 60.0f);
        Add(m, engine::MakeCone(r, h, 6), at + glm::vec3(0, h * 0.5f, 0), yaw);
    });
    return m;
}
Mesh Skyline() {
    Mesh m;
    Ring(34, 105.0f, 150.0f, 4, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(18.0f, 70.0f), w = d.Next(8.0f, 15.0f);
        float deep = d.Next(0.7f, 1.3f);
        float yaw = d.Next(0.0f, 90.0f);
        Add(m, engine::MakeBox({w, h, w * deep}), at + glm::vec3(0, h * 0.5f, 0), yaw);
        if (d.Next(0.0f, 1.0f) > 0.6f)
            Add(m, engine::MakeBox({0.6f, 10.0f, 0.6f}), at + glm::vec3(0, h + 5.0f, 0));
    });
    return m;
}
Mesh Volcanoes() {
    Mesh m;
    Ring(9, 115.0f, 150.0f, 5, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(35.0f, 60.0f), r = d.Next(30.0f, 45.0f);
        Add(m, engine::MakeCylinder(r * 0.25f, h * 0.1f, 8), at + glm::vec3(0, h * 0.95f, 0));
        Add(m, engine::MakeCone(r, h, 9), at + glm::vec3(0, h * 0.5f, 0));
    });
    return m;
}
Mesh Dunes() {
    Mesh m;
    Ring(20, 110.0f, 150.0f, 6, [&](glm::vec3 at, Dice& d) {
        float r = d.Next(18.0f, 30.0f);
        float squash = d.Next(0.2f, 0.35f);
        float yaw = d.Next(0.0f, 180.0f);
        Add(m, Scaled(engine::MakeSphere(1.0f, 10, 5), {r * 1.6f, r * squash, r}), at, yaw);
    });
    return m;
}

// Props: two meshes a group, which the levels tint in two colours (crowns and trunks...).
Mesh TreeCrowns() {
    Mesh m;
    Patch(7, 11, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(2.6f, 4.0f);
        Add(m, engine::MakeCone(d.Next(1.0f, 1.5f), h, 7), at + glm::vec3(0, 1.2f + h * 0.5f, 0));
        Add(m, engine::MakeCone(d.Next(0.8f, 1.1f), h * 0.6f, 7),
            at + glm::vec3(0, 1.4f + h * 0.9f, 0), 25.0f);
    });
    return m;
}
Mesh TreeTrunks() {
    Mesh m;
    Patch(7, 11, [&](glm::vec3 at, Dice&) {
        Add(m, engine::MakeCylinder(0.22f, 1.4f, 5), at + glm::vec3(0, 0.7f, 0));
    });
    Patch(5, 12, [&](glm::vec3 at, Dice& d) {  // flowers and bushes between the trees
        Add(m, Scaled(engine::MakeSphere(1.0f, 6, 4), glm::vec3(d.Next(0.3f, 0.6f))),
            at + glm::vec3(1.4f, 0.2f, 0.7f));
    });
    return m;
}
Mesh Rocks() {
    Mesh m;
    Patch(6, 21, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(1.5f, 5.0f);
        float r = d.Next(0.8f, 1.6f);
        float yaw = d.Next(0.0f, 70.0f);
        float cap = d.Next(1.1f, 1.9f);
        Add(m, engine::MakeCylinder(r, h, 5), at + glm::vec3(0, h * 0.5f, 0), yaw);
        Add(m, engine::MakeCylinder(cap, 0.5f, 5), at + glm::vec3(0, h, 0));
    });
    return m;
}
Mesh Cacti() {
    Mesh m;
    Patch(5, 22, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(1.4f, 2.4f);
        glm::vec3 p = at + glm::vec3(d.Next(-0.8f, 0.8f), 0, 0.9f);
        Add(m, engine::MakeCylinder(0.22f, h, 6), p + glm::vec3(0, h * 0.5f, 0));
        Add(m, engine::MakeCylinder(0.15f, 0.6f, 6), p + glm::vec3(0.35f, h * 0.55f, 0));
        Add(m, engine::MakeBox({0.5f, 0.14f, 0.14f}), p + glm::vec3(0.2f, h * 0.4f, 0));
    });
    return m;
}
Mesh IceSpikes() {
    Mesh m;
    Patch(8, 31, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(1.5f, 4.5f);
        float r = d.Next(0.4f, 0.9f);
        float yaw = d.Next(0.0f, 90.0f);
        float lean = d.Next(-12.0f, 12.0f);
        Add(m, engine::MakeCone(r, h, 4), at + glm::vec3(0, h * 0.5f, 0), yaw, {0, 0, lean});
    });
    return m;
}
Mesh SnowPines() {
    Mesh m;
    Patch(4, 32, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(3.0f, 4.5f);
        glm::vec3 p = at + glm::vec3(1.3f, 0, 0.6f);
        Add(m, engine::MakeCone(1.1f, h, 6), p + glm::vec3(0, h * 0.5f + 0.3f, 0));
        Add(m, engine::MakeCone(0.8f, h * 0.55f, 6), p + glm::vec3(0, h * 0.85f + 0.3f, 0), 30.0f);
    });
    return m;
}
Mesh Buildings() {
    Mesh m;
    Patch(5, 41, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(3.0f, 11.0f), w = d.Next(1.8f, 2.8f);
        Add(m, engine::MakeBox({w, h, w}), at + glm::vec3(0, h * 0.5f, 0));
        Add(m, engine::MakeBox({w * 0.6f, 0.6f, w * 0.6f}), at + glm::vec3(0, h + 0.3f, 0));
    });
    return m;
}
// Lit windows: bands around the same buildings, a little proud of their walls.
Mesh Windows() {
    Mesh m;
    Patch(5, 41, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(3.0f, 11.0f), w = d.Next(1.8f, 2.8f);
        for (float y = 1.0f; y < h - 0.4f; y += 1.1f)
            Add(m, engine::MakeBox({w + 0.06f, 0.35f, w + 0.06f}), at + glm::vec3(0, y, 0));
    });
    return m;
}
Mesh Boulders() {
    Mesh m;
    Patch(7, 51, [&](glm::vec3 at, Dice& d) {
        float r = d.Next(0.7f, 1.8f);
        float yaw = d.Next(0.0f, 90.0f);
        Add(m, Scaled(engine::MakeSphere(1.0f, 6, 4), {r, r * 0.75f, r}), at, yaw);
    });
    return m;
}
Mesh Embers() {
    Mesh m;
    Patch(9, 52, [&](glm::vec3 at, Dice& d) {
        float length = d.Next(0.6f, 1.6f);
        float yaw = d.Next(0.0f, 180.0f);
        Add(m, engine::MakeBox({length, 0.08f, 0.25f}), at + glm::vec3(0, 0.05f, 0), yaw);
    });
    return m;
}
Mesh PalmLeaves() {
    Mesh m;
    Patch(4, 61, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(3.5f, 5.0f);
        for (int k = 0; k < 5; ++k)
            Add(m, engine::MakeBox({1.8f, 0.08f, 0.5f}), at + glm::vec3(0, h, 0),
                static_cast<float>(k) * 72.0f + d.Next(0.0f, 20.0f), {0, 0, -20.0f});
    });
    return m;
}
Mesh PalmTrunks() {
    Mesh m;
    Patch(4, 61, [&](glm::vec3 at, Dice& d) {
        float h = d.Next(3.5f, 5.0f);
        Add(m, engine::MakeCylinder(0.2f, h, 5), at + glm::vec3(0, h * 0.5f, 0), 0.0f,
            {0, 0, 6.0f});
    });
    return m;
}

// Clouds: a few puffs each, spread over a band of sky, tinted by the level.
Mesh Clouds() {
    Mesh m;
    Ring(10, 50.0f, 100.0f, 71, [&](glm::vec3 at, Dice& d) {
        glm::vec3 centre = at + glm::vec3(0, d.Next(30.0f, 45.0f), 0);
        for (int k = 0; k < 4; ++k) {
            float r = d.Next(3.0f, 6.0f);
            float up = d.Next(-0.6f, 1.2f);
            float across = d.Next(-2.0f, 2.0f);
            Add(m, Scaled(engine::MakeSphere(1.0f, 7, 4), {r * 1.4f, r * 0.6f, r}),
                centre + glm::vec3(static_cast<float>(k) * 4.5f - 6.0f, up, across));
        }
    });
    return m;
}

// The black stripes of a gap's lip, across a 6 wide road, to lay on a yellow strip.
Mesh LipStripes() {
    Mesh m;
    for (int k = 0; k < 6; ++k)
        Add(m, engine::MakeBox({0.35f, 0.02f, 1.05f}),
            {-2.5f + static_cast<float>(k) * 1.0f, 0.0f, 0.0f}, 35.0f);
    return m;
}

// The middle line of a road: dashes 1.2 long every 3, over 12 along +z from z 0.
Mesh Dashes() {
    Mesh m;
    for (int k = 0; k < 4; ++k)
        Add(m, engine::MakeBox({0.16f, 0.02f, 1.2f}), {0.0f, 0.0f, 0.9f + k * 3.0f});
    return m;
}

// Signs in seven strokes a digit, standing in the x-y plane, facing -z, 1 tall, from x 0.
constexpr const char* kSegments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                       "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};

void Digit(Mesh& m, int digit, float x) {
    const float w = 0.55f, t = 0.16f;
    for (const char* s = kSegments[digit]; *s; ++s) {
        bool across = *s == 'a' || *s == 'd' || *s == 'g';
        glm::vec3 size = across ? glm::vec3(w, t, t) : glm::vec3(t, 0.5f, t);
        float y = *s == 'a' ? 1.0f - t * 0.5f : *s == 'g' ? 0.5f : *s == 'd' ? t * 0.5f : 0.0f;
        if (!across) y = (*s == 'b' || *s == 'f') ? 0.75f - t * 0.25f : 0.25f + t * 0.25f;
        float cx = x + w * 0.5f;
        if (*s == 'b' || *s == 'c') cx = x + w - t * 0.5f;
        if (*s == 'e' || *s == 'f') cx = x + t * 0.5f;
        Add(m, engine::MakeBox(size), {cx, y, 0.0f});
    }
}

Mesh Sign(int multiplier) {
    Mesh m;
    for (float lean : {45.0f, -45.0f})  // the "x", lower case: 0.5 tall
        Add(m, engine::MakeBox({0.62f, 0.14f, 0.16f}), {0.25f, 0.28f, 0.0f}, 0.0f, {0, 0, lean});
    float x = 0.7f;
    if (multiplier >= 10) {
        Digit(m, multiplier / 10, x);
        x += 0.75f;
    }
    Digit(m, multiplier % 10, x);
    // centre it on x 0
    float half = (x + 0.55f) * 0.5f;
    for (glm::vec3& p : m.positions) p.x -= half;
    return m;
}

// Kept to three decimals, so that two builds whose sines and square roots differ in their
// last bits write the same file.
float Round(float v) {
    return static_cast<float>(std::round(static_cast<double>(v) * 1000.0) / 1000.0);
}

bool Write(const fs::path& file, Mesh mesh, std::string* error) {
    for (glm::vec3& p : mesh.positions) p = {Round(p.x), Round(p.y), Round(p.z)};
    for (glm::vec3& n : mesh.normals) n = {Round(n.x), Round(n.y), Round(n.z)};
    mesh.uvs.assign(mesh.positions.size(), glm::vec2(0.0f));  // untextured: no uvs are written
    return engine::WriteFileDurably(file, engine::EncodeMeshFile(mesh), error);
}

}  // namespace

namespace {

int Main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: grimble_scenery CONTENT\n");
        return 2;
    }
    fs::path folder = fs::path(argv[1]) / "meshes" / "scenery";
    std::error_code error;
    fs::create_directories(folder, error);
    std::vector<std::pair<std::string, Maker>> meshes = {
        {"meadow_far", Hills},      {"meadow_prop_a", TreeCrowns}, {"meadow_prop_b", TreeTrunks},
        {"canyon_far", Mesas},      {"canyon_prop_a", Rocks},      {"canyon_prop_b", Cacti},
        {"ice_far", Peaks},         {"ice_prop_a", IceSpikes},     {"ice_prop_b", SnowPines},
        {"city_far", Skyline},      {"city_prop_a", Buildings},    {"city_prop_b", Windows},
        {"volcano_far", Volcanoes}, {"volcano_prop_a", Boulders},  {"volcano_prop_b", Embers},
        {"beach_far", Dunes},       {"beach_prop_a", PalmLeaves},  {"beach_prop_b", PalmTrunks},
        {"clouds", Clouds},         {"lip_stripes", LipStripes},   {"dashes", Dashes}};
    for (int x = 1; x <= 10; ++x)
        meshes.emplace_back("sign_x" + std::to_string(x), [x] { return Sign(x); });
    for (const auto& [name, make] : meshes) {
        Mesh mesh = make();
        std::string why;
        if (!mesh.IsValid(&why) || !Write(folder / (name + ".mesh"), std::move(mesh), &why)) {
            std::fprintf(stderr, "grimble_scenery: cannot write %s: %s\n", name.c_str(),
                         why.c_str());
            return 1;
        }
    }
    std::printf("%zu meshes written\n", meshes.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return engine::RunProgram("grimble_scenery", Main, argc, argv);
}
