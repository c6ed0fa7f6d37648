/*
 * Keeps the process's one bridge in a function-local static that is never null; installing another
 * destroys the old one, ending references from GetJavaBridge.
 */
#include "engine/platform/java_bridge.h"

#include "engine/platform/desktop_java_bridge.h"

namespace engine {
namespace {

std::unique_ptr<JavaBridge>& Bridge() {
    static std::unique_ptr<JavaBridge> bridge = std::make_unique<DesktopJavaBridge>();
    return bridge;
}

}  // namespace

JavaBridge& GetJavaBridge() {
    return *Bridge();
}

void SetJavaBridge(std::unique_ptr<JavaBridge> bridge) {
    Bridge() = bridge ? std::move(bridge) : std::make_unique<DesktopJavaBridge>();
}

}  // namespace engine
