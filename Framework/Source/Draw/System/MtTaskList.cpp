/*
 * Queues work items in a linked list whose nodes come from the same linear heap as the items, so
 * the buffer size has to cover both. Init must succeed before anything can be allocated or
 * appended, and Reset or Release invalidates every node and item at once.
 */
#include "Framework/Source/Draw/System/MtTaskList.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

void MtTaskTimingRing::Add(zk_uint64 ticks) {
    zk_uint32 next = (newest + 1) % kSlots;
    counts[next] = counts[newest % kSlots] + ticks;
    newest = next;
}

zk_uint64 MtTaskTimingRing::GetRecentTotal() const {
    zk_uint32 current = newest % kSlots;
    // The slot after the newest is the oldest. After twelve additions of 5, slot 2 holds 60 and
    // slot 3 holds 15, which leaves 45 for the last nine.
    return counts[current] - counts[(current + 1) % kSlots];
}

bool MtTaskList::Init(ZKKR::ZKAllocator* allocator, zk_uint32 size) {
    Release();
    m_allocator = allocator;
    m_heap.Clear();
    if (allocator == nullptr || size == 0) return false;
    m_buffer = allocator->Allocate(size);
    if (m_buffer == nullptr) return false;
    if (!m_heap.Initialize(m_buffer, size)) {
        allocator->Free(m_buffer);
        m_buffer = nullptr;
        return false;
    }
    m_first = m_last = nullptr;
    m_count = 0;
    return true;
}

void MtTaskList::Release() {
    m_heap.Clear();
    if (m_buffer != nullptr && m_allocator != nullptr) m_allocator->Free(m_buffer);
    m_buffer = nullptr;
    m_first = m_last = nullptr;
    m_count = 0;
}

void* MtTaskList::AllocItem(zk_uint32 size, zk_uint32 alignment) {
    // A power of two has a single bit set, so 8 & 7 is 0 while 12 & 11 is 8.
    if (m_buffer == nullptr || alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
    return m_heap.AllocateAligned(size, alignment);
}

bool MtTaskList::Append(MtTaskItem* item, zk_uint32 userValue) { return AppendTimed(item, nullptr, userValue); }

bool MtTaskList::AppendTimed(MtTaskItem* item, MtTaskTimingRing* timing, zk_uint32 userValue) {
    if (m_buffer == nullptr || item == nullptr) return false;
    void* block = m_heap.AllocateAligned(sizeof(MtTaskNode), alignof(MtTaskNode));
    if (block == nullptr) return false;
    MtTaskNode* node = new (block) MtTaskNode{item, timing, userValue, nullptr};
    if (m_last != nullptr) {
        m_last->next = node;
    } else {
        m_first = node;
    }
    m_last = node;
    ++m_count;
    return true;
}

MtTaskNode* MtTaskList::TakeNext() {
    MtTaskNode* node = m_first;
    if (node == nullptr) return nullptr;
    m_first = node->next;
    if (m_first == nullptr) m_last = nullptr;
    node->next = nullptr;
    --m_count;
    return node;
}

void MtTaskList::Reset() {
    // No destructor runs here: an item destroys itself in Run, and one that never ran is simply
    // dropped.
    if (m_buffer != nullptr) m_heap.Reset();
    m_first = m_last = nullptr;
    m_count = 0;
}
