// The output stream over a file: writes through the active operator of a file handle.
#pragma once

#include "ClassLibrary/IO/ZKOutputStream.h"

class FileHandle;

namespace ZKIO {

class ZKFileOperator;

// Gives the seekable output-stream interface to a file. Bound to a FileHandle it does not own; the
// operator is the handle's active operator at the time of each call, opened by Open for writing
// (created when missing, never cut at open) and closed by Close, which by default first cuts the
// file at the position, so a shorter rewrite of a file leaves no old tail. Every forwarded call
// copies the operator's error into the stream's; with no operator the stream reports -4 (or -3
// when the handle's path was refused). Seeks are not clamped: the file may be extended up to
// 2147483647 bytes. Costs one forwarded virtual call per operation; no locks, one thread at a
// time.
class ZKFileOutputStream : public ZKSeekableOutputStream {
public:
    // Unbound: error -4.
    ZKFileOutputStream();
    // Opens the handle as Open does, exclusively.
    ZKFileOutputStream(FileHandle* handle, bool append, bool asynchronous);
    // Closes as Close does.
    ~ZKFileOutputStream() override;

    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    zk_uint32 GetWritableSize() override;
    // Not open: error 0. Else, with truncate on close, cuts the file at the position; then closes
    // the operator and unbinds the handle; error 0.
    void Close() override;
    // No operator: error -5. Else error 0 (the file system keeps the data; nothing to push).
    void Flush() override;
    bool IsOpen() override;
    zk_uint32 GetAsyncAlignment() override;
    zk_uint32 GetAsyncGranularity() override;
    bool GetLastResult(zk_uint32* pending, zk_uint32* count) override;
    // Starts an asynchronous write at the position (the operator's WriteAsync).
    bool WriteExact(const void* buffer, zk_uint32 size) override;
    using ZKSeekableOutputStream::Seek;
    bool Seek(zk_int64 offset, zk_int32 origin) override;
    // The same with a 32-bit offset.
    bool Seek(zk_int32 offset, zk_int32 origin);
    zk_uint64 GetPosition() override;
    void SetTruncateOnClose(bool truncate) override { m_truncateOnClose = truncate ? 1 : 0; }

    // Closes the stream if open, binds the handle and opens its operator with mode 10 (write,
    // describe failures), +16 when asynchronous, +4 when appending, +64 when exclusive, +32 when
    // the operator carries the handle's first option, plus the extra mode bits (FileOpenMode:
    // no-follow, create-new, private). Answers the open's result.
    bool Open(FileHandle* handle, bool append, bool asynchronous, bool exclusive, zk_uint32 extraModes = 0);

    FileHandle* GetHandle() const { return m_handle; }

private:
    ZKFileOperator* Operator() const;
    zk_int32 NoOperatorError() const;
    void TakeError();

    FileHandle* m_handle;  // not owned
    zk_uint8 m_truncateOnClose;
    zk_int32 m_error;
};

}  // namespace ZKIO
