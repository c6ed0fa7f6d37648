/*
 * Each frame the main camera and the selected index are compared with the pair last dressed, and a
 * difference leads to a theme lookup and a new dressing. The pair is stored only after the
 * dressing, so a theme that is still null is asked for again next frame.
 */
#include "game/level/LevelTheme.h"

#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"
#include "game/shell/DontOnDestroy.h"

namespace game {

GRIMBLE_COMPONENT(LevelTheme)

const ThemeData* LevelTheme::ChosenTheme() {
    PlayerData* player = PlayerData::instance();
    // The selection is an index into the player's own themes: with three of them 0 to 2 pass,
    // while -1 or 3 gives null.
    if (!player || player->usedTheme < 0 ||
        player->usedTheme >= static_cast<int32_t>(player->themes.size()))
        return nullptr;
    return ThemeDatabase::GetThemeData(player->themes[static_cast<size_t>(player->usedTheme)]);
}

void LevelTheme::Dress(engine::Camera& camera, const ThemeData& theme) {
    camera.backgroundColor = theme.skyColor;
    camera.fogColor = theme.fogColor;
    camera.fogStart = theme.fogStart;
    camera.fogEnd = theme.fogEnd;
    for (engine::Light* light : engine::FindObjectsOfType<engine::Light>()) {
        // Directional lights in other loaded scenes keep their colours.
        if (light->type != engine::LightType::Directional ||
            light->gameObject().scene() != camera.gameObject().scene())
            continue;
        light->color = theme.sunColor;
        light->intensity = theme.sunIntensity;
        light->ambientColor = theme.ambientColor;
    }
}

// Cheap while nothing changed: the main camera and the selection are compared each frame.
void LevelTheme::Update() {
    engine::Camera* camera = engine::Camera::main();
    PlayerData* player = PlayerData::instance();
    if (!camera || !player) return;
    engine::Scene* scene = camera->gameObject().scene();
    if (!scene || !DontOnDestroy::IsLevelScene(scene->buildIndex())) return;
    if (m_Camera.Get() == camera && m_UsedTheme == player->usedTheme) return;
    const ThemeData* theme = ChosenTheme();
    if (!theme) return;
    Dress(*camera, *theme);
    m_Camera = camera;
    m_UsedTheme = player->usedTheme;
    m_Dressed = theme->themeName;
}

}  // namespace game
