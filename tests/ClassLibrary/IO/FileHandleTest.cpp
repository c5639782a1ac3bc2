/*
 * Checks how a file handle picks, opens, copies and closes the operators behind a path, and how
 * the base operator keeps its flags. The fixture mounts one in-memory device under two names and
 * links them by a patch alias, so a handle on "data:/x" may also hold an operator for "patch:/x".
 * Tests open handles by path, change the store or the operator's state, and compare the handle's
 * answers with both. The device looks into the store on each call, so the moment a file is added
 * matters. Handles must be gone before the fixture is torn down, because their operators refer to
 * the device.
 */
#include "ClassLibrary/IO/FileHandle.h"

#include <gtest/gtest.h>

#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "FakeFileDevice.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/BufferHeap.h"

namespace FileHandleTest {

using ZKTest::FakeFileDevice;
using ZKTest::FakeFileOperator;
using ZKTest::FakeStore;
using ZKTest::Text;
using ZKTest::Wide;

// "data:" and "patch:" served by one in-memory device; "data" patched by "patch:/".
class FileHandleTest : public ::testing::Test {
protected:
    // The false argument leaves ownership of the device with the fixture, which is why it can be
    // mounted twice and is destroyed by hand later. "plain" is 5 bytes and "patched!" is 8, so a
    // size tells which file a handle is using.
    void SetUp() override {
        device = FakeFileDevice::Make(&store);
        ASSERT_TRUE(ZKIO::MountFileDevice(u"data", device, false));
        ASSERT_TRUE(ZKIO::MountFileDevice(u"patch", device, false));
        ASSERT_TRUE(ZKIO::SetPatchPathAlias(u"data", u"patch:/"));
        store.files[u"data:/a.bin"] = "plain";
        store.folders.insert(u"data:/dir/");
    }
    void TearDown() override {
        // The manager goes first because its mounts still point to the device. By now the test's
        // local handles are destroyed, so a count above 0 means an operator leaked.
        ZKIOD::DestroyFileDeviceManager();
        FakeFileDevice::Destroy(device);
        EXPECT_EQ(FakeFileOperator::alive, 0);
    }

    // Constructed before SetUp runs, so the mounts are made in a new manager and not in one left
    // by an earlier test.
    ZKTest::FreshFileDeviceManager fresh;
    FakeStore store;
    FakeFileDevice* device = nullptr;
};

TEST_F(FileHandleTest, APatchedFileReplacesThePlainOneOnlyWhereItExists) {
    FileHandle handle(u"data:/a.bin", nullptr);
    // The patch operator is made even though "patch:/a.bin" does not exist yet; it just does not
    // become the active one.
    EXPECT_TRUE(handle.HasPatchOperator());
    EXPECT_FALSE(handle.IsPatchActive());
    EXPECT_EQ(Text(handle.GetName()), u"data:/a.bin");
    EXPECT_EQ(handle.GetSize(), 5u);

    store.files[u"patch:/a.bin"] = "patched!";
    // The same path is opened again so that the handle chooses anew, now that the patch file
    // exists.
    ASSERT_TRUE(handle.Open(u"data:/a.bin"));
    EXPECT_TRUE(handle.IsPatchActive());
    EXPECT_EQ(Text(handle.GetName()), u"patch:/a.bin");
    EXPECT_EQ(handle.GetSize(), 8u);
    // Switching the patch off and forcing it on both work on the operators already held, with no
    // new Open in between.
    EXPECT_TRUE(handle.SetUsePatch(false));
    EXPECT_EQ(handle.GetSize(), 5u);  // the base operator stayed bound
    EXPECT_TRUE(handle.SetForcePatch(true));
    EXPECT_TRUE(handle.IsPatchActive());
    EXPECT_FALSE(handle.SetForcePatch(false));

    ZKIO::SetPatchSystemEnabled(false);
    // Disabling patches shows at the next Open: the patch file is still in the store, yet no
    // operator is made for it and the size drops from 8 to 5.
    ASSERT_TRUE(handle.Open(u"data:/a.bin"));
    EXPECT_FALSE(handle.HasPatchOperator());
    EXPECT_EQ(handle.GetSize(), 5u);
}

TEST_F(FileHandleTest, OpenIsRefusedWhileTheActiveOperatorIsOpen) {
    FileHandle handle(u"data:/a.bin", nullptr);
    ZKIO::ZKFileOperator* op = handle.GetActiveOperator();
    // Opened on the operator itself, because the handle's Open only binds a path and starts no
    // stream.
    ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
    EXPECT_FALSE(handle.Open(u"data:/other"));
    // The same pointer shows that the refused Open did not replace the operator first.
    EXPECT_EQ(handle.GetActiveOperator(), op);
    // The fake's Rename has no check for an open stream and would succeed here, so the refusal
    // comes from above it.
    EXPECT_FALSE(handle.Rename(u"data:/b.bin"));  // refused while open
    handle.Close();  // closes before destroying
    EXPECT_EQ(handle.GetActiveOperator(), nullptr);
    // "data:/other" does not exist, but Open still answers true: it reports that the path was
    // taken, not that a file was found.
    EXPECT_TRUE(handle.Open(u"data:/other"));
}

TEST_F(FileHandleTest, ExistingUnopenedFilesCountAsOpenAndMissingOnesDoNot) {
    FileHandle present(u"data:/a.bin", nullptr);
    // No stream was started; the handle counts as open because the file exists.
    EXPECT_TRUE(present.IsOpen());
    EXPECT_TRUE(present.IsFile());
    EXPECT_FALSE(present.IsDirectory());

    FileHandle missing(u"data:/missing", nullptr);
    // The device makes operators without looking for the file, so a missing file still has one,
    // unlike a path that the device refuses.
    ASSERT_NE(missing.GetActiveOperator(), nullptr);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.GetSize(), 0u);
    EXPECT_FALSE(missing.Delete());
    // Starts with a real time so that the call has to overwrite it. File time 0 falls in 1601, the
    // first year of the Windows file time scale.
    ZKUT::ZKDateTime time(133000000000000000ull, true);
    missing.GetLastWriteTime(time);
    EXPECT_EQ(time.GetFileTime(), 0u);
    EXPECT_FALSE(time.IsUniversal());
    EXPECT_EQ(time.GetYear(), 1601);
    present.GetLastAccessTime(time);
    EXPECT_TRUE(time.IsUniversal());

