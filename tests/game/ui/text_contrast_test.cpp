// Shipped texts read against what lies behind them at a contrast of at least 4.5:1 (the
// usual bar for body text): the start title on the sky, and the shop's "Buy" on its button,
// live and out of reach (the button's colour under its disabled tint, over the row's white).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"

namespace {

glm::vec4 Hex(const std::string& text) {
    unsigned r = 0, g = 0, b = 0, a = 255;
    int n = std::sscanf(text.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a);
    EXPECT_GE(n, 3) << text;
    return glm::vec4(r, g, b, a) / 255.0f;
}

double Luminance(glm::vec3 c) {
    auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(glm::vec3 a, glm::vec3 b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

nlohmann::json Content(const std::string& file) {
    auto text = engine::ReadWholeFile(std::string(GRIMBLE_CONTENT_DIR) + "/" + file, nullptr);
    return nlohmann::json::parse(text.value_or("null"), nullptr, false);
}

// The first object named name, depth first, and a field of its component of a type.
const nlohmann::json* Find(const nlohmann::json& object, const std::string& name) {
    if (object.is_object() && object.value("name", "") == name) return &object;
    for (const char* key : {"objects", "children"}) {
        if (!object.is_object() || !object.contains(key)) continue;
        for (const nlohmann::json& child : object[key])
            if (const nlohmann::json* found = Find(child, name)) return found;
    }
    if (object.is_object() && object.contains("object")) return Find(object["object"], name);
    return nullptr;
}

std::string Field(const nlohmann::json* object, const std::string& type, const std::string& key) {
    if (!object) return "";
    for (const nlohmann::json& c : (*object)["components"])
        if (c.value("type", "") == type && c["fields"].contains(key))
            return c["fields"][key].get<std::string>();
    return "";
}

TEST(TextContrast, TheStartTitleReadsOnTheSky) {
    nlohmann::json start = Content("scenes/start.json");
    glm::vec3 title = Hex(Field(Find(start, "Title"), "Text", "color"));
    glm::vec3 sky = Hex(Field(Find(start, "ShowCamera"), "Camera", "backgroundColor"));
    EXPECT_GE(Contrast(title, sky), 4.5);
}

TEST(TextContrast, BuyReadsOnItsButtonLiveAndOutOfReach) {
    nlohmann::json row = Content("templates/shop/item_row.json");
    const nlohmann::json* buy = Find(row, "Buy");
    ASSERT_NE(buy, nullptr);
    glm::vec3 caption = Hex(Field(Find(*buy, "Caption"), "Text", "color"));
    glm::vec3 button = Hex(Field(buy, "Image", "color"));
    glm::vec3 rowColour = Hex(Field(Find(row, "ShopItemRow"), "Image", "color"));
    EXPECT_GE(Contrast(caption, button), 4.5) << "live";
    std::string disabled = Field(buy, "Button", "disabledColor");
    glm::vec4 tint = disabled.empty() ? glm::vec4(0.8f, 0.8f, 0.8f, 0.5f) : Hex(disabled);
    glm::vec3 seen = glm::mix(rowColour, button * glm::vec3(tint), tint.a);
    EXPECT_GE(Contrast(caption, seen), 4.5) << "out of reach";
}

}  // namespace
