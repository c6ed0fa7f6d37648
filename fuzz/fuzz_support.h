// What the reader fuzz targets share: a hard stop on a broken promise, a folder of the
// process's own for readers that take a file, and an engine over the shipped content for
// readers that look assets up.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace fuzz {

inline void Require(bool condition) {
    if (!condition) std::abort();
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A fresh folder of this process, removed at exit; in memory where the system has a memory
// file system, since readers of files write and sync them at every input.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "grimble_fuzz_XXXXXX").string();
        Require(mkdtemp(pattern.data()) != nullptr);
        std::atexit([] { std::filesystem::remove_all(Scratch()); });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A headless engine over the shipped content, made once; the log stays quiet, since every
// input is some kind of fault.
inline engine::Engine& ShippedContent() {
    static std::unique_ptr<engine::Engine> made = [] {
        engine::Log::SetStderrEnabled(false);
        std::filesystem::path data = Scratch() / "data";
        std::filesystem::create_directories(data);
        auto e = std::make_unique<engine::Engine>(
            engine::EngineConfig{data, GRIMBLE_CONTENT_DIR, true, 1});
        std::string error;
        if (!e->LoadContent(&error)) {
            std::fprintf(stderr, "the shipped content does not load: %s\n", error.c_str());
            std::abort();
        }
        return e;
    }();
    return *made;
}

}  // namespace fuzz
