// An output stream into a block of memory, caller-owned or growing on an allocator.
#pragma once

#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/IO/ZKStreamBuffer.h"

namespace ZKIO {

// Writes into a ZKStreamBuffer: a caller's fixed block, or a block on an allocator that is
// allocated at the first write and grows as ZKStreamBuffer describes. A write that does not fit
// stores what fits and sets error -12; a full write sets 0. Seeks move within what was written.
// Owns the block only when it has an allocator; Close and the destructor free it. Writes are
// amortised O(size).
class ZKMemoryOutputStream : public ZKSeekableOutputStream {
public:
    // Closed, everything 0.
    ZKMemoryOutputStream() = default;
    // A caller-owned block; the whole block counts as written for seeks from the end.
    ZKMemoryOutputStream(void* buffer, zk_uint32 capacity);
    // A block on the allocator (null: the system heap allocator), allocated at the first write.
    // increment 0 means doubling on growth.
    ZKMemoryOutputStream(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, bool growable, zk_uint32 increment);
    ~ZKMemoryOutputStream() override;

    // Attach a caller-owned block to a stream that has neither allocator nor block; both arguments
    // must be non-zero. Not growable; positions stay as they are.
    bool Open(void* buffer, zk_uint32 capacity);
    // Attach an allocator (non-null) and a capacity (non-zero) to a stream that has neither
    // allocator nor block; the block is allocated at the first write.
    bool Open(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, bool growable, zk_uint32 increment);

    // The first unread byte (null before the first write on an allocator).
    zk_uint8* GetData() const { return m_buffer.GetReadPointer(); }
    zk_uint32 GetCapacity() const { return m_buffer.GetCapacity(); }
    // The bytes written up to the write position (rewinding to 0 starts the count again).
    zk_uint32 GetSize() const { return m_buffer.GetWritePosition() - m_buffer.GetReadPosition(); }

    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    zk_uint32 GetWritableSize() override { return m_buffer.GetCapacity() - m_buffer.GetWritePosition(); }
    // Frees an allocator-owned block and forgets it; the error becomes 0.
    void Close() override;
    void Flush() override {}
    bool IsOpen() override { return m_buffer.HasStorage(); }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32* pending, zk_uint32* count) override;
    bool WriteExact(const void* buffer, zk_uint32 size) override;
    bool Seek(zk_int64 offset, zk_int32 origin) override { return m_buffer.Seek(offset, origin); }
    zk_uint64 GetPosition() override { return GetSize(); }
    void SetTruncateOnClose(bool) override {}

private:
    ZKStreamBuffer m_buffer;
    zk_uint32 m_lastCount = 0;
    zk_int32 m_error = 0;
};

}  // namespace ZKIO
