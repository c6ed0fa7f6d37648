/*
 * Opens the library at the first Symbol or error call and remembers the outcome, so a failed open
 * is not repeated.
 */
#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace engine {

void SharedLibrary::Open() {
    if (tried_) return;
    tried_ = true;
    // RTLD_NOW resolves undefined symbols here, so a missing one fails the open, not a later call.
    handle_ = dlopen(fileName_, RTLD_NOW | RTLD_LOCAL);
    if (handle_) return;
    const char* why = dlerror();
    error_ = std::string(fileName_) + " cannot be opened: " + (why ? why : "no reason given");
}

void* SharedLibrary::Symbol(const char* name) {
    Open();
    return handle_ ? dlsym(handle_, name) : nullptr;
}

const std::string& SharedLibrary::error() {
    Open();
    return error_;
}

}  // namespace engine
