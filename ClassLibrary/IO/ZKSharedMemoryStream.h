// An in-memory pipe: bytes written to one side are read from the other.
#pragma once

#include "ClassLibrary/IO/ZKPseudoAsyncInputStream.h"
#include "ClassLibrary/IO/ZKPseudoAsyncOutputStream.h"
#include "ClassLibrary/IO/ZKStreamBuffer.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {

// One ZKStreamBuffer with an output side that appends to it and an input side that consumes from
// it. The pipe has no end of its own: the input side answers -1 whenever it is empty, and bytes
// written later become readable. A full buffer that cannot grow takes short writes without an
// error. Each side keeps its own open flag and error code; Close only clears the side's flag.
// Owns an allocator's block (freed on destruction), never a caller's. Not locked: producer and
// consumer are one thread, or serialised by the user. Reads and writes cost a copy each.
class ZKSharedMemoryStream {
public:
    class SharedMemoryInputStream : public ZKPseudoAsyncInputStream {
    public:
        explicit SharedMemoryInputStream(ZKStreamBuffer* buffer) : m_buffer(buffer) {}
        void SetError(zk_int32 code) override { m_error = code; }
        zk_int32 GetError() override { return m_error; }
        zk_int32 Read(void* buffer, zk_uint32 size) override;
        bool HasMoreData() override { return m_open && m_buffer->GetUnreadSize() != 0; }
        zk_uint32 GetRemainingSize() override { return m_open ? m_buffer->GetUnreadSize() : 0; }
        zk_uint64 Skip(zk_uint64 count) override;
        void Close() override { m_open = false; }
        bool IsOpen() override { return m_open; }

    private:
        bool m_open = true;
        ZKStreamBuffer* m_buffer;
        zk_int32 m_error = 0;
    };

    class SharedMemoryOutputStream : public ZKPseudoAsyncOutputStream {
    public:
        explicit SharedMemoryOutputStream(ZKStreamBuffer* buffer) : m_buffer(buffer) {}
        void SetError(zk_int32 code) override { m_error = code; }
        zk_int32 GetError() override { return m_error; }
        zk_uint32 Write(const void* buffer, zk_uint32 size) override;
        zk_uint32 GetWritableSize() override { return m_buffer->GetCapacity() - m_buffer->GetWritePosition(); }
        void Close() override { m_open = false; }
        void Flush() override {}
        bool IsOpen() override { return m_open; }

    private:
        bool m_open = true;
        ZKStreamBuffer* m_buffer;
        zk_int32 m_error = 0;
    };

    // A block on the allocator (null: the system heap allocator), allocated at the first write;
    // a growable block doubles when a write does not fit.
    ZKSharedMemoryStream(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, bool growable);
    ZKSharedMemoryStream(zk_uint32 capacity, ZKKR::ZKAllocator* allocator, bool growable);
    // A caller-owned block that never grows; it must outlive the stream.
    ZKSharedMemoryStream(void* buffer, zk_uint32 capacity);
    ZKSharedMemoryStream(const ZKSharedMemoryStream&) = delete;
    ZKSharedMemoryStream& operator=(const ZKSharedMemoryStream&) = delete;

    ZKInputStream* GetInputStream() { return &m_input; }
    ZKOutputStream* GetOutputStream() { return &m_output; }

private:
    ZKStreamBuffer m_buffer;
    SharedMemoryInputStream m_input{&m_buffer};
    SharedMemoryOutputStream m_output{&m_buffer};
};

}  // namespace ZKIO
