/*
 * Adapts an output-stream interface to whatever operator a bound file handle currently has active.
 * Open binds the handle and starts the operator; writes, seeks and size queries then fetch the
 * operator afresh through Operator(), so none of them holds a pointer that a change inside the
 * handle could leave stale. Results of forwarded transfers are followed by TakeError, which
 * refreshes m_error from the handle. Close cuts the file at the position if asked to, closes the
 * operator and drops the handle.
 */
#include "ClassLibrary/IO/ZKFileOutputStream.h"

#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileOperator.h"

namespace ZKIO {

ZKFileOutputStream::ZKFileOutputStream()
    : m_handle(nullptr), m_truncateOnClose(1), m_error(kStreamErrorNotFound) {}

ZKFileOutputStream::ZKFileOutputStream(FileHandle* handle, bool append, bool asynchronous)
    : m_handle(nullptr), m_truncateOnClose(1), m_error(kStreamErrorNotFound) {
    Open(handle, append, asynchronous, true);
}

ZKFileOutputStream::~ZKFileOutputStream() {
    // The handle must still be alive here, even after a failed Open, because that leaves it bound
    // and Close looks through it.
    Close();
}

ZKFileOperator* ZKFileOutputStream::Operator() const {
    return m_handle != nullptr ? m_handle->GetActiveOperator() : nullptr;
}

// Keeps the two bind errors that explain a refused path; any other value, including 0 from an
// unbound stream, becomes kStreamErrorNotFound.
zk_int32 ZKFileOutputStream::NoOperatorError() const {
    const zk_int32 bindError = m_handle != nullptr ? m_handle->GetLastError() : 0;
    return bindError == kStreamErrorAccessDenied || bindError == kStreamErrorNameTooLong ? bindError
                                                                                        : kStreamErrorNotFound;
}

void ZKFileOutputStream::TakeError() {
    // Dereferences m_handle unchecked: callers first get a non-null Operator(), which implies a
    // bound handle.
    m_error = m_handle->GetLastError();
}

bool ZKFileOutputStream::Open(FileHandle* handle, bool append, bool asynchronous, bool exclusive, zk_uint32 extraModes) {
    if (IsOpen()) Close();
    m_handle = handle;
    ZKFileOperator* op = Operator();
    if (op == nullptr) {
        m_error = NoOperatorError();
        return false;
    }
    // The mask lets callers add just these three bits, so extraModes cannot switch on append or
    // exclusive behind the bool parameters. Appending exclusively without extras gives 10 + 4 + 64
    // = 78.
    zk_uint32 mode = kFileOpenWrite | kFileOpenDescribeFailures | (extraModes & (kFileOpenNoFollow | kFileOpenCreateNew | kFileOpenPrivate));
    if (asynchronous) mode |= kFileOpenAsynchronous;
    if (append) mode |= kFileOpenAppend;
    if (exclusive) mode |= kFileOpenExclusive;
    if (op->GetFirstOption()) mode |= kFileOpenFirstOption;
    const bool opened = op->Open(mode);
    TakeError();
    return opened;
}

zk_uint32 ZKFileOutputStream::Write(const void* buffer, zk_uint32 size) {
    ZKFileOperator* op = Operator();
    if (op == nullptr) {
        m_error = NoOperatorError();
        return 0;
    }
    const zk_uint32 count = op->Write(buffer, size);
    TakeError();
    return count;
}

zk_uint32 ZKFileOutputStream::GetWritableSize() {
    ZKFileOperator* op = Operator();
    return op != nullptr ? op->GetMaxSize() : 0;
}

void ZKFileOutputStream::Close() {
    if (!IsOpen()) {
        m_error = kStreamErrorNone;
        return;
    }
    ZKFileOperator* op = Operator();
    // The cut uses the current position: 40 bytes written over a 100-byte file leave 40, but
    // seeking back to 10 before closing leaves 10. It must precede op->Close(), while the operator
    // still has a position.
    if (m_truncateOnClose != 0) {
        op->Flush();
        op->Truncate();  // the disk does not cut an existing file at open
    }
    op->Close();
    m_handle = nullptr;
    m_error = kStreamErrorNone;
}

void ZKFileOutputStream::Flush() {
    ZKFileOperator* op = Operator();
    if (op == nullptr) {
        m_error = kStreamErrorNotOpen;
        return;
    }
    op->Flush();
    m_error = kStreamErrorNone;
}

bool ZKFileOutputStream::IsOpen() {
    ZKFileOperator* op = Operator();
    return op != nullptr && op->IsOpen();
}

zk_uint32 ZKFileOutputStream::GetAsyncAlignment() {
    ZKFileOperator* op = Operator();
    return op != nullptr ? op->GetReadAlignment() : 0;
}

zk_uint32 ZKFileOutputStream::GetAsyncGranularity() {
    ZKFileOperator* op = Operator();
    // Falls back to 1, not 0, so sizes can still be divided or rounded by it.
    return op != nullptr ? op->GetWriteAlignment() : 1;
}

bool ZKFileOutputStream::GetLastResult(zk_uint32* pending, zk_uint32* count) {
    ZKFileOperator* op = Operator();
    if (op == nullptr) {
        m_error = NoOperatorError();
        return false;
    }
    const bool result = op->GetAsyncResult(pending, count);
    TakeError();
    return result;
}

bool ZKFileOutputStream::WriteExact(const void* buffer, zk_uint32 size) {
    ZKFileOperator* op = Operator();
    if (op == nullptr) {
        m_error = NoOperatorError();
        return false;
    }
    // True means the write was started; its outcome is collected through GetLastResult.
    const bool started = op->WriteAsync(buffer, size);
    TakeError();
    return started;
}

bool ZKFileOutputStream::Seek(zk_int64 offset, zk_int32 origin) {
    ZKFileOperator* op = Operator();
    // Unlike Write, this leaves m_error as it was.
    if (op == nullptr) return false;
    const bool moved = op->Seek(false, offset, origin);
    TakeError();
    return moved;
}

bool ZKFileOutputStream::Seek(zk_int32 offset, zk_int32 origin) {
    // The cast selects the 64-bit overload and keeps the sign; without it this function would call
    // itself forever.
    return Seek(static_cast<zk_int64>(offset), origin);
}

zk_uint64 ZKFileOutputStream::GetPosition() {
    ZKFileOperator* op = Operator();
    return op != nullptr ? op->GetPosition() : 0;
}

}  // namespace ZKIO
