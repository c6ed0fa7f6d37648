// The Java bridge of a desktop, which has no Java side: every call is recorded in order and
// logged at information level, and answered with a fresh non-null ref so that a chain of calls
// (class, field, service) goes on as it would on a phone. Tests read recorded(), which keeps
// the latest calls only, so that a long session (a vibration at every bridge piece) does not
// grow without end.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/java_bridge.h"

namespace engine {

inline constexpr const char* kJavaLongCall = "CallVoidMethod(long)";
inline constexpr const char* kJavaLongArrayIntCall = "CallVoidMethod(long[], int)";

struct JavaCall {
    // "FindClass", "GetStaticObjectField", "CallObjectMethod", "CallVoidMethod", kJavaLongCall
    // or kJavaLongArrayIntCall
    std::string operation;
    JavaRef target;              // the class or object called on; null for FindClass
    std::string name;            // the class, field or method
    std::string text;            // the string argument, if any
    std::vector<int64_t> longs;  // the 64-bit arguments: one, or the array
    int32_t intArgument = 0;     // the array call's int
    JavaRef result;              // what was handed back; null for void calls
};

class DesktopJavaBridge : public JavaBridge {
  public:
    JavaRef FindClass(const std::string& className) override;
    JavaRef GetStaticObjectField(JavaRef javaClass, const std::string& field) override;
    JavaRef CallObjectMethod(JavaRef object, const std::string& method,
                             const std::string& argument) override;
    void CallVoidMethod(JavaRef object, const std::string& method) override;
    void CallVoidMethod(JavaRef object, const std::string& method, int64_t value) override;
    void CallVoidMethod(JavaRef object, const std::string& method,
                        const std::vector<int64_t>& values, int32_t value) override;

    static constexpr size_t kKeptCalls = 1024;
    // The calls in order: every one, or the latest kKeptCalls to kKeptCalls * 2 of them.
    const std::vector<JavaCall>& recorded() const { return calls_; }
    void ClearRecorded() { calls_.clear(); }

  private:
    JavaRef Record(JavaCall call, bool returnsObject);

    std::vector<JavaCall> calls_;
    uint64_t nextRef_ = 1;
};

}  // namespace engine
