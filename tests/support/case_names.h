// Names for the cases of parameterised tests, so that a test list reads
// "Faults/BadWavTest.IsRefusedWithAReason/NoDataChunk" instead of a dump of the case's bytes.
// GoogleTest takes only letters, digits and '_' in a case's name, and each name once per suite.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace testing_support {

// The words of a text run together, each capitalised: "game over, retry" -> "GameOverRetry".
// A word is a run of letters and digits; everything else only separates words.
inline std::string CaseWords(std::string_view text) {
    std::string name;
    bool wordStart = true;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) == 0 || u >= 0x80) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(u)) : c;
        wordStart = false;
    }
    return name;
}

// A number as a name: 2 -> "2", 0.5 -> "0_5", -20 -> "Minus20".
inline std::string CaseNumber(double value) {
    std::string name;
    for (char c : fmt::format("{:g}", value)) {
        if (c == '-') {
            name += "Minus";
        } else if (c == '.') {
            name += '_';
        } else if (c != '+') {
            name += c;
        }
    }
    return name;
}

inline std::string CaseNumbers(glm::vec3 v) {
    return CaseNumber(v.x) + "_" + CaseNumber(v.y) + "_" + CaseNumber(v.z);
}

// A screen or image size: "540x960".
inline std::string CaseSize(glm::ivec2 size) {
    return fmt::format("{}x{}", size.x, size.y);
}

// For case tables whose rows carry a `name` already written as a name.
struct CaseNameField {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

// For suites over a bool: the two cases' names. (A function, not a braced struct, because the
// commas inside braces would split the instantiation macro's arguments.)
inline auto CaseBool(const char* whenTrue, const char* whenFalse) {
    return [whenTrue, whenFalse](const testing::TestParamInfo<bool>& p) -> std::string {
        return p.param ? whenTrue : whenFalse;
    };
}

}  // namespace testing_support
