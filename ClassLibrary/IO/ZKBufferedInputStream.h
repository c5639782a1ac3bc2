// An input stream that reads its parent in large chunks and serves small reads from memory.
#pragma once

#include "ClassLibrary/IO/ZKPseudoAsyncInputStream.h"
#include "ClassLibrary/IO/ZKStreamBuffer.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {

// Reads ahead from the parent into a ZKStreamBuffer, one buffer's worth at a time and only when
// the buffer is empty, so a run of small reads costs one parent read per buffer. Once the parent
// has ended (a read answering -1 or, for a request of bytes, 0), it is never read again: what is
// buffered is served and then Read answers 0 once and -1 after. Never owns or closes the parent
// on destruction; the read-ahead block of an allocator is allocated at the first read and freed
// on destruction or Detach. Without a parent the stream answers as a closed stream. Errors are the
// parent's: GetError answers its code (-1 without a parent) and SetError is ignored.
class ZKBufferedInputStream : public ZKPseudoAsyncInputStream {
public:
    ZKBufferedInputStream() = default;
    // The three forms panic "ZKBufferedInputStream construction failed." when the allocator or
    // buffer is null or the capacity is 0. A caller-owned buffer must outlive the stream.
    ZKBufferedInputStream(ZKInputStream* parent, ZKKR::ZKAllocator* allocator, zk_uint32 capacity, bool growable);
    ZKBufferedInputStream(ZKInputStream* parent, zk_uint32 capacity, bool growable, ZKKR::ZKAllocator* allocator);
    ZKBufferedInputStream(ZKInputStream* parent, void* buffer, zk_uint32 capacity);
    ~ZKBufferedInputStream() override = default;

    // Store the parent; attach the buffer only when the stream has none yet and the arguments are
    // usable (non-null, capacity non-zero). Answer whether a buffer was attached.
    bool Open(ZKInputStream* parent, ZKKR::ZKAllocator* allocator, zk_uint32 capacity, bool growable);
    bool Open(ZKInputStream* parent, zk_uint32 capacity, bool growable, ZKKR::ZKAllocator* allocator);
    bool Open(ZKInputStream* parent, void* buffer, zk_uint32 capacity);
    // Forgets the parent and releases the buffer, so the stream can be opened again.
    bool Detach();

    void SetError(zk_int32) override {}
    zk_int32 GetError() override;
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override;
    // Buffered bytes plus the parent's remaining size (a 32-bit sum).
    zk_uint32 GetRemainingSize() override;
    zk_uint64 Skip(zk_uint64 count) override;
    // Drops the buffered bytes and closes the parent; the block stays.
    void Close() override;
    bool IsOpen() override;

    zk_uint32 GetBufferedSize() const { return m_buffer.GetUnreadSize(); }

private:
    void Refill();

    ZKInputStream* m_parent = nullptr;
    bool m_endOfParent = false;
    ZKStreamBuffer m_buffer;
};

}  // namespace ZKIO
