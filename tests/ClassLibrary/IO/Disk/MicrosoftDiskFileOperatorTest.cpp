/*
 * Exercises the disk file operator on real files: reading, seeking, writing, locking, renaming,
 * deleting, pinning and copying, and the views that wrap it. Bind opens a FileHandle on a "title:"
 * path and hands out the operator behind it, and the tests then call that operator directly. Many
 * checks come in pairs, first the return value and then GetError, because some calls answer false
 * or -1 without an error. Error codes stay on the operator between calls, so the order of calls
 * within a test matters.
 */
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileOperator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/Disk/VirtualDiskFileOperator.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "DiskTestFolder.h"

namespace MicrosoftDiskFileOperatorTest {

using ZKIO::ZKFileOperator;
using ZKIOD::msvc90_windows::MicrosoftDiskFileOperator;

constexpr zk_uint32 kRead = ZKIO::kFileOpenRead;
constexpr zk_uint32 kWrite = ZKIO::kFileOpenWrite;

class DiskOperatorTest : public ::testing::Test {
protected:
    // A handle on title:/name and its (disk) operator.
    ZKFileOperator* Bind(FileHandle& handle, const char16_t* name) {
        // The type check is an EXPECT, so a wrong operator is reported but still returned. The
        // operator comes from the handle; tests keep the handle alive while they use it and never
        // delete it.
        std::u16string path = u"title:/";
        path += name;
        handle.Open(path.c_str());
        ZKFileOperator* op = handle.GetActiveOperator();
        EXPECT_NE(dynamic_cast<MicrosoftDiskFileOperator*>(op), nullptr);
        return op;
    }

    ZKTest::DiskTestFolder folder;
};

TEST_F(DiskOperatorTest, ReadPastTheEndAnswersTheRestThenMinusOneWithoutError) {
    folder.Write("sixty.bin", 60);
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"sixty.bin");
    ASSERT_TRUE(op->Open(kRead));
    char buffer[100] = {};
    // A short read is a success: 60 of the 100 bytes asked for, and the end-of-file mark is set by
    // that same read.
    EXPECT_EQ(op->Read(buffer, 100), 60);
    EXPECT_TRUE(op->IsEndOfFile());
    EXPECT_EQ(std::string(buffer, 60), folder.Read("sixty.bin"));
    EXPECT_EQ(op->GetPosition(), 60u);
    // At the end of the file -1 comes with error 0; on a closed file, below, the same -1 comes
    // with -5. Only the error tells the two apart.
    EXPECT_EQ(op->Read(buffer, 10), -1);
    EXPECT_EQ(op->GetError(), 0);
    EXPECT_EQ(op->Read(buffer, 0), -1);  // the end-of-file mark answers first
    op->Close();
    EXPECT_EQ(op->Read(buffer, 10), -1);
    EXPECT_EQ(op->GetError(), -5);
}

TEST_F(DiskOperatorTest, SeekFollowsTheClampAndOriginRules) {
    folder.Write("sixty.bin", 60);
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"sixty.bin");
    EXPECT_FALSE(op->Seek(true, 5, 0));  // not open
    ASSERT_TRUE(op->Open(kRead));
    struct Case {
        bool clamp;
        zk_int64 offset;
        zk_int32 origin;
        zk_uint64 expected;
    };
    // Origin 0 counts from the start and 2 from the end of the 60 bytes. Clamping holds the target
    // within 0 to 60, so 5 past the end gives 60 with it and 65 without it. A target below zero
    // becomes 0 either way (60 - 1000 = -940), and an unclamped one stops at 2147483647.
    const Case cases[] = {
        {true, 1000, 0, 60}, {false, 1000, 0, 1000},
        {true, -1000, 2, 0}, {false, -1000, 2, 0},
        {true, 5, 2, 60},    {false, 5, 2, 65},
        {true, -7, 0, 0},    {false, 0x7FFFFFFFFLL, 0, 2147483647u},
        {true, -10, 2, 50},  {true, 20, 0, 20},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(op->Seek(c.clamp, c.offset, c.origin)) << c.offset << " from " << c.origin;
        EXPECT_EQ(op->GetPosition(), c.expected) << c.offset << " from " << c.origin;
        // A position at or beyond the size counts as the end of the file, even when no read has
        // met it.
        EXPECT_EQ(op->IsEndOfFile(), c.expected >= 60);
    }
    ASSERT_TRUE(op->Seek(true, 20, 0));
    // Origin 1 counts from the current position: 20 - 5 = 15.
    ASSERT_TRUE(op->Seek(true, -5, 1));  // relative to the position
    EXPECT_EQ(op->GetPosition(), 15u);
    // A made-up error that would show if the refused seek wrote one of its own.
    op->SetError(-9);
    EXPECT_FALSE(op->Seek(true, 0, 3));
    EXPECT_EQ(op->GetError(), -9);  // an unknown origin leaves the error alone
    char buffer[8];
    // Two bytes lie between 58 and the end, so a read of 8 returns 2 and nothing remains.
    ASSERT_TRUE(op->Seek(true, 58, 0));
    EXPECT_EQ(op->Read(buffer, 8), 2);
    EXPECT_EQ(op->GetRemainingSize(), 0u);
}

