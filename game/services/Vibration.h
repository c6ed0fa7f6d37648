// Makes the phone vibrate through its vibrator service, reached over the Java bridge: the
// engine's player class, its running activity, and the activity's "vibrator" service, fetched
// once on first use and kept. Callers decide whether to vibrate: each checks the preference
// "Vibration" (1 = on) first; this class never reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/java_bridge.h"

namespace game {

class Vibration {
  public:
    static constexpr const char* kPlayerClass = "org.grimblebridge.engine.GrimblePlayer";
    static constexpr int64_t kDefaultMilliseconds = 100;  // the plain buzz of Vibrate()

    static void Vibrate();                      // a buzz of kDefaultMilliseconds
    static void Vibrate(int64_t milliseconds);  // "vibrate" with the duration
    // "vibrate" with alternating off and on durations, repeating from index repeat (-1: once).
    static void Vibrate(const std::vector<int64_t>& pattern, int32_t repeat);
    static void Cancel();       // "cancel"
    static bool HasVibrator();  // true, without asking the device

    static void DropHandlesForTesting();  // the next call fetches the handles again

  private:
    static bool isAndroid();  // the game is built for phones
    static void FetchHandles();

    static engine::JavaRef orrinPlayer;
    static engine::JavaRef currentActivity;
    static engine::JavaRef vibrator;
    static bool fetched;
};

}  // namespace game
