/*
 * Turns stream result codes into names and descriptions, and system error numbers into stream
 * codes. Both lookups search one constant table built from the header's list, so a new list entry
 * shows up in them without a change here.
 */
#include "ClassLibrary/IO/ZKStreamError.h"

#include <cerrno>

namespace ZKIO {

namespace {

struct StreamErrorEntry {
    zk_int32 code;
    const char* name;
    const char* text;
};

constexpr StreamErrorEntry kStreamErrors[] = {
#define ZK_STREAM_ERROR_ENTRY(name, value, text) {value, #name, text},
    ZK_STREAM_ERROR_LIST(ZK_STREAM_ERROR_ENTRY)
#undef ZK_STREAM_ERROR_ENTRY
};

const StreamErrorEntry* FindStreamError(zk_int32 code) {
    for (const StreamErrorEntry& entry : kStreamErrors) {
        if (entry.code == code) return &entry;
    }
    // A gap in the numbering, such as -7, ends here, and both getters pass the null on.
    return nullptr;
}

}  // namespace

const char* GetStreamErrorName(zk_int32 code) {
    const StreamErrorEntry* entry = FindStreamError(code);
    return entry ? entry->name : nullptr;
}

const char* GetStreamErrorText(zk_int32 code) {
    const StreamErrorEntry* entry = FindStreamError(code);
    return entry ? entry->text : nullptr;
}

zk_int32 StreamErrorFromSystemError(int systemError) {
    switch (systemError) {
        case 0:
            return kStreamErrorNone;
        case ENOENT:
        // ENOTDIR means a parent in the path is not a directory, so the name cannot exist;
        // kStreamErrorNotDirectory is for a name that does.
        case ENOTDIR:
            return kStreamErrorNotFound;
        case EACCES:
        case EPERM:
            return kStreamErrorAccessDenied;
        case ENOMEM:
            return kStreamErrorOutOfMemory;
        case ENOSPC:
            return kStreamErrorNoSpace;
        case ENOTEMPTY:
            return kStreamErrorDirectoryNotEmpty;
        default:
            return kStreamErrorFailure;
    }
}

}  // namespace ZKIO
