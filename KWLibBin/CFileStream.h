// A buffered stream over a file of the C standard I/O library. With buffer size B it caches a window
// of B + B/5 bytes that starts B/5 bytes before the position that needed it, so short steps back
// stay in the cache. Seeks never touch the file; a dirty cache is written back when the window moves
// and on Close.
#pragma once

#include <cstdint>
#include <cstdio>

#include "KWLibBin/CFString.h"
#include "KWLibBin/CStream.h"

namespace KWLibBin {

class CFileStream : public CStream {
public:
    explicit CFileStream(std::int32_t bufferSize);
    ~CFileStream() override;

    // Opens an existing file for reading and writing; on failure GetLastError holds errno.
    bool OpenForUpdate(const char* path);
    // Creates a new, empty file (an existing one is truncated).
    bool Create(const char* path);

    std::int32_t Read(void* buffer, std::int32_t count) override;
    // Answers the count asked for (0 at a negative position, which no file has).
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    bool Seek(std::int32_t offset, int origin) override;
    std::int32_t Tell() override { return position; }
    void Close() override;
    bool IsOpen() override { return file != nullptr; }
    std::int32_t GetSize() override { return size; }
    // Extends the file on disk with zero bytes to cover at least n bytes; the position is clamped.
    void SetSize(std::int32_t n) override;
    CFString GetName() const { return name; }

    // The cache window, for tests and tools.
    std::int32_t GetCacheStart() const { return cacheStart; }
    std::int32_t GetCacheCount() const { return cacheCount; }

private:
    bool Open(const char* path, const char* mode);
    bool LoadCache(std::int64_t at);
    bool FlushCache();

    std::FILE* file = nullptr;
    CFString name;
    std::int32_t position = 0;
    std::int32_t size = 0;
    bool dirty = false;
    std::int32_t cacheCount = 0;
    std::int32_t cacheStart = 0;
    std::int32_t bufferSize;
    std::uint8_t* cache = nullptr;
};

}  // namespace KWLibBin