    FileHandle folder(u"data:/dir/", nullptr);
    EXPECT_TRUE(folder.IsDirectory());
    EXPECT_FALSE(folder.CanWrite(false));
}

TEST_F(FileHandleTest, CanWriteOnAMissingFileAsksForItsFolder) {
    // The folder asked for is "data:/dir/", which SetUp stored. "data:/nodir/" is not stored, so
    // the answer there depends on the argument: true asks for the folder, false does not.
    EXPECT_TRUE(FileHandle(u"data:/dir/new.bin", nullptr).CanWrite(true));
    EXPECT_FALSE(FileHandle(u"data:/nodir/new.bin", nullptr).CanWrite(true));
    EXPECT_TRUE(FileHandle(u"data:/nodir/new.bin", nullptr).CanWrite(false));
    // "data:/" is not a stored folder either, so this passes only because an existing file is not
    // asked for its folder.
    EXPECT_TRUE(FileHandle(u"data:/a.bin", nullptr).CanWrite(true));
}

TEST_F(FileHandleTest, WithoutADeviceTheHandleIsEmpty) {
    // "none:/x" does not begin with "never", so the device returns no operator and the handle must
    // answer each call without one.
    FakeFileDevice* refusing = FakeFileDevice::Make(&store, u"never");
    ASSERT_TRUE(ZKIO::MountFileDevice(u"none", refusing, false));
    FileHandle handle(u"none:/x", nullptr);
    EXPECT_EQ(handle.GetActiveOperator(), nullptr);
    EXPECT_FALSE(handle.IsOpen());
    EXPECT_EQ(handle.GetSize(), 0u);
    EXPECT_TRUE(handle.GetName().empty());
    // A refusal by the device leaves the error at 0, while a path that is too long sets a code.
    EXPECT_EQ(handle.GetLastError(), 0);
    EXPECT_EQ(handle.GetMediaType(), ZKIO::kFileMediaUnknown);
    EXPECT_FALSE(handle.CreateDirectory());
    EXPECT_FALSE(handle.SetReadOnly(true));
    EXPECT_FALSE(handle.Probe());
    FileHandle parent;
    EXPECT_FALSE(handle.GetParent(parent).IsOpen());
    // The extra device has to leave the mount table before it is freed. TearDown then destroys the
    // manager a second time.
    ZKIOD::DestroyFileDeviceManager();
    FakeFileDevice::Destroy(refusing);
}

