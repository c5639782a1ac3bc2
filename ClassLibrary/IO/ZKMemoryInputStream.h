// An input stream over bytes in memory.
#pragma once

#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKIO {

// Reads a caller's block in place (never copied, never owned); seeks anywhere in it. Every
// operation is O(1) apart from the copy of Read. Reading at the end answers -1 and leaves the
// error code alone; nothing in this class sets it. Blocks of 2 GiB or more are refused by Open.
class ZKMemoryInputStream : public ZKSeekableInputStream {
public:
    // Closed, everything 0.
    ZKMemoryInputStream() = default;
    // Open at position 0.
    ZKMemoryInputStream(const void* buffer, zk_uint32 size);

    // False when already open. Panics "faild! szBuffer over 2GB." for a size of 2 GiB or more.
    bool Open(const void* buffer, zk_uint32 size);

    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override { return m_open && m_position != m_size; }
    zk_uint32 GetRemainingSize() override { return m_open ? m_size - m_position : 0; }
    bool GetExactRemainingSize(zk_uint64& bytes) override {
        bytes = GetRemainingSize();
        return true;
    }
    // Panics "faild! length over 2GB." for a count of 2 GiB or more.
    zk_uint64 Skip(zk_uint64 count) override;
    // The position stays, so GetPosition still reports it.
    void Close() override;
    bool IsOpen() override { return m_open; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32* pending, zk_uint32* count) override;
    bool ReadExact(void* buffer, zk_uint32 size) override;
    // Clamped to the data; a positive offset from the end lands on the end.
    bool Seek(zk_int64 offset, zk_int32 origin) override;
    zk_uint64 GetPosition() override { return m_position; }
    bool IsAtEnd() override { return !m_open || m_position >= m_size; }

    const zk_uint8* GetBuffer() const { return m_buffer; }
    zk_uint32 GetSize() const { return m_size; }

private:
    zk_uint32 m_size = 0;
    const zk_uint8* m_buffer = nullptr;
    zk_uint32 m_position = 0;
    zk_int32 m_lastCount = 0;
    bool m_open = false;
    zk_int32 m_error = 0;
};

}  // namespace ZKIO
