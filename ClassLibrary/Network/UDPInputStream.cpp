#include "ClassLibrary/Network/UDPInputStream.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Network/UDPHeader.h"
#include "ClassLibrary/Network/ZKSocket.h"

namespace ZKNWD {

namespace UDPInputStreamDetail {

// Holds the stream's mutex for a scope.
class Guard {
public:
    explicit Guard(UDPInputStream* stream) : m_stream(stream) { m_stream->Lock(); }
    ~Guard() { m_stream->Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    UDPInputStream* m_stream;
};

}  // namespace UDPInputStreamDetail

UDPInputStream::UDPInputStream(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) { m_mutex.Create(); }

UDPInputStream::~UDPInputStream() { m_ring.Release(); }

void UDPInputStream::DeleteSelf() {
    ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(this);
    ZKKR::DeleteObject(this, heap);
}

zk_uint32 UDPInputStream::RemainingLocked() {
    // An empty entry holds nothing to read: step over it to the next datagram.
    while (m_remaining == 0 && m_ring.GetUsed() >= 4) {
        m_remaining = m_ring.ReadWord(0);
        m_ring.AdvanceRead(4);
        if (m_remaining > m_ring.GetUsed()) {
            // The ring holds only what PushDatagram wrote; a word beyond it means a broken ring.
            m_ring.Clear();
            m_remaining = 0;
        }
    }
    return m_remaining;
}

zk_uint32 UDPInputStream::GetRemainingSize() {
    UDPInputStreamDetail::Guard guard(this);
    return RemainingLocked();
}

zk_int32 UDPInputStream::Read(void* buffer, zk_uint32 size) {
    UDPInputStreamDetail::Guard guard(this);
    if (m_state == kClosed) return -1;
    if (size == 0 || buffer == nullptr) return 0;
    const zk_uint32 remaining = RemainingLocked();
    const zk_uint32 take = size < remaining ? size : remaining;
    if (take > 0x7FFFFFFFu) return 0;
    m_ring.CopyOut(buffer, take, 0);
    m_ring.AdvanceRead(take);
    m_remaining -= take;
    m_lastCount = static_cast<zk_int32>(take);
    return static_cast<zk_int32>(take);
}

zk_uint64 UDPInputStream::Skip(zk_uint64 count) {
    UDPInputStreamDetail::Guard guard(this);
    if (m_state == kClosed) return 0;
    const zk_uint32 remaining = RemainingLocked();
    const zk_uint32 take = count < remaining ? static_cast<zk_uint32>(count) : remaining;
    m_ring.AdvanceRead(take);
    m_remaining -= take;
    return take;
}

void UDPInputStream::Close() {
    UDPInputStreamDetail::Guard guard(this);
    m_state = kClosed;
}

bool UDPInputStream::IsOpen() {
    UDPInputStreamDetail::Guard guard(this);
    return m_state != kClosed;
}

zk_uint64 UDPInputStream::Open(zk_uint32 capacity) {
    UDPInputStreamDetail::Guard guard(this);
    if (m_state != kClosed) return ZKNW::MakeSocketResult(0x80000003u);
    if (!m_ring.IsBuilt() && !m_ring.Build(m_allocator, capacity)) return ZKNW::MakeSocketResult(0x80000001u);
    m_ring.Clear();
    m_remaining = 0;
    m_state = kOpen;
    return 0;
}

zk_uint32 UDPInputStream::PushDatagram(const void* data, zk_uint32 size, bool* stored) {
    UDPInputStreamDetail::Guard guard(this);
    if (stored != nullptr) *stored = false;
    if (m_state != kOpen) return 0;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    if (m_headerCheck != 0 && !UDPHeader::Strip(&bytes, &size)) return 0;
    if (size != 0 && bytes == nullptr) return 0;
    if (zk_uint64(m_ring.GetFree()) < zk_uint64(size) + 4) return 0;
    const zk_uint8 word[4] = {zk_uint8(size), zk_uint8(size >> 8), zk_uint8(size >> 16), zk_uint8(size >> 24)};
    m_ring.CopyIn(word, 4, 0);
    if (size != 0) m_ring.CopyIn(bytes, size, 4);
    m_ring.AdvanceWrite(size + 4);
    if (stored != nullptr && size != 0) *stored = true;
    return size;
}

void UDPInputStream::MarkClosing() {
    UDPInputStreamDetail::Guard guard(this);
    if (m_state == kOpen) m_state = kClosing;
}

bool UDPInputStream::Reserve(zk_uint32 capacity) {
    UDPInputStreamDetail::Guard guard(this);
    return m_ring.IsBuilt() || m_ring.Build(m_allocator, capacity);
}

void ReleaseInputStream(UDPInputStream* stream) {
    if (stream != nullptr) stream->Unref();
}

}  // namespace ZKNWD
