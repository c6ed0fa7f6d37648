/*
 * Loads sprites for the asset database, with LoadSpriteAsset registered during static
 * initialisation. A .json entry goes through FromAtlas, which checks the description and picks out
 * one region; other files become a sprite of the whole picture. Both take their image from
 * AtlasImage, so living sprites of one file share it.
 */
#include "engine/ui/sprite.h"

#include <map>

#include <fmt/format.h>

#include "engine/core/json_fields.h"
#include "engine/render/render_assets.h"

namespace engine::ui {
namespace {

// Atlas images stay shared while any sprite of theirs lives.
std::map<std::filesystem::path, std::weak_ptr<const Image>>& AtlasImages() {
    static std::map<std::filesystem::path, std::weak_ptr<const Image>> images;
    return images;
}

std::shared_ptr<const Image> AtlasImage(const std::filesystem::path& file, std::string* error) {
    // Creates an empty entry for a new path, whose lock gives null just as an expired one does.
    // The map itself keeps no image alive.
    std::shared_ptr<const Image> image = AtlasImages()[file].lock();
    if (!image) {
        image = LoadImageFileLazily(file, error);  // decoded when first drawn
        if (image) AtlasImages()[file] = image;
    }
    return image;
}

std::shared_ptr<const Sprite> FromAtlas(const AssetEntry& entry, std::string* error) {
    // Puts the atlas file's name before a reason. Where a callee was given error itself, the code
    // returns null directly and leaves the message to it.
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Sprite> {
        *error = fmt::format("{}: {}", entry.file.string(), why);
        return nullptr;
    };
    std::shared_ptr<const JsonTree> tree = ReadJsonFile(entry.file, error);
    if (!tree) return nullptr;
    JsonValue doc = tree->root();
    if (!doc["image"].is_string() || !doc["sprites"].is_object()) {
        return fail("an atlas holds {\"image\": \"file.png\", \"sprites\": {...}}");
    }
    // "icons/coin" gives "coin"; without a slash, npos + 1 wraps to 0 and the whole key is the
    // name.
    std::string name = entry.key.substr(entry.key.find_last_of('/') + 1);
    JsonValue s = doc["sprites"][name];
    if (!s.exists()) return fail("the atlas has no sprite \"" + name + "\"");
    glm::vec4 rect;
    glm::vec4 border(0.0f);
    std::string why;
    // When s is not an object no read runs and why stays empty, hence the fallback text below.
    if (!s.is_object() || !ReadRequiredField(s, "rect", rect, &why) ||
        !ReadField(s, "border", border, &why)) {
        return fail(fmt::format("sprite \"{}\": {}", name,
                                why.empty() ? "must be an object with a \"rect\"" : why));
    }
    std::optional<std::filesystem::path> file =
        ResolveContentPath(entry.file.parent_path(), doc["image"].get<std::string_view>(), &why);
    if (!file) return fail(why);
    std::shared_ptr<const Image> image = AtlasImage(*file, error);
    if (!image) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = image;
    // Fractions are dropped before the bounds check, so the region tested is the region kept.
    sprite->rect = glm::ivec4(rect);
    sprite->border = border;
    // The far edge may touch the image's: in a width of 64, x 48 with width 16 passes and width 17
    // fails.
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
    // A rect of (32, 0, 32, 32) in a 128 x 64 image runs from (0.25, 0) to (0.5, 0.5).
    return glm::vec2(rect.x + rect.z, rect.y + rect.w) / glm::vec2(texture->width, texture->height);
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
    // Moved last, as the line above still reads image.
    sprite->texture = std::move(image);
    return sprite;
}

}  // namespace engine::ui
