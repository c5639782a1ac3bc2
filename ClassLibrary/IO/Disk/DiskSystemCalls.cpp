/*
 * Keeps a constant table of the process's own calls and a mutable copy that GetDiskSystemCalls
 * hands out by reference. SetDiskSystemCalls overwrites that copy whole, so references taken
 * earlier see the new calls; passing the returned table back undoes the replacement.
 */
#include "ClassLibrary/IO/Disk/DiskSystemCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZKIOD {
namespace msvc90_windows {

namespace DiskSystemCallsDetail {

// open is variadic; the table's entry takes the mode always.
int OpenFile(const char* path, int flags, mode_t mode) { return open(path, flags, mode); }

const DiskSystemCalls kNative = {&OpenFile, &pread, &pwrite, &ftruncate, &mkdir};
DiskSystemCalls s_calls = kNative;

}  // namespace DiskSystemCallsDetail

const DiskSystemCalls& GetDiskSystemCalls() { return DiskSystemCallsDetail::s_calls; }

const DiskSystemCalls& GetNativeDiskSystemCalls() { return DiskSystemCallsDetail::kNative; }

DiskSystemCalls SetDiskSystemCalls(const DiskSystemCalls& calls) {
    const DiskSystemCalls previous = DiskSystemCallsDetail::s_calls;
    DiskSystemCallsDetail::s_calls = calls;
    return previous;
}

}  // namespace msvc90_windows
}  // namespace ZKIOD
