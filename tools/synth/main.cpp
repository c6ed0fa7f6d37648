// grimble_synth: writes every sound and music stem of the game into a content folder.
//
//   grimble_synth CONTENT_DIR            all of them
//   grimble_synth CONTENT_DIR NAME...    only the files whose path holds one of the names
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/durable_file.h"
#include "tools/synth/catalogue.h"

namespace {

bool Wanted(const std::string& file, const std::vector<std::string>& names) {
    if (names.empty()) return true;
    for (const std::string& n : names) {
        if (file.find(n) != std::string::npos) return true;
    }
    return false;
}

bool Write(const std::filesystem::path& content, const synth::Recipe& recipe) {
    std::filesystem::path path = content / recipe.file;
    std::error_code ec;
    // The error_code form does not throw, and a folder that already exists is no error. ec goes
    // unread, so the write below alone decides the result.
    std::filesystem::create_directories(path.parent_path(), ec);
    // Sound is only rendered here, so recipes that main filters out cost no synthesis time.
    engine::AudioClip clip = synth::ToClip(path.stem().string(), recipe.make());
    std::string error;
    if (!engine::WriteFileDurably(path, engine::EncodeWav(clip), &error)) {
        std::fprintf(stderr, "grimble_synth: %s\n", error.c_str());
        return false;
    }
    std::printf("%-28s %6.2f s\n", recipe.file.c_str(), clip.length());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: grimble_synth CONTENT_DIR [NAME...]\n", stderr);
        return 2;
    }
    std::filesystem::path content = argv[1];
    if (!std::filesystem::is_directory(content)) {
        std::fprintf(stderr, "grimble_synth: %s is not a folder\n", argv[1]);
        return 2;
    }
    // With no names given, both pointers are equal and the list is empty, which Wanted takes as
    // everything.
    std::vector<std::string> names(argv + 2, argv + argc);
    std::vector<synth::Recipe> recipes = synth::PlayEffects();
    for (synth::Recipe& r : synth::CombatEffects()) recipes.push_back(std::move(r));
    for (synth::Recipe& r : synth::MusicRecipes()) recipes.push_back(std::move(r));
    bool ok = true;
    for (const synth::Recipe& r : recipes) {
        // Write stands before ok so that it still runs after an earlier failure; swapped, the
        // first failure would skip all later files.
        if (Wanted(r.file, names)) ok = Write(content, r) && ok;
    }
    return ok ? 0 : 1;
}