TEST_F(FileHandleTest, ACopyReopensTheResolvedPathWithTheSameOptions) {
    ASSERT_TRUE(ZKIO::SetPathAlias(u"chr", u"data:/"));
    // The last two arguments are the first option and the cache flag. They get different values so
    // that a copy that swapped or dropped them would be noticed.
    FileHandle original(u"chr:/a.bin", nullptr, true, false);
    FileHandle copy(original);
    ASSERT_NE(copy.GetActiveOperator(), nullptr);
    // The copy is named by the resolved path, with "chr:/" already replaced by "data:/".
    EXPECT_EQ(Text(copy.GetName()), u"data:/a.bin");
    EXPECT_TRUE(copy.GetActiveOperator()->GetFirstOption());
    EXPECT_FALSE(copy.GetActiveOperator()->IsFromCache());

    FileHandle assigned(u"data:/dir/", nullptr);
    assigned = original;
    EXPECT_EQ(Text(assigned.GetName()), u"data:/a.bin");
    const FileHandle& self = assigned;
    // Assigning a handle to itself must not release the operator before its path has been read.
    assigned = self;
    EXPECT_EQ(Text(assigned.GetName()), u"data:/a.bin");

    FileHandle narrow("chr:/a.bin", nullptr);
    EXPECT_EQ(Text(narrow.GetName()), u"data:/a.bin");
    // The first 11 units are "data:/a.bin"; finding 5 bytes proves that "-and-more" was left out.
    FileHandle counted(u"data:/a.bin-and-more", 11, nullptr);
    EXPECT_EQ(counted.GetSize(), 5u);
}

TEST_F(FileHandleTest, PathPartsAndTheParentFolder) {
    FileHandle handle(u"data:/dir/a.tar.gz", nullptr);
    EXPECT_EQ(std::u16string(handle.GetExtension()), u".gz");
    EXPECT_EQ(std::u16string(handle.GetFileName()), u"a.tar.gz");
    FileHandle parent;
    EXPECT_EQ(Text(handle.GetParent(parent).GetName()), u"data:/dir/");
    // Source and target are the same handle, so the parent path has to be worked out before the
    // target is reopened. From "data:/dir/" the last separator is ignored and the one before it
    // ends the result.
    EXPECT_EQ(Text(parent.GetParent(parent).GetName()), u"data:/");  // trailing separator skipped; self
    FileHandle bare(u"data:x", nullptr);
    // With no separator to cut at, the path is its own parent.
    EXPECT_EQ(Text(bare.GetParent(parent).GetName()), u"data:x");
}

TEST_F(FileHandleTest, CloneToNeedsAnOpenOperatorAndCopiesBoth) {
    store.files[u"patch:/a.bin"] = "patched!";
    FileHandle handle(u"data:/a.bin", nullptr);
    FileHandle other(u"data:/dir/", nullptr);
    // The file exists, so the handle itself counts as open, but cloning asks for a started stream
    // on the operator.
    EXPECT_FALSE(handle.CloneTo(&other));
    EXPECT_FALSE(handle.CloneTo(nullptr));
    ASSERT_TRUE(handle.GetActiveOperator()->Open(ZKIO::kFileOpenRead));
    ASSERT_TRUE(handle.CloneTo(&other));
    EXPECT_TRUE(other.HasPatchOperator());
    EXPECT_TRUE(other.IsPatchActive());
    // The pointers differ because the target gets clones; closing one handle leaves the other's
    // stream alone.
    EXPECT_NE(other.GetActiveOperator(), handle.GetActiveOperator());
    EXPECT_EQ(Text(other.GetName()), u"patch:/a.bin");
    EXPECT_TRUE(other.GetActiveOperator()->IsOpen());
    EXPECT_TRUE(handle.CloneTo(&handle));
}

TEST_F(FileHandleTest, DeleteRenameAndCreateDirectoryGoToTheActiveOperator) {
    FileHandle handle(u"data:/a.bin", nullptr);
    EXPECT_TRUE(handle.Rename(u"data:/b.bin"));
    EXPECT_EQ(store.files.count(u"data:/b.bin"), 1u);
    // Works only if the operator took over the new name during Rename. The store is then empty, as
    // it held a single file.
    EXPECT_TRUE(handle.Delete());
    EXPECT_TRUE(store.files.empty());
    FileHandle folder(u"data:/new/", nullptr);
    EXPECT_TRUE(folder.CreateDirectory());
    EXPECT_TRUE(folder.IsDirectory());
}

