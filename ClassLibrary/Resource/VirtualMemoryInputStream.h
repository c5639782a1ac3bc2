// A forward-only input stream over a sequence of memory buffers it does not own: opened on the
// first buffer of a file, handed each following one with UpdateBuffer, so a decompressor or a
// decrypting stream pulls a file through the ordinary stream interface while the loader delivers
// it chunk by chunk. A read at the end of the current buffer answers 0 (nothing yet), not an
// error. Every operation is a few field updates and a copy.
#pragma once

#include "ClassLibrary/IO/ZKPseudoAsyncInputStream.h"

namespace ZKRSD {

class VirtualMemoryInputStream : public ZKIO::ZKPseudoAsyncInputStream {
public:
    VirtualMemoryInputStream() = default;
    VirtualMemoryInputStream(const void* buffer, zk_uint32 size) : m_size(size), m_buffer(static_cast<const zk_uint8*>(buffer)) {}

    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    // -1 when closed; 0 for a size of 0 or at the end of the current buffer; else the bytes copied.
    zk_int32 Read(void* destination, zk_uint32 size) override;
    bool HasMoreData() override { return m_buffer != nullptr && m_position != m_size; }
    zk_uint32 GetRemainingSize() override { return m_buffer != nullptr ? m_size - m_position : 0; }
    // Not supported: panics.
    zk_uint64 Skip(zk_uint64 count) override;
    void Close() override { m_buffer = nullptr; }
    bool IsOpen() override { return m_buffer != nullptr; }

    // False when a buffer is already set; otherwise starts afresh on the buffer.
    bool Open(const void* buffer, zk_uint32 size);
    // False when not open; otherwise reading goes on at the start of the new buffer and the total
    // keeps counting.
    bool UpdateBuffer(const void* buffer, zk_uint32 size);
    // 0 when open and the current buffer is used up, else 1.
    zk_int32 NotAtEnd() const { return m_buffer != nullptr && m_position == m_size ? 0 : 1; }
    zk_uint32 GetTotalRead() const { return m_totalRead; }

private:
    zk_uint32 m_size = 0;
    const zk_uint8* m_buffer = nullptr;
    zk_uint32 m_totalRead = 0;
    zk_uint32 m_position = 0;
    zk_int32 m_error = 0;
};

}  // namespace ZKRSD
