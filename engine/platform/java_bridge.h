// The bridge to the Java side of a phone: device services (the vibrator) are Java objects
// reached by class name, static fields and method calls. Java objects are named by JavaRef
// ids the bridge hands out; a zero ref is null (not found, or no Java side).
//
// One bridge serves the whole process. The desktop has no Java side: its bridge records the
// calls instead (desktop_java_bridge.h). A phone port installs its own with SetJavaBridge.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct JavaRef {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(JavaRef, JavaRef) = default;
};

class JavaBridge {
  public:
    virtual ~JavaBridge() = default;
    virtual JavaRef FindClass(const std::string& className) = 0;  // null when there is none
    virtual JavaRef GetStaticObjectField(JavaRef javaClass, const std::string& field) = 0;
    // Calls an object method taking one string and returning an object.
    virtual JavaRef CallObjectMethod(JavaRef object, const std::string& method,
                                     const std::string& argument) = 0;
    virtual void CallVoidMethod(JavaRef object, const std::string& method) = 0;  // no argument
    virtual void CallVoidMethod(JavaRef object, const std::string& method, int64_t value) = 0;
    virtual void CallVoidMethod(JavaRef object, const std::string& method,
                                const std::vector<int64_t>& values, int32_t value) = 0;
};

JavaBridge& GetJavaBridge();  // the process's bridge; the desktop one first
void SetJavaBridge(std::unique_ptr<JavaBridge> bridge);  // null: back to a new desktop bridge

}  // namespace engine
