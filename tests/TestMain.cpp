// Entry of every test executable. Panics throw, so tests observe them as exceptions; death tests
// set the other modes themselves.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    return RUN_ALL_TESTS();
}