TEST_F(FileHandleTest, ATemporaryFileComesFromTheDefaultDiskDevice) {
    // The previous default is kept and put back at the end, so that the fake is no longer the
    // default when TearDown frees it.
    ZKIO::ZKFileDevice* disk = ZKIO::GetDefaultDiskDevice();
    ZKIO::SetDefaultDiskDevice(device);
    FileHandle handle(u"data:/a.bin", nullptr);
    FileHandle::CreateTemporary(handle, nullptr);
    ASSERT_NE(handle.GetActiveOperator(), nullptr);
    EXPECT_FALSE(handle.HasPatchOperator());
    // The name comes from the device, which ignores the requested path for a temporary file.
    EXPECT_EQ(Text(handle.GetName()), u"tmp:/new");
    handle.Close();
    ZKIO::SetDefaultDiskDevice(disk);
}

TEST_F(FileHandleTest, OverlongPathsFailWithAResultCodeBeforeAnyCopy) {
    ASSERT_TRUE(ZKIO::SetPathAlias(u"alias", u"data:/"));
    // The longest path has 1 << 20 UTF-16 units, or 2 << 20 bytes, which fits with room to spare.
    ZKTest::BufferHeap roomy(4 << 20);  // holds a path the default heap would not
    for (zk_size_t length : {zk_size_t(4096), zk_size_t(8192), zk_size_t(16384), zk_size_t(1) << 20}) {
        // Through the mount table, an alias and the disk device.
        for (const char16_t* prefix : {u"data:/", u"alias:/", u"title:/"}) {
            std::u16string path(prefix);
            // The length includes the prefix, so 4096 means 4096 units in all.
            path.resize(length, u'a');
            SCOPED_TRACE(std::string(prefix, prefix + 5) + " " + std::to_string(length));

            FileHandle handle;
            // Open answers true even here, because the attempt was made; the failure shows in the
            // missing operator and in the error code.
            EXPECT_EQ(ZKTest::PanicText([&] { EXPECT_TRUE(handle.Open(path.c_str())); }), "(no panic)");
            EXPECT_EQ(handle.GetActiveOperator(), nullptr);
            EXPECT_EQ(handle.GetLastError(), ZKIO::kStreamErrorNameTooLong);
            // Streams built on the failed handle must pass on its code instead of one of their
            // own.
            ZKIO::ZKFileInputStream input(&handle, false);
            EXPECT_FALSE(input.IsOpen());
            EXPECT_EQ(input.GetError(), ZKIO::kStreamErrorNameTooLong);
            ZKIO::ZKFileOutputStream output(&handle, false, false);
            EXPECT_EQ(output.GetError(), ZKIO::kStreamErrorNameTooLong);

            // Calls the operator factory without a handle, to show that the limit does not depend
            // on the handle's own check.
            ZKTX::ZKWString direct(path.size(), path.data(), ZKTX::CS_UTF16, roomy.get());
            zk_int32 error = 0;
            EXPECT_EQ(ZKIO::CreateFileOperator(direct, nullptr, nullptr, &error), nullptr);
            EXPECT_EQ(error, ZKIO::kStreamErrorNameTooLong);
        }
    }
    // Narrow text too long to be a path is refused before it is converted.
    const std::string narrow = "data:/" + std::string(1 << 20, 'a');
    FileHandle fromNarrow(narrow.c_str(), nullptr);
    EXPECT_EQ(fromNarrow.GetActiveOperator(), nullptr);
    EXPECT_EQ(fromNarrow.GetLastError(), ZKIO::kStreamErrorNameTooLong);

    // The longest path that may be opened still reaches its device, directly and through the alias.
    for (const char16_t* prefix : {u"data:/", u"alias:/"}) {
        std::u16string longest(prefix);
        longest.resize(ZKIO::kMaxPathLength, u'a');
        // The file is stored under its resolved name. "alias:/" is one unit longer than "data:/",
        // so through the alias the resolved path is one unit below the limit.
        store.files[u"data:/" + longest.substr(std::char_traits<char16_t>::length(prefix))] = "x";
        FileHandle handle(longest.c_str(), nullptr);
        EXPECT_TRUE(handle.IsOpen());
        EXPECT_EQ(handle.GetLastError(), 0);
    }
}

