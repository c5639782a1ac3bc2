// The one place the file-operator interface is forwarded slot by slot. Views and decorators of an
// operator derive from it and override only the slots they change.
#pragma once

#include "ClassLibrary/IO/ZKFileOperator.h"

namespace ZKIO {

// Forwards the file operations (queries, open and close, positioning, transfers, renames) to the
// operator it wraps and mirrors that operator's error after each, so a handle holding the
// forwarder sees why a call failed; IsEndOfFile, InitEnumerator and the two times answer without
// touching the error. The binding (CopyFrom, SetPath, SetOptions, Reset) stays this operator's
// own, and Clone is left to the derived class. It neither owns nor closes the wrapped operator.
// Without a wrapped operator every answer is 0 or false, except IsEndOfFile (true), the two times
// (the zero-time record without the universal flag) and InitEnumerator (an empty enumerator).
// Each call costs one forwarded virtual call.
class ZKForwardingFileOperator : public ZKFileOperator {
public:
    ZKForwardingFileOperator(ZKFileOperator* wrapped, const ZKTX::ZKWString& path, ZKFileDevice* device,
                             FileHandle* owner, ZKKR::ZKAllocator* heap);
    ~ZKForwardingFileOperator() override;

    ZKFileEnumerator& InitEnumerator(ZKFileEnumerator& enumerator) override;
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

    ZKFileOperator* GetWrapped() const { return m_wrapped; }

private:
    ZKFileOperator* m_wrapped;  // not owned; may be null
};

}  // namespace ZKIO
