#include "engine/core/shared_library.h"

#include <bit>
#include <string>

#include <gtest/gtest.h>

namespace {

engine::SharedLibrary g_missingLibrary("libgrimble-missing-on-purpose.so.0");
engine::SharedLibrary g_mathLibrary("libm.so.6");

}  // namespace

// Defined here, in the test program, as the platform and audio modules define SDL's and
// OpenAL's functions; looked up in a library that is not there.
GRIMBLE_FORWARD_TO_LIBRARY(g_missingLibrary, int, grimble_missing_function, (int value), (value),
                           -1)

namespace engine {
namespace {

TEST(SharedLibraryTest, AFunctionOfALibraryThatIsMissingGivesItsFallbackAndTheReason) {
    EXPECT_EQ(grimble_missing_function(7), -1);
    EXPECT_EQ(g_missingLibrary.Symbol("anything"), nullptr);
    EXPECT_NE(g_missingLibrary.error().find("libgrimble-missing-on-purpose.so.0"),
              std::string::npos)
        << g_missingLibrary.error();
}

TEST(SharedLibraryTest, AFunctionOfALibraryIsFoundByItsName) {
    using Cosine = double (*)(double);
    auto cosine = std::bit_cast<Cosine>(g_mathLibrary.Symbol("cos"));
    ASSERT_NE(cosine, nullptr) << g_mathLibrary.error();
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(g_mathLibrary.error().empty());
    EXPECT_EQ(g_mathLibrary.Symbol("no_such_function_in_libm"), nullptr);
}

}  // namespace
}  // namespace engine
