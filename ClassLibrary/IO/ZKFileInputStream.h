// The input stream over a file: reads through the active operator of a file handle.
#pragma once

#include "ClassLibrary/IO/ZKInputStream.h"

class FileHandle;

namespace ZKIO {

class ZKFileOperator;

// Gives the seekable input-stream interface to a file. Bound to a FileHandle it does not own; the
// operator is the handle's active operator at the time of each call, opened by Open for reading
// and closed by Close (which also unbinds the handle). Every forwarded call copies the operator's
// error into the stream's; with no operator the stream reports -4 (or -3 when the handle's path
// was refused). Seeks and skips are clamped to the file. Costs one forwarded virtual call per
// operation; no locks, one thread at a time. Reads above 2147483647 bytes panic.
class ZKFileInputStream : public ZKSeekableInputStream {
public:
    // Unbound: error -4.
    ZKFileInputStream();
    // Opens the handle as Open does.
    ZKFileInputStream(FileHandle* handle, bool asynchronous);
    // Closes as Close does.
    ~ZKFileInputStream() override;

    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override;
    zk_uint32 GetRemainingSize() override;
    // The operator's remaining size, unless it is the 32-bit figure's limit (a larger file).
    bool GetExactRemainingSize(zk_uint64& bytes) override;
    // Moves by count (clamped to the end); answers count when the move succeeded, else 0.
    zk_uint64 Skip(zk_uint64 count) override;
    void Close() override;
    bool IsOpen() override;
    zk_uint32 GetAsyncAlignment() override;
    zk_uint32 GetAsyncGranularity() override;
    bool GetLastResult(zk_uint32* pending, zk_uint32* count) override;
    // Starts an asynchronous read at the position (the operator's ReadAsync).
    bool ReadExact(void* buffer, zk_uint32 size) override;
    bool Seek(zk_int64 offset, zk_int32 origin) override;
    zk_uint64 GetPosition() override;
    bool IsAtEnd() override;

    // Closes an operator this stream has open, binds the handle (null unbinds) and opens its
    // operator with mode 9 (read, describe failures), +16 when asynchronous, +32 when the
    // operator carries the handle's first option. Answers the open's result.
    bool Open(FileHandle* handle, bool asynchronous);

    FileHandle* GetHandle() const { return m_handle; }

private:
    ZKFileOperator* Operator() const;
    // The error of a stream without an operator.
    zk_int32 NoOperatorError() const;
    void TakeError();

    FileHandle* m_handle;  // not owned
    zk_int32 m_error;
};

}  // namespace ZKIO
