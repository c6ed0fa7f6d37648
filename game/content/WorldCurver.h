// Bends the world down away from the camera: every frame it writes curveStrength into the
// global shader value "_CurveStrength" that every material reads.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class WorldCurver : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<WorldCurver>& c) {
        c.Field("curveStrength", &WorldCurver::curveStrength);
    }

    float curveStrength = 0.01f;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    int m_CurveStrengthID = -1;
};

}  // namespace game
