// A desktop aid: makes a player from a template under this object and points a virtual
// camera at it; S switches the camera to a third-person follow, D back to the tracked dolly
// it had at creation.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "engine/render/camera_rig.h"

namespace game {

class InstantiatePlayer : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<InstantiatePlayer>& c) {
        c.Field("playerTemplate", &InstantiatePlayer::playerTemplate)
            .Field("startPosition", &InstantiatePlayer::startPosition)
            .Field("vcam", &InstantiatePlayer::vcam)
            .Operation("SwitchCameraToThirdPerson", &InstantiatePlayer::SwitchCameraToThirdPerson)
            .Operation("SwitchCameraToTrackedDolly",
                       &InstantiatePlayer::SwitchCameraToTrackedDolly);
    }

    engine::AssetRef<engine::Template> playerTemplate;
    glm::vec3 startPosition{0.0f};
    engine::Handle<engine::VirtualCamera> vcam;
    engine::TrackedDolly Dolly;  // the dolly settings the rig had at creation
    engine::Handle<engine::GameObject> player;

    void SwitchCameraToThirdPerson();   // follow body; looks at the player's first grandchild
    void SwitchCameraToTrackedDolly();  // a dolly with the settings found at creation

  protected:
    void Awake() override;
    void Update() override;

  private:
    static engine::TrackedDolly DollyOf(const engine::VirtualCamera& rig);
    engine::GameObject* Child(engine::GameObject* of) const;
};

}  // namespace game
