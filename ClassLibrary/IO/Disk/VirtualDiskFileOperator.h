// A second operator object on a file another operator holds open: what Clone answers for disk
// and binder operators.
#pragma once

#include "ClassLibrary/IO/ZKFileOperator.h"

namespace ZKIOD {

// A view that forwards reads, writes, seeks and queries to the operator it wraps, sharing its
// position and open state. It neither owns, opens nor closes that operator: Open, Close, Reset and
// CopyFrom only answer whether there is one, and destroying the view leaves it alone, so a view
// must not outlive it. Its own binding (path, options) is its own. Without a wrapped operator
// every answer is 0 or false, except IsEndOfFile (true), the two times (the zero-time record
// without the universal flag) and InitEnumerator (an empty enumerator). Each call costs one
// forwarded virtual call.
class VirtualDiskFileOperator : public ZKIO::ZKFileOperator {
public:
    VirtualDiskFileOperator(ZKIO::ZKFileOperator* wrapped, const ZKTX::ZKWString& path,
                            ZKIO::ZKFileDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap);
    ~VirtualDiskFileOperator() override;

    bool CopyFrom(const ZKIO::ZKFileOperator& other) override;
    bool Reset() override;
    // Another view of the same wrapped operator, on this view's heap.
    ZKIO::ZKFileOperator* Clone() override;
    ZKIO::ZKFileEnumerator& InitEnumerator(ZKIO::ZKFileEnumerator& enumerator) override;
    bool IsFile() override;
    bool CanWrite() override;
    ZKUT::ZKDateTime& GetLastAccessTime(ZKUT::ZKDateTime& time) override;
    ZKUT::ZKDateTime& GetLastWriteTime(ZKUT::ZKDateTime& time) override;
    zk_uint64 GetSize() override;
    zk_uint32 GetRemainingSize() override;
    zk_uint32 GetMaxSize() override;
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
    zk_uint32 GetReadAlignment() override;
    zk_uint32 GetWriteAlignment() override;
    bool ReadAsync(void* buffer, zk_uint32 size) override;
    bool WriteAsync(const void* buffer, zk_uint32 size) override;
    bool GetAsyncResult(zk_uint32* pending, zk_uint32* transferred) override;
    zk_uint32 GetOpenMode() override;
    bool Delete() override;
    bool Flush() override;
    bool Exists() override;
    bool Probe() override;
    bool Rename(const zk_wchar* newName) override;
    bool Rename(const char* newName) override;
    bool CreateDirectory() override;

    ZKIO::ZKFileOperator* GetWrapped() const { return m_wrapped; }

private:
    ZKIO::ZKFileOperator* m_wrapped;  // not owned; may be null
};

}  // namespace ZKIOD
