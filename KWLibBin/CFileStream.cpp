/*
 * Gives buffered random access to a C file through a single cache window shared by reads and
 * writes. Read and Write advance in steps of at most bufferSize and call LoadCache when a step
 * does not fit the current window; LoadCache flushes a changed window before it loads another.
 * Written bytes therefore reach the file when the window moves, the size is set or the stream
 * closes. Until then size, the logical length, can be ahead of the file's own.
 */
#include "KWLibBin/CFileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace KWLibBin {

// At least 1, because with a buffer size of 0 the loops in Read and Write would take steps of 0
// bytes and not end.
CFileStream::CFileStream(std::int32_t bufferSizeBytes) : bufferSize(bufferSizeBytes > 0 ? bufferSizeBytes : 1) {}

CFileStream::~CFileStream() {
    if (IsOpen()) Close();
    ReleaseBlock(cache);
}

bool CFileStream::Open(const char* path, const char* mode) {
    if (IsOpen()) Close();
    std::FILE* opened = std::fopen(path, mode);
    // By now a file that was open before has been closed, so a failed Open leaves the stream
    // without a file.
    if (!opened) {
        lastError = errno;
        return false;
    }
    file = opened;
    name.Assign(path);
    position = 0;
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    size = end > 0 && end <= INT32_MAX ? static_cast<std::int32_t>(end) : 0;
    dirty = false;
    cacheCount = 0;
    cacheStart = 0;
    return true;
}

// This mode needs an existing file and keeps its content, while Create empties the file or makes a
// new one. Binary mode keeps byte positions exact.
bool CFileStream::OpenForUpdate(const char* path) { return Open(path, "r+b"); }
bool CFileStream::Create(const char* path) { return Open(path, "w+b"); }

bool CFileStream::FlushCache() {
    if (!dirty || !cache || !file) return true;
    dirty = false;
    // The C library requires a reposition between reading and writing an update stream; this seek
    // and the one in LoadCache provide it.
    if (std::fseek(file, cacheStart, SEEK_SET) != 0) return false;
    return std::fwrite(cache, 1, static_cast<std::size_t>(cacheCount), file) == static_cast<std::size_t>(cacheCount);
}

// Loads a window that begins a fifth of the buffer size before the position, so short steps
// backwards stay cached. With bufferSize 1000 and position 5000 it covers 4800 to 5999, which
// still leaves room for one full step of 1000 from the position.
bool CFileStream::LoadCache(std::int64_t at) {
    const std::int64_t window = static_cast<std::int64_t>(bufferSize) + bufferSize / 5;
    if (!cache) {
        cache = AllocateBlock<std::uint8_t>(static_cast<std::int32_t>(window));
        if (!cache) return false;
    } else {
        FlushCache();
    }
    dirty = false;
    const std::int64_t s = std::max<std::int64_t>(0, at - bufferSize / 5);
    cacheStart = static_cast<std::int32_t>(std::min<std::int64_t>(s, INT32_MAX));
    cacheCount = 0;
    if (std::fseek(file, cacheStart, SEEK_SET) == 0)
        cacheCount = static_cast<std::int32_t>(std::fread(cache, 1, static_cast<std::size_t>(window), file));
    // Bytes past the file's end read as zero should a write extend into them.
    std::memset(cache + cacheCount, 0, static_cast<std::size_t>(window - cacheCount));
    return true;
}

std::int32_t CFileStream::Read(void* buffer, std::int32_t count) {
    // No file has bytes before its start; from 0 on, a loaded window always starts at or before the
    // position.
    if (!file || count <= 0 || position < 0) return 0;
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    std::int32_t done = 0;
    while (done < count) {
        std::int64_t step = std::min(bufferSize, count - done);
        const std::int64_t pos = position;
        if (!cache || pos < cacheStart || pos + step > static_cast<std::int64_t>(cacheStart) + cacheCount) {
            if (!LoadCache(pos)) break;
        }
        const std::int64_t cacheEnd = static_cast<std::int64_t>(cacheStart) + cacheCount;
        bool last = false;
        // Still short after a load means the file ends here. With 10 bytes in the file, a read of
        // 5 at position 8 copies 2 and stops; a position past the end copies 0.
        if (cacheEnd < pos + step) {
            step = std::max<std::int64_t>(0, cacheEnd - pos);
            last = true;
        }
        std::memcpy(out + done, cache + (pos - cacheStart), static_cast<std::size_t>(step));
        position += static_cast<std::int32_t>(step);
        done += static_cast<std::int32_t>(step);
        if (last) break;
    }
    return done;
}

