// The vehicle's bridge builder: while a finger is on the screen it places pooled pieces ahead
// of the vehicle, one every "spawnerTime" seconds, each at a fixed offset from the last, from
// the level's stock in "PlatformsNumber", and shows the stock as a column of blocks.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"

namespace game {

class Platform;
class PlayerController;

class PlatformSpawner : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<PlatformSpawner>& c);

    int platformsNumber = 0;
    int maximumBlocks = 0;
    engine::AssetRef<engine::Template> blockTemplate;
    engine::Handle<engine::GameObject> parent;
    glm::vec3 startBlockPosition{0.0f};
    glm::vec3 offsetBetweenBlocks{0.0f};
    glm::vec3 backpackBlockSize{1.0f};
    glm::vec3 forwardOffsetFirst{0.0f};
    glm::vec3 forwardOffset{0.0f};
    glm::vec3 leftOffsetFirst{0.0f};
    glm::vec3 leftOffset{0.0f};
    std::vector<engine::Handle<engine::GameObject>> spawnedBlocks;
    int onPlatformNumber = 0;
    bool down = false;
    bool spawned = false;
    bool first = true;
    std::vector<engine::Handle<Platform>> spawnedPlatforms;
    float time = 0.0f;
    float timeMax = 0.0f;
    int direction = 0;
    engine::Handle<PlayerController> playerCont;

    void ButtonDown();         // the build control is pressed
    void ButtonUp();           // released: the next hold starts again at the vehicle
    void SpawnPlatform();      // builds one piece now, if the stock and the pool allow
    void CheckPlatforms();     // shows exactly as many blocks as "PlatformsNumber"
    void InstantiateBlocks();  // makes the stock display's blocks, once

  protected:
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

  private:
    struct Finger {
        int id = -1;
        bool onInterface = false;  // it came down on a control or a panel: it never builds
    };

    int BuildingFingers();  // fingers on the screen that came down on the world

    std::vector<Finger> m_Fingers;  // every finger on the screen, as first seen
};

}  // namespace game
