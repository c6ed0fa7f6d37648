/*
 * Looks up the shader value's id on enabling and reuses it every frame, so a changed strength or
 * motion setting shows at the next update.
 */
#include "game/content/WorldCurver.h"

#include "engine/render/shader_globals.h"
#include "game/util/ReducedMotion.h"

namespace game {

GRIMBLE_COMPONENT(WorldCurver)

void WorldCurver::OnEnable() {
    m_CurveStrengthID = engine::Shader::PropertyToID(engine::kCurveStrength);
}

void WorldCurver::Update() {
    // Reduced motion keeps the world flat.
    engine::Shader::SetGlobalFloat(m_CurveStrengthID, ReducedMotion() ? 0.0f : curveStrength);
}

}  // namespace game
