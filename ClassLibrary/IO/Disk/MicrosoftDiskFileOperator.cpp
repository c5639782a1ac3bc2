/*
 * Carries out file operations on one path through POSIX calls, keeping the descriptor, cached
 * attributes, position and flag bits in the operator itself. Binding a path converts it once to
 * its native form, and later system calls by name reuse that text or its saved errno. Open sets up
 * the descriptor, lock, cached information and starting position; Read, Write and their
 * asynchronous forms then go through ReadAt and WriteAt and advance the position themselves. Most
 * queries answer from the cache that RefreshInfo fills. Rebinding, renaming and taking over
 * another operator's state are refused while a file is open.
 */
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileOperator.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/Disk/DiskSystemCalls.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/Disk/VirtualDiskFileOperator.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "ClassLibrary/IO/ZKStreamError.h"

namespace ZKIOD {
namespace msvc90_windows {

namespace {

using ZKTX::ZKWString;

// Transfers are sized and aligned to this unit by callers of the asynchronous operations.
constexpr zk_uint32 kSectorSize = 512;
// The largest count one Read can answer.
constexpr zk_uint32 kMaxReadSize = 0x7FFFFFFFu;
// Seconds from 1 January 1601 to 1 January 1970.
constexpr zk_int64 kEpochDifference = 11644473600LL;

// Moves the epoch, then scales to 100-ns units. For example, 1 s and 500 ns after 1 January 1970
// gives 11644473601 * 10000000 + 5 = 116444736010000005. Times before 1601 become 0, because the
// unsigned result can't hold them.
zk_uint64 ToFileTime(const struct timespec& time) {
    const zk_int64 seconds = static_cast<zk_int64>(time.tv_sec) + kEpochDifference;
    if (seconds < 0) return 0;
    return static_cast<zk_uint64>(seconds) * 10000000ull + static_cast<zk_uint64>(time.tv_nsec) / 100u;
}

zk_int32 ErrorFromErrno(int error) {
    return ZKIO::StreamErrorFromSystemError(error);
}

// ENOTDIR counts as missing too: a parent in the path is not a directory, so nothing can exist
// below it.
bool IsMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

// A new name must stay in the folder: no separator, not "." or "..", not empty.
bool IsPlainName(const zk_wchar* name) {
    if (name == nullptr || name[0] == 0) return false;
    zk_size_t length = 0;
    for (; name[length] != 0; ++length) {
        // The backslash is refused as well, although POSIX allows it inside a name.
        if (name[length] == u'/' || name[length] == u'\\') return false;
    }
    if (length == 1 && name[0] == u'.') return false;
    if (length == 2 && name[0] == u'.' && name[1] == u'.') return false;
    return true;
}

// Renames without ever replacing an existing target.
int RenameNoReplace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    // Only these two codes mean that the flag or the call is unavailable. Any other failure,
    // EEXIST included, is final and must not reach the plain rename below, which would replace the
    // target.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the flag: check first (a race with another process is possible
    // there, and only there).
    struct stat info;
    // lstat does not follow links, so a dangling symbolic link at the target still counts as
    // existing.
    if (lstat(to, &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from, to);
}

}  // namespace

MicrosoftDiskFileOperator::MicrosoftDiskFileOperator(const ZKTX::ZKWString& path, ZKIO::ZKFileDevice* device,
                                                     FileHandle* owner, ZKKR::ZKAllocator* heap)
    : ZKIO::ZKFileOperator(path, device, owner, heap),
      m_file(-1),
      m_state(0),
      m_info(),
      m_position(0),
      m_lastTransfer(0),
      m_pendingSize(0),
      m_openMode(0),
      m_nativePath(ZKTX::GetStringSystemAllocator()),
      m_nativeError(0) {
    // The encoding is set before MakeNativePath fills the string. The path itself comes from the
    // base class, which is already constructed here.
    m_nativePath.SetEncoding(ZKTX::CS_UTF8);
    MakeNativePath();
}

MicrosoftDiskFileOperator::~MicrosoftDiskFileOperator() {
    // Calls close directly because the Close method leaves a pinned file open.
    if (m_file >= 0) close(m_file);
}

// Converts the bound path once and keeps either the text or the errno of the failure, so that each
// later NativePath call gives the same answer. It must run again whenever the bound path changes,
// as SetPath does; Rename and CopyState store the matching text themselves.
void MicrosoftDiskFileOperator::MakeNativePath() {
    const ZKWString& path = GetPathString();
    char text[kNativePathCapacity];
    if (ToSystemPath(path.data(), path.size(), text)) {
        m_nativePath.assign(text);
        m_nativeError = 0;
    } else {
        m_nativePath.clear();
        m_nativeError = errno;
    }
}

const char* MicrosoftDiskFileOperator::NativePath() const {
    if (m_nativeError != 0) {
        // Puts the saved conversion error back, since other calls may have changed errno since the
        // path was bound. Callers can then treat this like a failed system call.
        errno = m_nativeError;
        return nullptr;
    }
    return m_nativePath.c_str();
}

// Resets the state without closing anything, so callers must first make sure that no file is open,
// or the descriptor would leak. It clears the read-only mark along with the cache bit.
void MicrosoftDiskFileOperator::ForgetFile() {
    m_file = -1;
    m_state = 0;
    m_info = DiskFileInformation();
    m_position = 0;
    m_lastTransfer = 0;
    m_pendingSize = 0;
    m_openMode = 0;
}

// Copies only what the base class holds; the descriptor, position and cached information are taken
// over by CopyState instead.
bool MicrosoftDiskFileOperator::CopyFrom(const ZKIO::ZKFileOperator& other) {
    if (IsOpen()) return false;
    return ZKIO::ZKFileOperator::CopyFrom(other);
}

bool MicrosoftDiskFileOperator::SetPath(const ZKTX::ZKWString& path, bool option, bool) {
    if (IsOpen()) return false;
    ZKIO::ZKFileOperator::SetPath(path, option, false);
    // Must follow the base call, because it reads the path which that call has just bound.
    MakeNativePath();
    ForgetFile();
    return true;
}

bool MicrosoftDiskFileOperator::SetOptions(bool option, bool) {
    if (IsOpen()) return false;
    ZKIO::ZKFileOperator::SetOptions(option, false);
    // Changing the options also drops the cached information and the read-only mark, although the
    // path stays the same.
    ForgetFile();
    return true;
}

bool MicrosoftDiskFileOperator::Reset() {
    Close();
    return true;
}

// The clone wraps this very operator and opens no second descriptor. CopyState is the way to get
// an operator with its own descriptor and its own position.
ZKIO::ZKFileOperator* MicrosoftDiskFileOperator::Clone() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    return new (std::align_val_t(alignof(VirtualDiskFileOperator)), heap)
        VirtualDiskFileOperator(this, GetPathString(), GetDevice(), GetOwner(), heap);
}

ZKIO::ZKFileEnumerator& MicrosoftDiskFileOperator::InitEnumerator(ZKIO::ZKFileEnumerator& enumerator) {
    ZKIO::ZKFileDevice* device = GetDevice();
    enumerator.Init(device != nullptr ? device->GetEnumeratorSPI() : nullptr, GetPath());
    return enumerator;
}

// Fills the cache from the descriptor when open, otherwise from the path. The descriptor is
// preferred because it still names the opened file if the path has since been moved or replaced.
// On failure the cache bit is left as it was and errno holds the reason, so callers must read
// errno before making another system call.
bool MicrosoftDiskFileOperator::RefreshInfo(bool force) {
    if ((m_state & kInformationCached) != 0 && !force) return true;
    struct stat info;
    if (m_file >= 0) {
        if (fstat(m_file, &info) != 0) return false;
    } else {
        const char* text = NativePath();
        if (text == nullptr) return false;
        // An empty path is reported as a missing file without asking the system.
        if (GetPathString().empty()) {
            errno = ENOENT;
            return false;
        }
        if (stat(text, &info) != 0) return false;
    }
    m_info.size = static_cast<zk_uint64>(info.st_size);
    m_info.lastAccessTime = ToFileTime(info.st_atim);
    m_info.lastWriteTime = ToFileTime(info.st_mtim);
    m_info.directory = S_ISDIR(info.st_mode);
    // Looks at the permission bits alone, not at who is asking: mode 0444 is read-only, while 0644
    // is not, even for a user who may not write to it.
    m_info.readOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    m_state |= kInformationCached;
    if (m_info.readOnly) m_state |= kReadOnlyMark;  // a refresh never clears the mark
    return true;
}

bool MicrosoftDiskFileOperator::Exists() {
    // A cached answer is not checked again, so a file removed by another process still exists for
    // this operator until the cache is dropped.
    if ((m_state & kInformationCached) != 0) {
        SetError(ZKIO::kStreamErrorNone);
        return true;
    }
    if (RefreshInfo(false)) {
        SetError(ZKIO::kStreamErrorNone);
        return true;
    }
    // A missing file is a normal answer and leaves no error. Other causes, such as a folder that
    // may not be searched, also answer false but report a failure, so callers can tell the two
    // apart by the error.
    SetError(IsMissing(errno) ? ZKIO::kStreamErrorNone : ZKIO::kStreamErrorFailure);
    return false;
}

// Whatever exists and is not a directory counts as a file, devices and pipes included.
bool MicrosoftDiskFileOperator::IsFile() {
    return Exists() && RefreshInfo(false) && !m_info.directory;
}

bool MicrosoftDiskFileOperator::CanWrite() {
    // Must come before the mark is tested, because a refresh may set it. A path that can't be
    // queried and carries no mark counts as writable, which lets a file that does not exist yet be
    // created.
    const bool known = RefreshInfo(false);
    if ((m_state & kReadOnlyMark) != 0) return false;
    return !(known && m_info.directory);
}

ZKUT::ZKDateTime& MicrosoftDiskFileOperator::GetLastAccessTime(ZKUT::ZKDateTime& time) {
    time = Exists() ? ZKUT::ZKDateTime(m_info.lastAccessTime, true) : ZKUT::ZKDateTime(0, false);
    return time;
}

ZKUT::ZKDateTime& MicrosoftDiskFileOperator::GetLastWriteTime(ZKUT::ZKDateTime& time) {
    time = Exists() ? ZKUT::ZKDateTime(m_info.lastWriteTime, true) : ZKUT::ZKDateTime(0, false);
    return time;
}

zk_uint64 MicrosoftDiskFileOperator::GetSize() {
    return Exists() ? m_info.size : 0;
}

zk_uint32 MicrosoftDiskFileOperator::GetRemainingSize() {
    // The comparison also keeps the subtraction below from wrapping when the position lies beyond
    // the cached size.
    if ((m_state & kEndOfFile) != 0 || m_position >= m_info.size) return 0;
    const zk_uint64 remaining = m_info.size - m_position;
    // Saturates rather than truncates: with 5 GiB left the answer is 0xFFFFFFFF, not the low 32
    // bits.
    return remaining > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<zk_uint32>(remaining);
}

zk_uint32 MicrosoftDiskFileOperator::GetMaxSize() {
    return ZKIO::kFileOperatorMaxSize;
}

void MicrosoftDiskFileOperator::Truncate() {
    // In asynchronous mode even the last error stays untouched.
    if ((m_state & kAsynchronous) != 0) return;
    const bool done =
        m_file >= 0 && GetDiskSystemCalls().truncateFile(m_file, static_cast<off_t>(m_position)) == 0;
    SetError(done ? ZKIO::kStreamErrorNone : ZKIO::kStreamErrorFailure);
}

bool MicrosoftDiskFileOperator::IsEndOfFile() {
    return (m_state & kEndOfFile) != 0;
}

bool MicrosoftDiskFileOperator::IsDirectory() {
    return RefreshInfo(false) && m_info.directory;
}

bool MicrosoftDiskFileOperator::IsOpen() {
    return m_file >= 0;
}

bool MicrosoftDiskFileOperator::Open(zk_uint32 mode) {
    // A pinned operator keeps its present file and mode; the requested mode is ignored.
    if (IsPinned()) return true;
    const bool reading = (mode & ZKIO::kFileOpenRead) != 0;
    const bool writing = (mode & ZKIO::kFileOpenWrite) != 0;
    // Tested before the old file is closed, so a refused write open leaves the current file as it
    // was. The mark may come from SetReadOnly or from an earlier refresh that found no write
    // permission bits.
    if (writing && (m_state & kReadOnlyMark) != 0) {
        SetError(ZKIO::kStreamErrorReadOnlyFile);
        return false;
    }
    if (m_file >= 0) close(m_file);  // a second open replaces the first without leaking it
    m_file = -1;
    m_position = 0;
    m_state &= kReadOnlyMark;  // the caller's read-only wish outlives the open
    m_openMode = mode;

    const char* text = NativePath();
    if (text == nullptr) {
        SetError(ErrorFromErrno(errno));
        return false;
    }
    int flags = O_CLOEXEC;
    if (reading && writing)
        flags |= O_RDWR | O_CREAT;
    else if (writing)
        flags |= O_WRONLY | O_CREAT;
    else if (reading)
        flags |= O_RDONLY;
    else
        flags |= O_PATH;  // queries only; a directory opens so
    if ((mode & ZKIO::kFileOpenNoFollow) != 0) flags |= O_NOFOLLOW;
    if (writing && (mode & ZKIO::kFileOpenCreateNew) != 0) flags |= O_EXCL;
    // Matters only when the open creates the file, and the process umask may remove further bits.
    const mode_t permissions = (mode & ZKIO::kFileOpenPrivate) != 0 ? 0600 : 0666;
    const int file = GetDiskSystemCalls().openFile(text, flags, permissions);
    if (file < 0) {
        // A directory opens only for queries.
        SetError(errno == EISDIR ? ZKIO::kStreamErrorAccessDenied : ErrorFromErrno(errno));
        return false;
    }
    if (reading || writing) {
        struct stat info;
        // The system lets a directory be opened for reading, so that case can only be caught after
        // the open. Query-only opens skip this block: they may name a directory, and flock does
        // not work on an O_PATH descriptor.
        if (fstat(file, &info) == 0 && S_ISDIR(info.st_mode)) {
            close(file);
            SetError(ZKIO::kStreamErrorAccessDenied);
            return false;
        }
        // Sharing: an exclusive opener excludes every other opener of the file, and is excluded
        // by them.
        const int lock = (mode & ZKIO::kFileOpenExclusive) != 0 ? LOCK_EX : LOCK_SH;
        // LOCK_NB makes a conflicting lock fail at once instead of waiting for the other opener.
        // The lock belongs to the open file, so it lasts until the last descriptor sharing it is
        // closed.
        if (flock(file, lock | LOCK_NB) != 0) {
            close(file);
            SetError(ZKIO::kStreamErrorFailure);
            return false;
        }
    }
    // Stored only after all checks have passed, so every failure above leaves the operator closed.
    // It must precede RefreshInfo, which then queries the descriptor instead of the path.
    m_file = file;
    RefreshInfo(true);
    if ((mode & ZKIO::kFileOpenAsynchronous) != 0) m_state |= kAsynchronous;
    m_pendingSize = 0;
    m_position = 0;
    // Needs the size just refreshed. This only sets the starting position: O_APPEND is not used,
    // so a later Seek can move writes elsewhere.
    if (writing && (mode & ZKIO::kFileOpenAppend) != 0) m_position = m_info.size;
    SetError(ZKIO::kStreamErrorNone);
    return true;
}

// Answers true even when a pinned file stays open, so callers that need it closed must ask IsOpen
// afterwards, as Delete does. The position, flags and cached information survive the close.
bool MicrosoftDiskFileOperator::Close() {
    if (m_file < 0) {
        SetError(ZKIO::kStreamErrorNone);
        return true;
    }
    if (IsPinned()) {
        SetError(ZKIO::kStreamErrorNotOpen);
        return true;
    }
    close(m_file);
    m_file = -1;
    SetError(ZKIO::kStreamErrorNone);
    return true;
}

// Changes only the operator's own mark, never the permissions on disk. While a file is open
// nothing changes, and the answer tells whether the mark already has the wanted value.
bool MicrosoftDiskFileOperator::SetReadOnly(bool readOnly) {
    const bool marked = (m_state & kReadOnlyMark) != 0;
    if (IsOpen()) return readOnly == marked;
    if (readOnly)
        m_state |= kReadOnlyMark;
    else
        m_state &= static_cast<zk_uint8>(~kReadOnlyMark);
    return true;
}

// Works out the new position from the cached size. With size 1000 and position 900, a clamped move
// of +200 from the current position becomes 1100 from the beginning and ends at 1000. From the
// end, -100 gives 900 and -2000 is held at 0.
bool MicrosoftDiskFileOperator::Seek(bool clamp, zk_int64 offset, zk_int32 origin) {
    if (origin == ZKIO::kSeekCurrent) {
        offset += static_cast<zk_int64>(m_position);
        origin = ZKIO::kSeekBegin;
    }
    if (!IsOpen()) return false;
    const zk_int64 size = static_cast<zk_int64>(m_info.size);
    zk_uint64 position;
    if (origin == ZKIO::kSeekBegin) {
        const zk_int64 limit = clamp ? size : static_cast<zk_int64>(ZKIO::kFileOperatorMaxSize);
        const zk_int64 target = offset > limit ? limit : (offset < 0 ? 0 : offset);
        position = static_cast<zk_uint64>(target);
    } else if (origin == ZKIO::kSeekEnd) {
        zk_int64 target = (clamp && offset > 0) ? 0 : offset;
        if (target < -size) target = -size;
        position = static_cast<zk_uint64>(size + target);
    } else {
        return false;
    }
    // Transfers carry their own offset, so there is no system file pointer to move.
    m_position = position;
    // Landing at or past the cached size makes the next Read answer -1 without a system call;
    // seeking back below it allows reading again. In an empty file even position 0 counts as the
    // end.
    if (m_position >= m_info.size)
        m_state |= kEndOfFile;
    else
        m_state &= static_cast<zk_uint8>(~kEndOfFile);
    SetError(ZKIO::kStreamErrorNone);
    return true;
}

zk_uint64 MicrosoftDiskFileOperator::GetPosition() {
    return m_position;
}

// Loops because one system call may move fewer bytes than asked: a request for 1000 may arrive as
// 600 and then 400. Bytes moved before an error are still counted, so the result can be above zero
// with failure set. The position is left for the caller to advance.
zk_uint32 MicrosoftDiskFileOperator::ReadAt(void* buffer, zk_uint32 size, bool& failure) {
    failure = false;
    zk_uint32 done = 0;
    while (done < size) {
        const ssize_t count = GetDiskSystemCalls().readAt(m_file, static_cast<char*>(buffer) + done, size - done,
                                    static_cast<off_t>(m_position + done));
        if (count < 0) {
            // A signal interrupted the call before any data moved, so the same piece is tried
            // again.
            if (errno == EINTR) continue;
            failure = true;
            break;
        }
        if (count == 0) break;
        done += static_cast<zk_uint32>(count);
    }
    return done;
}

// Mirrors ReadAt, except that a zero count is an error here and not the end of the file. Without
// that exit the loop would never finish.
zk_uint32 MicrosoftDiskFileOperator::WriteAt(const void* buffer, zk_uint32 size, bool& failure) {
    failure = false;
    zk_uint32 done = 0;
    while (done < size) {
        const ssize_t count = GetDiskSystemCalls().writeAt(m_file, static_cast<const char*>(buffer) + done, size - done,
                                     static_cast<off_t>(m_position + done));
        if (count < 0) {
            if (errno == EINTR) continue;
            failure = true;
            break;
        }
        if (count == 0) {  // the system took nothing and gave no reason
            errno = EIO;
            failure = true;
            break;
        }
        done += static_cast<zk_uint32>(count);
    }
    return done;
}

// Answers -1 both at the end of the file and on an error with no data; the stream error tells them
// apart. With 100 bytes left, a read of 256 returns 100 and marks the end, so the next call gives
// -1. A read of exactly 100 leaves the mark clear, and the next call finds the end through a zero
// count.
zk_int32 MicrosoftDiskFileOperator::Read(void* buffer, zk_uint32 size) {
    if (!IsOpen()) {
        SetError(ZKIO::kStreamErrorNotOpen);
        return -1;
    }
    if ((m_state & kEndOfFile) != 0) {
        SetError(ZKIO::kStreamErrorNone);
        return -1;
    }
    if (size == 0) {
        SetError(ZKIO::kStreamErrorNone);
        return 0;
    }
    if (size > kMaxReadSize) size = kMaxReadSize;  // the count must fit the answer
    bool failure = false;
    const zk_uint32 count = ReadAt(buffer, size, failure);
    // Advanced before the failure test, so bytes that did arrive are not delivered again by the
    // next Read. In that case the count is returned with the error set.
    m_position += count;
    if (failure) {
        SetError(ErrorFromErrno(errno));
        return count > 0 ? static_cast<zk_int32>(count) : -1;
    }
    SetError(ZKIO::kStreamErrorNone);
    if (count < size) {
        m_state |= kEndOfFile;
        if (count == 0) return -1;
    }
    return static_cast<zk_int32>(count);
}

// After a partial failure the position still moves past the bytes written and their count is
// returned, so a caller must check the error as well as the count.
zk_uint32 MicrosoftDiskFileOperator::Write(const void* buffer, zk_uint32 size) {
    if (!IsOpen()) {
        SetError(ZKIO::kStreamErrorNotOpen);
        return 0;
    }
    bool failure = false;
    const zk_uint32 count = WriteAt(buffer, size, failure);
    m_position += count;
    SetError(failure ? ZKIO::kStreamErrorFailure : ZKIO::kStreamErrorNone);
    return count;
}

zk_uint32 MicrosoftDiskFileOperator::GetReadAlignment() {
    return kSectorSize;
}

zk_uint32 MicrosoftDiskFileOperator::GetWriteAlignment() {
    return kSectorSize;
}

bool MicrosoftDiskFileOperator::ReadAsync(void* buffer, zk_uint32 size) {
    if (!IsOpen()) {
        SetError(ZKIO::kStreamErrorNotOpen);
        return false;
    }
    if ((m_state & kEndOfFile) != 0) {
        SetError(ZKIO::kStreamErrorNone);
        return false;
    }
    if ((m_state & kTransferPending) != 0) {
        SetError(ZKIO::kStreamErrorPending);
        return false;
    }
    bool failure = false;
    const zk_uint32 count = ReadAt(buffer, size, failure);
    // Unlike Read, a failure discards any partial count and leaves the position alone, so a retry
    // repeats the whole transfer.
    if (failure) {
        m_lastTransfer = 0;
        SetError(ZKIO::kStreamErrorFailure);
        return false;
    }
    // Completed at once.
    m_position += count;
    m_lastTransfer = count;
    // In asynchronous mode a finished transfer marks the end of the file as its retirement would.
    if ((m_state & kAsynchronous) != 0 && m_position >= m_info.size) m_state |= kEndOfFile;
    SetError(ZKIO::kStreamErrorNone);
    return true;
}

bool MicrosoftDiskFileOperator::WriteAsync(const void* buffer, zk_uint32 size) {
    if (!IsOpen()) {
        SetError(ZKIO::kStreamErrorNotOpen);
        return false;
    }
    bool failure = false;
    const zk_uint32 count = WriteAt(buffer, size, failure);
    // As in ReadAsync, the position stays put on failure, although part of the data may already be
    // in the file.
    if (failure) {
        m_lastTransfer = 0;
        SetError(ZKIO::kStreamErrorFailure);
        return false;
    }
    m_position += count;
    m_lastTransfer = count;
    SetError(ZKIO::kStreamErrorNone);
    return true;
}

bool MicrosoftDiskFileOperator::GetAsyncResult(zk_uint32* pending, zk_uint32* transferred) {
    const bool asynchronous = (m_state & kAsynchronous) != 0;
    // Transfers complete at once, so none is ever left to retire.
    if (pending != nullptr) *pending = 0;
    // The count is reported only for a file opened in asynchronous mode; otherwise it is 0, even
    // after a successful ReadAsync or WriteAsync. Either pointer may be null.
    if (transferred != nullptr) *transferred = asynchronous ? m_lastTransfer : 0;
    return true;
}

zk_uint32 MicrosoftDiskFileOperator::GetOpenMode() {
    return m_openMode;
}

bool MicrosoftDiskFileOperator::Delete() {
    Close();
    if (IsOpen()) {  // pinned: an open file is not deleted under its opener
        SetError(ZKIO::kStreamErrorFailure);
        return false;
    }
    // Asked before the removal, because it selects the call: rmdir for a directory, which succeeds
    // only when it is empty, and unlink for anything else.
    const bool directory = IsDirectory();
    const char* text = GetPathString().empty() ? nullptr : NativePath();
    if (text == nullptr || (directory ? rmdir(text) : unlink(text)) != 0) {
        SetError(ZKIO::kStreamErrorFailure);
        return false;
    }
    m_file = -1;
    m_position = 0;
    // Clears the cache bit, so the next Exists asks the system instead of reporting the deleted
    // file. The read-only mark goes with it.
    m_state = 0;
    m_openMode = 0;
    SetError(ZKIO::kStreamErrorNone);
    return true;
}

bool MicrosoftDiskFileOperator::Probe() {
    SetError(ZKIO::kStreamErrorNotSupported);
    return false;
}

// Builds the target from the folder part of the bound path: "/a/b.txt" renamed to "c.txt" gives
// "/a/c.txt", and a path without a slash becomes just the new name. The bound and native paths
// change only after the system has renamed the file, so a failure leaves the operator on the old
// name.
bool MicrosoftDiskFileOperator::Rename(const zk_wchar* newName) {
    if (IsOpen()) return false;
    if (!IsPlainName(newName)) {
        SetError(ZKIO::kStreamErrorFailure);
        return false;
    }
    const ZKWString& path = GetPathString();
    const zk_size_t slash = path.find_last_of(u'/');
    ZKWString target(ZKTX::GetStringSystemAllocator());
    if (slash != ZKWString::npos) target.append(path, 0, slash + 1);
    target.append(newName);
    target.SetEncoding(path.GetEncoding());
    const char* from = path.empty() ? nullptr : NativePath();
    char to[kNativePathCapacity];
    if (from == nullptr || !ToSystemPath(target.data(), target.size(), to) || RenameNoReplace(from, to) != 0) {
        SetError(ZKIO::kStreamErrorFailure);
        return false;
    }
    MutablePath().assignFrom(target);
    m_nativePath.assign(to);
    m_nativeError = 0;
    SetError(ZKIO::kStreamErrorNone);
    return true;
}

bool MicrosoftDiskFileOperator::Rename(const char* newName) {
    // Handing null to the wide overload gives it the same refusal as any other unusable name.
    if (newName == nullptr) return Rename(static_cast<const zk_wchar*>(nullptr));
    ZKWString wide(ZKTX::GetStringSystemAllocator());
    wide.appendConverted(newName, -1, ZKTX::CS_PLATFORM);
    return Rename(wide.c_str());
}

bool MicrosoftDiskFileOperator::CreateDirectory() {
    // A directory already there counts as success, while another kind of file is an error. The
    // permissions below are further reduced by the process umask.
    if (Exists()) {
        if (IsDirectory()) {
            SetError(ZKIO::kStreamErrorNone);
            return true;
        }
        SetError(ZKIO::kStreamErrorNotDirectory);
        return false;
    }
    const char* text = GetPathString().empty() ? nullptr : NativePath();
    const bool made = text != nullptr && GetDiskSystemCalls().makeDirectory(text, 0777) == 0;
    SetError(made ? ZKIO::kStreamErrorNone : ZKIO::kStreamErrorFailure);
    return made;
}

bool MicrosoftDiskFileOperator::CopyState(const MicrosoftDiskFileOperator& other) {
    if (IsOpen()) return false;
    int file = -1;
    if (other.m_file >= 0) {
        // Duplicated before anything is copied, so a failure here leaves this operator's path and
        // state unchanged. The duplicate shares the advisory lock, which is held until both
        // descriptors are closed.
        file = fcntl(other.m_file, F_DUPFD_CLOEXEC, 0);
        if (file < 0) {
            SetError(ErrorFromErrno(errno));
            return false;
        }
    }
    ZKIO::ZKFileOperator::CopyFrom(other);
    MutablePath().assignFrom(other.GetPathString());
    m_nativePath.assignFrom(other.m_nativePath);
    m_nativeError = other.m_nativeError;
    m_file = file;
    m_state = other.m_state;
    m_info = other.m_info;
    // Copied by value, and transfers pass their own offset, so from here on the two operators move
    // independently in the same file.
    m_position = other.m_position;
    m_lastTransfer = other.m_lastTransfer;
    m_pendingSize = other.m_pendingSize;
    m_openMode = other.m_openMode;
    return true;
}

}  // namespace msvc90_windows
}  // namespace ZKIOD
