/*
 * Awake makes the player, aims the rig at its first child and copies the rig's dolly settings into
 * Dolly. The two switch methods replace the rig's body, and the way back to the dolly is filled
 * from that copy, so the copy has to be taken before the first switch. Update only turns key
 * presses into those calls.
 */
#include "game/level/InstantiatePlayer.h"
#include "engine/input/input.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {

GRIMBLE_COMPONENT(InstantiatePlayer)

void InstantiatePlayer::Awake() {
    if (!playerTemplate) {
        engine::Log::Error("InstantiatePlayer has no player template", id());
        return;
    }
    engine::GameObject* made = engine::Instantiate(*playerTemplate, &gameObject());
    // The player was made under this object, so startPosition is an offset from it, not a world
    // position.
    made->transform().SetLocalPosition(startPosition);
    player = made;
    engine::VirtualCamera* rig = vcam.Get();
    if (!rig) return;
    rig->SetFollow(Child(made));
    rig->SetLookAt(Child(made));
    Dolly = DollyOf(*rig);
}

// The rig wakes late (it moves after everything else), so before its body exists the dolly
// settings are the ones it will make its body from.
engine::TrackedDolly InstantiatePlayer::DollyOf(const engine::VirtualCamera& rig) {
    if (auto* dolly = rig.GetBody<engine::TrackedDolly>()) return *dolly;
    engine::TrackedDolly settings;
    if (rig.body != engine::CameraBodyKind::TrackedDolly) return settings;
    settings.path = rig.dollyPath;
    settings.pathOffset = rig.pathOffset;
    settings.yDamping = rig.dollyYDamping;
    settings.autoDolly = rig.autoDolly;
    return settings;
}

void InstantiatePlayer::Update() {
    const engine::Input& input = engine::GetInput();
    if (input.GetKeyDown(engine::Key::S)) SwitchCameraToThirdPerson();
    if (input.GetKeyDown(engine::Key::D)) SwitchCameraToTrackedDolly();
}

void InstantiatePlayer::SwitchCameraToThirdPerson() {
    engine::VirtualCamera* rig = vcam.Get();
    if (!rig) return;
    rig->SetBody<engine::ThirdPersonFollow>();
    rig->SetLookAt(Child(Child(player.Get())));
}

void InstantiatePlayer::SwitchCameraToTrackedDolly() {
    engine::VirtualCamera* rig = vcam.Get();
    if (!rig) return;
    auto* dolly = rig->SetBody<engine::TrackedDolly>();
    dolly->yDamping = Dolly.yDamping;
    dolly->autoDolly = Dolly.autoDolly;
    dolly->pathOffset = Dolly.pathOffset;
    dolly->path = Dolly.path;
    rig->SetLookAt(Child(player.Get()));
}

// Passes null through, so the nested call for a grandchild needs no check in between; an object
// without children also gives null.
engine::GameObject* InstantiatePlayer::Child(engine::GameObject* of) const {
    return of && of->childCount() > 0 ? of->GetChild(0) : nullptr;
}

}  // namespace game
