// Vectors compared component by component, each failure naming its axis.
#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

namespace testing_support {

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

}  // namespace testing_support
