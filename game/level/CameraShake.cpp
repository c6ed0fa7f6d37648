#include "game/level/CameraShake.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "game/util/ReducedMotion.h"

namespace game {

GRIMBLE_COMPONENT(CameraShake)

void CameraShake::Start() {
    deads_ = engine::GetPrefs().GetInt("Deads");
}

// The follow sets the camera's place in fixed steps, not every frame: the last offset comes
// off again only while the camera still stands where this left it.
void CameraShake::LateUpdate() {
    int deads = engine::GetPrefs().GetInt("Deads");
    if (deads > deads_ && !ReducedMotion()) left_ = duration;
    deads_ = deads;
    glm::vec3 at = transform().position();
    if (at == shakenAt_) at -= offset_;
    offset_ = glm::vec3(0.0f);
    if (left_ > 0.0f) {
        left_ -= engine::GetTime().deltaTime();
        float amount = strength * std::max(0.0f, left_ / duration);
        offset_ = glm::vec3(random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f), 0.0f) * amount;
    }
    shakenAt_ = at + offset_;
    transform().SetPosition(shakenAt_);
}

}  // namespace game
