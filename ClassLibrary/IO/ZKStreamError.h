// The result codes every stream and file operator keeps, and the seek origins they share.
//
// A stream records the outcome of its last operation in one signed 32-bit code (SetError /
// GetError) and returns counts or booleans; callers look at the code when a count falls short.
// 0 is success, 1 ends an enumeration, failures are negative. The list below is the only place a
// code is written down: the enum, the name table and the description table come from it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {

// X(enumerator, value, description)
#define ZK_STREAM_ERROR_LIST(X)                                                                        \
    X(kStreamErrorNone, 0, "no error")                                                                 \
    X(kStreamErrorNoMoreEntries, 1, "no more entries")                                                 \
    X(kStreamErrorFailure, -1, "device or transfer failure")                                           \
    X(kStreamErrorNotSupported, -2, "operation not supported by this file operator")                   \
    X(kStreamErrorAccessDenied, -3, "access denied")                                                   \
    X(kStreamErrorNotFound, -4, "file not found, or no file operator bound to the stream")             \
    X(kStreamErrorNotOpen, -5, "the file is not open for the operation")                               \
    X(kStreamErrorReadOnlyFile, -6, "write requested on a read-only file")                             \
    X(kStreamErrorNotDirectory, -8, "the name exists and is not a directory")                          \
    X(kStreamErrorPending, -9, "an asynchronous transfer is still pending")                            \
    X(kStreamErrorNoSpace, -12, "no space left")                                                       \
    X(kStreamErrorOutOfMemory, -13, "out of memory")                                                   \
    X(kStreamErrorReadOnlyArchive, -15, "write or append requested from a read-only archive operator") \
    X(kStreamErrorDirectoryNotEmpty, -17, "directory not empty")                                       \
    X(kStreamErrorBusy, -18, "device busy; try the operation again later")                             \
    X(kStreamErrorMediumRemoved, -21, "the medium was removed")                                        \
    X(kStreamErrorDcxHeaderRefused, -1000, "DCX header refused")                                       \
    X(kStreamErrorNameTooLong, -1001, "path too long to open")

enum ZKStreamError : zk_int32 {
#define ZK_STREAM_ERROR_ENUM(name, value, text) name = value,
    ZK_STREAM_ERROR_LIST(ZK_STREAM_ERROR_ENUM)
#undef ZK_STREAM_ERROR_ENUM
};

// The enumerator's name ("kStreamErrorNoSpace") and its description; null for a code not in the list.
const char* GetStreamErrorName(zk_int32 code);
const char* GetStreamErrorText(zk_int32 code);

// Maps a system error number (errno) onto the list: 0 to 0; no such file or directory and not a
// directory (a path that does not exist) to -4; permission errors to -3; no memory to -13; no
// space to -12; directory not empty to -17; anything else to -1. The end of an enumeration has no
// system number: enumerators report 1 themselves.
zk_int32 StreamErrorFromSystemError(int systemError);

// Where a 64-bit seek offset is measured from. Any other value makes Seek answer false and move nothing.
enum ZKSeekOrigin : zk_int32 {
    kSeekBegin = 0,
    kSeekCurrent = 1,
    kSeekEnd = 2,
};

}  // namespace ZKIO
