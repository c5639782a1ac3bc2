// Failures the operating system reports to the disk operator: a full disk (/dev/full, and a write
// cut short), a broken one (EIO) and a forbidding one (EACCES). Tests run as root in CI, where
// permission bits do not stop anything, so the last two come through the system-call table.
#include "ClassLibrary/IO/Disk/DiskSystemCalls.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "ClassLibrary/IO/Disk/MicrosoftDiskFileOperator.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/IO/ZKStreamError.h"
#include "DiskTestFolder.h"

namespace DiskSystemFailureTest {

using ZKIO::ZKFileOperator;
using ZKIOD::msvc90_windows::DiskSystemCalls;

constexpr zk_uint32 kRead = ZKIO::kFileOpenRead;
constexpr zk_uint32 kWrite = ZKIO::kFileOpenWrite;

// What the failing calls do: each passes on up to `budget` bytes (or calls) to the system, then
// fails with `error`.
struct Failure {
    int error = 0;
    size_t budget = 0;
};
// Global because the system-call table holds plain function pointers, which carry no state of
// their own. Fail sets it afresh, and reads and writes draw on the same budget.
Failure g_failure;

// Grants the smaller of the request and the remaining budget, and uses it up: with a budget of 4,
// a request for 8 gets 4 and the next one gets 0.
size_t Allowance(size_t size) {
    const size_t allowed = size < g_failure.budget ? size : g_failure.budget;
    g_failure.budget -= allowed;
    return allowed;
}

// Comes up short before it fails, as the system may: the error appears only on a call that finds
// the budget spent. A request for zero bytes is granted nothing either, and so fails as well.
ssize_t FailingRead(int file, void* buffer, size_t size, off_t offset) {
    const size_t allowed = Allowance(size);
    if (allowed == 0) {
        errno = g_failure.error;
        return -1;
    }
    return pread(file, buffer, allowed, offset);
}

// The granted part really reaches the file, so a test can check its contents afterwards.
ssize_t FailingWrite(int file, const void* buffer, size_t size, off_t offset) {
    const size_t allowed = Allowance(size);
    if (allowed == 0) {
        errno = g_failure.error;
        return -1;
    }
    return pwrite(file, buffer, allowed, offset);
}

int FailingOpen(const char*, int, mode_t) {
    errno = g_failure.error;
    return -1;
}

int FailingTruncate(int, off_t) {
    errno = g_failure.error;
    return -1;
}

int FailingMakeDirectory(const char*, mode_t) {
    errno = g_failure.error;
    return -1;
}

class DiskFailureTest : public ::testing::Test {
protected:
    // Restores the table even when an assertion ends the test early, so later tests do not inherit
    // the failures. This body runs before the members are destroyed, so the folder goes away under
    // the restored table.
    ~DiskFailureTest() override { ZKIOD::msvc90_windows::SetDiskSystemCalls(previous); }

    // Replaces the table with the failing calls chosen; the others stay the system's.
    void Fail(int error, size_t budget, bool open, bool transfers, bool others) {
        g_failure = Failure{error, budget};
        // Starts from the system's own calls rather than the current table, so the choices of an
        // earlier Fail do not add up.
        DiskSystemCalls calls = ZKIOD::msvc90_windows::GetNativeDiskSystemCalls();
        if (open) calls.openFile = &FailingOpen;
        if (transfers) {
            calls.readAt = &FailingRead;
            calls.writeAt = &FailingWrite;
        }
        if (others) {
            calls.truncateFile = &FailingTruncate;
            calls.makeDirectory = &FailingMakeDirectory;
        }
        ZKIOD::msvc90_windows::SetDiskSystemCalls(calls);
    }

    ZKFileOperator* Bind(FileHandle& handle, const std::u16string& path) {
        handle.Open(path.c_str());
        ZKFileOperator* op = handle.GetActiveOperator();
        // Only the disk operator is under test here; a path bound to another kind would make the
        // injected failures meaningless.
        EXPECT_NE(dynamic_cast<ZKIOD::msvc90_windows::MicrosoftDiskFileOperator*>(op), nullptr);
        return op;
    }

