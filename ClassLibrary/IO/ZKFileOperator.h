// The object through which one file or directory of one file device is read, written, queried or
// changed. Every device implements this interface, so streams and callers never know which device
// they use.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/ZKStreamError.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKUT {
class ZKDateTime;
}
class FileHandle;

namespace ZKIO {

class ZKFileDevice;
class ZKFileEnumerator;

// The open-mode word of ZKFileOperator::Open. Neither read nor write opens the path for queries
// only (a directory can be opened so).
enum FileOpenMode : zk_uint32 {
    kFileOpenRead = 1,
    kFileOpenWrite = 2,              // on the disk: created when missing, not truncated at open
    kFileOpenAppend = 4,             // after a successful open for writing, the position moves to the end
    kFileOpenDescribeFailures = 8,   // set by the file streams; no effect on the disk device
    kFileOpenAsynchronous = 16,      // transfers use the asynchronous operations; no system cache on the disk
    kFileOpenFirstOption = 32,       // the handle's first open option (operator option bit 1)
    kFileOpenExclusive = 64,         // no sharing with other openers
    kFileOpenNoFollow = 128,         // on the disk: a symbolic link as the last path component fails the open
    kFileOpenCreateNew = 256,        // on the disk: with write, fails when the file already exists
    kFileOpenPrivate = 512,          // on the disk: a file the open creates is readable by its owner only
};

// The operator's option bits.
enum FileOperatorOption : zk_uint32 {
    kFileOperatorPinned = 1,       // Open does nothing, Close keeps the file open (error -5)
    kFileOperatorFirstOption = 2,  // the handle's first open option, carried into open-mode bit 5
    kFileOperatorFromCache = 4,    // the operator came from the resource cache
};

// What ZKFileDevice::GetMediaType and ZKIO::GetFileMediaType answer.
enum FileMediaType : zk_int32 {
    kFileMediaFixedDisk = 0,
    kFileMediaOpticalDisc = 1,
    kFileMediaUnknown = 2,
};

// The largest position a disk operator addresses.
constexpr zk_uint32 kFileOperatorMaxSize = 2147483647u;

// One file or directory of one device. Errors are the stream error codes (ZKStreamError.h):
// 0 success, 1 no more entries, -1 failure, -2 not supported, -3 access denied, -4 not found, -5
// not open or a pinned operator refused to close, -6 write on a read-only file, -8 the path exists
// and is not a directory, -9 an asynchronous transfer is pending, -12 disk full, -13 out of
// memory, -15 write on an archive, -17 directory not empty; most operations leave theirs in the
// error field.
//
// Seek takes (clamp, offset, origin): origin 0 from the start, 1 from the position (turned into 0
// by adding the position first), 2 from the end; any other origin fails with the error unchanged.
// With clamp the target is kept in [0, size] (from the end an offset above 0 lands on the end, one
// below minus the size on 0); without it the target is kept in [0, GetMaxSize] from the start and
// only bounded below (by minus the size) from the end; a negative target from the start lands on 0.
//
// An operator is created by its device, bound with SetPath, opened with a mode word, closed and
// destroyed; destruction does not close the file, so owners close first (FileHandle::Close does).
// Derived operators refuse SetPath, SetOptions and CopyFrom while open. Operators of
// reference-counted devices take a device reference at creation and release it in their
// destructors. One thread at a time; no locks. The object itself costs its fields and the path
// string on the class library's default heap.
//
// Derived classes that override one SetPath or Rename overload should bring the others into scope
// (`using ZKFileOperator::SetPath;`); the two extra SetPath forms forward to the first.
class ZKFileOperator {
public:
    // heap null: the system heap (GetSystemHeapAllocator). Error and option bits start clear.
    ZKFileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap);
    ZKFileOperator(const ZKFileOperator&) = delete;
    ZKFileOperator& operator=(const ZKFileOperator&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual ~ZKFileOperator();
    // Copies heap, error, owner, option bits 0-2 and device (not the path); true.
    virtual bool CopyFrom(const ZKFileOperator& other);
    // Binds the path (with its encoding byte), sets option bits 1 and 2, clears the error; true.
    virtual bool SetPath(const ZKTX::ZKWString& path, bool option, bool cache);
    // The same for the standard-string part and for a plain UTF-16 string; both forward to the
    // first form.
    virtual bool SetPath(const ZKTX::ZKStdWString& path, bool option, bool cache);
    virtual bool SetPath(const std::u16string& path, bool option, bool cache);
    // Sets option bits 1 and 2, clears the error; true.
    virtual bool SetOptions(bool option, bool cache);
    // Back to unbound: error 0, device null, path empty; true.
    virtual bool Reset();
    // A second operator on the same open file, on this operator's heap; null on failure.
    virtual ZKFileOperator* Clone() = 0;
    virtual ZKFileEnumerator& InitEnumerator(ZKFileEnumerator& enumerator) = 0;
    // Exists and is not a directory.
    virtual bool IsFile() = 0;
    // Not marked read-only and not a directory.
    virtual bool CanWrite() = 0;
    // With the universal flag set; a missing file gives the zero-time record without the flag.
    virtual ZKUT::ZKDateTime& GetLastAccessTime(ZKUT::ZKDateTime& time) = 0;
    virtual ZKUT::ZKDateTime& GetLastWriteTime(ZKUT::ZKDateTime& time) = 0;
    // 0 when the file does not exist.
    virtual zk_uint64 GetSize() = 0;
    // Size minus position; 0 at the end of the file.
    virtual zk_uint32 GetRemainingSize() = 0;
    virtual zk_uint32 GetMaxSize() = 0;
    // Ends the file at the current position.
    virtual void Truncate() = 0;
    virtual bool IsEndOfFile() = 0;
    virtual bool IsDirectory() = 0;
    virtual bool IsOpen() = 0;
    // mode: FileOpenMode bits.
    virtual bool Open(zk_uint32 mode) = 0;
    virtual bool Close() = 0;
    // Closed: marks the operator read-only (a later open for writing fails with -6). Open: only
    // answers whether the wish matches the current mark.
    virtual bool SetReadOnly(bool readOnly) = 0;
    virtual bool Seek(bool clamp, zk_int64 offset, zk_int32 origin) = 0;
    virtual zk_uint64 GetPosition() = 0;
    // Bytes read; -1 at the end of the file or when not open; 0 for a size of 0.
    virtual zk_int32 Read(void* buffer, zk_uint32 size) = 0;
    virtual zk_uint32 Write(const void* buffer, zk_uint32 size) = 0;
    // The alignment buffers and positions of asynchronous transfers keep.
    virtual zk_uint32 GetReadAlignment() = 0;
    // The unit of which asynchronous transfer sizes are multiples.
    virtual zk_uint32 GetWriteAlignment() = 0;
    // Starts a transfer at the position.
    virtual bool ReadAsync(void* buffer, zk_uint32 size) = 0;
    virtual bool WriteAsync(const void* buffer, zk_uint32 size) = 0;
    // True while pending (pending = the size asked) or when done (pending 0, transferred = the
    // count); false on failure. Either pointer may be null.
    virtual bool GetAsyncResult(zk_uint32* pending, zk_uint32* transferred) = 0;
    virtual zk_uint32 GetOpenMode() = 0;
    // The file, or the directory when the path is one.
    virtual bool Delete() = 0;
    // No device implements it: error -2, false.
    virtual bool Flush();
    virtual bool Exists() = 0;
    // Optional device-specific query; devices without one report error -2 and false.
    virtual bool Probe() = 0;
    // Renames within the same directory.
    virtual bool Rename(const zk_wchar* newName) = 0;
    // Converts the name to wide text and renames.
    virtual bool Rename(const char* newName) = 0;
    virtual bool CreateDirectory() = 0;

    // ---- Non-virtual members ----
    ZKFileDevice* GetDevice() const { return m_device; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_heap; }
    FileHandle* GetOwner() const { return m_owner; }
    const zk_wchar* GetPath() const { return m_path.c_str(); }
    const ZKTX::ZKWString& GetPathString() const { return m_path; }
    void SetError(zk_int32 error) { m_error = error; }
    zk_int32 GetError() const { return m_error; }
    void SetPinned(bool pinned);
    bool IsPinned() const { return (m_optionBits & kFileOperatorPinned) != 0; }
    zk_uint32 GetOptionBits() const { return m_optionBits; }
    // Option bit 1 and bit 2.
    bool GetFirstOption() const { return (m_optionBits & kFileOperatorFirstOption) != 0; }
    bool IsFromCache() const { return (m_optionBits & kFileOperatorFromCache) != 0; }

protected:
    // For derived operators that rewrite their own binding.
    void SetDevice(ZKFileDevice* device) { m_device = device; }
    void SetOptionBits(bool option, bool cache);
    ZKTX::ZKWString& MutablePath() { return m_path; }

private:
    ZKKR::ZKAllocator* m_heap;
    zk_int32 m_error;
    FileHandle* m_owner;
    zk_uint32 m_optionBits;
    ZKFileDevice* m_device;
    ZKTX::ZKWString m_path;  // as the device rewrote it
};

}  // namespace ZKIO
