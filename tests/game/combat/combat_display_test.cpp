// The combat display as the rigs' templates and the range draw it: every text at least 28
// pixels high on a 540 x 960 screen, and at a contrast of 4.5 or more against the panel behind
// it, whether the panel's see-through part shows the bright sky or a dark wall.
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

struct Rgba {
    double r, g, b, a;
};

Rgba ParseColour(const std::string& hex) {  // "#rrggbb" or "#rrggbbaa"
    auto channel = [&](size_t i) {
        return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
    };
    return {channel(0), channel(1), channel(2), hex.size() >= 9 ? channel(3) : 1.0};
}

double Luminance(Rgba c) {
    auto lin = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

Rgba Over(Rgba top, Rgba below) {
    return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
            top.b * top.a + below.b * (1 - top.a), 1.0};
}

double Contrast(Rgba a, Rgba b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const json* FieldsOf(const json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const json& c : object["components"]) {  // not a copy: the result points into it
        if (c.value("type", "") == type) return c.contains("fields") ? &c["fields"] : nullptr;
    }
    return nullptr;
}

// Walks a canvas: each text against the nearest image above it.
void CheckTexts(const json& object, double pixelsPerUnit, const Rgba* panel,
                const std::string& where, int& texts) {
    Rgba own{};
    if (const json* image = FieldsOf(object, "Image")) {
        own = ParseColour(image->value("color", "#ffffff"));
        panel = &own;
    }
    if (const json* text = FieldsOf(object, "Text")) {
        ++texts;
        std::string name = where + "/" + object.value("name", "?");
        EXPECT_GE(text->value("fontSize", 48.0) * pixelsPerUnit, 28.0) << name;
        ASSERT_NE(panel, nullptr) << name << " stands on no panel";
        Rgba ink = ParseColour(text->value("color", "#000000"));
        for (Rgba backdrop : {Rgba{1, 1, 1, 1}, Rgba{0, 0, 0, 1}}) {
            EXPECT_GE(Contrast(ink, Over(*panel, backdrop)), 4.5) << name;
        }
    }
    for (const json& child : object.value("children", json::array())) {
        CheckTexts(child, pixelsPerUnit, panel, where, texts);
    }
}

void CheckCanvases(const json& object, const std::string& where, int& texts) {
    if (const json* canvas = FieldsOf(object, "Canvas")) {
        bool scaled = canvas->value("scaleMode", "ScaleWithScreenSize") == "ScaleWithScreenSize";
        CheckTexts(object, scaled ? 540.0 / 1080.0 : 1.0, nullptr, where, texts);
        return;
    }
    for (const json& child : object.value("children", json::array())) {
        CheckCanvases(child, where, texts);
    }
}

TEST(CombatDisplay, EveryTextIsLargeAndClearOnItsPanel) {
    int texts = 0;
    for (const char* file : {"templates/combat/gun_rig.json", "templates/combat/range_rig.json",
                             "scenes/range.json"}) {
        std::ifstream in(std::string(GRIMBLE_CONTENT_DIR) + "/" + file);
        json document = json::parse(in);
        if (document.contains("object")) CheckCanvases(document["object"], file, texts);
        for (const json& object : document.value("objects", json::array())) {
            CheckCanvases(object, file, texts);
        }
    }
    EXPECT_GE(texts, 13)
        << "the weapon, the ammo, the total, the time scale, the grenades (twice), "
           "and the range's button";
}

}  // namespace