    ZKTest::DiskTestFolder folder;
    DiskSystemCalls previous = ZKIOD::msvc90_windows::GetDiskSystemCalls();
};

TEST_F(DiskFailureTest, AFullDeviceFailsEveryWriteWithNothingWritten) {
    struct stat info;
    // The device is not present on every system, so the test is skipped where it is missing or is
    // not a character device.
    if (stat("/dev/full", &info) != 0 || !S_ISCHR(info.st_mode)) GTEST_SKIP() << "no /dev/full";
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"/dev/full");
    ASSERT_TRUE(op->Open(kWrite));
    EXPECT_EQ(op->Write("abc", 3), 0u);
    EXPECT_EQ(op->GetError(), ZKIO::kStreamErrorFailure);
    EXPECT_EQ(op->GetPosition(), 0u);
    EXPECT_FALSE(op->WriteAsync("abc", 3));
    EXPECT_EQ(op->GetError(), ZKIO::kStreamErrorFailure);
    // Starts at a value no result here would have, to show that the call really stores the 0.
    zk_uint32 transferred = 99;
    ASSERT_TRUE(op->GetAsyncResult(nullptr, &transferred));
    EXPECT_EQ(transferred, 0u);
    op->Close();
}

TEST_F(DiskFailureTest, AWriteCutShortByAFullDiskAnswersWhatWasWritten) {
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"title:/full.bin");
    ASSERT_TRUE(op->Open(kWrite));
    // Installed after the open and limited to transfers. The first write passes 4 of the 8 bytes,
    // and the ENOSPC comes only when the operator tries to write the rest.
    Fail(ENOSPC, 4, false, true, false);
    EXPECT_EQ(op->Write("abcdefgh", 8), 4u);
    EXPECT_EQ(op->GetError(), ZKIO::kStreamErrorFailure);
    EXPECT_EQ(op->GetPosition(), 4u);
    op->Close();
    EXPECT_EQ(folder.Read("full.bin"), "abcd");
}

TEST_F(DiskFailureTest, ReadErrorsAnswerWhatArrivedAndReportAFailure) {
    folder.Write("broken.bin", "0123456789");
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"title:/broken.bin");
    ASSERT_TRUE(op->Open(kRead));
    Fail(EIO, 4, false, true, false);
    char buffer[10] = {};
    EXPECT_EQ(op->Read(buffer, 10), 4);  // the bytes before the failure still count
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(op->GetError(), ZKIO::kStreamErrorFailure);
    EXPECT_FALSE(op->IsEndOfFile());
    // The first read has used up the budget, so this one fails at once: -1 rather than 0, and the
    // position stays at 4.
    EXPECT_EQ(op->Read(buffer, 10), -1);  // nothing arrived at all
    EXPECT_EQ(op->GetError(), ZKIO::kStreamErrorFailure);
    EXPECT_EQ(op->GetPosition(), 4u);
    EXPECT_FALSE(op->ReadAsync(buffer, 4));
    EXPECT_EQ(op->GetError(), ZKIO::kStreamErrorFailure);
    EXPECT_EQ(op->GetPosition(), 4u);
    op->Close();
}

TEST_F(DiskFailureTest, ARefusedOpenIsAccessDeniedAndOtherRefusalsAreFailures) {
    folder.Write("locked.bin", "x");
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"title:/locked.bin");
    // Both opening and creating directories now fail with the same EACCES, yet the operator
    // reports access denied for the first and a plain failure for the second.
    Fail(EACCES, 0, true, false, true);
    for (zk_uint32 mode : {kRead, kWrite, kRead | kWrite}) {
        EXPECT_FALSE(op->Open(mode)) << mode;
        EXPECT_EQ(op->GetError(), ZKIO::kStreamErrorAccessDenied) << mode;
        EXPECT_FALSE(op->IsOpen());
    }

    FileHandle folderHandle;
    ZKFileOperator* newFolder = Bind(folderHandle, u"title:/sub");
    EXPECT_FALSE(newFolder->CreateDirectory());
    EXPECT_EQ(newFolder->GetError(), ZKIO::kStreamErrorFailure);
    EXPECT_FALSE(folder.Exists("sub"));

    // Cutting the file at the position: refused by the system, reported as a failure.
    ZKIOD::msvc90_windows::SetDiskSystemCalls(previous);
    // Needs the restored table, since the open would still be refused. Opening for writing keeps
    // the contents, and the position is 0, so a truncation that went through would empty the file;
    // the "x" read at the end shows that it did not.
    ASSERT_TRUE(op->Open(kWrite));
    Fail(EIO, 0, false, false, true);
    op->Truncate();
    EXPECT_EQ(op->GetError(), ZKIO::kStreamErrorFailure);
    op->Close();
    EXPECT_EQ(folder.Read("locked.bin"), "x");
}

}  // namespace DiskSystemFailureTest
