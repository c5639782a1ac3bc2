// The disk device's file operator: one native file or directory, read and written with POSIX calls.
#pragma once

#include "ClassLibrary/IO/ZKFileOperator.h"

namespace ZKIOD {
namespace msvc90_windows {

// What the operator last learnt of its file (at open, or at the first query while closed).
// Times are file times: 100-ns units since 1 January 1601, universal time.
struct DiskFileInformation {
    zk_uint64 size;
    zk_uint64 lastAccessTime;
    zk_uint64 lastWriteTime;
    bool directory;
    bool readOnly;  // no write permission bit set at all: the system's read-only attribute
};

// One file or directory of the disk, bound to a full native path. Transfers go straight to the
// file at the operator's own 64-bit position (positioned reads and writes), so a clone that shares
// the file shares the position too. Asynchronous transfers complete at once: the data is there
// when ReadAsync or WriteAsync answers, and GetAsyncResult reports it; nothing is ever left
// pending. Sizes, times and attributes are read once per open (or at the first query while
// closed) and cached, so they do not follow later writes. Opening takes an advisory lock on the
// file: shared for ordinary opens, exclusive for mode bit 6, so an exclusive opener and any other
// opener of the same file exclude each other. The native (UTF-8) form of the path is made once,
// when the path is bound, and used by every system call. Each transfer costs one system call per
// chunk the system hands back (through DiskSystemCalls); queries on cached information cost
// nothing. One thread at a time, no locks.
class MicrosoftDiskFileOperator : public ZKIO::ZKFileOperator {
public:
    // State flag bits.
    enum StateFlags : zk_uint8 {
        kReadOnlyMark = 1,
        kInformationCached = 2,
        kEndOfFile = 4,
        kAsynchronous = 8,
        kTransferPending = 16,
    };

    MicrosoftDiskFileOperator(const ZKTX::ZKWString& path, ZKIO::ZKFileDevice* device, FileHandle* owner,
                              ZKKR::ZKAllocator* heap);
    // Closes a file still open (a pinned one included), so no descriptor outlives its operator.
    ~MicrosoftDiskFileOperator() override;

    using ZKIO::ZKFileOperator::SetPath;
    bool CopyFrom(const ZKIO::ZKFileOperator& other) override;
    // Refused while open. Binds like the interface (the cache bit is always stored as 0) and
    // forgets everything learnt of the previous file.
    bool SetPath(const ZKTX::ZKWString& path, bool option, bool cache) override;
    bool SetOptions(bool option, bool cache) override;
    // Closes; true.
    bool Reset() override;
    // A VirtualDiskFileOperator view of this operator on its heap; null when the heap is exhausted.
    ZKIO::ZKFileOperator* Clone() override;
    ZKIO::ZKFileEnumerator& InitEnumerator(ZKIO::ZKFileEnumerator& enumerator) override;
    bool IsFile() override;
    bool CanWrite() override;
    ZKUT::ZKDateTime& GetLastAccessTime(ZKUT::ZKDateTime& time) override;
    ZKUT::ZKDateTime& GetLastWriteTime(ZKUT::ZKDateTime& time) override;
    zk_uint64 GetSize() override;
    zk_uint32 GetRemainingSize() override;
    zk_uint32 GetMaxSize() override;
    // Cuts the file at the position; nothing in asynchronous mode.
    void Truncate() override;
    bool IsEndOfFile() override;
    bool IsDirectory() override;
    bool IsOpen() override;
    bool Open(zk_uint32 mode) override;
    bool Close() override;
    bool SetReadOnly(bool readOnly) override;
    bool Seek(bool clamp, zk_int64 offset, zk_int32 origin) override;
    zk_uint64 GetPosition() override;
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    // The sector size the transfers keep to; as the disk is read through the system cache, any
    // alignment works and this is only the unit callers round to.
    zk_uint32 GetReadAlignment() override;
    zk_uint32 GetWriteAlignment() override;
    bool ReadAsync(void* buffer, zk_uint32 size) override;
    bool WriteAsync(const void* buffer, zk_uint32 size) override;
    bool GetAsyncResult(zk_uint32* pending, zk_uint32* transferred) override;
    zk_uint32 GetOpenMode() override;
    bool Delete() override;
    bool Exists() override;
    // Not supported: error -2, false.
    bool Probe() override;
    // Renames within the folder; a name that would leave it (a separator, "." or "..") is refused,
    // as is an existing target (it is never replaced).
    bool Rename(const zk_wchar* newName) override;
    bool Rename(const char* newName) override;
    bool CreateDirectory() override;

    // Takes over another disk operator's whole state, its open file included (as a second
    // descriptor of the same open file, so each operator closes its own). Refused while open.
    virtual bool CopyState(const MicrosoftDiskFileOperator& other);

    zk_uint8 GetStateFlags() const { return m_state; }

private:
    // Reads the information unless cached (force: always). False when it can not be read; errno
    // then tells why.
    bool RefreshInfo(bool force);
    void ForgetFile();
    // Makes the native path from the bound path.
    void MakeNativePath();
    // The native path; null, with errno set as the conversion failed, when the bound path has no
    // native form (a U+0000, a lone surrogate, too long).
    const char* NativePath() const;
    // Positioned transfer of the whole size unless the end of the file or an error comes first.
    // Answers the bytes moved; failure is set when a system call failed (errno tells which).
    zk_uint32 ReadAt(void* buffer, zk_uint32 size, bool& failure);
    zk_uint32 WriteAt(const void* buffer, zk_uint32 size, bool& failure);

    int m_file;  // -1 while closed
    zk_uint8 m_state;
    DiskFileInformation m_info;
    zk_uint64 m_position;
    zk_uint32 m_lastTransfer;  // bytes of the last asynchronous transfer
    zk_uint32 m_pendingSize;
    zk_uint32 m_openMode;
    ZKTX::ZKString m_nativePath;  // UTF-8, made when the path is bound
    int m_nativeError;             // errno of a path without a native form; else 0
};

}  // namespace msvc90_windows
}  // namespace ZKIOD
