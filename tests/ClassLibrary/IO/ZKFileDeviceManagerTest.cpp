/*
 * Checks how the manager turns a path into a device's answer: aliases rewrite the mount name, disk
 * roots are guarded, and then a mounted device answers for good or the unmounted ones are asked in
 * list order. Fake devices record the calls and paths they get and can mark the paths they serve,
 * which shows who answered. The manager is one per process, so tests of its teardown destroy it
 * and let the next use build a new one. Devices mounted with false stay the test's own; with true
 * the manager takes them over.
 */
#include "ClassLibrary/IO/ZKFileDeviceManager.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "FakeFileDevice.h"

namespace ZKIO {

// Lets a test see whether the manager's lock is held, from a thread of its own.
struct ZKFileDeviceManagerTestAccess {
    // The try runs on its own thread, since the caller may be the one that holds the lock. Joining
    // first makes taken ready to read, and a lock that was won is given back at once, so the probe
    // leaves no trace. The answer is true whoever else holds it, the calling thread included.
    static bool IsLockedByAnotherThread(ZKFileDeviceManager& manager) {
        bool taken = false;
        std::thread probe([&] {
            taken = manager.m_lock.TryLock() == ZKKR::kSyncSuccess;
            if (taken) manager.m_lock.Unlock();
        });
        probe.join();
        return !taken;
    }
};

}  // namespace ZKIO

namespace ZKFileDeviceManagerTest {

using ZKTest::FakeFileDevice;
using ZKTest::FakeStore;
using ZKTest::Text;
using ZKTest::Wide;

class FileDeviceManagerTest : public ::testing::Test {
protected:
    ZKTest::FreshFileDeviceManager fresh;
    FakeStore store;

    std::u16string Resolve(const std::u16string& path, bool usePatch, zk_uint32* bits = nullptr) {
        ZKTX::ZKWString s = Wide(path);
        const zk_uint32 result = ZKIO::ResolvePathAlias(s, usePatch);
        if (bits != nullptr) *bits = result;
        return Text(s);
    }