TEST_F(DiskOperatorTest, MissingFileIsNotFoundForReadingAndCreatedForWriting) {
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"new.txt");
    EXPECT_FALSE(op->Open(kRead));
    EXPECT_EQ(op->GetError(), -4);
    // Exists also clears the -4 that the failed open left behind.
    EXPECT_FALSE(op->Exists());
    EXPECT_EQ(op->GetError(), 0);  // missing is an answer, not a failure
    ASSERT_TRUE(op->Open(kWrite));
    EXPECT_TRUE(folder.Exists("new.txt"));
    EXPECT_EQ(op->Write("abc", 3), 3u);
    op->Close();
    EXPECT_EQ(folder.Read("new.txt"), "abc");

    FileHandle deeper;
    // A folder that does not exist on the way gives the same -4 as a file that does not exist.
    ZKFileOperator* missingFolder = Bind(deeper, u"nofolder/x.txt");
    EXPECT_FALSE(missingFolder->Open(kRead));
    EXPECT_EQ(missingFolder->GetError(), -4);
}

TEST_F(DiskOperatorTest, ReadOnlyMarkRefusesWritingWithoutTouchingTheDisk) {
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"ro.txt");
    // The mark can be set before the file exists.
    EXPECT_TRUE(op->SetReadOnly(true));
    EXPECT_FALSE(op->Open(kWrite));
    EXPECT_EQ(op->GetError(), -6);
    EXPECT_FALSE(folder.Exists("ro.txt"));  // the open never reached the system

    // The wish outlives an open for reading in between.
    folder.Write("ro.txt", "x");
    // Reading is still allowed under the mark. While the file is open, SetReadOnly tells whether
    // the wish matches the present state: true matches, false does not, and nothing changes. After
    // closing, the mark still refuses writing until it is taken away.
    ASSERT_TRUE(op->Open(kRead));
    EXPECT_TRUE(op->SetReadOnly(true));  // open: only compares
    EXPECT_FALSE(op->SetReadOnly(false));
    op->Close();
    EXPECT_FALSE(op->Open(kWrite));
    EXPECT_EQ(op->GetError(), -6);
    EXPECT_TRUE(op->SetReadOnly(false));
    EXPECT_TRUE(op->Open(kWrite));
    op->Close();

    // A file without write permission carries the mark once its information is read.
    folder.Write("locked.txt", "y");
    chmod(folder.Native("locked.txt").c_str(), 0444);
    FileHandle locked;
    ZKFileOperator* lockedOp = Bind(locked, u"locked.txt");
    // CanWrite reads the file's information and so picks up the mark from the 0444 permissions;
    // the open for writing is then refused with -6, like the marked file above.
    EXPECT_FALSE(lockedOp->CanWrite());
    EXPECT_FALSE(lockedOp->Open(kWrite));
    EXPECT_EQ(lockedOp->GetError(), -6);
}

TEST_F(DiskOperatorTest, CreateDirectoryAndDelete) {
    folder.Write("file.txt", "z");
    FileHandle onFile;
    ZKFileOperator* fileOp = Bind(onFile, u"file.txt");
    // A plain file already has the name, which gives -8; a folder of that name, further down,
    // counts as success.
    EXPECT_FALSE(fileOp->CreateDirectory());
    EXPECT_EQ(fileOp->GetError(), -8);

    FileHandle dir;
    ZKFileOperator* dirOp = Bind(dir, u"made");
    EXPECT_TRUE(dirOp->CreateDirectory());
    EXPECT_TRUE(dirOp->IsDirectory());
    EXPECT_FALSE(dirOp->IsFile());
    EXPECT_FALSE(dirOp->CanWrite());
    EXPECT_TRUE(dirOp->CreateDirectory());  // existing folder: fine
    EXPECT_EQ(dirOp->GetError(), 0);

    folder.Write("made/inner.txt", "q");
    // A folder with something in it is not deleted and gives -1. The inner file has to go first,
    // after which the same operator can delete the folder.
    EXPECT_FALSE(dirOp->Delete());  // not empty
    EXPECT_EQ(dirOp->GetError(), -1);
    FileHandle inner;
    ZKFileOperator* innerOp = Bind(inner, u"made/inner.txt");
    EXPECT_TRUE(innerOp->Delete());
    EXPECT_TRUE(dirOp->Delete());
    EXPECT_FALSE(folder.Exists("made"));
}

