// A content generator checked against what content/ keeps: it writes into a fresh folder, and
// every file it writes must be there in content/ and match the kept one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/durable_file.h"
#include "support/temp_folder.h"

namespace testing_support {

using SameContent = std::function<bool(const std::string& made, const std::string& kept)>;

// Runs `generator FOLDER` and compares each file it wrote with content/'s by same; returns how
// many files it compared (0 when the generator failed, which is a failure of the test too).
inline int ExpectGeneratedAsKept(const std::string& generator, const SameContent& same) {
    TempFolder out;
    std::string command = generator + " " + out.path().string() + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out.path())) {
        if (!entry.is_regular_file()) continue;
        std::filesystem::path relative = std::filesystem::relative(entry.path(), out.path());
        auto made = engine::ReadWholeFile(entry.path(), nullptr);
        auto kept =
            engine::ReadWholeFile(std::filesystem::path(GRIMBLE_CONTENT_DIR) / relative, nullptr);
        EXPECT_TRUE(made && kept) << relative;
        if (!made || !kept) continue;
        EXPECT_TRUE(same(*made, *kept))
            << relative << " differs from what " << generator << " writes";
        ++files;
    }
    return files;
}

}  // namespace testing_support
