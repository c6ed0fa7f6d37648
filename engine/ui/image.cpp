/*
 * Draws a rectangle as one quad of plain colour, one quad of sprite, or a grid of up to nine quads
 * whose borders keep their size. Draw picks the path from the sprite, its texture and type, and
 * passes the tinted colour on to DrawSliced. The setters replace key and loaded asset together, as
 * one reference.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/core/log.h"

GRIMBLE_ENUM(engine::ui::ImageType, {"Simple", engine::ui::ImageType::Simple},
             {"Sliced", engine::ui::ImageType::Sliced})

namespace engine::ui {

void Image::Reflect(ClassBuilder<Image>& c) {
    c.Inherit<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Operation("SetSpriteKey", &Image::SetSpriteKey);
}
GRIMBLE_COMPONENT(Image)

void Image::SetSprite(std::shared_ptr<const Sprite> s) {
    // The name is copied out first, since s is moved away in the next line; a null s gives an
    // empty key.
    std::string key = s ? s->name : std::string();
    sprite = AssetRef<Sprite>(std::move(key), std::move(s));
}

void Image::SetSpriteKey(std::string key) {
    std::string error;
    std::shared_ptr<const Sprite> s = GetAssets().Load<Sprite>(key, &error);
    if (!s) {
        Log::Error(fmt::format("Image.SetSpriteKey: {}", error), gameObject().id());
        return;
    }
    sprite = AssetRef<Sprite>(std::move(key), std::move(s));
}

void Image::Draw(DrawContext& context, const UiFrame& frame) {
    glm::vec4 drawn = ToVec4(drawnColor());
    if (drawn.a <= 0.0f) return;
    ScreenRect r = frame.screen();
    if (!sprite || !sprite->texture) {
        context.list.AddQuad(r.min, r.max, glm::vec2(0.0f), glm::vec2(1.0f), drawn, nullptr,
                             context.clip);
        return;
    }
    // DrawSliced dereferences the sprite and its texture, so this branch must stay after the null
    // test above.
    if (type == ImageType::Sliced) {
        DrawSliced(context, frame, drawn);
        return;
    }
    if (preserveAspect && sprite->rect.z > 0 && sprite->rect.w > 0) {
        glm::vec2 size = r.size();
        float aspect = static_cast<float>(sprite->rect.z) / static_cast<float>(sprite->rect.w);
        // A 200 by 100 rectangle with a square sprite compares 2 with 1, so the height rules and
        // the quad is 100 by 100, centred.
        glm::vec2 fitted = size.x / size.y > aspect ? glm::vec2(size.y * aspect, size.y)
                                                    : glm::vec2(size.x, size.x / aspect);
        glm::vec2 center = r.center();
        r = {center - fitted * 0.5f, center + fitted * 0.5f};
    }
    context.list.AddQuad(r.min, r.max, sprite->uvMin(), sprite->uvMax(), drawn, sprite->texture,
                         context.clip);
}

// Nine quads: the corners keep the border's size (shrunk along an axis where the rectangle is
// too small for both), the edges stretch one way, the middle both.
void Image::DrawSliced(DrawContext& context, const UiFrame& frame, glm::vec4 drawn) {
    ScreenRect r = frame.screen();
    const Sprite& s = *sprite;
    glm::vec2 scale = glm::abs(frame.scale);
    float left = s.border.x * scale.x, right = s.border.z * scale.x;
    float bottom = s.border.y * scale.y, top = s.border.w * scale.y;
    glm::vec2 size = r.size();
    // Borders of 30 and 30 in a width of 40 give fitX 40 / 60, so each is drawn 20 wide and the
    // middle column vanishes. The texture cuts below stay whole, so corners are squeezed, not
    // cropped.
    float fitX = left + right > size.x ? size.x / (left + right) : 1.0f;
    float fitY = bottom + top > size.y ? size.y / (bottom + top) : 1.0f;
    float xs[4] = {r.min.x, r.min.x + left * fitX, r.max.x - right * fitX, r.max.x};
    float ys[4] = {r.min.y, r.min.y + bottom * fitY, r.max.y - top * fitY, r.max.y};
    glm::vec2 texSize(s.texture->width, s.texture->height);
    float us[4] = {static_cast<float>(s.rect.x), s.rect.x + s.border.x,
                   s.rect.x + s.rect.z - s.border.z, static_cast<float>(s.rect.x + s.rect.z)};
    // Image rows run from the top: the screen's lowest row samples the region's last row.
    float vs[4] = {static_cast<float>(s.rect.y + s.rect.w), s.rect.y + s.rect.w - s.border.y,
                   s.rect.y + s.border.w, static_cast<float>(s.rect.y)};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // An empty column or row, from a zero border or a fully shrunk middle, adds no quad.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            // vs falls as row rises, so row + 1 holds the smaller v.
            glm::vec2 uvMin(us[col] / texSize.x, vs[row + 1] / texSize.y);
            glm::vec2 uvMax(us[col + 1] / texSize.x, vs[row] / texSize.y);
            context.list.AddQuad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, uvMin, uvMax,
                                 drawn, s.texture, context.clip);
        }
    }
}

}  // namespace engine::ui
