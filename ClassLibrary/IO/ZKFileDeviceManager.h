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
#include "ClassLibrary/IO/ZKFileSystem.h"

// Where the bytes of a path lie in a native file: the result of ZKIO::GetNativeFileLocation.
struct NativeFileLocation {
    NativeFileLocation();
    ZKTX::ZKWString nativePath;
    zk_uint64 offset;  // byte offset of the path's data within that file
};

namespace ZKIOD {

// How the manager makes the process's disk device at construction and destroys it at its
// teardown. The disk device's module installs them (RegisterDiskModule) before the manager's
// first use, so this module needs nothing of that one; a manager built while none are installed
// gets its disk device when they are installed. Set at start-up on the main thread.
typedef ZKIO::ZKFileDevice* (*DiskDeviceCreator)();
typedef void (*DiskDeviceDestroyer)(ZKIO::ZKFileDevice* device);
void SetDiskDeviceHooks(DiskDeviceCreator create, DiskDeviceDestroyer destroy);

// How the manager makes its two binder image providers at construction (on the default heap,
// which its teardown gives them back to); the binder module installs them (RegisterBinderModule).
// A manager built while none are installed starts with an empty provider list. Set at start-up on
// the main thread.
typedef ZKIO::ZKFileDeviceImageSPI* (*ImageProviderCreator)();
void SetBinderImageProviderHooks(ImageProviderCreator binder3, ImageProviderCreator binder4);

}  // namespace ZKIOD

namespace ZKIO {

// The manager's state. Device look-up, mounting, unmounting and every question put to a device
// for a path (operator, media type, native location) take its re-entrant lock, held until the
// device has answered, so an unmount on another thread cannot release a device in use. The alias
// tables, the patch flag and the registered-device list are set at start-up on the main thread
// and read without it, so they must not change while other threads open files. The mount table
// and the device lists are small vectors searched linearly; the alias tables find a name through
// an index, and setting an alias costs time linear in the tables.
// Creating an operator copies the path once (its resolved form) besides the operator itself.
// Process-wide, in static storage (GetFileDeviceManager).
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
    // One alias table: the entries in the order they were set, and an index of their names, so that
    // finding the entry of a mount name is one hash probe whatever the table's size. Names are
    // unique by length and characters (SetAlias replaces the entry of a name it finds).
    class AliasTable {
    public:
        static constexpr zk_size_t kNone = ~static_cast<zk_size_t>(0);

        explicit AliasTable(ZKKR::ZKAllocator* heap);
        zk_size_t size() const { return m_entries.size(); }
        bool empty() const { return m_entries.empty(); }
        const MountEntry& operator[](zk_size_t index) const { return m_entries[index]; }
        // The index of the entry named by exactly these characters, or kNone.
        zk_size_t Find(const zk_wchar* name, zk_size_t length) const;
        void Append(MountEntry entry);
        // The entry at the index takes the new name and target.
        void Replace(zk_size_t index, MountEntry entry);
        // The following entries move up one place.
        void Erase(zk_size_t index);

    private:
        void Index(zk_size_t index);
        void Reindex();

        std::vector<MountEntry, ZKStdAllocator<MountEntry>> m_entries;
        // Open addressing over the entries: a slot holds an entry's index + 1, 0 when free. At least
        // twice as many slots as entries, a power of two, so a probe ends at a free slot soon.
        std::vector<zk_uint32, ZKStdAllocator<zk_uint32>> m_slots;
    };
    typedef std::vector<DeviceMountEntry, ZKStdAllocator<DeviceMountEntry>> MountTable;

    ZKFileDeviceManager();
    ~ZKFileDeviceManager();
    ZKFileDeviceManager(const ZKFileDeviceManager&) = delete;
    ZKFileDeviceManager& operator=(const ZKFileDeviceManager&) = delete;

    // The path with the aliases applied (see ResolvePathAlias), on the default heap; result
    // receives the PathAliasResult bits, refused whether a form it took left its mount.
    ZKTX::ZKWString ResolvedPath(const ZKTX::ZKWString& written, bool usePatch, zk_uint32* result = nullptr,
                                 bool* refused = nullptr) const;
    // The same in place, for callers that keep one string.
    zk_uint32 ResolvePathAlias(ZKTX::ZKWString& path, bool usePatch, bool* refused = nullptr) const;
    bool SetAlias(bool patch, const zk_wchar* name, const zk_wchar* target);
    ZKFileDevice* FindDevice(const ZKTX::ZKWString& path);
    // An operator for the path as written (see CreateFileOperator); the path it is bound to, as
    // the serving device made it, is the operator's own (GetPathString).
    ZKFileOperator* CreateOperator(const ZKTX::ZKWString& written, FileHandle* owner, ZKKR::ZKAllocator* heap,
                                   bool usePatch, zk_int32* error);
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
    // Makes the disk device with create and registers it first, when the manager has no default
    // disk device yet; destroy ends it with the manager.
    void AdoptDiskDevice(ZKIOD::DiskDeviceCreator create, ZKIOD::DiskDeviceDestroyer destroy);
    ZKUT::PODVector<ZKFileDevice*>& GetDevices() { return m_devices; }
    ZKUT::PODVector<ZKFileDeviceImageSPI*>& GetImageProviders() { return m_providers; }

private:
    friend struct ZKFileDeviceManagerTestAccess;

    bool IsMountedDevice(const ZKFileDevice* device) const;
    ZKFileOperator* AskUnmountedDevices(const ZKTX::ZKWString& resolved, const zk_wchar* written, FileHandle* owner,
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
    ZKIOD::DiskDeviceDestroyer m_destroyDisk;  // set when the disk module made m_defaultDisk
};

// The manager, built on first use in static storage under the static-initialisation mutex; its
// teardown is registered with the runtime's exit list (phase 1). A use after the teardown builds
// a new manager. The fast path reads the pointer without locking.
ZKFileDeviceManager* GetFileDeviceManager();

}  // namespace ZKIO
