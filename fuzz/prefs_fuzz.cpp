// Any bytes as the preference store's file: the store opens (a damaged file is set aside), and
// what it then writes reads back to the same keys, types and values.
#include <algorithm>

#include "engine/core/preference_store.h"
#include "fuzz/fuzz_support.h"

namespace {

bool Same(const std::vector<engine::PrefEntry>& a, const std::vector<engine::PrefEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.key == y.key && x.type == y.type && x.intValue == y.intValue &&
               x.floatValue == y.floatValue;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderrEnabled(false);
    std::filesystem::path folder = fuzz::Scratch() / "prefs";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / "prefs.json";
    fuzz::WriteFile(file, fuzz::Bytes(data, size));
    std::vector<engine::PrefEntry> written;
    {
        engine::PreferenceStore store(file);
        for (const engine::PrefEntry& e : store.Entries())
            fuzz::Require(store.TypeOf(e.key) == e.type);
        store.SetInt("fuzz.written", 1);
        fuzz::Require(store.Flush());
        written = store.Entries();
    }
    engine::PreferenceStore again(file);
    fuzz::Require(Same(again.Entries(), written));
    return 0;
}