std::int32_t CFileStream::Write(const void* buffer, std::int32_t count) {
    if (!file || count <= 0 || position < 0) return 0;
    // Refuses the whole write if it would end beyond the 32-bit range, which also keeps the
    // position sums below from overflowing.
    if (static_cast<std::int64_t>(position) + count > INT32_MAX) return 0;
    const std::uint8_t* in = static_cast<const std::uint8_t*>(buffer);
    std::int32_t done = 0;
    while (done < count) {
        const std::int32_t step = std::min(bufferSize, count - done);
        if (!cache || position < cacheStart || static_cast<std::int64_t>(position) + step > static_cast<std::int64_t>(cacheStart) + bufferSize) {
            if (!LoadCache(position)) return done;
        }
        // FlushCache writes only cacheCount bytes, so growth must be recorded here. With size 10
        // and a window from 0, writing 4 bytes at 12 makes both counts 16, and bytes 10 and 11 go
        // out as the zeros LoadCache put there.
        if (position + step > size) {
            size = position + step;
            cacheCount = position + step - cacheStart;
        }
        std::memcpy(cache + (position - cacheStart), in + done, static_cast<std::size_t>(step));
        position += step;
        done += step;
        dirty = true;
    }
    return count;
}

// Moves only the position, which may land before the start or past the end; Read and Write return
// 0 for a negative one. The sums are made in 64 bits so that the range check sees the true target.
bool CFileStream::Seek(std::int32_t offset, int origin) {
    std::int64_t target;
    switch (origin) {
        case kSeekSet: target = offset; break;
        case kSeekCurrent: target = static_cast<std::int64_t>(position) + offset; break;
        case kSeekEnd: target = static_cast<std::int64_t>(size) + offset; break;
        default: return false;
    }
    if (target < INT32_MIN || target > INT32_MAX) return false;
    position = static_cast<std::int32_t>(target);
    return true;
}

void CFileStream::Close() {
    if (!file) return;
    // Must come before fclose, as the last written window may exist only in the cache.
    FlushCache();
    std::fclose(file);
    file = nullptr;
    ReleaseBlock(cache);
    cache = nullptr;
    cacheCount = 0;
    cacheStart = 0;
}

void CFileStream::SetSize(std::int32_t n) {
    if (!file || n < 0) return;
    // Pending bytes go out first so that the end measured next includes them.
    FlushCache();
    std::fseek(file, 0, SEEK_END);
    long end = std::ftell(file);
    // Growing a file from 100 to 2600 bytes appends zeros in blocks of 1024, 1024 and 452.
    if (end >= 0 && end < n) {
        std::uint8_t zeros[1024] = {};
        while (end < n) {
            const std::size_t step = static_cast<std::size_t>(std::min<long>(1024, n - end));
            if (std::fwrite(zeros, 1, step, file) != step) break;
            end += static_cast<long>(step);
        }
    }
    // The cache now mirrors the zeros added under it; writes that stay inside the new size no
    // longer extend it, so without this they would never reach the file.
    if (cache) {
        const std::int64_t window = static_cast<std::int64_t>(bufferSize) + bufferSize / 5;
        // With bufferSize 1000, a window from 0 and a new size of 2600, cacheCount rises to 1200.
        // If n lies before the window, covered is negative and the count stays.
        const std::int64_t covered = std::min<std::int64_t>(window, static_cast<std::int64_t>(n) - cacheStart);
        if (covered > cacheCount) cacheCount = static_cast<std::int32_t>(covered);
    }
    size = n;
    if (position > n) position = n;
}

}  // namespace KWLibBin
