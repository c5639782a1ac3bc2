// The file-device manager's facade: the free functions every other module calls to resolve
// paths, mount devices and set aliases, without the manager's class and tables (see
// ZKFileDeviceManager.h for the path syntax and the containment rules they follow).
#pragma once

#include <iosfwd>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKTX {
template <class C, class Traits, int Kind>
class ZKBasicString;
typedef ZKBasicString<zk_wchar, std::char_traits<zk_wchar>, 3> ZKWString;
}  // namespace ZKTX
class FileHandle;
struct BinderDeviceOptions;
struct NativeFileLocation;

namespace ZKIO {

class ZKFileDevice;
class ZKFileDeviceImageSPI;
class ZKFileOperator;

// The longest path, in UTF-16 units, that a file can be opened by: about four times the 260 units
// of a classic Windows path, and small enough (2 KiB) that the copies every open makes stay small.
// Longer paths are refused before any copy with kStreamErrorNameTooLong.
constexpr zk_size_t kMaxPathLength = 1024;

// ResolvePathAlias result bits.
enum PathAliasResult : zk_uint32 {
    kPathAliasApplied = 1,
    kPatchAliasApplied = 2,
};

// A stateless facade object, created on first use.
class ZKFileSystem {};

ZKFileSystem* GetFileSystem();

// An operator for the path with aliases applied (patch aliases not). path is in and out: on
// success it holds the path as the serving device rewrote it (the operator's path); otherwise it
// is left as given. A device found by mount name that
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

}  // namespace ZKIOD