TEST_F(DiskOperatorTest, UnsupportedOperationsAnswerMinusTwo) {
    folder.Write("f.txt", "abc");
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"f.txt");
    ASSERT_TRUE(op->Open(kRead));
    EXPECT_FALSE(op->Flush());
    EXPECT_EQ(op->GetError(), -2);
    EXPECT_FALSE(op->Probe());
    EXPECT_EQ(op->GetError(), -2);
    // The same ceiling that an unclamped seek stops at.
    EXPECT_EQ(op->GetMaxSize(), 2147483647u);
}

TEST_F(DiskOperatorTest, AppendStartsAtTheEndAndTruncateCutsAtThePosition) {
    folder.Write("log.txt", "0123456789");
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"log.txt");
    // Append puts the position at 10, behind the ten digits, and the write makes the file 12 bytes
    // long. Seeking back to 4 is still allowed, and Truncate then drops everything from there on,
    // "ab" included, leaving "0123".
    ASSERT_TRUE(op->Open(kWrite | ZKIO::kFileOpenAppend));
    EXPECT_EQ(op->GetPosition(), 10u);
    EXPECT_EQ(op->Write("ab", 2), 2u);
    ASSERT_TRUE(op->Seek(false, 4, 0));
    op->Truncate();
    EXPECT_EQ(op->GetError(), 0);
    op->Close();
    EXPECT_EQ(folder.Read("log.txt"), "0123");
    // Writing reports failure as 0 bytes, where reading reports it as -1.
    EXPECT_EQ(op->Write("x", 1), 0u);
    EXPECT_EQ(op->GetError(), -5);
}

TEST_F(DiskOperatorTest, AnExclusiveOpenerAndAnyOtherOpenerExcludeEachOther) {
    folder.Write("shared.txt", "s");
    FileHandle first, second, third;
    ZKFileOperator* a = Bind(first, u"shared.txt");
    ZKFileOperator* b = Bind(second, u"shared.txt");
    ZKFileOperator* c = Bind(third, u"shared.txt");
    ASSERT_TRUE(a->Open(kRead));
    ASSERT_TRUE(b->Open(kRead));  // plain openers share
    // Two plain readers are in the way, so the exclusive open fails with -1. Both must close
    // before it can succeed, and then even a plain reader is refused until the exclusive one
    // closes.
    EXPECT_FALSE(c->Open(kWrite | ZKIO::kFileOpenExclusive));
    EXPECT_EQ(c->GetError(), -1);
    a->Close();
    b->Close();
    ASSERT_TRUE(c->Open(kWrite | ZKIO::kFileOpenExclusive));
    EXPECT_FALSE(a->Open(kRead));
    c->Close();
    EXPECT_TRUE(a->Open(kRead));
}

TEST_F(DiskOperatorTest, AsynchronousTransfersCompleteAtOnce) {
    folder.Write("async.bin", 60);
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"async.bin");
    ASSERT_TRUE(op->Open(kRead | ZKIO::kFileOpenAsynchronous));
    char buffer[64];
    // Both start at 99 so that an answer which is never written shows up.
    zk_uint32 pending = 99, transferred = 99;
    ASSERT_TRUE(op->ReadAsync(buffer, 40));
    ASSERT_TRUE(op->GetAsyncResult(&pending, &transferred));
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(transferred, 40u);
    EXPECT_FALSE(op->IsEndOfFile());
    // 20 bytes are left after the first 40, so this transfer is short and sets the end-of-file
    // mark.
    ASSERT_TRUE(op->ReadAsync(buffer, 40));
    // The count may be left out, and asking for the result does not use it up: the next call still
    // reports 20.
    ASSERT_TRUE(op->GetAsyncResult(&pending, nullptr));
    ASSERT_TRUE(op->GetAsyncResult(&pending, &transferred));
    EXPECT_EQ(transferred, 20u);
    EXPECT_TRUE(op->IsEndOfFile());
    EXPECT_EQ(std::string(buffer, 20), folder.Read("async.bin").substr(40));
    // At the end no transfer starts, and as with Read this is no error.
    EXPECT_FALSE(op->ReadAsync(buffer, 40));
    EXPECT_EQ(op->GetError(), 0);
    op->Close();

    // Outside asynchronous mode the result reports nothing transferred.
    ASSERT_TRUE(op->Open(kRead));
    ASSERT_TRUE(op->ReadAsync(buffer, 10));
    ASSERT_TRUE(op->GetAsyncResult(&pending, &transferred));
    // The bytes were read all the same, since the position moved to 10; only the reported count is
    // 0.
    EXPECT_EQ(transferred, 0u);
    EXPECT_EQ(op->GetPosition(), 10u);
    EXPECT_EQ(op->GetReadAlignment(), op->GetWriteAlignment());
}

