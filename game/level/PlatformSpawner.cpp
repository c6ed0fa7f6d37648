/*
 * Turns held touches into a chain of pooled bridge pieces and keeps a column of blocks in step
 * with the remaining stock. Each FixedUpdate counts the fingers that may build, picks up the
 * current preferences, then calls SpawnPlatform or lets the wait between pieces run. The stock
 * lives in the "PlatformsNumber" preference, with platformsNumber as the local copy, so other code
 * can change it during play. SpawnPlatform takes a piece from the pool for the current heading,
 * places it, writes the reduced stock back and refreshes the blocks.
 */
#include "game/level/PlatformSpawner.h"
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui_server.h"
#include "game/combat/ObjectPool.h"
#include "game/combat/ObjectPool1.h"
#include "game/level/Platform.h"
#include "game/level/PlayerController.h"
#include "game/util/InputWrapper.h"

namespace game {

GRIMBLE_COMPONENT(PlatformSpawner)

void PlatformSpawner::Reflect(engine::ClassBuilder<PlatformSpawner>& c) {
    c.Field("platformsNumber", &PlatformSpawner::platformsNumber)
        .Field("maximumBlocks", &PlatformSpawner::maximumBlocks)
        .Field("blockTemplate", &PlatformSpawner::blockTemplate)
        .Field("parent", &PlatformSpawner::parent)
        .Field("startBlockPosition", &PlatformSpawner::startBlockPosition)
        .Field("offsetBetweenBlocks", &PlatformSpawner::offsetBetweenBlocks)
        .Field("backpackBlockSize", &PlatformSpawner::backpackBlockSize)
        .Field("forwardOffsetFirst", &PlatformSpawner::forwardOffsetFirst)
        .Field("forwardOffset", &PlatformSpawner::forwardOffset)
        .Field("leftOffsetFirst", &PlatformSpawner::leftOffsetFirst)
        .Field("leftOffset", &PlatformSpawner::leftOffset)
        .Operation("ButtonDown", &PlatformSpawner::ButtonDown)
        .Operation("ButtonUp", &PlatformSpawner::ButtonUp);
}

void PlatformSpawner::Awake() {
    // The stock must be stored before CheckPlatforms runs below, because that method reads it back
    // from the preference.
    engine::GetPrefs().SetInt("PlatformsNumber", platformsNumber);
    engine::GetPrefs().SetFloat("spawnerTime", 0.1f);
    first = true;
    down = false;
    spawned = false;
    InstantiateBlocks();
    CheckPlatforms();
    playerCont = GetComponent<PlayerController>();
}

void PlatformSpawner::InstantiateBlocks() {
    engine::GameObject* holder = parent.Get();
    if (!blockTemplate || !holder) {
        engine::Log::Error("The platform builder needs its block template and the blocks' parent",
                           id());
        return;
    }
    for (int i = 0; i < maximumBlocks; ++i) {
        engine::GameObject* block = engine::Instantiate(*blockTemplate, holder);
        engine::GameObject* last = spawnedBlocks.empty() ? nullptr : spawnedBlocks.back().Get();
        // Each block builds on the one before: from a start height of 0 and an offset of 0.2, the
        // third block sits at 0.4.
        glm::vec3 at = onPlatformNumber == 0 || !last
                           ? startBlockPosition
                           : last->transform().localPosition() + offsetBetweenBlocks;
        block->transform().SetLocalPosition(at);
        block->transform().SetLocalScale(backpackBlockSize);
        spawnedBlocks.emplace_back(block);
        ++onPlatformNumber;
    }
}

void PlatformSpawner::CheckPlatforms() {
    platformsNumber = engine::GetPrefs().GetInt("PlatformsNumber");
    int count = static_cast<int>(spawnedBlocks.size());
    for (int i = 0; i < platformsNumber && i < count; ++i) {
        if (engine::GameObject* block = spawnedBlocks[static_cast<size_t>(i)].Get())
            block->SetActive(true);
        onPlatformNumber = i - 1;
    }
    // Counting down leaves onPlatformNumber at the first hidden block: with a stock of 3 and 5
    // blocks, 4 and then 3 are hidden and it ends at 3. A stock above the block count hides
    // nothing.
    for (int i = count - 1; i >= platformsNumber && i >= 0; --i) {
        if (engine::GameObject* block = spawnedBlocks[static_cast<size_t>(i)].Get())
            block->SetActive(false);
        onPlatformNumber = i;
    }
}

void PlatformSpawner::ButtonDown() {
    down = true;
}

void PlatformSpawner::ButtonUp() {
    // Clearing spawned and time as well lets the next hold build on its first step, without
    // serving out an old wait.
    first = true;
    down = false;
    spawned = false;
    time = 0.0f;
}

// A finger is judged where it came down, the first frame or step it is seen in: one that
// pressed "Play" is still on the screen when play starts, and must not build.
int PlatformSpawner::BuildingFingers() {
    std::vector<engine::Touch> touches = InputWrapper::Input::touches();
    // Fingers that have lifted are forgotten, so a later touch with the same id is judged afresh.
    std::erase_if(m_Fingers, [&touches](const Finger& f) {
        return std::none_of(touches.begin(), touches.end(),
                            [&f](const engine::Touch& t) { return t.fingerId == f.id; });
    });
    int building = 0;
    for (const engine::Touch& touch : touches) {
        auto known = std::find_if(m_Fingers.begin(), m_Fingers.end(),
                                  [&touch](const Finger& f) { return f.id == touch.fingerId; });
        // A Began phase replaces a known entry too: the id may have been lifted and reused between
        // two calls, and the old verdict must not carry over.
        if (known == m_Fingers.end() || touch.phase == engine::TouchPhase::Began) {
            if (known != m_Fingers.end()) m_Fingers.erase(known);
            m_Fingers.push_back(
                {touch.fingerId, engine::ui::IsScreenPointOverUI(touch.rawPosition)});
            known = std::prev(m_Fingers.end());
        }
        if (!known->onInterface) ++building;
    }
    return building;
}

void PlatformSpawner::Update() {
    // The count is not needed here; the call records touches on frames that have no physics step.
    BuildingFingers();
}

void PlatformSpawner::FixedUpdate() {
    if (BuildingFingers() == 0) {
        ButtonUp();
    } else {
        down = true;
    }
    engine::PreferenceStore& prefs = engine::GetPrefs();
    if (prefs.GetInt("IsStart") != 1) return;
    timeMax = prefs.GetFloat("spawnerTime");
    direction = prefs.GetInt("Direction");
    int stored = prefs.GetInt("PlatformsNumber");
    // SpawnPlatform updates both copies itself, so they differ here when something else changed
    // the stock, as PlayerController::PutBack can.
    if (stored != platformsNumber) {
        platformsNumber = stored;
        if (stored != onPlatformNumber) CheckPlatforms();
    }
    if (!down) return;
    // An attempt starts the wait even if nothing could be built. With "spawnerTime" 0.1 and a step
    // of 0.04, time reaches 0.04, 0.08 and 0.12 on the next three steps; the last clears spawned,
    // and the step after that tries again.
    if (!spawned) {
        SpawnPlatform();
        spawned = true;
    } else {
        time += engine::GetTime().fixedDeltaTime();
    }
    if (time > timeMax) {
        spawned = false;
        time = 0.0f;
    }
}

void PlatformSpawner::SpawnPlatform() {
    engine::PreferenceStore& prefs = engine::GetPrefs();
    if (prefs.GetInt("SpawnOn") != 1 || prefs.GetInt("PlatformsNumber") <= 0) return;
    bool straight = direction == 0;
    engine::GameObject* piece = nullptr;
    if (straight) {
        if (ObjectPool* pool = ObjectPool::SharedInstance.Get()) piece = pool->GetPooledObject();
    } else if (ObjectPool1* pool = ObjectPool1::SharedInstance.Get()) {
        piece = pool->GetPooledObject();
    }
    Platform* platform = piece ? piece->GetComponent<Platform>() : nullptr;
    // Leaving here, before the stock is touched, means an empty pool costs the player nothing.
    if (!platform) return;
    Platform* last = spawnedPlatforms.empty() ? nullptr : spawnedPlatforms.back().Get();
    // With a first offset of 3 and a later one of 2, a vehicle at z 10 gets pieces at 13, 15 and
    // 17, however far it has moved in between.
    glm::vec3 at = first || !last
                       ? transform().position() + (straight ? forwardOffsetFirst : leftOffsetFirst)
                       : last->transform().position() + (straight ? forwardOffset : leftOffset);
    piece->SetActive(true);
    platform->SetEnabled(true);
    piece->transform().SetPosition(at);
    spawnedPlatforms.emplace_back(platform);
    // This counts on platformsNumber already matching the preference, which FixedUpdate ensures
    // earlier in the same step.
    --platformsNumber;
    prefs.SetInt("PlatformsNumber", platformsNumber);
    CheckPlatforms();
    first = false;
}

}  // namespace game
