// The file-device manager: the one place where a path of the form name:/rest becomes a file
// operator. It rewrites the path through two alias tables (aliases and patch aliases), looks the
// mount name up in its mount table, and asks the mounted device for an operator; a name that is
// not mounted, or a path without one, goes to the registered devices that are not mounted (at
// first only the default disk device). The free functions below are the facade every other
// module uses.
//
// Path syntax: the mount name is the first token of the path split on ':' (leading colons
// skipped); the path is a mount path only when something other than colons follows it. Mount
// names and alias names compare by exact length and characters (case-sensitive); patch-alias
// names are found without regard to letter case. An alias replaces the mount name, the colon and
// the next character by its target, which always ends in '/' or '\' (SetPathAlias adds '/').
//
// Containment (done here, before any device sees the path): while a path is resolved, every form
// it takes under the disk's names "title", "install" or "temp" must not climb above that name's
// root through ".." components ("title:/a/../b" is fine, "title:/../b" is refused), and a
// drive-letter path (a one-letter mount name with no device mounted under that letter) is
// refused. Paths reach the system from data files and the network, so they never leave their
// mount. A refused path gets no operator and error -3 (access denied), and no device sees it;
// the disk device need not repeat the check (aliases may already have turned "title:" into a
// native folder by the time it sees a path).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}
class FileHandle;
struct BinderDeviceOptions;

// Where the bytes of a path lie in a native file: the result of ZKIO::GetNativeFileLocation.
struct NativeFileLocation {
    NativeFileLocation();
    ZKTX::ZKWString nativePath;
    zk_uint64 offset;  // byte offset of the path's data within that file
};

namespace ZKIO {

class ZKFileDevice;
class ZKFileDeviceImageSPI;
class ZKFileOperator;

// The longest path, in UTF-16 units, that a file can be opened by: about four times the 260 units
// of a classic Windows path, and small enough (2 KiB) that the copy every open makes on the
// calling thread's temporary heap fits beside what that heap already holds. Longer paths are
// refused before any copy with kStreamErrorNameTooLong.
constexpr zk_size_t kMaxPathLength = 1024;

// ResolvePathAlias result bits.
enum PathAliasResult : zk_uint32 {
    kPathAliasApplied = 1,
    kPatchAliasApplied = 2,
};

// The manager's state. Device look-up, operator creation, mounting and unmounting take its
// re-entrant lock; the alias tables, the patch flag and the registered-device list are set at
// start-up on the main thread and read without it, so they must not change while other threads
// open files. Tables are small vectors searched linearly; creating an operator copies the path
// twice besides the operator itself. Process-wide, in static storage (GetFileDeviceManager).
class ZKFileDeviceManager {
public:
    // One alias: the name and the text that replaces "name:" and the separator after it.
    struct MountEntry {
        ZKTX::ZKWString name;
        ZKTX::ZKWString target;
    };
    // One mount: the device is the manager's to release only when owned.
    struct DeviceMountEntry {
        ZKTX::ZKWString name;
        ZKFileDevice* device;
        zk_uint32 owned;
    };
    typedef std::vector<MountEntry, ZKStdAllocator<MountEntry>> AliasTable;
    typedef std::vector<DeviceMountEntry, ZKStdAllocator<DeviceMountEntry>> MountTable;

    ZKFileDeviceManager();
    ~ZKFileDeviceManager();
    ZKFileDeviceManager(const ZKFileDeviceManager&) = delete;
    ZKFileDeviceManager& operator=(const ZKFileDeviceManager&) = delete;

    zk_uint32 ResolvePathAlias(ZKTX::ZKWString& path, bool usePatch, bool* refused = nullptr) const;
    bool SetAlias(bool patch, const zk_wchar* name, const zk_wchar* target);
    ZKFileDevice* FindDevice(const ZKTX::ZKWString& path);
    ZKFileOperator* CreateOperator(ZKTX::ZKWString& path, FileHandle* owner, ZKKR::ZKAllocator* heap, bool usePatch,
                                   zk_int32* error);
    bool Mount(const zk_wchar* name, ZKFileDevice* device, bool owned);
    bool MountImage(const zk_wchar* name, const zk_wchar* imagePath, bool owned, const BinderDeviceOptions* options);
    ZKFileDevice* Unmount(const zk_wchar* name);
    zk_int32 GetMediaType(const zk_wchar* path, bool usePatch);
    bool GetNativeLocation(const zk_wchar* path, NativeFileLocation* location);
    zk_int32 IndexOfMountedDevice(const zk_wchar* name);

    void SetPatchSystemEnabled(bool enabled) { m_patchDisabled = enabled ? 0 : 1; }
    bool IsPatchSystemEnabled() const { return m_patchDisabled == 0; }
    ZKFileDevice* GetDefaultDiskDevice() const { return m_defaultDisk; }
    void SetDefaultDiskDevice(ZKFileDevice* device) { m_defaultDisk = device; }
    ZKUT::PODVector<ZKFileDevice*>& GetDevices() { return m_devices; }
    ZKUT::PODVector<ZKFileDeviceImageSPI*>& GetImageProviders() { return m_providers; }

private:
    bool IsMountedDevice(const ZKFileDevice* device) const;
    ZKFileOperator* AskUnmountedDevices(ZKTX::ZKWString& path, const zk_wchar* unresolved, FileHandle* owner,
                                        ZKKR::ZKAllocator* heap);

