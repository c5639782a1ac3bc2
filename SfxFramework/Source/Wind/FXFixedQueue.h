// A single-producer, single-consumer queue of at most three pointers in four cells: the wind
// field's worker-side copy hands the slot tables it retires back to the main thread through it.
// The producer alone writes the head and the consumer alone the tail; each reads the other's with
// acquire order, and each publishes its own with release order, so a popped pointer is the one
// pushed. A push into a full queue and a pop from an empty one are programming errors and stop the
// program. O(1) each; no locks.
#pragma once

#include <atomic>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FXFixedQueue {
public:
    static constexpr zk_int32 kCells = 4;

    FXFixedQueue() = default;
    FXFixedQueue(const FXFixedQueue&) = delete;
    FXFixedQueue& operator=(const FXFixedQueue&) = delete;

    bool IsEmpty() const;
    bool IsFull() const;
    // Producer side.
    void Push(void* pointer);
    // Consumer side.
    void* Pop();

    // The consumer's thread: a producer running on it could never see room made while it waits.
    void SetConsumerThread(std::thread::id id) { m_consumer = id; }
    // Waits, yielding the thread, until there is room, then pushes; on the consumer's own thread a
    // full queue stops the program at once instead of waiting for ever.
    void PushWhenRoom(void* pointer);

private:
    void* m_cells[kCells] = {nullptr, nullptr, nullptr, nullptr};
    std::atomic<zk_int32> m_head{0};
    std::atomic<zk_int32> m_tail{0};
    std::thread::id m_consumer{};
};