TEST_F(DiskOperatorTest, RenameStaysInTheFolderAndNeverReplaces) {
    folder.Write("old.txt", "old");
    folder.Write("taken.txt", "taken");
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"old.txt");
    // A name in use, names holding either kind of slash, "..", and the empty name all fail with
    // -1, so a rename can neither replace a file nor move one to another folder.
    for (const char16_t* bad : {u"taken.txt", u"../up.txt", u"sub/x.txt", u"a\\b", u"..", u""}) {
        EXPECT_FALSE(op->Rename(bad)) << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
        EXPECT_EQ(op->GetError(), -1);
    }
    EXPECT_EQ(folder.Read("taken.txt"), "taken");
    ASSERT_TRUE(op->Open(kRead));
    EXPECT_FALSE(op->Rename(u"new.txt"));  // refused while open
    op->Close();
    // The narrow overload. After it the operator follows the file: GetPath gives the new name
    // without binding again.
    ASSERT_TRUE(op->Rename("new.txt"));
    EXPECT_EQ(std::u16string(op->GetPath()), folder.WideNative("new.txt"));
    EXPECT_EQ(folder.Read("new.txt"), "old");
    EXPECT_FALSE(folder.Exists("old.txt"));
}

TEST_F(DiskOperatorTest, APinnedOperatorStaysOpenAndIsNotDeleted) {
    folder.Write("pin.txt", "p");
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"pin.txt");
    ASSERT_TRUE(op->Open(kRead));
    op->SetPinned(true);
    // The call answers true, but the mode stays kRead, so its result does not show that the file
    // can now be written.
    EXPECT_TRUE(op->Open(kWrite));  // does nothing
    EXPECT_EQ(op->GetOpenMode(), kRead);
    // Close also answers true while the file stays open; the -5 is what gives the refusal away.
    EXPECT_TRUE(op->Close());
    EXPECT_EQ(op->GetError(), -5);
    EXPECT_TRUE(op->IsOpen());
    EXPECT_FALSE(op->Delete());
    EXPECT_TRUE(folder.Exists("pin.txt"));
    op->SetPinned(false);
    // The file is still open at this point, since the pinned Close did nothing. Delete works on an
    // open file once the pin is gone.
    EXPECT_TRUE(op->Delete());
    EXPECT_FALSE(folder.Exists("pin.txt"));
}

TEST_F(DiskOperatorTest, SizesAndTimesComeFromTheFile) {
    folder.Write("t.txt", 123);
    FileHandle present, missing;
    ZKFileOperator* op = Bind(present, u"t.txt");
    ZKFileOperator* none = Bind(missing, u"none.txt");
    EXPECT_EQ(op->GetSize(), 123u);
    EXPECT_TRUE(op->IsFile());
    EXPECT_EQ(none->GetSize(), 0u);
    ZKUT::ZKDateTime time;
    op->GetLastWriteTime(time);
    EXPECT_TRUE(time.IsUniversal());
    EXPECT_GE(time.GetYear(), 2020);
    // The same object still holds the time of t.txt, so this also shows that a file which does not
    // exist resets it to zero rather than leaving it alone.
    none->GetLastAccessTime(time);
    EXPECT_FALSE(time.IsUniversal());
    EXPECT_EQ(time.GetFileTime(), 0u);
}