TEST(ZKFileOperator, BaseOperationsKeepTheBindingBits) {
    FakeStore store;
    // No fixture and no device: the operator lives on the stack, and its destructor skips the
    // release when the device is null.
    FakeFileOperator op(Wide(u"data:/x"), nullptr, nullptr, nullptr, &store);
    EXPECT_NE(op.GetAllocator(), nullptr);  // the system heap
    EXPECT_TRUE(op.SetPath(Wide(u"data:/y"), true, true));
    EXPECT_EQ(op.GetOptionBits(), ZKIO::kFileOperatorFirstOption | ZKIO::kFileOperatorFromCache);
    // Both bits are set anew by each call: passing false clears the first option that the previous
    // call had set.
    EXPECT_TRUE(op.SetPath(std::u16string(u"data:/z"), false, true));
    EXPECT_EQ(std::u16string(op.GetPath()), u"data:/z");
    EXPECT_EQ(op.GetOptionBits(), ZKIO::kFileOperatorFromCache);

    op.SetPinned(true);
    FakeFileOperator copy(Wide(u"other"), nullptr, nullptr, nullptr, &store);
    op.SetError(-4);
    // Error code and pinned bit travel with the copy, so both are set on the source beforehand.
    EXPECT_TRUE(copy.CopyFrom(op));
    EXPECT_EQ(copy.GetError(), -4);
    EXPECT_TRUE(copy.IsPinned());
    EXPECT_EQ(std::u16string(copy.GetPath()), u"other");  // not the path

    EXPECT_FALSE(op.Flush());
    EXPECT_EQ(op.GetError(), ZKIO::kStreamErrorNotSupported);
    // Success clears the error left by Flush. The two option bits are replaced, while the pinned
    // bit set earlier survives.
    EXPECT_TRUE(op.SetOptions(true, false));
    EXPECT_EQ(op.GetError(), 0);
    EXPECT_EQ(op.GetOptionBits(), ZKIO::kFileOperatorPinned | ZKIO::kFileOperatorFirstOption);
    EXPECT_TRUE(op.Reset());
    EXPECT_EQ(std::u16string(op.GetPath()), u"");
    EXPECT_EQ(op.GetDevice(), nullptr);
}

}  // namespace FileHandleTest

namespace FileHandleTest {

// A path handed over with a length need not end there: only the prefix is opened, whether the
// open comes from OpenPath or from the constructor that takes the length.
TEST_F(FileHandleTest, OpenPathOpensOnlyThePrefixTheLengthCovers) {
    const std::u16string longer = u"data:/a.binXYZ";
    FileHandle handle;
    // 11 units cover "data:/a.bin" and stop before "XYZ", so the file in the store is found.
    EXPECT_TRUE(handle.OpenPath(longer.c_str(), 11));
    EXPECT_TRUE(handle.IsOpen());
    EXPECT_EQ(Text(handle.GetName()), u"data:/a.bin");

    FileHandle constructed(longer.c_str(), 11, nullptr);
    EXPECT_TRUE(constructed.IsOpen());
    EXPECT_EQ(constructed.GetSize(), 5u);

    // Length 0 runs to the terminator, so the whole (missing) name is looked up.
    FileHandle whole;
    EXPECT_TRUE(whole.OpenPath(longer.c_str(), 0));
    EXPECT_EQ(Text(whole.GetName()), u"data:/a.binXYZ");
    EXPECT_FALSE(whole.IsOpen());
}

// The answer says only whether the open was attempted: true for a missing file, false while a
// stream is open, which stays open.
TEST_F(FileHandleTest, OpenPathAnswersWhetherTheOpenWasAttempted) {
    FileHandle handle;
    EXPECT_TRUE(handle.OpenPath(u"data:/missing", 0));
    EXPECT_FALSE(handle.IsOpen());

    // The handle that just failed to find a file can be reused without a Close, as its operator
    // has no open stream.
    ASSERT_TRUE(handle.OpenPath(u"data:/a.bin", 0));
    ZKIO::ZKFileOperator* op = handle.GetActiveOperator();
    ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
    EXPECT_FALSE(handle.OpenPath(u"data:/dir/", 0));
    EXPECT_EQ(handle.GetActiveOperator(), op);
    EXPECT_TRUE(op->IsOpen());

    // A null path is an empty one, not a read through null.
    FileHandle none;
    EXPECT_TRUE(none.OpenPath(nullptr, 4));
    EXPECT_FALSE(none.IsOpen());
}

// A handle that never opened has no operator to close; destroying it makes none.
TEST_F(FileHandleTest, DestroyingAHandleThatNeverOpenedClosesNothing) {
    // Compared with the count at the start, so the check does not rely on it being 0.
    const int before = FakeFileOperator::alive;
    { FileHandle handle; }
    { FileHandle onHeap(nullptr); }
    EXPECT_EQ(FakeFileOperator::alive, before);
}

}  // namespace FileHandleTest
