/*
 * Relays file operations to a wrapped operator and copies its error back, so whoever holds the
 * outer operator can read the cause of a failure there. Most operations are stamped out by one
 * macro: check for a wrapped operator, call it, mirror the error, return the answer. Those written
 * by hand return a reference, return nothing, or need a fallback other than zero. The wrapped
 * pointer is set in the constructor and not changed here, so the wrapped operator has to outlive
 * the calls made through this one.
 */
#include "ClassLibrary/IO/ZKForwardingFileOperator.h"

#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"

namespace ZKIO {

// The path, device, owner and heap go to this operator's own base and may differ from those of the
// wrapped one.
ZKForwardingFileOperator::ZKForwardingFileOperator(ZKFileOperator* wrapped, const ZKTX::ZKWString& path,
                                                   ZKFileDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap)
    : ZKFileOperator(path, device, owner, heap), m_wrapped(wrapped) {}

ZKForwardingFileOperator::~ZKForwardingFileOperator() {}

ZKFileEnumerator& ZKForwardingFileOperator::InitEnumerator(ZKFileEnumerator& enumerator) {
    if (m_wrapped != nullptr) return m_wrapped->InitEnumerator(enumerator);
    // Initialising with nulls clears whatever a reused enumerator held before.
    enumerator.Init(nullptr, nullptr);
    return enumerator;
}

ZKUT::ZKDateTime& ZKForwardingFileOperator::GetLastAccessTime(ZKUT::ZKDateTime& time) {
    if (m_wrapped != nullptr) return m_wrapped->GetLastAccessTime(time);
    // Overwrites the caller's record, so an earlier time in it cannot pass for an answer.
    time = ZKUT::ZKDateTime(0, false);
    return time;
}

ZKUT::ZKDateTime& ZKForwardingFileOperator::GetLastWriteTime(ZKUT::ZKDateTime& time) {
    if (m_wrapped != nullptr) return m_wrapped->GetLastWriteTime(time);
    time = ZKUT::ZKDateTime(0, false);
    return time;
}

bool ZKForwardingFileOperator::IsEndOfFile() {
    // Answering true without a wrapped operator ends loops that read until the end of the file; a
    // zero value from the macro would keep them running.
    return m_wrapped == nullptr || m_wrapped->IsEndOfFile();
}

// Spelled out because the macro stores the answer in a variable, which a void result does not
// allow.
void ZKForwardingFileOperator::Truncate() {
    if (m_wrapped == nullptr) return;
    m_wrapped->Truncate();
    SetError(m_wrapped->GetError());
}

// The plain forwards: the wrapped operator's answer, or the zero value without one, with the
// wrapped operator's error mirrored.
#define ZK_FORWARDING_FILE_OPERATOR_CALL(result, name, parameters, arguments) \
    result ZKForwardingFileOperator::name parameters {                        \
        if (m_wrapped == nullptr) return static_cast<result>(0);              \
        const result answer = m_wrapped->name arguments;                      \
        SetError(m_wrapped->GetError());                                      \
        return answer;                                                        \
    }

// Parameter and argument lists are passed in parentheses so that their commas do not split them
// into further macro arguments. The error is fetched after the call, so it reflects that call;
// queries such as IsOpen mirror it too and can replace an error noted earlier. Without a wrapped
// operator the stored error stays untouched, and Read answers 0, not -1. A new entry needs a
// result type that 0 can be cast to.
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, IsFile, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, CanWrite, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(zk_uint64, GetSize, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(zk_uint32, GetRemainingSize, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(zk_uint32, GetMaxSize, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, IsDirectory, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, IsOpen, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, Open, (zk_uint32 mode), (mode))
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, Close, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, SetReadOnly, (bool readOnly), (readOnly))
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, Seek, (bool clamp, zk_int64 offset, zk_int32 origin), (clamp, offset, origin))
ZK_FORWARDING_FILE_OPERATOR_CALL(zk_uint64, GetPosition, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(zk_int32, Read, (void* buffer, zk_uint32 size), (buffer, size))
ZK_FORWARDING_FILE_OPERATOR_CALL(zk_uint32, Write, (const void* buffer, zk_uint32 size), (buffer, size))
ZK_FORWARDING_FILE_OPERATOR_CALL(zk_uint32, GetReadAlignment, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(zk_uint32, GetWriteAlignment, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, ReadAsync, (void* buffer, zk_uint32 size), (buffer, size))
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, WriteAsync, (const void* buffer, zk_uint32 size), (buffer, size))
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, GetAsyncResult, (zk_uint32 * pending, zk_uint32* transferred),
                                 (pending, transferred))
ZK_FORWARDING_FILE_OPERATOR_CALL(zk_uint32, GetOpenMode, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, Delete, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, Flush, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, Exists, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, Probe, (), ())
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, Rename, (const zk_wchar* newName), (newName))
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, Rename, (const char* newName), (newName))
ZK_FORWARDING_FILE_OPERATOR_CALL(bool, CreateDirectory, (), ())

#undef ZK_FORWARDING_FILE_OPERATOR_CALL

}  // namespace ZKIO
