// What callers hold to name a file: a binding of a path to a base operator and, when a patch
// alias applies, a patch operator.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKUT {
class ZKDateTime;
}
namespace ZKIO {
class ZKFileOperator;
class ZKFileEnumerator;
}  // namespace ZKIO

// Binding a path asks the file-device manager for a base operator and, while the patch system is
// on and a patch alias applies, a patch operator; every operation goes to the active one of the
// two, picked afresh on each call, so SetUsePatch and SetForcePatch switch at any time. The handle
// does not open the file: streams (or callers) open the active operator with a mode word. A
// handle owns its operators and frees them to the heaps that own them. Binding costs the
// manager's look-up, two path copies and the operators; forwarding costs one virtual call. One
// thread at a time.
class FileHandle {
public:
    enum Flags : zk_uint32 {
        kPatchForbidden = 1,
        kPatchForced = 2,
    };

    // heap: where operators are created (null: the system heap).
    explicit FileHandle(ZKKR::ZKAllocator* heap = nullptr);
    FileHandle(const zk_wchar* path, ZKKR::ZKAllocator* heap, bool option = false, bool cache = false);
    FileHandle(const zk_wchar* path, zk_uint32 length, ZKKR::ZKAllocator* heap, bool option = false,
               bool cache = false);
    // Narrow text is converted with the class library's narrow code page. length 0: up to the
    // terminator.
    FileHandle(const char* path, ZKKR::ZKAllocator* heap, bool option = false, bool cache = false);
    FileHandle(const char* path, zk_uint32 length, ZKKR::ZKAllocator* heap, bool option = false,
               bool cache = false);
    // Opens the other's resolved path on its heap with the option and cache values of its base
    // operator (both false without one).
    FileHandle(const FileHandle& other);
    FileHandle& operator=(const FileHandle& other);
    ~FileHandle();

    // False while either operator is open. Otherwise binds the handle to the path (length 0: up
    // to the terminator) and answers true, even when no device serves it. cache asks the resource
    // cache first.
    bool Open(const zk_wchar* path, zk_uint32 length = 0, bool option = false, bool cache = false);
    // Open for a path that need not be terminated where it ends: the first length characters
    // (length 0: up to the terminator; a null path is empty) are copied into a terminated string
    // on the calling thread's temporary allocator and opened. The answer is Open's: whether the
    // open was attempted, so callers test IsOpen.
    bool OpenPath(const zk_wchar* path, zk_uint32 length, bool option = false, bool cache = false);
    // Closes and destroys the patch operator, then the base operator.
    void Close();

    // The active operator is open, or else its file exists; false without one.
    bool IsOpen() const;
    zk_uint64 GetSize() const;
    // The active operator's (resolved, device-rewritten) path; a shared empty string without one.
    const ZKTX::ZKWString& GetName() const;
    // The patch operator when it exists and the patch is not forbidden, or is forced; else the
    // base operator (which may be null).
    ZKIO::ZKFileOperator* GetActiveOperator() const;
    // The active operator's error. Without one: -3 when the path was refused by the manager's
    // containment rule, else 0.
    zk_int32 GetLastError() const;
    ZKKR::ZKAllocator* GetAllocator() const { return m_heap; }

    // Flag bit 0 = !usePatch; true.
    bool SetUsePatch(bool usePatch);
    // Flag bit 1 = force; answers the bit as changed.
    bool SetForcePatch(bool force);
    bool IsForcePatch() const { return (m_flags & kPatchForced) != 0; }
    bool HasPatchOperator() const { return m_patch != nullptr; }
    bool IsPatchActive() const;

    bool IsFile() const;
    bool IsDirectory() const;
    // Open: the operator's answer. Missing: with checkParent, whether the parent folder exists;
    // else true.
    bool CanWrite(bool checkParent) const;
    // IsOpen, then Close and Delete on the active operator; each must succeed.
    bool Delete();
    // False without an active operator or while it is open.
    bool Rename(const zk_wchar* newName);
    bool Rename(const char* newName);
    bool CreateDirectory();
    bool SetReadOnly(bool readOnly);
    // Forwarded when the file is there; else the zero-time record without the universal flag.
    ZKUT::ZKDateTime& GetLastWriteTime(ZKUT::ZKDateTime& time) const;
    ZKUT::ZKDateTime& GetLastAccessTime(ZKUT::ZKDateTime& time) const;
    // FileMediaType; 2 without an active operator.
    zk_int32 GetMediaType() const;
    // The following need an active operator (null answers without one).
    const zk_wchar* GetExtension() const;
    const zk_wchar* GetFileName() const;
    // Opens parent (on heap, null: this handle's heap) on the directory part of the active path
    // including its last separator; a trailing separator is ignored when searching, and a path
    // without one gives its whole text.
    FileHandle& GetParent(FileHandle& parent, ZKKR::ZKAllocator* heap = nullptr) const;
    ZKIO::ZKFileEnumerator& InitEnumerator(ZKIO::ZKFileEnumerator& enumerator) const;
    // False when other is null or the active operator is missing or not open; else other gets
    // clones of both operators, this heap and these flags.
    bool CloneTo(FileHandle* other) const;
    bool Probe() const;
    // Clears the handle, sets its heap and gives it the default disk device's new temporary file.
    static FileHandle& CreateTemporary(FileHandle& handle, ZKKR::ZKAllocator* heap);

private:
    void DestroyOperators();

    ZKKR::ZKAllocator* m_heap;
    ZKIO::ZKFileOperator* m_base;
    ZKIO::ZKFileOperator* m_patch;
    zk_uint32 m_flags;
    zk_int32 m_bindError;  // -3 when the manager refused the path, kStreamErrorNameTooLong for an overlong one; else 0
};

namespace ZKRS {
// The resource system's disk cache: an operator from its cache device when the resource manager
// runs one, else null. The resource manager sits above the file layer, so it installs its answer
// here when it is first initialised; until then every answer is null.
typedef ZKIO::ZKFileOperator* (*CachedFileOperatorFactory)(const ZKTX::ZKWString& path, const zk_wchar* text,
                                                           FileHandle* owner, ZKKR::ZKAllocator* heap);
void SetCachedFileOperatorFactory(CachedFileOperatorFactory factory);
ZKIO::ZKFileOperator* CreateCachedFileOperator(const ZKTX::ZKWString& path, const zk_wchar* text, FileHandle* owner,
                                               ZKKR::ZKAllocator* heap);
}  // namespace ZKRS
