/*
 * Refuses each call that would change a binder entry, ignoring its arguments.
 */
#include "ClassLibrary/IO/Binder/ZKReadOnlyEntryOperator.h"

#include "ClassLibrary/IO/ZKStreamError.h"

namespace ZKIO {

// The query itself sets the error, so merely asking leaves not-supported behind.
bool ZKReadOnlyEntryOperator::CanWrite() {
    SetError(kStreamErrorNotSupported);
    return false;
}

// With no return value, the error code is the only sign of refusal.
void ZKReadOnlyEntryOperator::Truncate() { SetError(kStreamErrorNotSupported); }

// Refused for true as well, although the entry is read-only already.
bool ZKReadOnlyEntryOperator::SetReadOnly(bool) {
    SetError(kStreamErrorNotSupported);
    return false;
}

zk_uint32 ZKReadOnlyEntryOperator::Write(const void*, zk_uint32) {
    SetError(kStreamErrorNotSupported);
    return 0;
}

bool ZKReadOnlyEntryOperator::WriteAsync(const void*, zk_uint32) {
    SetError(kStreamErrorNotSupported);
    return false;
}

bool ZKReadOnlyEntryOperator::Delete() {
    SetError(kStreamErrorNotSupported);
    return false;
}

bool ZKReadOnlyEntryOperator::Rename(const zk_wchar*) {
    SetError(kStreamErrorNotSupported);
    return false;
}

bool ZKReadOnlyEntryOperator::CreateDirectory() {
    SetError(kStreamErrorNotSupported);
    return false;
}

}  // namespace ZKIO