    // The operator's path and its error, or "(null)".
    std::u16string Serve(const std::u16string& path, zk_int32* error = nullptr, bool patch = false) {
        // A created operator leaves the device's final path in s, so s may differ from what the
        // caller passed; it must agree with the operator's own path string.
        ZKTX::ZKWString s = Wide(path);
        ZKIO::ZKFileOperator* op = patch ? ZKIO::CreatePatchFileOperator(s, nullptr, nullptr, error)
                                         : ZKIO::CreateFileOperator(s, nullptr, nullptr, error);
        if (op == nullptr) return u"(null)";
        std::u16string served = Text(s);
        EXPECT_EQ(Text(op->GetPathString()), served);
        // The cast to void* gives the start of the whole object, whatever base op points at, and
        // the allocator is looked up by that address. The operator must be deleted with that same
        // allocator.
        ZKKR::DeleteObject(op, ZKKR::GetAllocatorOf(dynamic_cast<void*>(op)));
        return served;
    }
};

// The application's own aliases, set in its order.
void SetApplicationAliases() {
    // obj leads to map, so it takes two passes to reach gamedata. The target title:/param is given
    // without a closing separator and gets one, or a.bin would run into the folder name. ASSERT
    // inside this helper leaves only the helper.
    ASSERT_TRUE(ZKIO::SetPathAlias(u"map", u"gamedata:/"));
    ASSERT_TRUE(ZKIO::SetPathAlias(u"obj", u"map:/"));
    ASSERT_TRUE(ZKIO::SetPathAlias(u"chr", u"gamedata:/"));
    ASSERT_TRUE(ZKIO::SetPathAlias(u"param", u"title:/param"));
    ASSERT_TRUE(ZKIO::SetPathAlias(u"menu", u"gamedata:/menu"));
}

TEST_F(FileDeviceManagerTest, AliasesResolveThroughChainsAndReportWhatApplied) {
    SetApplicationAliases();
    struct Case {
        const char16_t* path;
        const char16_t* resolved;
        zk_uint32 bits;
    } cases[] = {
        {u"chr:/model/x", u"gamedata:/model/x", ZKIO::kPathAliasApplied},
        {u"obj:/x", u"gamedata:/x", ZKIO::kPathAliasApplied},  // through map: in two passes
        {u"param:/a.bin", u"title:/param/a.bin", ZKIO::kPathAliasApplied},
        {u"menu:/\\f.bnd", u"gamedata:/menu/\\f.bnd", ZKIO::kPathAliasApplied},
        {u"Chr:/x", u"Chr:/x", 0},  // alias names are case-sensitive
        {u"chr:", u"chr:", 0},      // not a mount path
        {u"gamedata:/x", u"gamedata:/x", 0},
        {u"plain/relative", u"plain/relative", 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, to show that bits is written even when nothing
        // applied.
        zk_uint32 bits = 99;
        EXPECT_EQ(Resolve(c.path, false, &bits), c.resolved) << std::string(c.path, c.path + 6);
        EXPECT_EQ(bits, c.bits);
    }
}

TEST_F(FileDeviceManagerTest, AnAliasNamedTitleAppliesButIsNotReportedAndEndsResolution) {
    ASSERT_TRUE(ZKIO::SetPathAlias(u"install", u"title:/"));
    // Accepted although the two names lead to each other: a title alias stops the walk, so
    // title:/a takes one step and install:/a two.
    ASSERT_TRUE(ZKIO::SetPathAlias(u"title", u"install:/data"));
    zk_uint32 bits = 99;
    EXPECT_EQ(Resolve(u"title:/a", false, &bits), u"install:/data/a");
    EXPECT_EQ(bits, 0u);
    // install: goes to title:, which is rewritten once and then resolution stops.
    EXPECT_EQ(Resolve(u"install:/a", false, &bits), u"install:/data/a");
    EXPECT_EQ(bits, ZKIO::kPathAliasApplied);
}

TEST_F(FileDeviceManagerTest, SettingTheOwnRootRemovesAnAliasAndCyclesAreRefused) {
    ASSERT_TRUE(ZKIO::SetPathAlias(u"a", u"b:/"));
    EXPECT_EQ(Resolve(u"a:/x", false), u"b:/x");
    EXPECT_FALSE(ZKIO::SetPathAlias(u"b", u"a:/"));
    EXPECT_FALSE(ZKIO::SetPathAlias(u"c", u"c:/deeper"));  // leads to itself
    EXPECT_EQ(Resolve(u"b:/x", false), u"b:/x");            // nothing was stored
    // Naming the own root exactly is what removes; the deeper target above is a real entry and so
    // a cycle.
    EXPECT_TRUE(ZKIO::SetPathAlias(u"a", u"a:/"));          // removal
    EXPECT_EQ(Resolve(u"a:/x", false), u"a:/x");
    EXPECT_TRUE(ZKIO::SetPathAlias(u"a", u"a:/"));          // removing a missing alias is fine
    // With a gone, b may now point at it.
    EXPECT_TRUE(ZKIO::SetPathAlias(u"b", u"a:/"));
    EXPECT_EQ(Resolve(u"b:/x", false), u"a:/x");
}

TEST_F(FileDeviceManagerTest, ACycleAcrossAliasAndPatchAliasIsRefusedInBothOrders) {
    ASSERT_TRUE(ZKIO::SetPatchPathAlias(u"data", u"patch:/"));
    // Followed with patch aliases, data:/f would go to patch:/f, then back to data:/f. Without
    // them the walk would end, so both ways have to be checked.
    EXPECT_FALSE(ZKIO::SetPathAlias(u"patch", u"data:/"));
    EXPECT_EQ(Resolve(u"data:/f", true), u"patch:/f");  // ends

    ASSERT_TRUE(ZKIO::SetPathAlias(u"x", u"y:/"));
    EXPECT_FALSE(ZKIO::SetPatchPathAlias(u"y", u"x:/"));
    zk_uint32 bits = 0;
    EXPECT_EQ(Resolve(u"x:/f", true, &bits), u"y:/f");
    EXPECT_EQ(bits, ZKIO::kPathAliasApplied);
}

TEST_F(FileDeviceManagerTest, PatchAliasesComeFirstAndIgnoreLetterCaseWhenReplaced) {
    ASSERT_TRUE(ZKIO::SetPatchPathAlias(u"data", u"patch:/v1"));
    ASSERT_TRUE(ZKIO::SetPathAlias(u"data", u"gamedata:/"));
    zk_uint32 bits = 0;
    // Both tables now have data. With patch aliases the path becomes patch:/v1/f first, and the
    // alias no longer fits, so only the patch bit is set.
    EXPECT_EQ(Resolve(u"data:/f", true, &bits), u"patch:/v1/f");
    EXPECT_EQ(bits, ZKIO::kPatchAliasApplied);
    EXPECT_EQ(Resolve(u"data:/f", false, &bits), u"gamedata:/f");
    EXPECT_EQ(bits, ZKIO::kPathAliasApplied);
    // "DATA" replaces the patch alias "data" (and takes the new name), while aliases keep both.
    ASSERT_TRUE(ZKIO::SetPatchPathAlias(u"DATA", u"patch:/v2"));
    // Names are still matched in exact case while resolving, so data: finds no patch alias now and
    // goes to the plain alias.
    EXPECT_EQ(Resolve(u"data:/f", true), u"gamedata:/f");
    EXPECT_EQ(Resolve(u"DATA:/f", true), u"patch:/v2/f");
    ASSERT_TRUE(ZKIO::SetPathAlias(u"DATA", u"other:/"));
    EXPECT_EQ(Resolve(u"data:/f", false), u"gamedata:/f");
    EXPECT_EQ(Resolve(u"DATA:/f", false), u"other:/f");
}

TEST_F(FileDeviceManagerTest, PatchSystemOffIgnoresPatchAliases) {
    FakeFileDevice* device = FakeFileDevice::Make(&store);
    ASSERT_TRUE(ZKIO::MountFileDevice(u"patch", device, false));
    ASSERT_TRUE(ZKIO::SetPatchPathAlias(u"data", u"patch:/"));
    EXPECT_TRUE(ZKIO::IsPatchedPath(u"data:/f"));
    EXPECT_NE(Serve(u"data:/f", nullptr, true), u"(null)");

    // With the system off the path counts as unpatched, so no patch operator is made although the
    // device is still mounted.
    ZKIO::SetPatchSystemEnabled(false);
    EXPECT_FALSE(ZKIO::IsPatchSystemEnabled());
    EXPECT_FALSE(ZKIO::IsPatchedPath(u"data:/f"));
    EXPECT_EQ(Serve(u"data:/f", nullptr, true), u"(null)");
    zk_uint32 bits = 99;
    EXPECT_EQ(Resolve(u"data:/f", true, &bits), u"data:/f");
    EXPECT_EQ(bits, 0u);
    // On again, so that the null answer below comes from the missing patch alias and not from the
    // switch.
    ZKIO::SetPatchSystemEnabled(true);
    EXPECT_EQ(Serve(u"other:/f", nullptr, true), u"(null)");  // no patch alias applies
    FakeFileDevice::Destroy(device);
}

TEST_F(FileDeviceManagerTest, MountNamesAreCaseSensitiveAndRemountKeepsBothDevices) {
    FakeFileDevice* first = FakeFileDevice::Make(&store, u"", u"1>");
    FakeFileDevice* second = FakeFileDevice::Make(&store, u"", u"2>");
    ASSERT_TRUE(ZKIO::MountFileDevice(u"gamedata", first, false));
    EXPECT_EQ(ZKIO::FindFileDevice(Wide(u"gamedata:/x")), first);
    EXPECT_EQ(ZKIO::FindFileDevice(Wide(u"GameData:/x")), nullptr);
    EXPECT_EQ(ZKIO::FindFileDevice(Wide(u"gamedata:")), nullptr);
    // Mounting also registers the device, behind the disk device at index 0.
    EXPECT_EQ(ZKIO::IndexOfMountedFileDevice(u"gamedata"), 1);

    ASSERT_TRUE(ZKIO::MountFileDevice(u"gamedata", second, false));
    EXPECT_EQ(ZKIO::FindFileDevice(Wide(u"gamedata:/x")), second);
    EXPECT_TRUE(ZKIO::HasFileDevice(first));
    EXPECT_EQ(ZKIO::GetFileDeviceCount(), 3);
    EXPECT_EQ(Serve(u"gamedata:/x"), u"2>gamedata:/x");  // the device's rewritten path comes back

    // A device the manager does not own is handed back to the caller, who must destroy it. It
    // leaves the list as well, and the name is not given back to the first device.
    EXPECT_EQ(ZKIO::UnmountFileDevice(u"gamedata"), second);
    EXPECT_FALSE(ZKIO::HasFileDevice(second));
    EXPECT_TRUE(ZKIO::HasFileDevice(first));
    EXPECT_EQ(ZKIO::UnmountFileDevice(u"gamedata"), nullptr);
    EXPECT_EQ(ZKIO::IndexOfMountedFileDevice(u"gamedata"), -1);
    // first is registered but not mounted now: it serves names nobody mounted, after the disk.
    ZKIO::RemoveFileDevice(first);
    FakeFileDevice::Destroy(first);
    FakeFileDevice::Destroy(second);
}

TEST_F(FileDeviceManagerTest, AMountedDeviceThatRefusesIsFinalAndOtherPathsGoToUnmountedDevices) {
    // Serves only paths that begin with arc:/known, so arc:/other is a refusal by a mounted
    // device.
    FakeFileDevice* archive = FakeFileDevice::Make(&store, u"arc:/known");
    FakeFileDevice* fallback = FakeFileDevice::Make(&store, u"", u"fb>");
    ASSERT_TRUE(ZKIO::MountFileDevice(u"arc", archive, false));
    ZKIO::InsertFileDevice(fallback, 0);  // asked before the disk device
    ASSERT_EQ(ZKIO::IndexOfFileDevice(fallback), 0);

    EXPECT_EQ(Serve(u"arc:/known/x"), u"arc:/known/x");
    zk_int32 error = 0;
    EXPECT_EQ(Serve(u"arc:/other", &error), u"(null)");
    EXPECT_EQ(error, ZKIO::kStreamErrorNotFound);
    // No other device is asked after a mounted one refuses, even one placed before it in the list.
    EXPECT_EQ(fallback->calls, 0);
    // The mounted archive is never asked for unmounted names, plain paths or "name:".
    for (const char16_t* path : {u"nothere:/x", u"arc:", u"relative/path", u"/abs/path"}) {
        const int before = archive->calls;
        EXPECT_EQ(Serve(path), u"fb>" + std::u16string(path));
        EXPECT_EQ(archive->calls, before);
    }
    EXPECT_EQ(fallback->lastUnresolved, u"/abs/path");

    ZKIO::RemoveFileDevice(fallback);
    ZKIO::UnmountFileDevice(u"arc");
    FakeFileDevice::Destroy(archive);
    FakeFileDevice::Destroy(fallback);
}

TEST_F(FileDeviceManagerTest, TheDeviceIsGivenTheResolvedPathAndTheCallersText) {
    FakeFileDevice* device = FakeFileDevice::Make(&store);
    ASSERT_TRUE(ZKIO::MountFileDevice(u"gamedata", device, false));
    ASSERT_TRUE(ZKIO::SetPathAlias(u"map", u"gamedata:/"));
    ASSERT_TRUE(ZKIO::SetPathAlias(u"obj", u"map:/"));
    EXPECT_EQ(Serve(u"obj:/o1.bnd"), u"gamedata:/o1.bnd");
    // The device works with the path after both aliases, while the second argument keeps the text
    // the caller wrote.
    EXPECT_EQ(device->lastPath, u"gamedata:/o1.bnd");
    EXPECT_EQ(device->lastUnresolved, u"obj:/o1.bnd");
    ZKIO::UnmountFileDevice(u"gamedata");
    FakeFileDevice::Destroy(device);
}

TEST_F(FileDeviceManagerTest, AnUnmountedOwnedDeviceLivesUntilItsLastOperatorIsGone) {
    const int before = FakeFileDevice::alive;
    FakeFileDevice* device = FakeFileDevice::Make(&store);
    store.files[u"gamedata:/f"] = "bytes";
    // With true the manager takes over the reference the device was made with; the count stays 1.
    ASSERT_TRUE(ZKIO::MountFileDevice(u"gamedata", device, true));
    EXPECT_EQ(device->GetReferenceCount(), 1);
    {
        // The handle's operator keeps the device alive, so the unmount below drops only the
        // manager's reference. The end of this block destroys the handle and with it the device.
        FileHandle handle(u"gamedata:/f", nullptr);
        ASSERT_NE(handle.GetActiveOperator(), nullptr);
        ASSERT_TRUE(handle.GetActiveOperator()->Open(ZKIO::kFileOpenRead));
        EXPECT_EQ(ZKIO::UnmountFileDevice(u"gamedata"), nullptr);  // owned: the reference goes
        EXPECT_EQ(FakeFileDevice::alive, before + 1);
        char buffer[8] = {};
        EXPECT_EQ(handle.GetActiveOperator()->Read(buffer, sizeof buffer), 5);
    }
    EXPECT_EQ(FakeFileDevice::alive, before);
}

TEST_F(FileDeviceManagerTest, TheManagersTeardownDestroysOwnedDevicesAndARebuiltManagerStartsEmpty) {
    const int before = FakeFileDevice::alive;
    ASSERT_TRUE(ZKIO::MountFileDevice(u"owned", FakeFileDevice::Make(&store), true));
    ASSERT_TRUE(ZKIO::SetPathAlias(u"chr", u"owned:/"));
    ZKIOD::DestroyFileDeviceManager();
    EXPECT_EQ(FakeFileDevice::alive, before);
    ZKIOD::DestroyFileDeviceManager();  // a second teardown does nothing

    // The first call after the teardown builds a new manager, which holds only the disk device and
    // none of the old mounts or aliases.
    EXPECT_EQ(ZKIO::FindFileDevice(Wide(u"owned:/x")), nullptr);
    EXPECT_EQ(Resolve(u"chr:/x", false), u"chr:/x");
    EXPECT_EQ(ZKIO::GetFileDeviceCount(), 1);
    EXPECT_EQ(ZKIO::GetFileDevice(0), ZKIO::GetDefaultDiskDevice());
    EXPECT_NE(ZKIO::GetFileSystem(), nullptr);
}

// A file touched before the disk module is registered builds the manager without a disk device;
// the registration gives it one, first in the list, and a second registration keeps it.
TEST_F(FileDeviceManagerTest, AManagerBuiltBeforeTheDiskModuleGetsItsDiskDeviceAtRegistration) {
    // The hooks go first: a manager built while they are set would get its disk device at once.
    ZKIOD::SetDiskDeviceHooks(nullptr, nullptr);
    ZKIOD::DestroyFileDeviceManager();
    {
        FileHandle early(u"title:/missing", nullptr);
        EXPECT_EQ(early.GetActiveOperator(), nullptr);
    }
    EXPECT_EQ(ZKIO::GetDefaultDiskDevice(), nullptr);
    EXPECT_EQ(ZKIO::GetFileDeviceCount(), 0);

    ZKIOD::RegisterDiskModule();
    ZKIO::ZKFileDevice* disk = ZKIO::GetDefaultDiskDevice();
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(ZKIO::GetFileDeviceCount(), 1);
    EXPECT_EQ(ZKIO::GetFileDevice(0), disk);
    {
        FileHandle late(u"title:/missing", nullptr);
        ASSERT_NE(late.GetActiveOperator(), nullptr);
        EXPECT_EQ(late.GetActiveOperator()->GetDevice(), disk);
    }
    ZKIOD::RegisterDiskModule();
    EXPECT_EQ(ZKIO::GetDefaultDiskDevice(), disk);
    EXPECT_EQ(ZKIO::GetFileDeviceCount(), 1);
}

// Paths from data stay inside the disk's roots; the manager refuses them before any device.
TEST_F(FileDeviceManagerTest, DotDotAboveTheDiskRootsAndDriveLettersAreRefused) {
    // Takes every path and stands before the disk, so a null answer must come from the manager
    // itself.
    FakeFileDevice* fallback = FakeFileDevice::Make(&store);
    ZKIO::InsertFileDevice(fallback, 0);
    ASSERT_TRUE(ZKIO::SetPathAlias(u"param", u"title:/param"));
    // The alias can be stored, because only endless resolution refuses a change; the climb is
    // found when a path goes through it.
    ASSERT_TRUE(ZKIO::SetPathAlias(u"up", u"title:/../"));
    // What counts is the depth below the root after aliases: param:/../x becomes title:/param/../x
    // and goes down to 0, which is allowed, while one more .. gives -1. Three dots are an ordinary
    // name. A single letter before the colon is refused as a drive unless a device is mounted
    // under it.
    struct Case {
        const char16_t* path;
        bool refused;
    } cases[] = {
        {u"title:/../secret", true},
        {u"title:/a/../../secret", true},
        {u"title:..\\secret", true},
        {u"install:\\a\\..\\..\\b", true},
        {u"temp:/../x", true},
        {u"param:/../../x", true},  // title:/param/../../x
        {u"up:/x", true},           // the alias's own target climbs out
        {u"C:/Windows/x", true},
        {u"z:\\x", true},
        {u"title:/a/../b", false},
        {u"param:/../x", false},  // title:/x
        {u"title:/./a/.../b", false},
        {u"title:/a//b", false},
        {u"gamedata:/../x", false},  // not a disk root: the device decides
        {u"../x", false},            // plain paths are the program's own
    };
    for (const Case& c : cases) {
        zk_int32 error = 99;
        const std::u16string served = Serve(c.path, &error);
        EXPECT_EQ(served == u"(null)", c.refused) << std::string(c.path, c.path + 8);
        EXPECT_EQ(error, c.refused ? ZKIO::kStreamErrorAccessDenied : 0);
    }
    EXPECT_EQ(ZKIO::GetFileMediaType(u"title:/../x", false), ZKIO::kFileMediaUnknown);

    // A device mounted under a letter serves it.
    FakeFileDevice* drive = FakeFileDevice::Make(&store);
    // A mount under the same letter is found before the drive-letter rule applies.
    ASSERT_TRUE(ZKIO::MountFileDevice(u"C", drive, false));
    EXPECT_EQ(Serve(u"C:/Windows/x"), u"C:/Windows/x");
    ZKIO::UnmountFileDevice(u"C");
    ZKIO::RemoveFileDevice(fallback);
    FakeFileDevice::Destroy(drive);
    FakeFileDevice::Destroy(fallback);
}

TEST_F(FileDeviceManagerTest, MediaTypeAndNativeLocationAskTheServingDevice) {
    FakeFileDevice* archive = FakeFileDevice::Make(&store);
    FakeFileDevice* unmounted = FakeFileDevice::Make(&store);
    archive->mediaType = ZKIO::kFileMediaOpticalDisc;
    archive->nativeOffset = 100;
    unmounted->mediaType = ZKIO::kFileMediaFixedDisk;
    ASSERT_TRUE(ZKIO::MountFileDevice(u"arc", archive, false));
    ZKIO::InsertFileDevice(unmounted, 0);
    ASSERT_TRUE(ZKIO::SetPatchPathAlias(u"pat", u"arc:/p"));

    EXPECT_EQ(ZKIO::GetFileMediaType(u"arc:/x", false), ZKIO::kFileMediaOpticalDisc);
    EXPECT_EQ(ZKIO::GetFileMediaType(u"else:/x", false), ZKIO::kFileMediaFixedDisk);
    // Unknown from a mounted device stands; the fixed disk type of the unmounted one must not show
    // through.
    archive->mediaType = ZKIO::kFileMediaUnknown;
    EXPECT_EQ(ZKIO::GetFileMediaType(u"arc:/x", false), ZKIO::kFileMediaUnknown);  // final

    EXPECT_FALSE(ZKIO::GetNativeFileLocation(u"arc:/x", nullptr));
    NativeFileLocation location;
    ASSERT_TRUE(ZKIO::GetNativeFileLocation(u"arc:/abc", &location));
    EXPECT_EQ(Text(location.nativePath), u"/archive.bdt");
    // The fake adds the length of the path it was given to its offset: arc:/abc has 8 characters,
    // so 100 + 8.
    EXPECT_EQ(location.offset, 108u);
    ASSERT_TRUE(ZKIO::GetNativeFileLocation(u"pat:/abc", &location));  // through the patch alias
    EXPECT_EQ(location.offset, 110u);  // the device was given arc:/p/abc
    // A failed question still fills the location, with the path as asked and offset 0.
    EXPECT_FALSE(ZKIO::GetNativeFileLocation(u"else:/abc", &location));  // unmounted devices are not asked
    EXPECT_EQ(Text(location.nativePath), u"else:/abc");
    EXPECT_EQ(location.offset, 0u);

    ZKIO::UnmountFileDevice(u"arc");
    ZKIO::RemoveFileDevice(unmounted);
    FakeFileDevice::Destroy(archive);
    FakeFileDevice::Destroy(unmounted);
}

// Notes, at every question the manager puts to it, whether the manager's lock was held meanwhile
// (another thread could not take it): an unmount must not release a device while it answers.
class LockProbingDevice : public FakeFileDevice {
public:
    using FakeFileDevice::FakeFileDevice;

    ZKIO::ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved, FileHandle* owner,
                                         ZKKR::ZKAllocator* heap, bool temporary) override {
        Probe();
        return FakeFileDevice::CreateOperator(path, unresolved, owner, heap, temporary);
    }
    zk_int32 GetMediaType(const ZKTX::ZKWString& path, bool usePatch) override {
        Probe();
        return FakeFileDevice::GetMediaType(path, usePatch);
    }
    bool GetNativeLocation(const ZKTX::ZKWString& path, ZKTX::ZKWString& nativePath, zk_uint64& offset) override {
        Probe();
        return FakeFileDevice::GetNativeLocation(path, nativePath, offset);
    }

    // Questions put to the device; a test needs it above 0, or zero in unlocked would prove
    // nothing.
    int asked = 0;
    // Questions that came while another thread could take the lock; must stay 0.
    int unlocked = 0;

private:
    void Probe() {
        ++asked;
        if (!ZKIO::ZKFileDeviceManagerTestAccess::IsLockedByAnotherThread(*ZKIO::GetFileDeviceManager())) ++unlocked;
    }
};

TEST_F(FileDeviceManagerTest, DevicesAnswerWhileTheManagersLockIsHeld) {
    // Made straight on the default heap, as Make gives the base type; DeleteObject must therefore
    // get the same heap below.
    LockProbingDevice* archive = new (ZKKR::GetDefaultHeap()) LockProbingDevice(&store);
    LockProbingDevice* unmounted = new (ZKKR::GetDefaultHeap()) LockProbingDevice(&store);
    archive->nativeOffset = 100;
    ASSERT_TRUE(ZKIO::MountFileDevice(u"arc", archive, false));
    ZKIO::InsertFileDevice(unmounted, 0);
    ASSERT_TRUE(ZKIO::SetPatchPathAlias(u"pat", u"arc:/p"));

    NativeFileLocation location;
    struct Case {
        const char* what;
        LockProbingDevice* device;
        std::function<void()> call;
    } cases[] = {
        {"operator", archive, [&] { EXPECT_NE(Serve(u"arc:/x"), u"(null)"); }},
        {"operator, unmounted", unmounted, [&] { EXPECT_NE(Serve(u"else:/x"), u"(null)"); }},
        {"media type", archive, [&] { ZKIO::GetFileMediaType(u"arc:/x", false); }},
        {"media type, unmounted", unmounted, [&] { ZKIO::GetFileMediaType(u"else:/x", false); }},
        {"native location", archive, [&] { EXPECT_TRUE(ZKIO::GetNativeFileLocation(u"arc:/x", &location)); }},
        {"native location, patched", archive, [&] { EXPECT_TRUE(ZKIO::GetNativeFileLocation(u"pat:/x", &location)); }},
    };
    for (const Case& c : cases) {
        c.device->asked = c.device->unlocked = 0;
        c.call();
        EXPECT_GT(c.device->asked, 0) << c.what;
        EXPECT_EQ(c.device->unlocked, 0) << c.what;
    }

    ZKIO::UnmountFileDevice(u"arc");
    ZKIO::RemoveFileDevice(unmounted);
    ZKKR::DeleteObject(archive, ZKKR::GetDefaultHeap());
    ZKKR::DeleteObject(unmounted, ZKKR::GetDefaultHeap());
}

TEST_F(FileDeviceManagerTest, RegisteredDeviceListOperations) {
    FakeFileDevice* a = FakeFileDevice::Make(&store);
    FakeFileDevice* b = FakeFileDevice::Make(&store);
    ZKIO::ZKFileDevice* disk = ZKIO::GetDefaultDiskDevice();
    // Index -1 appends and 0 inserts in front, which gives b, disk, a.
    ZKIO::InsertFileDevice(a, -1);
    ZKIO::InsertFileDevice(b, 0);
    ZKIO::InsertFileDevice(a, -2);  // nothing
    ASSERT_EQ(ZKIO::GetFileDeviceCount(), 3);
    EXPECT_EQ(ZKIO::GetFileDevice(0), b);
    EXPECT_EQ(ZKIO::GetFileDevice(1), disk);
    EXPECT_EQ(ZKIO::GetFileDevice(2), a);
    // a and b change places and disk stays in the middle; moving a by shifting the rest would
    // leave disk last.
    EXPECT_TRUE(ZKIO::MoveFileDevice(a, 0));  // swaps
    EXPECT_EQ(ZKIO::GetFileDevice(0), a);
    EXPECT_EQ(ZKIO::GetFileDevice(2), b);
    EXPECT_FALSE(ZKIO::MoveFileDevice(a, 3));
    EXPECT_TRUE(ZKIO::RemoveFileDevice(a));
    EXPECT_FALSE(ZKIO::RemoveFileDevice(a));
    EXPECT_EQ(ZKIO::IndexOfFileDevice(a), -1);
    EXPECT_FALSE(ZKIO::MoveFileDevice(a, 0));
    EXPECT_TRUE(ZKIO::RemoveFileDevice(b));

    // The default device is kept apart from the list. It is set back before a is destroyed, so
    // that it does not point at a dead object.
    ZKIO::SetDefaultDiskDevice(a);
    EXPECT_EQ(ZKIO::GetDefaultDiskDevice(), a);
    EXPECT_EQ(ZKIO::IndexOfFileDevice(a), -1);  // the list is not changed
    ZKIO::SetDefaultDiskDevice(disk);
    FakeFileDevice::Destroy(a);
    FakeFileDevice::Destroy(b);
}

// Makes a fake device for images whose path begins with its prefix.
class FakeImageProvider : public ZKIO::ZKFileDeviceImageSPI {
public:
    FakeImageProvider(FakeStore* store, std::u16string prefix) : m_store(store), m_prefix(std::move(prefix)) {}
    bool CanCreate() override { return false; }
    ZKIO::ZKFileDevice* CreateDevice(const ZKTX::ZKWString& imagePath, const BinderDeviceOptions*) override {
        ++asked;
        // Compares only the start of the path; a path shorter than the prefix gives a difference
        // and is declined as well.
        if (Text(imagePath).compare(0, m_prefix.size(), m_prefix) != 0) return nullptr;
        // The prefix is also the mark on served paths, so the path tells which provider made the
        // device.
        return FakeFileDevice::Make(m_store, u"", m_prefix);
    }
    int asked = 0;

private:
    FakeStore* m_store;
    std::u16string m_prefix;
};

TEST_F(FileDeviceManagerTest, ImageProvidersAreAskedInOrderAndTheFirstDeviceIsMounted) {
    const int before = FakeFileDevice::alive;
    // Both prefixes fit /data/a.bnd, so only the order decides which provider makes its device.
    FakeImageProvider bnd3(&store, u"/data/a");
    FakeImageProvider bnd4(&store, u"/data/");
    // The manager's own binder providers (when the binder module installed them) step aside.
    ZKIO::GetFileDeviceManager()->GetImageProviders().clear();
    // The answer is true when the slot already holds a provider, so adding at the end gives false.
    EXPECT_FALSE(ZKIO::AddFileDeviceImageSPI(&bnd3, -1));
    EXPECT_TRUE(ZKIO::AddFileDeviceImageSPI(&bnd4, 0));  // a taken slot: unchanged
    EXPECT_FALSE(ZKIO::AddFileDeviceImageSPI(&bnd4, 1));  // at the end: inserted
    EXPECT_EQ(ZKIO::GetFileDeviceManager()->GetImageProviders().size(), 2u);

    EXPECT_FALSE(ZKIO::MountFileDeviceImage(u"dlc", u"/elsewhere/x.bnd", true, nullptr));
    EXPECT_EQ(bnd3.asked + bnd4.asked, 2);
    ASSERT_TRUE(ZKIO::MountFileDeviceImage(u"dlc", u"/data/a.bnd", true, nullptr));
    EXPECT_EQ(bnd4.asked, 1);  // the first provider accepted
    EXPECT_EQ(Serve(u"dlc:/x"), u"/data/adlc:/x");
    // The mount owns the device, so null comes back and the device is gone.
    EXPECT_EQ(ZKIO::UnmountFileDevice(u"dlc"), nullptr);
    EXPECT_EQ(FakeFileDevice::alive, before);
    // The list refers to the two local providers and must be emptied before they go out of scope.
    ZKIO::GetFileDeviceManager()->GetImageProviders().clear();
}

// The real disk device behind "title", pointed at a folder of the test's own.
TEST_F(FileDeviceManagerTest, TitlePointedAtATemporaryFolderReachesTheDisk) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/zkfdm-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    { std::ofstream(folder + "/config.bin") << "abc"; }
    const std::u16string wideFolder(folder.begin(), folder.end());
    // A title alias is applied once and ends the walk, so param:/config.bin goes through
    // title:/config.bin to the plain path in the folder.
    ASSERT_TRUE(ZKIO::SetPathAlias(u"title", (wideFolder + u"/").c_str()));
    ASSERT_TRUE(ZKIO::SetPathAlias(u"param", u"title:/"));
    {
        FileHandle handle(u"param:/config.bin", nullptr);
        EXPECT_TRUE(handle.IsOpen());
        EXPECT_EQ(handle.GetSize(), 3u);
        // param turns this into title:/../config.bin, which is refused before the alias for title
        // is tried. The handle then has no operator but keeps the error.
        FileHandle escape(u"param:/../config.bin", nullptr);
        EXPECT_EQ(escape.GetActiveOperator(), nullptr);
        EXPECT_EQ(escape.GetLastError(), ZKIO::kStreamErrorAccessDenied);
    }
    // rmdir takes only an empty folder, so the file goes first.
    std::remove((folder + "/config.bin").c_str());
    rmdir(folder.c_str());
}

}  // namespace ZKFileDeviceManagerTest
