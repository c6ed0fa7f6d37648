// An image widget: a plain colour, or a sprite tinted by the colour. Simple stretches the
// sprite over the rectangle (or fits it, keeping its aspect, with preserveAspect); Sliced keeps
// the sprite's borders at their size in canvas units and stretches the middle, for panels and
// buttons with round corners. A disabled image is neither drawn nor hit.
#pragma once

#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced };

class Image : public Graphic {
  public:
    static void Reflect(ClassBuilder<Image>& c);  // what scene files set and bind

    AssetRef<Sprite> sprite;  // none: a plain colour
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;

    void SetSprite(AssetRef<Sprite> s) { sprite = std::move(s); }  // none: plain colour again
    void SetSprite(std::shared_ptr<const Sprite> s);               // a sprite made in code
    // The sprite asset under key; an unknown key logs an error and keeps the sprite.
    void SetSpriteKey(std::string key);
    void Draw(DrawContext& context, const UiFrame& frame) override;  // one quad, or nine

  private:
    void DrawSliced(DrawContext& context, const UiFrame& frame, glm::vec4 drawn);
};

}  // namespace engine::ui
