/*
 * Records Java calls as log lines and a bounded history instead of carrying them out. Each public
 * call packs its arguments into a JavaCall and passes it to Record, which numbers the result, logs
 * the text built by Describe and stores the call. The operation string decides which fields are
 * printed, so it must match the fields that were filled.
 */
#include "engine/platform/desktop_java_bridge.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/log.h"

namespace engine {
namespace {

std::string Arguments(const JavaCall& call) {
    // Longs 1 and 2 with the int 3 print as "[1, 2], 3".
    if (call.operation == kJavaLongArrayIntCall) {
        return fmt::format("[{}], {}", fmt::join(call.longs, ", "), call.intArgument);
    }
    // front() needs at least one element; the overload taking a single int64_t supplies exactly
    // one.
    if (call.operation == kJavaLongCall) return fmt::format("{}", call.longs.front());
    if (call.operation == "CallObjectMethod") return fmt::format("\"{}\"", call.text);
    return "";
}

std::string Describe(const JavaCall& call) {
    if (call.operation == "FindClass") {
        return fmt::format("Java bridge: FindClass {} -> {}", call.name, call.result.id);
    }
    if (call.operation == "GetStaticObjectField") {
        return fmt::format("Java bridge: GetStaticObjectField on {}: {} -> {}", call.target.id,
                           call.name, call.result.id);
    }
    std::string line = fmt::format("Java bridge: {} on {}: {}({})", call.operation, call.target.id,
                                   call.name, Arguments(call));
    if (call.result) line += fmt::format(" -> {}", call.result.id);
    return line;
}

}  // namespace

JavaRef DesktopJavaBridge::Record(JavaCall call, bool returnsObject) {
    // Numbered before logging so that the line shows the id. Each call gets a new number, even
    // when the same class is looked up twice.
    if (returnsObject) call.result = JavaRef{nextRef_++};
    Log::Info(Describe(call));
    // Halving at twice the limit keeps appending amortised constant.
    if (calls_.size() >= kKeptCalls * 2) {
        // The oldest calls go and the newest kKeptCalls stay. Were the limit 100, the 201st call
        // would drop 100 and leave 101 after the append.
        calls_.erase(calls_.begin(), calls_.end() - static_cast<std::ptrdiff_t>(kKeptCalls));
    }
    calls_.push_back(std::move(call));
    // Read from the stored copy, because call has been moved from.
    return calls_.back().result;
}

JavaRef DesktopJavaBridge::FindClass(const std::string& className) {
    // The braces fill JavaCall by position: operation, target, name, text, longs, int argument,
    // result. Reordering its fields would break each of these calls.
    return Record({"FindClass", {}, className, {}, {}, 0, {}}, true);
}

JavaRef DesktopJavaBridge::GetStaticObjectField(JavaRef javaClass, const std::string& field) {
    return Record({"GetStaticObjectField", javaClass, field, {}, {}, 0, {}}, true);
}

JavaRef DesktopJavaBridge::CallObjectMethod(JavaRef object, const std::string& method,
                                            const std::string& argument) {
    return Record({"CallObjectMethod", object, method, argument, {}, 0, {}}, true);
}

void DesktopJavaBridge::CallVoidMethod(JavaRef object, const std::string& method) {
    Record({"CallVoidMethod", object, method, {}, {}, 0, {}}, false);
}

void DesktopJavaBridge::CallVoidMethod(JavaRef object, const std::string& method, int64_t value) {
    Record({kJavaLongCall, object, method, {}, {value}, 0, {}}, false);
}

void DesktopJavaBridge::CallVoidMethod(JavaRef object, const std::string& method,
                                       const std::vector<int64_t>& values, int32_t value) {
    Record({kJavaLongArrayIntCall, object, method, {}, values, value, {}}, false);
}

}  // namespace engine
