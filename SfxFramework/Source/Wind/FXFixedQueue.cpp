/*
 * Passes pointers between two threads through a ring of cells, with head as the next cell to write
 * and tail as the next to read.
 */
#include "SfxFramework/Source/Wind/FXFixedQueue.h"

#include <chrono>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

bool FXFixedQueue::IsEmpty() const {
    return m_head.load(std::memory_order_acquire) == m_tail.load(std::memory_order_acquire);
}

bool FXFixedQueue::IsFull() const {
    const zk_int32 head = m_head.load(std::memory_order_acquire);
    // One cell stays empty, because equal indices already mean an empty queue: head 2 and tail 3
    // is full, with pointers in cells 3, 0 and 1.
    return (head + 1) % kCells == m_tail.load(std::memory_order_acquire);
}

void FXFixedQueue::Push(void* pointer) {
    const zk_int32 head = m_head.load(std::memory_order_relaxed);
    if ((head + 1) % kCells == m_tail.load(std::memory_order_acquire))
        ZK_PANIC("FXFixedQueue::Push() Failed. Buffer is full.");
    // The cell must be filled before the release store, or the consumer could read it too early.
    m_cells[head] = pointer;
    m_head.store((head + 1) % kCells, std::memory_order_release);
}

void* FXFixedQueue::Pop() {
    const zk_int32 tail = m_tail.load(std::memory_order_relaxed);
    if (tail == m_head.load(std::memory_order_acquire))
        ZK_PANIC("FXFixedQueue::Pop() Failed. Buffer is empty.");
    // The pointer is read before tail moves on, since the producer may reuse the cell from then
    // on.
    void* pointer = m_cells[tail];
    m_tail.store((tail + 1) % kCells, std::memory_order_release);
    return pointer;
}

void FXFixedQueue::PushWhenRoom(void* pointer) {
    while (IsFull() && std::this_thread::get_id() != m_consumer)
        std::this_thread::sleep_for(std::chrono::seconds(0));
    Push(pointer);
}
