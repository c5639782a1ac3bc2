// The item library's own stream interface and its memory stream. Positions are signed 32-bit byte
// offsets from the stream's origin; the chunk format aligns against them.
#pragma once

#include <cstdint>

#include "KWLibBin/Allocation.h"

namespace KWLibBin {

// Base of every stream of the library. Operations report short counts or false; nothing throws.
class CStream : public HookAllocated {
public:
    enum SeekOrigin { kSeekSet = 0, kSeekCurrent = 1, kSeekEnd = 2 };

    CStream() = default;
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;
    virtual ~CStream();
    virtual std::int32_t Read(void* buffer, std::int32_t count);
    virtual std::int32_t Write(const void* buffer, std::int32_t count);
    virtual bool Seek(std::int32_t offset, int origin);
    virtual std::int32_t Tell();
    virtual void Close();
    virtual bool IsOpen();
    // The position after seeking to the end; the old position is restored.
    virtual std::int32_t GetSize();
    virtual void SetSize(std::int32_t size);
    // Makes this stream a copy of the other, in blocks of 1024 bytes; both end at their old
    // positions (this one at 0). True only when every block moved in full.
    virtual bool CopyFrom(CStream& other);

    std::int32_t GetLastError() const { return lastError; }

protected:
    std::int32_t lastError = 0;
};

// Bytes that remain between the stream's position and its end (0 when none or unknown).
std::int32_t RemainingBytes(CStream& stream);

// A stream over a caller's buffer; it never owns the buffer. Reads and writes stop at its end.
class CMemoryStream : public CStream {
public:
    CMemoryStream() = default;
    CMemoryStream(void* buffer, std::int32_t size) { Attach(buffer, size); }
    ~CMemoryStream() override;

    bool Attach(void* buffer, std::int32_t size);
    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    bool Seek(std::int32_t offset, int origin) override;
    std::int32_t Tell() override;
    void Close() override;
    bool IsOpen() override;
    // A smaller size shrinks the stream (a cursor past the new end moves to it); a larger one is
    // refused.
    void SetSize(std::int32_t size) override;

private:
    // The bytes of a transfer of count that fit before the end.
    std::int32_t Available(std::int32_t count) const;

    std::uint8_t* start = nullptr;
    std::uint8_t* cursor = nullptr;
    std::int32_t size = 0;
};

}  // namespace KWLibBin
