// The system cache directory: sub-directories, cache file names, which paths are cached,
// registrations by tag and their purge, and the protections of a shared temporary folder.
#include "ClassLibrary/Resource/CacheManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "Fixtures/PanicText.h"

namespace CacheManagerTest {

using ZKRSD::CacheManager;

// Keeps one char per 16-bit unit, so it is exact only for ASCII text.
std::string Narrow(const ZKTX::ZKWString& text) { return std::string(text.begin(), text.end()); }

std::string CacheName(const CacheManager& manager, const std::u16string& path, bool patch) {
    ZKTX::ZKWString name(ZKTX::GetStringSystemAllocator());
    manager.MakeCachePath(path.data(), path.size(), patch, name);
    return Narrow(name);
}

mode_t ModeOf(const std::string& native) {
    struct stat info;
    // lstat describes a link itself, not its target. A missing path gives 0, which cannot pass for
    // the 0700 or 0600 the tests expect.
    return lstat(native.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

class CacheManagerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each has its own folder; the
    // cache's temp:/ paths land in it.
    ZKTest::DiskTestFolder folder;
};

TEST_F(CacheManagerTest, SubDirectoriesFollowTheCount) {
    // An enabled cache with count 0 still makes one directory, and a disabled one makes none
    // whatever the count.
    const struct {
        bool enabled;
        zk_int32 count;
        zk_int32 made;
    } cases[] = {{true, 0, 1}, {true, 1, 1}, {true, 16, 16}, {false, 16, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        CacheManager manager;
        manager.Initialise(c.enabled, c.count);
        // Looks one name past the largest count: 16 directories run from 00 to 0f, so 10 must be
        // absent.
        for (int i = 0; i < 17; ++i) {
            char name[4];
            snprintf(name, sizeof(name), "%02x", i);
            EXPECT_EQ(folder.Exists(name), i < c.made) << name;
            if (i < c.made) {
                EXPECT_EQ(ModeOf(folder.Native(name)), 0700u);
            }
            // Clears the directory for the next case; for a name that was not made, the call just
            // fails.
            rmdir(folder.Native(name).c_str());
        }
    }
}

TEST_F(CacheManagerTest, NamesComeFromTheDigest) {
    CacheManager manager;
    manager.Initialise(true, 16);
    // The name is a letter, a or p depending on the patch flag, followed by the 32 hex digits of
    // the digest. The folder agrees with the digest's first byte modulo the count: 0xce is 206,
    // and 206 modulo 16 is 14, hence 0e. With a count of 1 it is 00, and the file name stays the
    // same.
    EXPECT_EQ(CacheName(manager, u"abc", false), "temp:/0e/ace1473cf80c6b3fda8e3dfc006adc315");
    EXPECT_EQ(CacheName(manager, u"abc", true), "temp:/0e/pce1473cf80c6b3fda8e3dfc006adc315");
    CacheManager single;
    single.Initialise(true, 1);
    EXPECT_EQ(CacheName(single, u"abc", false), "temp:/00/ace1473cf80c6b3fda8e3dfc006adc315");
}

TEST_F(CacheManagerTest, OnlyTheExactLywbExtensionIsRefused) {
    CacheManager manager;
    manager.Initialise(true, 1);
    // The match is case-sensitive and applies to the end of the last path component. In
    // data:/x.lywb/file the extension belongs to a folder, so the path is cacheable, and a
    // backslash separates components just as a slash does.
    const struct {
        const zk_wchar* path;
        bool cacheable;
    } cases[] = {
        {u"data:/a.lywb", false},      {u"data:/a.LYWB", true},        {u"data:/a.lywb2", true},
        {u"data:/noext", true},        {u"data:\\x.lywb\\file", true}, {u"data:/x.lywb/file", true},
        {u"data:/a.lywb.bak", true},   {u".lywb", false},              {u"data:/a.dcx", true},
    };
    for (const auto& c : cases) EXPECT_EQ(manager.IsCacheable(c.path), c.cacheable) << Narrow(c.path);
    CacheManager disabled;
    disabled.Initialise(false, 1);
    // The same path is accepted by the enabled manager above, so the refusal comes from the
    // disabled state.
    EXPECT_FALSE(disabled.IsCacheable(u"data:/a.dcx"));
}

TEST_F(CacheManagerTest, AFolderThatCannotBeMadePanics) {
    folder.Write("00", "a file where the folder goes");
    CacheManager manager;
    EXPECT_EQ(ZKTest::PanicText([&] { manager.Initialise(true, 1); }), "Create System Cache Directory Faild...");
    // Someone else's link in the shared folder is not taken for the cache's folder.
    remove(folder.Native("00").c_str());
    // The link leads to a real folder, so a check that followed links would accept it.
    folder.MakeFolder("elsewhere");
    ASSERT_EQ(symlink(folder.Native("elsewhere").c_str(), folder.Native("00").c_str()), 0);
    CacheManager linked;
    EXPECT_EQ(ZKTest::PanicText([&] { linked.Initialise(true, 1); }), "Create System Cache Directory Faild...");
}

// Copies are written 0600 without following a link, and copies left by an earlier run are
// removed at start-up (nothing vouches that their sources are unchanged).
TEST_F(CacheManagerTest, CopiesArePrivateAndLastOneRun) {
    CacheManager manager;
    manager.Initialise(true, 1);
    const std::u16string path = u"data:/a.bin";
    const std::string name = CacheName(manager, path, false).substr(6);  // without "temp:/"
    {
        // The inner scope ends the writing handle's life before the copy is read back.
        FileHandle handle(ZKKR::GetDefaultHeap());
        ZKIO::ZKFileOutputStream stream;
        ASSERT_TRUE(manager.OpenCacheFileForWriting(path.data(), path.size(), false, handle, stream));
        EXPECT_EQ(stream.Write("copy", 4), 4u);
        stream.Close();
    }
    EXPECT_EQ(folder.Read(name), "copy");
    EXPECT_EQ(ModeOf(folder.Native(name)), 0600u);
    FileHandle reader(ZKKR::GetDefaultHeap());
    EXPECT_TRUE(manager.OpenCacheFile(path.data(), path.size(), false, reader));
    EXPECT_EQ(reader.GetSize(), 4u);
    // A null path is refused even though the handle passed in was just opened on a valid copy.
    EXPECT_FALSE(manager.OpenCacheFile(nullptr, 0, false, reader));

    folder.Write("00/other.txt", "not ours");
    // A second manager on the same folder plays the next run. Its Initialise deletes the earlier
    // copy but spares other.txt, whose name is not that of a cache copy.
    CacheManager nextRun;
    nextRun.Initialise(true, 1);
    EXPECT_FALSE(folder.Exists(name));
    EXPECT_TRUE(folder.Exists("00/other.txt"));

    // A link planted where a copy goes is not followed.
    folder.Write("target", "kept");
    // The link can take the copy's exact name because nextRun has just removed the old copy. The
    // open must fail without truncating or writing the target.
    ASSERT_EQ(symlink(folder.Native("target").c_str(), folder.Native(name).c_str()), 0);
    FileHandle handle(ZKKR::GetDefaultHeap());
    ZKIO::ZKFileOutputStream stream;
    EXPECT_FALSE(nextRun.OpenCacheFileForWriting(path.data(), path.size(), false, handle, stream));
    EXPECT_EQ(folder.Read("target"), "kept");
}

TEST_F(CacheManagerTest, PurgeDeletesWhatItCanAndKeepsTheRest) {
    CacheManager manager;
    manager.Initialise(true, 1);
    folder.Write("00/one", "1");
    folder.Write("00/two", "2");
    folder.Write("00/three", "3");
    manager.Register(7, u"temp:/00/one");
    // Registering a path twice keeps two entries. During the purge the first deletes the file, and
    // the second then has nothing to delete.
    manager.Register(7, u"temp:/00/one");
    manager.Register(7, u"temp:/00/two");
    manager.Register(8, u"temp:/00/three");
    manager.Purge(7);
    EXPECT_FALSE(folder.Exists("00/one"));
    EXPECT_FALSE(folder.Exists("00/two"));
    EXPECT_TRUE(folder.Exists("00/three"));
    // The second registration of "one" found the file gone and stays registered.
    EXPECT_EQ(manager.GetRegistrationCount(7), 1u);
    EXPECT_EQ(manager.GetRegistrationCount(8), 1u);
    manager.Purge(8);
    EXPECT_FALSE(folder.Exists("00/three"));
    EXPECT_EQ(manager.GetRegistrationCount(8), 0u);

    const std::u16string longest(255, u'x');
    // 255 characters is the longest path accepted, so this call must not panic; one more character
    // does.
    manager.Register(9, longest.c_str());
    const std::u16string tooLong(256, u'x');
    EXPECT_EQ(ZKTest::PanicText([&] { manager.Register(9, tooLong.c_str()); }), "Invalid item number.");
}

}  // namespace CacheManagerTest
