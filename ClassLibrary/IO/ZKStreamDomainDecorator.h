// A byte range of a seekable stream shown as a stream of its own.
#pragma once

#include "ClassLibrary/IO/ZKForwardingInputStream.h"

namespace ZKIO {

// Shows the bytes [head, end) of a seekable parent (its window) as a stream positioned from 0.
// Reads, skips and seeks are bounded by the window; a read at the window's end asks the parent for
// 0 bytes and answers what it says. An empty window (head equal to end, the stored bytes of an
// empty archive entry) is accepted and answers every read with -1. A window that ends before it
// starts is a caller's error and panics. Construction and Init do not move the parent: the first
// read before a Seek reads wherever the parent stands. The asynchronous operations, HasMoreData,
// IsOpen and GetError are the parent's own, unbounded by the window. Never owns the parent, but
// Close closes it. O(1) apart from the parent's work.
class ZKStreamDomainDecorator : public ZKForwardingSeekableInputStream {
public:
    ZKStreamDomainDecorator() = default;
    ZKStreamDomainDecorator(ZKSeekableInputStream* parent, zk_uint64 head, zk_uint64 end);

    // Stores the window and sets the position to 0; answers true. Panics "Seek Head[%d] Seek
    // End[%d]..." when head lies beyond end.
    bool Init(ZKSeekableInputStream* parent, zk_uint64 head, zk_uint64 end);

    void SetError(zk_int32) override {}
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    zk_uint32 GetRemainingSize() override;
    zk_uint64 Skip(zk_uint64 count) override;
    // Closes the parent and forgets the window.
    void Close() override;
    // The target is clamped to the window, then the parent is moved to it when it stands elsewhere.
    bool Seek(zk_int64 offset, zk_int32 origin) override;
    zk_uint64 GetPosition() override { return static_cast<zk_uint64>(m_position); }
    bool IsAtEnd() override { return static_cast<zk_uint64>(m_position) >= GetLength(); }

    zk_uint64 GetHead() const { return m_head; }
    zk_uint64 GetEnd() const { return m_end; }
    zk_uint64 GetLength() const { return m_end - m_head; }

private:
    zk_uint64 GetLeft() const { return GetLength() - static_cast<zk_uint64>(m_position); }

    zk_uint64 m_head = 0;
    zk_uint64 m_end = 0;
    zk_int64 m_position = 0;
};

}  // namespace ZKIO
