#include "engine/ui/sprite.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine::ui {
namespace {

// Atlas images stay shared while any sprite of theirs lives.
std::map<std::filesystem::path, std::weak_ptr<const Image>>& AtlasImages() {
    static std::map<std::filesystem::path, std::weak_ptr<const Image>> images;
    return images;
}

std::shared_ptr<const Image> AtlasImage(const std::filesystem::path& file, std::string* error) {
    std::shared_ptr<const Image> image = AtlasImages()[file].lock();
    if (!image) {
        image = ReadPng(file, error);
        if (image) AtlasImages()[file] = image;
    }
    return image;
}

bool ReadNumbers(const nlohmann::json& v, int count, float* out) {
    if (!v.is_array() || static_cast<int>(v.size()) != count) return false;
    for (int i = 0; i < count; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

std::shared_ptr<const Sprite> FromAtlas(const AssetEntry& entry, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Sprite> {
        *error = fmt::format("{}: {}", entry.file.string(), why);
        return nullptr;
    };
    std::ifstream in(entry.file, std::ios::binary);
    if (!in) return fail("cannot be read");
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("image") ||
        !doc["image"].is_string() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        return fail("an atlas holds {\"image\": \"file.png\", \"sprites\": {...}}");
    }
    std::string name = entry.key.substr(entry.key.find_last_of('/') + 1);
    if (!doc["sprites"].contains(name)) return fail("the atlas has no sprite \"" + name + "\"");
    const nlohmann::json& s = doc["sprites"][name];
    float rect[4];
    float border[4] = {0, 0, 0, 0};
    if (!s.is_object() || !s.contains("rect") || !ReadNumbers(s["rect"], 4, rect) ||
        (s.contains("border") && !ReadNumbers(s["border"], 4, border))) {
        return fail("sprite \"" + name + "\" needs \"rect\": [x, y, w, h] (and maybe a border)");
    }
    std::string why;
    std::optional<std::filesystem::path> file =
        ResolveContentPath(entry.file.parent_path(), doc["image"].get<std::string>(), &why);
    if (!file) return fail(why);
    std::shared_ptr<const Image> image = AtlasImage(*file, error);
    if (!image) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = image;
    sprite->rect = glm::ivec4(rect[0], rect[1], rect[2], rect[3]);
    sprite->border = glm::vec4(border[0], border[1], border[2], border[3]);
    if (sprite->rect.x < 0 || sprite->rect.y < 0 || sprite->rect.z <= 0 || sprite->rect.w <= 0 ||
        sprite->rect.x + sprite->rect.z > image->width ||
        sprite->rect.y + sprite->rect.w > image->height) {
        return fail("sprite \"" + name + "\" lies outside its image");
    }
    return sprite;
}

[[maybe_unused]] const bool g_spriteKind = [] {
    AssetDatabase::RegisterKind<Sprite>(Sprite::kAssetKind, LoadSpriteAsset);
    return true;
}();

}  // namespace

glm::vec2 Sprite::uvMin() const {
    if (!texture || texture->width <= 0 || texture->height <= 0) return glm::vec2(0.0f);
    return glm::vec2(rect.x, rect.y) / glm::vec2(texture->width, texture->height);
}

glm::vec2 Sprite::uvMax() const {
    if (!texture || texture->width <= 0 || texture->height <= 0) return glm::vec2(1.0f);
    return glm::vec2(rect.x + rect.z, rect.y + rect.w) / glm::vec2(texture->width, texture->height);
}

std::shared_ptr<Image> DecodePng(std::string_view bytes, std::string* error) {
    int w = 0;
    int h = 0;
    int channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int size = static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX));
    // The header says how big the image is before anything is made of that size.
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
        *error = fmt::format("not a readable PNG image ({})", stbi_failure_reason());
        return nullptr;
    }
    if (w > kMaxImageSide || h > kMaxImageSide) {
        *error =
            fmt::format("a {} x {} image is larger than {} pixels a side", w, h, kMaxImageSide);
        return nullptr;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!pixels) {
        *error = fmt::format("not a readable PNG image ({})", stbi_failure_reason());
        return nullptr;
    }
    auto image = std::make_shared<Image>();
    image->width = w;
    image->height = h;
    image->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return image;
}

std::shared_ptr<Image> ReadPng(const std::filesystem::path& file, std::string* error) {
    std::string why;
    std::optional<std::string> bytes = ReadWholeFile(file, &why);
    std::shared_ptr<Image> image = bytes ? DecodePng(*bytes, &why) : nullptr;
    if (!image) *error = fmt::format("{}: {}", file.string(), why);
    return image;
}

std::shared_ptr<const Sprite> LoadSpriteAsset(const AssetEntry& entry, std::string* error) {
    if (entry.file.extension() == ".json") return FromAtlas(entry, error);
    std::shared_ptr<const Image> image = AtlasImage(entry.file, error);
    if (!image) return nullptr;
    return MakeSprite(image, entry.key);
}

std::shared_ptr<const Sprite> MakeSprite(std::shared_ptr<const Image> image, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->rect = glm::ivec4(0, 0, image ? image->width : 0, image ? image->height : 0);
    sprite->texture = std::move(image);
    return sprite;
}

}  // namespace engine::ui
