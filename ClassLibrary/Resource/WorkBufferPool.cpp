/*
 * Hands out fixed-size buffers from one block through a lock-free list threaded through the buffer
 * headers. The semaphore counts listed buffers, so a thread past it can expect to find one, and
 * the use count in each header decides when a buffer goes back. Acquire needs a successful
 * Initialize before it, because it uses the semaphore unchecked. Callers hold data addresses,
 * which HeaderOf turns back into headers.
 */
#include "ClassLibrary/Resource/WorkBufferPool.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKRSD {

WorkBufferPool::WorkBufferPool()
    : m_semaphore(nullptr),
      m_allocator(nullptr),
      m_block(nullptr),
      m_head(kEndOfList),
      m_blockSize(0),
      m_count(0),
      m_stride(0),
      m_bufferSize(0) {}

WorkBufferPool::~WorkBufferPool() { Finalize(); }

bool WorkBufferPool::Initialize(ZKKR::ZKAllocator* allocator, zk_uint32 bufferSize, zk_uint32 count) {
    if (m_block != nullptr || allocator == nullptr || bufferSize == 0 || count == 0) return false;
    // 64-bit arithmetic keeps the rounding of a large bufferSize from wrapping. 100 bytes become
    // 112 plus the header, a stride of 128; three such buffers take 384 bytes.
    const zk_uint64 stride = ((zk_uint64(bufferSize) + 15u) & ~zk_uint64(15u)) + kHeaderSize;
    const zk_uint64 blockSize = stride * count;
    // Indices are 20-bit counts of 16-byte units, with the last value marking the end.
    if (blockSize / 16u >= kEndOfList || blockSize > 0x7FFFFFFFu) return false;
    m_semaphore = new (allocator) ZKKR::ZKPlainSemaphore(static_cast<zk_int32>(count), static_cast<zk_int32>(count));
    if (m_semaphore == nullptr) return false;
    if (m_semaphore->Create() != 0) {
        ZKKR::DeleteObject(m_semaphore, allocator);
        m_semaphore = nullptr;
        return false;
    }
    m_block = static_cast<zk_uint8*>(allocator->AllocateAligned(static_cast<zk_size_t>(blockSize), 16));
    if (m_block == nullptr) {
        ZKKR::DeleteObject(m_semaphore, allocator);
        m_semaphore = nullptr;
        return false;
    }
    // The members are set only once both the semaphore and the block exist, so a failed call
    // leaves the pool empty and Initialize can be tried again.
    m_allocator = allocator;
    m_stride = static_cast<zk_uint32>(stride);
    m_blockSize = static_cast<zk_uint32>(blockSize);
    m_count = count;
    m_bufferSize = static_cast<zk_uint32>(stride - kHeaderSize);
    // Links the buffers in address order. With a stride of 128 the next indices are 8, 16 and the
    // end marker.
    for (zk_uint32 i = 0; i < count; ++i) {
        zk_uint8* header = m_block + zk_size_t(i) * m_stride;
        *HeaderWord(header, 0) = kMagic0;
        *HeaderWord(header, 1) = kMagic1;
        *HeaderWord(header, 2) = i + 1 < count ? (i + 1) * (m_stride / 16u) : kEndOfList;
        *HeaderWord(header, 3) = 0;
    }
    m_head.store(0, std::memory_order_release);
    return true;
}

// No thread may be using the pool or waiting in Acquire. The allocator is forgotten last because
// both the block and the semaphore go back through it. Afterwards Initialize may be called again.
void WorkBufferPool::Finalize() {
    if (m_block != nullptr) m_allocator->Free(m_block);
    m_block = nullptr;
    if (m_semaphore != nullptr) ZKKR::DeleteObject(m_semaphore, m_allocator);
    m_semaphore = nullptr;
    m_allocator = nullptr;
    m_head.store(kEndOfList, std::memory_order_release);
    m_blockSize = m_count = m_stride = m_bufferSize = 0;
}

void* WorkBufferPool::Acquire() {
    m_semaphore->Lock(ZKKR::kSyncInfinite);
    zk_uint32 head = m_head.load(std::memory_order_acquire);
    for (;;) {
        const zk_uint32 index = head & kIndexMask;
        if (index == kEndOfList) ZK_PANIC("out of offset");
        zk_uint8* header = m_block + zk_size_t(index) * 16u;
        // Another thread may have taken this buffer meanwhile, which makes the value stale; the
        // exchange below then fails on the changed counter, reloads head and the loop tries again.
        const zk_uint32 next = std::atomic_ref<zk_uint32>(*HeaderWord(header, 2)).load(std::memory_order_acquire);
        // Head 0x200008 with next index 0x10 becomes 0x300010: the counter goes up one step and
        // the index moves on.
        const zk_uint32 replacement = ((head & ~kIndexMask) + kCounterStep) | (next & kIndexMask);
        if (m_head.compare_exchange_weak(head, replacement, std::memory_order_acq_rel, std::memory_order_acquire)) {
            std::atomic_ref<zk_uint32>(*HeaderWord(header, 3)).store(1, std::memory_order_release);
            return header + kHeaderSize;
        }
    }
}

zk_uint8* WorkBufferPool::HeaderOf(const void* address) const {
    const zk_uint8* data = static_cast<const zk_uint8*>(address);
    if (m_block == nullptr || data == nullptr || data < m_block + kHeaderSize || data >= m_block + m_blockSize)
        return nullptr;
    // With a stride of 128, data offset 144 gives 128, the second header; data offset 150 gives
    // 134, which is no multiple of the stride, so null.
    const zk_size_t offset = static_cast<zk_size_t>(data - m_block) - kHeaderSize;
    // Only a buffer's own data address names it.
    if (offset % m_stride != 0) return nullptr;
    return m_block + offset;
}

// The caller must already hold a use. A listed buffer has a count of 0, and raising it would not
// take the buffer off the list.
void WorkBufferPool::AddUse(void* address) {
    zk_uint8* header = HeaderOf(address);
    if (header != nullptr) std::atomic_ref<zk_uint32>(*HeaderWord(header, 3)).fetch_add(1, std::memory_order_acq_rel);
}

void WorkBufferPool::Release(void* address) {
    zk_uint8* header = HeaderOf(address);
    if (header == nullptr) return;
    // fetch_sub answers the count before the subtraction, so 1 means this was the last use and
    // only that caller goes on to push the buffer.
    if (std::atomic_ref<zk_uint32>(*HeaderWord(header, 3)).fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    const zk_uint32 index = static_cast<zk_uint32>(header - m_block) / 16u;
    zk_uint32 head = m_head.load(std::memory_order_acquire);
    for (;;) {
        // Written again on each attempt, since a failed exchange has loaded a new head. It must
        // precede the exchange, which makes the buffer visible to Acquire.
        std::atomic_ref<zk_uint32>(*HeaderWord(header, 2)).store(head & kIndexMask, std::memory_order_release);
        const zk_uint32 replacement = ((head & ~kIndexMask) + kCounterStep) | index;
        if (m_head.compare_exchange_weak(head, replacement, std::memory_order_acq_rel, std::memory_order_acquire))
            break;
    }
    // Comes after the push, so that a thread woken by it finds the buffer on the list.
    m_semaphore->Release(1);
}

zk_uint32 WorkBufferPool::GetUseCount(const void* address) const {
    zk_uint8* header = HeaderOf(address);
    return header == nullptr ? 0 : std::atomic_ref<zk_uint32>(*HeaderWord(header, 3)).load(std::memory_order_acquire);
}

}  // namespace ZKRSD
