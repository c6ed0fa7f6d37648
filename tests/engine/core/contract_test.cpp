// Broken contracts stop a debug build where they are broken, with the place and the reason.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine::testing_support {
namespace {

class ContractTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        AddObjects("one", {});
        Boot();
        ASSERT_TRUE(scenes().LoadNow("one"));
    }
};

#ifndef NDEBUG
TEST_F(ContractTest, AStaleHandleDereferencedStopsTheProgram) {
    GameObject* gone = CreateObject("Gone");
    Handle<GameObject> handle(gone);
    Destroy(gone);
    RunFrames(1);
    ASSERT_FALSE(handle);  // reading it is fine: it reads as null
    EXPECT_DEATH((void)handle->name(), "contract broken at .*handle.h.*destroyed or missing");
}

TEST_F(ContractTest, AChildIndexOutOfRangeStopsTheProgram) {
    GameObject* parent = CreateObject("Parent");
    CreateObject("Child", parent);
    EXPECT_EQ(parent->GetChild(0)->name(), "Child");
    EXPECT_DEATH((void)parent->GetChild(1), "contract broken at .*object.cpp.*out of range");
    EXPECT_DEATH((void)parent->GetChild(-1), "out of range");
}
#endif

}  // namespace
}  // namespace engine::testing_support
