#include "ClassLibrary/IO/ZKFileInputStream.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileOperator.h"

namespace ZKIO {

namespace {
constexpr zk_uint32 kMaxTransfer = 2147483647u;
constexpr zk_uint64 kMaxSkip = 0x7FFFFFFFFFFFFFFFull;
}  // namespace

ZKFileInputStream::ZKFileInputStream() : m_handle(nullptr), m_error(kStreamErrorNotFound) {}

ZKFileInputStream::ZKFileInputStream(FileHandle* handle, bool asynchronous)
    : m_handle(nullptr), m_error(kStreamErrorNotFound) {
    Open(handle, asynchronous);
}

ZKFileInputStream::~ZKFileInputStream() {
    Close();
}

ZKFileOperator* ZKFileInputStream::Operator() const {
    return m_handle != nullptr ? m_handle->GetActiveOperator() : nullptr;
}

zk_int32 ZKFileInputStream::NoOperatorError() const {
    const zk_int32 bindError = m_handle != nullptr ? m_handle->GetLastError() : 0;
    return bindError == kStreamErrorAccessDenied || bindError == kStreamErrorNameTooLong ? bindError
                                                                                        : kStreamErrorNotFound;
}

void ZKFileInputStream::TakeError() {
    m_error = m_handle->GetLastError();
}

bool ZKFileInputStream::Open(FileHandle* handle, bool asynchronous) {
    if (ZKFileOperator* previous = Operator()) {
        if (previous->IsOpen()) previous->Close();
    }
    m_handle = handle;
    ZKFileOperator* op = Operator();
    if (op == nullptr) {
        m_error = NoOperatorError();
        return false;
    }
    zk_uint32 mode = kFileOpenRead | kFileOpenDescribeFailures;
    if (asynchronous) mode |= kFileOpenAsynchronous;
    if (op->GetFirstOption()) mode |= kFileOpenFirstOption;
    const bool opened = op->Open(mode);
    TakeError();
    return opened;
}

zk_int32 ZKFileInputStream::Read(void* buffer, zk_uint32 size) {
    if (size > kMaxTransfer) ZK_PANIC("faild. 'size' over 2GB.");
    ZKFileOperator* op = Operator();
    if (op == nullptr) {
        m_error = NoOperatorError();
        return -1;
    }
    const zk_int32 count = op->Read(buffer, size);
    TakeError();
    return count;
}

bool ZKFileInputStream::HasMoreData() {
    ZKFileOperator* op = Operator();
    return op != nullptr && op->IsOpen() && op->GetRemainingSize() != 0;
}

zk_uint32 ZKFileInputStream::GetRemainingSize() {
    ZKFileOperator* op = Operator();
    return op != nullptr ? op->GetRemainingSize() : 0;
}

bool ZKFileInputStream::GetExactRemainingSize(zk_uint64& bytes) {
    bytes = GetRemainingSize();
    return bytes != 0xFFFFFFFFu;
}

zk_uint64 ZKFileInputStream::Skip(zk_uint64 count) {
    ZKFileOperator* op = Operator();
    if (op == nullptr) {
        m_error = NoOperatorError();
        return 0;
    }
    const zk_int64 offset = static_cast<zk_int64>(count > kMaxSkip ? kMaxSkip : count);
    const bool moved = op->Seek(true, offset, kSeekCurrent);
    TakeError();
    return moved ? count : 0;
}

void ZKFileInputStream::Close() {
    if (ZKFileOperator* op = Operator()) op->Close();
    m_handle = nullptr;
    m_error = kStreamErrorNone;
}

bool ZKFileInputStream::IsOpen() {
    ZKFileOperator* op = Operator();
    return op != nullptr && op->IsOpen();
}

zk_uint32 ZKFileInputStream::GetAsyncAlignment() {
    ZKFileOperator* op = Operator();
    return op != nullptr ? op->GetReadAlignment() : 0;
}

zk_uint32 ZKFileInputStream::GetAsyncGranularity() {
    ZKFileOperator* op = Operator();
    return op != nullptr ? op->GetWriteAlignment() : 1;
}

bool ZKFileInputStream::GetLastResult(zk_uint32* pending, zk_uint32* count) {
    ZKFileOperator* op = Operator();
    if (op == nullptr) return false;
    const bool result = op->GetAsyncResult(pending, count);
    TakeError();
    return result;
}

bool ZKFileInputStream::ReadExact(void* buffer, zk_uint32 size) {
    ZKFileOperator* op = Operator();
    if (op == nullptr) {
        m_error = NoOperatorError();
        return false;
    }
    const bool started = op->ReadAsync(buffer, size);
    TakeError();
    return started;
}

bool ZKFileInputStream::Seek(zk_int64 offset, zk_int32 origin) {
    ZKFileOperator* op = Operator();
    if (op == nullptr) {
        m_error = NoOperatorError();
        return false;
    }
    const bool moved = op->Seek(true, offset, origin);
    TakeError();
    return moved;
}

zk_uint64 ZKFileInputStream::GetPosition() {
    ZKFileOperator* op = Operator();
    return op != nullptr ? op->GetPosition() : 0;
}

bool ZKFileInputStream::IsAtEnd() {
    ZKFileOperator* op = Operator();
    return op != nullptr && op->IsEndOfFile();
}

}  // namespace ZKIO
