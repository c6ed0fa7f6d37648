// Dresses the level in play in the player's chosen theme: its camera's sky colour and fog, and
// its sun with the fill light. Lives in the main scene beside the level flow; it dresses each
// level as it arrives and again whenever the choice changes (the loadout, the shop), and waits
// for the theme catalogue when it has not arrived yet. The level keeps its ground, road and
// props.
#pragma once

#include <string>

#include "engine/core/reflection.h"
#include "engine/render/camera.h"

namespace game {

class ThemeData;

class LevelTheme : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<LevelTheme>&) {}

    static const ThemeData* ChosenTheme();  // the player's selected theme, null until known
    static void Dress(engine::Camera& camera, const ThemeData& theme);  // its scene's sun too

    const std::string& dressedTheme() const { return m_Dressed; }  // empty before the first

  protected:
    void Update() override;

  private:
    engine::Handle<engine::Camera> m_Camera;  // the level camera last dressed
    int m_UsedTheme = -1;                     // the selection it was dressed for
    std::string m_Dressed;
};

}  // namespace game
