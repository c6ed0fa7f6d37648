// Pieces the combat tests share: the shipped content's files copied into a test's own, the
// templates a test added as references, and a weapon's first-person model as the rigs build it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace game::testing_support {

// The text of a file of the shipped content ("animators/gun.json"); empty when it is missing.
inline std::string ShippedText(const std::string& relative) {
    std::ifstream in(std::string(GRIMBLE_CONTENT_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A template the test added, as the reference a behaviour's field holds.
inline engine::AssetRef<engine::Template> TemplateRef(const std::string& key) {
    std::string error;
    return engine::AssetRef<engine::Template>(
        key, engine::GetAssets().Load<engine::Template>(key, &error));
}

struct GunModel {
    engine::GameObject* holder = nullptr;  // inactive: the gun wakes once its fields are set
    engine::GameObject* model = nullptr;   // carries the animator; the gun goes here
    engine::Camera* camera = nullptr;      // the gun's own camera
};

// A weapon's model under an inactive holder, with the parts its clips move (Model, Magazine,
// Slide) and an animator playing the controller the test added as controllerKey.
inline GunModel MakeGunModel(const char* name, const std::string& controllerKey) {
    GunModel gun;
    gun.holder = engine::CreateObject("Holder");
    gun.holder->SetActive(false);
    gun.model = engine::CreateObject(name, gun.holder);
    engine::GameObject* parts = engine::CreateObject("Model", gun.model);
    engine::CreateObject("Magazine", parts);
    engine::CreateObject("Slide", parts);
    std::string error;
    auto controller = engine::GetAssets().Load<engine::AnimatorController>(controllerKey, &error);
    if (controller) {
        gun.model->AddComponent<engine::Animator>()->SetController(
            engine::AssetRef<engine::AnimatorController>(controllerKey, controller));
    }
    gun.camera = engine::CreateObject("GunCamera")->AddComponent<engine::Camera>();
    return gun;
}

}  // namespace game::testing_support
