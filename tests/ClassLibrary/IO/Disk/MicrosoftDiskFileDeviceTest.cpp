/*
 * Checks the disk device against real files: path mapping, default folders, refusals, temporary
 * files, patch aliases, listings, name encoding and media types. Each fixture test gets a fresh
 * DiskTestFolder, which points the device's title, install and temp folders at itself and resets
 * them with null at the end. Most tests then go through FileHandle, which maps a path such as
 * "title:/x" to an operator or to an error; the rest ask the device or its lister directly. The
 * device and the path aliases are shared by the whole process, so a test that changes an alias has
 * to put it back itself.
 */
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileOperator.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "DiskTestFolder.h"
#include "Fixtures/WideText.h"

namespace MicrosoftDiskFileDeviceTest {

using ZKIOD::msvc90_windows::MicrosoftDiskFileDevice;
using ZKTest::DiskTestFolder;

using ZKTest::Widen;

// The text comes back whether or not the path was taken, so callers must look at accepted before
// they trust it.
std::u16string Native(MicrosoftDiskFileDevice* disk, const char16_t* path, bool& accepted) {
    const ZKTX::ZKWString text(path);
    ZKTX::ZKWString native(ZKTX::GetStringSystemAllocator());
    accepted = disk->ToNativePath(text, native);
    return std::u16string(native.data(), native.size());
}

std::vector<std::u16string> Listing(const char16_t* folder) {
    FileHandle handle(folder, nullptr);
    ZKIO::ZKFileEnumerator enumerator;
    handle.InitEnumerator(enumerator);
    ZKIO::ZKFilePathVector names(ZKStdAllocator<ZKTX::ZKWString>{ZKTX::GetStringSystemAllocator()});
    enumerator.GetAll(names);
    std::vector<std::u16string> result;
    for (const ZKTX::ZKWString& name : names) result.emplace_back(name.data(), name.size());
    // Directory order depends on the file system, so names are sorted before they are compared
    // with a fixed list.
    std::sort(result.begin(), result.end());
    return result;
}

class DiskDeviceTest : public ::testing::Test {
protected:
    // The same device that the folder member configures, not one of the test's own. A test may
    // point its folders elsewhere, because the folder's destructor resets all three.
    MicrosoftDiskFileDevice* disk = DiskTestFolder::Disk();
    DiskTestFolder folder;
};

TEST_F(DiskDeviceTest, MountNamesMapOntoTheirFoldersAndNeverClimbOut) {
    // The last case is a relative path, so its expected text has to start at the working directory
    // of the test process.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    const std::u16string root = folder.wideRoot;
    struct Case {
        const char16_t* path;
        bool accepted;
        std::u16string native;
    };
    // Dots are resolved as text. In "title:/a/./b/../c.txt" the ".." cancels b and leaves a/c.txt.
    // In "temp:/a/../../x" the first ".." cancels a and the second would climb above the mount, so
    // the path is refused. "/../x" has no mount to leave and simply stays at the root as /x.
    const Case cases[] = {
        {u"title:/config.properties", true, root + u"config.properties"},
        {u"title:\\param\\a.param", true, root + u"param/a.param"},
        {u"install:/x.bin", true, root + u"x.bin"},
        {u"temp:/sub/", true, root + u"sub/"},
        {u"title:/a/./b/../c.txt", true, root + u"a/c.txt"},
        {u"title:/a/..", true, root},
        {u"title:/../etc/passwd", false, u""},
        {u"temp:/a/../../x", false, u""},
        {u"c:/windows/x.ini", false, u""},
        {u"debug:/x", false, u""},
        {u"other:/x", false, u""},
        {u"Title:/x", false, u""},  // names keep their letter case
        {u"/abs//p/./q/../r", true, u"/abs/p/r"},
        {u"/../x", true, u"/x"},
        {u"rel\\x.txt", true, Widen(cwd) + u"/rel/x.txt"},
    };
    for (const Case& c : cases) {
        bool accepted = false;
        const std::u16string native = Native(disk, c.path, accepted);
        const std::string label(c.path, c.path + std::char_traits<char16_t>::length(c.path));
        EXPECT_EQ(accepted, c.accepted) << label;
        // What a refusal leaves in the output is not compared, so the empty texts in the table
        // promise nothing about it.
        if (c.accepted) {
            EXPECT_EQ(native, c.native) << label;
        }
    }
    // A zero in the middle of the path. Read as a C string it would end after "title:/a" and name
    // a different file, so the conversion has to refuse it.
    ZKTX::ZKWString withZero(u"title:/a");
    withZero.push_back(u'\0');
    withZero.append(u"b");
    ZKTX::ZKWString native(ZKTX::GetStringSystemAllocator());
    EXPECT_FALSE(disk->ToNativePath(withZero, native));
}

TEST_F(DiskDeviceTest, DefaultFoldersAreTheProgramFolderAndTheSystemTemporaryFolder) {
    // Null and empty text both ask for the default: title and install are reset with null, temp
    // with an empty string.
    disk->SetTitleFolder(nullptr);
    disk->SetInstallFolder(nullptr);
    disk->SetTempFolder(u"");
    char program[4096];
    // readlink writes no terminating zero, so the text is built from the returned length. Cutting
    // after the last slash turns /x/bin/tests into /x/bin/.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    ASSERT_GT(length, 0);
    std::string folderText(program, static_cast<size_t>(length));
    folderText.erase(folderText.rfind('/') + 1);
    const ZKTX::ZKWString& title = disk->GetTitleFolder();
    EXPECT_EQ(std::u16string(title.data(), title.size()), Widen(folderText));
    // Addresses are compared, not texts: with no install folder set, the title folder's own string
    // is handed out.
    EXPECT_EQ(&disk->GetInstallFolder(), &title);
    const char* variable = std::getenv("TMPDIR");
    // TMPDIR counts only when it is an absolute path. A value of /var/tmp becomes /var/tmp/, since
    // mount folders end in a slash.
    std::string temp = variable != nullptr && variable[0] == '/' ? variable : "/tmp";
    if (temp.back() != '/') temp += '/';
    const ZKTX::ZKWString& tempFolder = disk->GetTempFolder();
    EXPECT_EQ(std::u16string(tempFolder.data(), tempFolder.size()), Widen(temp));
}

TEST_F(DiskDeviceTest, PathsThatLeaveTheirMountAreRefusedWithAccessDenied) {
    // The file really exists, so the -3 below can come only from the path leaving its mount and
    // not from a file that was not found.
    folder.Write("inside.txt", "in");
    FileHandle escaping(u"title:/sub/../../inside.txt", nullptr);
    EXPECT_EQ(escaping.GetActiveOperator(), nullptr);
    EXPECT_EQ(escaping.GetLastError(), -3);
    // A stream on a refused handle does not open and takes over the handle's error.
    ZKIO::ZKFileInputStream input(&escaping, false);
    EXPECT_FALSE(input.IsOpen());
    EXPECT_EQ(input.GetError(), -3);
    ZKIO::ZKFileOutputStream output(&escaping, false, false);
    EXPECT_EQ(output.GetError(), -3);

    FileHandle drive(u"c:/autoexec.bat", nullptr);
    EXPECT_EQ(drive.GetActiveOperator(), nullptr);

    // No folder "sub" is ever made: the path is resolved before the disk sees it, and the two
    // bytes of "in" are found.
    FileHandle fine(u"title:/sub/../inside.txt", nullptr);
    ASSERT_NE(fine.GetActiveOperator(), nullptr);
    EXPECT_EQ(fine.GetSize(), 2u);
}

TEST_F(DiskDeviceTest, TemporaryFilesAreNewEmptyAndPrivate) {
    FileHandle first, second;
    FileHandle::CreateTemporary(first, nullptr);
    FileHandle::CreateTemporary(second, nullptr);
    ASSERT_NE(first.GetActiveOperator(), nullptr);
    ASSERT_NE(second.GetActiveOperator(), nullptr);
    const std::u16string name(first.GetActiveOperator()->GetPath());
    // The name must start with the temp folder plus the three letters "ZK2"; the rest has to
    // differ between the two files.
    EXPECT_EQ(name.compare(0, folder.wideRoot.size() + 3, folder.wideRoot + u"ZK2"), 0);
    EXPECT_NE(name, std::u16string(second.GetActiveOperator()->GetPath()));
    const std::string native(name.begin(), name.end());
    struct stat info;
    ASSERT_EQ(stat(native.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ZKIO::ZKFileOutputStream out(&first, false, false);
    EXPECT_EQ(out.Write("tmp", 3), 3u);
    out.Close();
    // Read puts the root in front again, so it is cut off the full path first.
    EXPECT_EQ(folder.Read(native.substr(folder.root.size())), "tmp");

    // With no folder to create the file in, the handle ends up without an operator.
    disk->SetTempFolder(folder.WideNative("missing-folder").c_str());
    FileHandle none;
    FileHandle::CreateTemporary(none, nullptr);
    EXPECT_EQ(none.GetActiveOperator(), nullptr);
}

TEST_F(DiskDeviceTest, APatchedFileReplacesThePlainOneOnlyWhereItExists) {
    folder.MakeFolder("base");
    folder.MakeFolder("patch");
    folder.Write("base/a.txt", "base");
    ASSERT_TRUE(ZKIO::SetPathAlias(u"data", u"title:/base/"));
    ASSERT_TRUE(ZKIO::SetPatchPathAlias(u"data", u"title:/patch/"));
    ASSERT_TRUE(ZKIO::IsPatchSystemEnabled());
    {
        // The patch alias alone gives the handle a patch operator. It is not active, because
        // patch/a.txt does not exist yet, so the size is that of "base".
        FileHandle unpatched(u"data:/a.txt", nullptr);
        EXPECT_TRUE(unpatched.HasPatchOperator());
        EXPECT_FALSE(unpatched.IsPatchActive());
        EXPECT_EQ(unpatched.GetSize(), 4u);

        folder.Write("patch/a.txt", "patched");
        FileHandle patched(u"data:/a.txt", nullptr);
        EXPECT_TRUE(patched.IsPatchActive());
        EXPECT_EQ(std::u16string(patched.GetName().c_str()), folder.WideNative("patch/a.txt"));
        ZKIO::ZKFileInputStream input(&patched, false);
        char buffer[16];
        EXPECT_EQ(input.Read(buffer, sizeof(buffer)), 7);
        input.Close();
        // Turning the patch off switches name and size back to the plain file on the same handle,
        // without opening the path again.
        patched.SetUsePatch(false);
        EXPECT_EQ(std::u16string(patched.GetName().c_str()), folder.WideNative("base/a.txt"));
        EXPECT_EQ(patched.GetSize(), 4u);
    }
    // Both aliases outlive the fixture, while the folder they lead to is removed with it. Each is
    // pointed back at its own name so that later tests do not meet them.
    ZKIO::SetPatchPathAlias(u"data", u"data:/");
    ZKIO::SetPathAlias(u"data", u"data:/");
}

TEST_F(DiskDeviceTest, ListingsNameFoldersWithABackslashAndSkipDotEntries) {
    folder.Write("a.txt", "a");
    folder.Write("b.bin", "b");
    folder.MakeFolder("sub");
    // A file one level down shows that a listing does not descend: sub appears, inner.txt does
    // not.
    folder.Write("sub/inner.txt", "i");
    const std::vector<std::u16string> expected = {folder.wideRoot + u"a.txt", folder.wideRoot + u"b.bin",
                                                  folder.wideRoot + u"sub\\"};
    EXPECT_EQ(Listing(u"title:/"), expected);
}

TEST_F(DiskDeviceTest, NamesTravelAsUtf8AndUndecodableNamesAreSkipped) {
    // U+1F600 (a surrogate pair in UTF-16) and U+00E9.
    const std::u16string wideName = u"\U0001F600\u00E9.txt";
    const std::string utf8Name = "\xF0\x9F\x98\x80\xC3\xA9.txt";
    FileHandle handle((u"title:/" + wideName).c_str(), nullptr);
    ZKIO::ZKFileOutputStream output(&handle, false, false);
    ASSERT_TRUE(output.IsOpen());
    output.Close();
    EXPECT_TRUE(folder.Exists(utf8Name));
    // The byte FF never occurs in UTF-8, so this name has no UTF-16 form, and the listing must
    // show just the other file.
    folder.Write("bad\xFF.txt", "x");
    EXPECT_EQ(Listing(u"title:/"), std::vector<std::u16string>{folder.wideRoot + wideName});

    ZKIOD::msvc90_windows::MicrosoftDiskFileEnumeratorSPI lister;
    // An arbitrary mark that would show if FindFirst wrote to it.
    ZKIO::ZKFileSearch search = 7;
    ZKTX::ZKWString name(ZKTX::GetStringSystemAllocator());
    EXPECT_FALSE(lister.FindFirst(folder.WideNative("none/").c_str(), search, name));
    EXPECT_EQ(search, 7u);  // untouched when the folder can not be listed
    EXPECT_NE(lister.GetLastSystemError(), 0);
}

TEST_F(DiskDeviceTest, MediaTypeIsAFixedDiskForServedPathsAndUnknownForRefusedOnes) {
    // The file does not exist, yet the answer is 0: the path being served decides, not the file.
    EXPECT_EQ(ZKIO::GetFileMediaType(u"title:/no/such/file.txt", false), 0);
    EXPECT_EQ(disk->GetMediaType(ZKTX::ZKWString(u"debug:/x"), false), 2);
}

TEST(DiskDeviceLifetime, DestroyingNoDevicePanics) {
    try {
        ZKIOD::msvc90_windows::DestroyDiskFileDevice(nullptr);
        // FAIL leaves the test at once, so the second half runs only after the expected panic was
        // caught.
        FAIL() << "no panic";
    } catch (const corvale2::ZKPanicException& e) {
        EXPECT_STREQ(e.what(), "Given FileDevice is NULL...");
    }
    ZKIO::ZKFileDevice* device = ZKIOD::msvc90_windows::CreateDiskFileDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->IsEncryptedArchive());
    ZKIOD::msvc90_windows::DestroyDiskFileDevice(device);
}

}  // namespace MicrosoftDiskFileDeviceTest
