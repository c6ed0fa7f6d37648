#include "game/content/WorldCurver.h"

#include "engine/render/shader_globals.h"

namespace game {

GRIMBLE_COMPONENT(WorldCurver)

void WorldCurver::OnEnable() {
    m_CurveStrengthID = engine::Shader::PropertyToID(engine::kCurveStrength);
}

void WorldCurver::Update() {
    engine::Shader::SetGlobalFloat(m_CurveStrengthID, curveStrength);
}

}  // namespace game
