/*
 * Draws the game's icons and the white pieces of its interface from formulas instead of image
 * files. Each drawing function gives a Cell one or more colours, each with a function that returns
 * a signed distance for a point: negative inside the shape, positive outside. Points lie in a unit
 * square with y pointing up. Later paints cover earlier ones, so the order of calls within a
 * function is the order of the layers. AllPictures only lists names, sizes and drawing functions;
 * nothing is drawn until its caller runs them.
 */
#include "tools/icons/icons.h"

#include "tools/icons/shapes.h"

namespace icons {
namespace {

using glm::vec2;
const vec2 kCenter(0.5f);
const glm::vec4 kWhite = Hex(0xFFFFFF);
const glm::vec4 kInk = Hex(0x23263A);

// Where to sample a picture so that it shows turned by quarter turns clockwise.
vec2 Turn(vec2 p, int quarter) {
    vec2 q = p - kCenter;
    // Each step turns the sampled point a quarter anticlockwise, which makes the picture appear
    // turned clockwise.
    for (int i = 0; i < quarter; ++i) q = vec2(-q.y, q.x);
    return q + kCenter;
}

void Coin(Cell& c) {
    c.Outlined(Hex(0xFFC933), Hex(0xD98E04), 0.035f,
               [](vec2 p) { return Circle(p, kCenter, 0.40f); });
    c.Paint(Hex(0xE8A317), [](vec2 p) { return Ring(Circle(p, kCenter, 0.29f), 0.04f); });
    // The shine is a ring just inside the rim, cut down to the part that lies within a thick
    // stroke at the upper left.
    c.Paint(Hex(0xFFF1B8, 0.9f), [](vec2 p) {
        return Intersect(Ring(Circle(p, kCenter, 0.35f), 0.035f),
                         Capsule(p, {0.2f, 0.55f}, {0.45f, 0.8f}, 0.1f));
    });
    c.Paint(Hex(0xE8A317), [](vec2 p) { return Capsule(p, {0.5f, 0.39f}, {0.5f, 0.61f}, 0.055f); });
}

void Premium(Cell& c) {
    // The three outlines share corners, so the lighter crown and the darker facet fit the gem's
    // edges exactly. Moving a corner means changing it in each list that has it.
    std::vector<vec2> gem{
        {0.16f, 0.62f}, {0.32f, 0.82f}, {0.68f, 0.82f}, {0.84f, 0.62f}, {0.5f, 0.14f}};
    std::vector<vec2> crown{{0.16f, 0.62f}, {0.32f, 0.82f}, {0.68f, 0.82f}, {0.84f, 0.62f}};
    std::vector<vec2> facet{{0.16f, 0.62f}, {0.5f, 0.62f}, {0.5f, 0.14f}};
    c.Outlined(Hex(0xC45BFF), Hex(0x6A1BB0), 0.035f, [&](vec2 p) { return Polygon(p, gem); });
    c.Paint(Hex(0xE6B3FF), [&](vec2 p) { return Polygon(p, crown); });
    c.Paint(Hex(0x9B3BE0), [&](vec2 p) { return Polygon(p, facet); });
    c.Paint(Hex(0xFFFFFF, 0.8f), [](vec2 p) {
        return Capsule(p, {0.34f, 0.72f}, {0.42f, 0.76f}, 0.025f);
    });
}

void HeartShape(Cell& c, vec2 bottom, float height) {
    c.Outlined(Hex(0xFF4D6D), Hex(0xB3123E), 0.035f,
               [=](vec2 p) { return Heart(p, bottom, height); });
    // The shine's place and radius scale with the heart. At the height of 0.62 used by ExtraLife
    // the radius is 0.07 * 0.62 / 0.7 = 0.062.
    vec2 shine = bottom + vec2(-0.2f, 0.64f) * height;
    c.Paint(Hex(0xFFFFFF, 0.55f), [=](vec2 p) { return Circle(p, shine, 0.07f * height / 0.7f); });
}

void ExtraLife(Cell& c) {
    // Smaller than the plain heart and left of the middle, which leaves room for the badge painted
    // over its lower right.
    HeartShape(c, {0.44f, 0.2f}, 0.62f);
    c.Outlined(Hex(0x2DC653), Hex(0x137A2E), 0.03f, [](vec2 p) {
        return Circle(p, {0.74f, 0.28f}, 0.17f);
    });
    c.Paint(kWhite, [](vec2 p) {
        return Union(Capsule(p, {0.74f, 0.19f}, {0.74f, 0.37f}, 0.035f),
                     Capsule(p, {0.65f, 0.28f}, {0.83f, 0.28f}, 0.035f));
    });
}

void Magnet(Cell& c) {
    auto body = [](vec2 p) {
        // Subtracting 0.5 from p.y keeps only the lower half of the ring. The ring covers radii
        // 0.15 to 0.33, so its ends span x 0.17 to 0.35 on the left, the same as the leg above it,
        // and the legs start at 0.49 to overlap it slightly.
        float bend = Intersect(Ring(Circle(p, {0.5f, 0.5f}, 0.24f), 0.18f), p.y - 0.5f);
        float legs = Union(Box(p, {0.26f, 0.64f}, {0.09f, 0.15f}, 0.0f),
                           Box(p, {0.74f, 0.64f}, {0.09f, 0.15f}, 0.0f));
        return Union(bend, legs);
    };
    c.Outlined(Hex(0xFF4D4D), kInk, 0.035f, body);
    c.Paint(Hex(0xDDE3EC), [](vec2 p) {
        return Union(Box(p, {0.26f, 0.73f}, {0.09f, 0.06f}, 0.0f),
                     Box(p, {0.74f, 0.73f}, {0.09f, 0.06f}, 0.0f));
    });
    c.Paint(Hex(0xFFFFFF, 0.45f), [](vec2 p) {
        return Capsule(p, {0.22f, 0.5f}, {0.22f, 0.6f}, 0.02f);
    });
}

void Shield(Cell& c) {
    std::vector<vec2> outline{{0.2f, 0.78f},  {0.5f, 0.88f}, {0.8f, 0.78f},
                              {0.78f, 0.46f}, {0.5f, 0.12f}, {0.22f, 0.46f}};
    // Taking 0.02 off the distance grows the polygon by that much and rounds its corners.
    auto shape = [=](vec2 p) { return Polygon(p, outline) - 0.02f; };
    c.Outlined(Hex(0x3DA5FF), Hex(0x145DA0), 0.035f, shape);
    // Adding 0.07 shrinks the shape for an even margin, and p.x - 0.5 keeps its left half.
    c.Paint(Hex(0xA8D8FF), [=](vec2 p) { return Intersect(shape(p) + 0.07f, p.x - 0.5f); });
}

void Times2(Cell& c, const std::vector<uint8_t>& label) {
    c.Outlined(Hex(0xFF9F1C), Hex(0xC25E00), 0.035f, [](vec2 p) {
        return Box(p, kCenter, {0.4f, 0.28f}, 0.14f);
    });
    // The label is a ready-made mask, not a distance function, so it has to be made for the size
    // of this cell.
    c.PaintCoverage(kWhite, label);
}

void Pause(Cell& c) {
    c.Paint(kWhite, [](vec2 p) {
        return Union(Capsule(p, {0.36f, 0.27f}, {0.36f, 0.73f}, 0.09f),
                     Capsule(p, {0.64f, 0.27f}, {0.64f, 0.73f}, 0.09f));
    });
}

void Settings(Cell& c) {
    c.Paint(kWhite, [](vec2 p) {
        // The hole is cut out rather than painted over, so whatever lies behind the icon shows
        // through.
        return Subtract(Gear(p, kCenter, 0.29f, 8, 0.14f), Circle(p, kCenter, 0.11f));
    });
}

float Speaker(vec2 p) {
    std::vector<vec2> cone{{0.14f, 0.39f}, {0.29f, 0.39f}, {0.48f, 0.22f},
                           {0.48f, 0.78f}, {0.29f, 0.61f}, {0.14f, 0.61f}};
    return Polygon(p, cone) - 0.015f;
}

void SoundOn(Cell& c) {
    c.Paint(kWhite, [](vec2 p) {
        float waves = Union(Ring(Circle(p, {0.46f, 0.5f}, 0.17f), 0.07f),
                            Ring(Circle(p, {0.46f, 0.5f}, 0.32f), 0.07f));
        // The box starts at x 0.58, so only the right-hand arcs of the two rings remain as sound
        // waves.
        return Union(Speaker(p), Intersect(waves, Box(p, {0.78f, 0.5f}, {0.2f, 0.3f}, 0.0f)));
    });
}

void SoundOff(Cell& c) {
    c.Paint(kWhite, [](vec2 p) {
        float cross = Union(Capsule(p, {0.62f, 0.38f}, {0.85f, 0.62f}, 0.045f),
                            Capsule(p, {0.62f, 0.62f}, {0.85f, 0.38f}, 0.045f));
        return Union(Speaker(p), cross);
    });
}

float Phone(vec2 p) {
    // The screen sits 0.02 above the middle, which leaves a frame of 0.12 at the bottom and 0.08
    // at the top.
    return Subtract(Box(p, kCenter, {0.15f, 0.3f}, 0.06f),
                    Box(p, {0.5f, 0.52f}, {0.09f, 0.2f}, 0.02f));
}

float Buzz(vec2 p) {  // the zigzags either side of the phone
    // A starting value well outside; Union replaces it with the first nearer stroke.
    float d = 1.0f;
    for (float side : {-1.0f, 1.0f}) {
        // The side's sign mirrors the zigzag: x runs between 0.26 and 0.19 on the left, 0.74 and
        // 0.81 on the right.
        float x0 = 0.5f + side * 0.24f, x1 = 0.5f + side * 0.31f;
        d = Union(d, Capsule(p, {x0, 0.3f}, {x1, 0.4f}, 0.03f));
        d = Union(d, Capsule(p, {x1, 0.4f}, {x0, 0.5f}, 0.03f));
        d = Union(d, Capsule(p, {x0, 0.5f}, {x1, 0.6f}, 0.03f));
        d = Union(d, Capsule(p, {x1, 0.6f}, {x0, 0.7f}, 0.03f));
    }
    return d;
}

void VibrationOn(Cell& c) {
    c.Paint(kWhite, [](vec2 p) { return Union(Phone(p), Buzz(p)); });
}

void VibrationOff(Cell& c) {
    c.Paint(kWhite, [](vec2 p) {
        float slash = Capsule(p, {0.18f, 0.16f}, {0.82f, 0.84f}, 0.045f);
        // The same line as the slash but wider. Everything here is one white, so without this
        // clear band of 0.055 on each side the slash would merge with the phone.
        float gap = Capsule(p, {0.18f, 0.16f}, {0.82f, 0.84f}, 0.1f);
        return Union(Subtract(Union(Phone(p), Buzz(p)), gap), slash);
    });
}

void Lock(Cell& c) {
    c.Paint(kWhite, [](vec2 p) {
        float body = Box(p, {0.5f, 0.36f}, {0.27f, 0.21f}, 0.06f);
        // 0.56 - p.y keeps the part of the ring above 0.56. The legs, from 0.50 to 0.60, carry it
        // down into the body, whose top is at 0.57.
        float shackle = Intersect(Ring(Circle(p, {0.5f, 0.58f}, 0.17f), 0.085f), 0.56f - p.y);
        float legs = Union(Box(p, {0.33f, 0.55f}, {0.0425f, 0.05f}, 0.0f),
                           Box(p, {0.67f, 0.55f}, {0.0425f, 0.05f}, 0.0f));
        float hole =
            Union(Circle(p, {0.5f, 0.4f}, 0.055f), Box(p, {0.5f, 0.31f}, {0.025f, 0.07f}, 0.01f));
        return Subtract(Union(body, Union(shackle, legs)), hole);
    });
}

float ArrowRight(vec2 p) {
    std::vector<vec2> head{{0.52f, 0.78f}, {0.86f, 0.5f}, {0.52f, 0.22f}};
    return Union(Box(p, {0.38f, 0.5f}, {0.22f, 0.085f}, 0.04f), Polygon(p, head) - 0.02f);
}

void Arrow(Cell& c, int quarter) {
    // With one quarter, the point (0.5, 0.14) near the bottom samples (0.86, 0.5), the tip of the
    // right arrow, so the arrow points down.
    c.Paint(kWhite, [=](vec2 p) { return ArrowRight(Turn(p, quarter)); });
}

void Crosshair(Cell& c) {
    c.Outlined(kWhite, Hex(0x23263A, 0.8f), 0.025f, [](vec2 p) {
        float d = Union(Ring(Circle(p, kCenter, 0.27f), 0.045f), Circle(p, kCenter, 0.04f));
        // One tick at the bottom is drawn four times by turning the sampled point, so the four
        // stay alike.
        for (int q = 0; q < 4; ++q)
            d = Union(d, Capsule(Turn(p, q), {0.5f, 0.06f}, {0.5f, 0.3f}, 0.025f));
        return d;
    });
}

// The pieces panels, buttons, fields and slider handles are made of, white to take any tint.
void Rounded(Cell& c) {
    // In a 64 pixel picture this leaves half a pixel free at each edge and gives corners of 24
    // pixels.
    c.Paint(kWhite, [](vec2 p) { return Box(p, kCenter, vec2(0.5f - 0.5f / 64), 24.0f / 64); });
}

void Field(Cell& c) {
    float line = 3.0f / 64;
    // The box is drawn in by the width of the line because the outline is added outside it; the
    // outline then ends half a pixel from the edge.
    c.Outlined(kWhite, Hex(0xB8C2D0), line,
               [=](vec2 p) { return Box(p, kCenter, vec2(0.5f - line - 0.5f / 64), 13.0f / 64); });
}

void Disc(Cell& c) {
    c.Paint(kWhite, [](vec2 p) { return Circle(p, kCenter, 0.5f - 1.0f / 64); });
}

}  // namespace

std::vector<Picture> AllPictures(
    const std::function<std::vector<uint8_t>(const char*, int)>& text) {
    const glm::vec4 none(0.0f);
    // Just above the 24.5 pixels that Rounded's corner and margin take up. Field's 18 likewise
    // exceeds its 3 + 0.5 + 13 = 16.5, so a larger corner radius there affects these numbers too.
    const glm::vec4 round(26.0f);
    return {
        {"coin", 128, none, Coin},
        {"premium", 128, none, Premium},
        {"heart", 128, none,
         [](Cell& c) {
             // Centred and larger than the heart in ExtraLife, since no badge shares the picture.
             HeartShape(c, {0.5f, 0.12f}, 0.72f);
         }},
        {"extra_life", 128, none, ExtraLife},
        {"magnet", 128, none, Magnet},
        {"x2", 128, none, [text](Cell& c) { Times2(c, text("x2", 128)); }},
        {"shield", 128, none, Shield},
        {"pause", 128, none, Pause},
        {"settings", 128, none, Settings},
        {"sound_on", 128, none, SoundOn},
        {"sound_off", 128, none, SoundOff},
        {"vibration_on", 128, none, VibrationOn},
        {"vibration_off", 128, none, VibrationOff},
        {"lock", 128, none, Lock},
        {"arrow_right", 128, none, [](Cell& c) { Arrow(c, 0); }},
        {"arrow_down", 128, none, [](Cell& c) { Arrow(c, 1); }},
        {"arrow_left", 128, none, [](Cell& c) { Arrow(c, 2); }},
        {"arrow_up", 128, none, [](Cell& c) { Arrow(c, 3); }},
        {"crosshair", 128, none, Crosshair},
        {"rounded", 64, round, Rounded},
        {"field", 64, glm::vec4(18.0f), Field},
        {"disc", 64, none, Disc},
    };
}

}  // namespace icons
