/*
 * Checks the lookup from stream error codes to names and texts, and the mapping of errno values
 * onto those codes.
 */
#include "ClassLibrary/IO/ZKStreamError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace ZKStreamErrorTest {

TEST(ZKStreamError, EveryCodeHasItsNameAndText) {
    EXPECT_STREQ(ZKIO::GetStreamErrorName(-12), "kStreamErrorNoSpace");
    EXPECT_STREQ(ZKIO::GetStreamErrorName(0), "kStreamErrorNone");
    EXPECT_STREQ(ZKIO::GetStreamErrorName(1), "kStreamErrorNoMoreEntries");
    // Callers expect these two though no device of the library reports them.
    EXPECT_STREQ(ZKIO::GetStreamErrorName(-18), "kStreamErrorBusy");
    EXPECT_STREQ(ZKIO::GetStreamErrorName(-21), "kStreamErrorMediumRemoved");
    EXPECT_EQ(ZKIO::kStreamErrorDcxHeaderRefused, -1000);
    EXPECT_EQ(std::string(ZKIO::GetStreamErrorText(-17)), "directory not empty");
    // These values lie in gaps of the list or outside it. They give a null pointer, not a
    // placeholder text, so callers have to test the result before printing it.
    for (zk_int32 unknown : {-7, -10, -11, -14, -16, -19, -20, 2, -999}) {
        EXPECT_EQ(ZKIO::GetStreamErrorName(unknown), nullptr) << unknown;
        EXPECT_EQ(ZKIO::GetStreamErrorText(unknown), nullptr) << unknown;
    }
}

TEST(ZKStreamError, SystemErrorsMapOntoTheList) {
    const struct {
        int system;
        zk_int32 code;
    } cases[] = {
        {0, 0},        {ENOENT, -4},     {ENOTDIR, -4}, {EACCES, -3}, {EPERM, -3},
        {ENOMEM, -13}, {ENOSPC, -12},    {ENOTEMPTY, -17}, {EIO, -1},  {EEXIST, -1},
    };
    // The mapping can't be reversed: ENOENT and ENOTDIR share -4, and errors without a code of
    // their own, such as EIO and EEXIST, become -1.
    for (const auto& c : cases) EXPECT_EQ(ZKIO::StreamErrorFromSystemError(c.system), c.code) << c.system;
}

}  // namespace ZKStreamErrorTest
