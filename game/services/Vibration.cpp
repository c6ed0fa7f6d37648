/*
 * The vibrating and cancelling calls share one path: FetchHandles looks up the Java objects on
 * first use, then the bridge calls the vibrator by method name.
 */
#include "game/services/Vibration.h"

namespace game {

engine::JavaRef Vibration::orrinPlayer;
engine::JavaRef Vibration::currentActivity;
engine::JavaRef Vibration::vibrator;
bool Vibration::fetched = false;

void Vibration::FetchHandles() {
    if (fetched) return;
    fetched = true;
    if (!isAndroid()) return;
    engine::JavaBridge& bridge = engine::GetJavaBridge();
    // Order matters: the class gives the activity, and the activity gives the vibrator service.
    orrinPlayer = bridge.FindClass(kPlayerClass);
    currentActivity = bridge.GetStaticObjectField(orrinPlayer, "currentActivity");
    vibrator = bridge.CallObjectMethod(currentActivity, "getSystemService", "vibrator");
}

void Vibration::Vibrate() {
    Vibrate(kDefaultMilliseconds);
}

void Vibration::Vibrate(int64_t milliseconds) {
    FetchHandles();
    if (isAndroid()) engine::GetJavaBridge().CallVoidMethod(vibrator, "vibrate", milliseconds);
}

void Vibration::Vibrate(const std::vector<int64_t>& pattern, int32_t repeat) {
    FetchHandles();
    // With the pattern {0, 200, 100, 200} and repeat -1 the phone buzzes 200 ms, rests 100 ms,
    // buzzes 200 ms and stops; repeat 0 would loop it until Cancel.
    if (isAndroid()) engine::GetJavaBridge().CallVoidMethod(vibrator, "vibrate", pattern, repeat);
}

void Vibration::Cancel() {
    FetchHandles();
    if (isAndroid()) engine::GetJavaBridge().CallVoidMethod(vibrator, "cancel");
}

bool Vibration::HasVibrator() {
    return true;
}

bool Vibration::isAndroid() {
    return true;
}

void Vibration::DropHandlesForTesting() {
    fetched = false;
    orrinPlayer = currentActivity = vibrator = {};
}

}  // namespace game
