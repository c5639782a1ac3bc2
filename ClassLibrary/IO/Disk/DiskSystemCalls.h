// The system calls through which the disk operator reaches its files, as one replaceable table.
#pragma once

#include <sys/types.h>

namespace ZKIOD {
namespace msvc90_windows {

// The calls that open, transfer, cut and make files; each answers and sets errno as the system
// call of the same kind does. The process's own calls by default. Tests put in calls that fail as
// a full, broken or forbidding disk would (ENOSPC, EIO, EACCES), failures a test run as root can
// not get from the file system itself. Costs one indirect call per system call.
struct DiskSystemCalls {
    int (*openFile)(const char* path, int flags, mode_t mode);
    ssize_t (*readAt)(int file, void* buffer, size_t size, off_t offset);
    ssize_t (*writeAt)(int file, const void* buffer, size_t size, off_t offset);
    int (*truncateFile)(int file, off_t size);
    int (*makeDirectory)(const char* path, mode_t mode);
};

// The table in use.
const DiskSystemCalls& GetDiskSystemCalls();
// The process's own calls.
const DiskSystemCalls& GetNativeDiskSystemCalls();
// Replaces the table and answers the previous one. Only while no disk operator is in use on
// another thread.
DiskSystemCalls SetDiskSystemCalls(const DiskSystemCalls& calls);

}  // namespace msvc90_windows
}  // namespace ZKIOD