TEST_F(DiskOperatorTest, AFolderOpensOnlyForQueries) {
    folder.MakeFolder("dir");
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"dir");
    EXPECT_FALSE(op->Open(kRead));
    EXPECT_EQ(op->GetError(), -3);
    // Mode 0 asks for neither reading nor writing, and that is the one way a folder opens here.
    ASSERT_TRUE(op->Open(0));
    EXPECT_TRUE(op->IsDirectory());
    op->Close();
}

TEST_F(DiskOperatorTest, RebindingIsRefusedWhileOpenAndForgetsTheOldFile) {
    folder.Write("a.txt", 10);
    folder.Write("b.txt", 20);
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"a.txt");
    ASSERT_TRUE(op->Open(kRead));
    // SetPath gets the native path, not a "title:" one.
    const ZKTX::ZKWString other(folder.WideNative("b.txt").c_str());
    EXPECT_FALSE(op->SetPath(other, false, false));
    EXPECT_FALSE(op->SetOptions(true, false));
    op->Close();
    ASSERT_TRUE(op->SetPath(other, true, true));
    EXPECT_FALSE(op->IsFromCache());  // the disk never stores the cache bit
    EXPECT_TRUE(op->GetFirstOption());
    // 20 is the size of b.txt; an answer of 10 would mean that information about a.txt was kept.
    EXPECT_EQ(op->GetSize(), 20u);
}

TEST_F(DiskOperatorTest, CopyStateTakesAnOpenFileThatEachSideClosesOnItsOwn) {
    folder.Write("c.txt", "abcdef");
    FileHandle first, second;
    // The casts are needed because CopyState is called with the concrete operator type; Bind has
    // already checked that type.
    auto* source = static_cast<MicrosoftDiskFileOperator*>(Bind(first, u"c.txt"));
    auto* copy = static_cast<MicrosoftDiskFileOperator*>(Bind(second, u"c.txt"));
    ASSERT_TRUE(source->Open(kRead));
    char buffer[4];
    ASSERT_EQ(source->Read(buffer, 2), 2);
    // The copy takes the open file together with its position. Two bytes were read, so the copy
    // goes on with "cdef", even though the source has been closed by then.
    ASSERT_TRUE(copy->CopyState(*source));
    EXPECT_FALSE(copy->CopyState(*source));  // refused while open
    source->Close();
    ASSERT_EQ(copy->Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    EXPECT_TRUE(copy->Close());
}

TEST_F(DiskOperatorTest, AViewReadsAtTheWrappedPositionAndNeverClosesIt) {
    folder.Write("v.txt", "0123456789");
    FileHandle handle;
    ZKFileOperator* op = Bind(handle, u"v.txt");
    ASSERT_TRUE(op->Open(kRead));
    // The view has no position of its own: op reads "012", the view goes on with "345", and both
    // then stand at 6.
    ZKFileOperator* view = op->Clone();
    ASSERT_NE(dynamic_cast<ZKIOD::VirtualDiskFileOperator*>(view), nullptr);
    char buffer[4];
    ASSERT_EQ(op->Read(buffer, 3), 3);
    ASSERT_EQ(view->Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "345");
    EXPECT_EQ(op->GetPosition(), 6u);
    // Closing the view answers true but leaves the wrapped operator open.
    EXPECT_TRUE(view->Close());
    EXPECT_TRUE(op->IsOpen());
    ZKFileOperator* second = view->Clone();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSize(), 10u);
    EXPECT_FALSE(second->Flush());
    EXPECT_EQ(second->GetError(), -2);  // the wrapped operator's error shows through
    // Clones belong to the caller and go back to their own allocator. Deleting them leaves op
    // open, and it reads the last four bytes, "6789".
    ZKKR::DeleteObject(second, second->GetAllocator());
    ZKKR::DeleteObject(view, view->GetAllocator());
    EXPECT_EQ(op->Read(buffer, 4), 4);  // still open after both views are gone

    // A view around nothing must answer each call without following the null pointer. Its Read
    // gives 0, not the -1 of a closed disk file.
    ZKIOD::VirtualDiskFileOperator empty(nullptr, ZKTX::ZKWString(u"x"), nullptr, nullptr, nullptr);
    EXPECT_TRUE(empty.IsEndOfFile());
    EXPECT_FALSE(empty.Open(kRead));
    EXPECT_FALSE(empty.IsOpen());
    EXPECT_EQ(empty.Read(buffer, 4), 0);
    ZKUT::ZKDateTime time;
    empty.GetLastWriteTime(time);
    EXPECT_FALSE(time.IsUniversal());
}

}  // namespace MicrosoftDiskFileOperatorTest
