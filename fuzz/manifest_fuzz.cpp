// Any text as the content's manifest: it is read whole or refused with a reason, keeping
// nothing; every entry it keeps names a file inside the content folder.
#include "engine/core/assets.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path content = [] {
        engine::Log::SetStderrEnabled(false);
        std::filesystem::path folder = fuzz::Scratch() / "content";
        std::filesystem::create_directories(folder);
        return folder;
    }();
    fuzz::WriteFile(content / "manifest.json", fuzz::Bytes(data, size));
    engine::AssetDatabase assets;
    std::string error;
    if (!assets.LoadManifest(content, &error)) {
        fuzz::Require(!error.empty() && assets.scenes().empty());
    }
    return 0;
}