    ZKUT::PODVector<ZKFileDevice*> m_devices;             // registered; the default disk device first
    ZKUT::PODVector<ZKFileDeviceImageSPI*> m_providers;   // image providers, asked in order
    ZKFileDevice* m_defaultDisk;
    AliasTable m_aliases;
    AliasTable m_patchAliases;
    MountTable m_mounts;
    ZKFileDeviceImageSPI* m_binder3Provider;
    ZKFileDeviceImageSPI* m_binder4Provider;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
    zk_uint8 m_patchDisabled;
};

// A stateless facade object, created on first use.
class ZKFileSystem {};

// The manager, built on first use in static storage under the static-initialisation mutex; its
// teardown is registered with the runtime's exit list (phase 1). A use after the teardown builds
// a new manager. The fast path reads the pointer without locking.
ZKFileDeviceManager* GetFileDeviceManager();
ZKFileSystem* GetFileSystem();

// An operator for the path with aliases applied (patch aliases not). path is in and out: on
// success it holds the path as the serving device rewrote it. A device found by mount name that
// refuses the path is final; otherwise the registered devices that are not mounted are asked in
// list order. Null when no device serves the path or the path is refused. error (optional)
// receives 0, -4 when no device serves the path, -3 when it is refused (see Containment), or
// kStreamErrorNameTooLong for a path longer than kMaxPathLength.
ZKFileOperator* CreateFileOperator(ZKTX::ZKWString& path, FileHandle* owner, ZKKR::ZKAllocator* heap,
                                   zk_int32* error = nullptr);
// The same for the patched form: null while the patch system is off or when no patch alias
// applies (error -4 then).
ZKFileOperator* CreatePatchFileOperator(ZKTX::ZKWString& path, FileHandle* owner, ZKKR::ZKAllocator* heap,
                                        zk_int32* error = nullptr);
// True when the patch system is on and a patch alias applies to the path.
bool IsPatchedPath(const zk_wchar* path);
// Rewrites the path in place: patch aliases first in every pass (only while the patch system is
// on), then one alias; passes repeat until nothing changes. Answers PathAliasResult bits. An
// alias named "title" is applied but not reported, and ends the resolution.
zk_uint32 ResolvePathAlias(ZKTX::ZKWString& path, bool usePatch);
// The device mounted under the path's mount name; null for a path that is not a mount path.
ZKFileDevice* FindFileDevice(const ZKTX::ZKWString& path);
// Mounts the device under the name, replacing an earlier mount of that name (whose device stays
// registered and unreleased). owned: the device becomes reference counted and the manager keeps a
// reference until the unmount. Always true.
bool MountFileDevice(const zk_wchar* name, ZKFileDevice* device, bool owned);
// Builds a device from the image file with the first provider that accepts it and mounts it;
// false when none does.
bool MountFileDeviceImage(const zk_wchar* name, const zk_wchar* imagePath, bool owned,
                          const BinderDeviceOptions* options);
// Removes the mount and its device from the registered list. Answers the device when it was not
// owned; null when it was owned (the manager's reference is released) or not mounted.
ZKFileDevice* UnmountFileDevice(const zk_wchar* name);
// Sets, replaces or removes (target "name:/") an alias. False, with both tables unchanged, when
// the target leads back to the name through the aliases and patch aliases.
bool SetPathAlias(const zk_wchar* name, const zk_wchar* target);
bool SetPatchPathAlias(const zk_wchar* name, const zk_wchar* target);
void SetPatchSystemEnabled(bool enabled);
bool IsPatchSystemEnabled();
// FileMediaType of the device that serves the path; 2 when undecided.
zk_int32 GetFileMediaType(const zk_wchar* path, bool usePatch);
// True when the device of the path names the native file and offset that hold its bytes.
bool GetNativeFileLocation(const zk_wchar* path, NativeFileLocation* location);
ZKFileDevice* GetDefaultDiskDevice();
// Replaces the stored pointer only; the registered list is not changed.
void SetDefaultDiskDevice(ZKFileDevice* device);
zk_int32 GetFileDeviceCount();
// The caller keeps the index below the count.
ZKFileDevice* GetFileDevice(zk_int32 index);
bool HasFileDevice(ZKFileDevice* device);
zk_int32 IndexOfFileDevice(ZKFileDevice* device);
// Index in the registered list of the device mounted under the name; -1 when there is none.
zk_int32 IndexOfMountedFileDevice(const zk_wchar* name);
// Index 0 to count inserts before that position, -1 appends, anything else does nothing.
void InsertFileDevice(ZKFileDevice* device, zk_int32 index);
bool RemoveFileDevice(ZKFileDevice* device);
// Swaps the device with the one at the index; false when the index is not below the count or
// the device is not registered.
bool MoveFileDevice(ZKFileDevice* device, zk_int32 index);
// -1 appends and answers false; an index below the count whose entry is set changes nothing and
// answers true; otherwise inserts before the index (clamped to the count) and answers false.
bool AddFileDeviceImageSPI(ZKFileDeviceImageSPI* provider, zk_int32 index);

}  // namespace ZKIO

namespace ZKIOD {

// The manager's teardown, as the runtime's exit list runs it: nothing when the manager does not
// exist; else destroys it (a later GetFileDeviceManager builds a new one).
void DestroyFileDeviceManager();

namespace msvc90_windows {
// The process's disk device, made by the manager at construction and destroyed at its teardown.
// Provided by the disk device's module. Create: a new device on the default heap. Destroy: panics
// "Given FileDevice is NULL..." for null, else destroys it and frees it to the default heap.
ZKIO::ZKFileDevice* CreateDiskFileDevice();
void DestroyDiskFileDevice(ZKIO::ZKFileDevice* device);
}  // namespace msvc90_windows

}  // namespace ZKIOD
