/*
 * Checks a queue that holds three pointers, first on one thread and then between two. Small
 * integers cast to pointers act as entries, so order can be checked by value, and a helper turns a
 * panic into its message text. In the last test a second thread pushes while the test's own
 * thread, registered as the consumer beforehand, pops.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "SfxFramework/Source/Wind/FXFixedQueue.h"

namespace FXFixedQueueTestLocal {

// The results are queued and compared but not dereferenced, so small integers serve as distinct
// pointers.
void* AsPointer(std::uintptr_t value) {
    return reinterpret_cast<void*>(value);
}

template <class Call>
std::string PanicText(Call call) {
    // The panic mode outlasts this call, so the old one is kept and put back for the tests that
    // follow.
    const zk_int32 saved = ZKKR::GetPanicMode();
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    // Stays empty when call does not panic; a search for the expected text then gives npos and the
    // check fails.
    std::string message;
    try {
        call();
    } catch (const corvale2::ZKPanicException& e) {
        message = e.what();
    }
    ZKKR::SetPanicMode(saved);
    return message;
}

TEST(FXFixedQueue, HoldsThreePointersInOrderAndStopsOnAFullPushOrAnEmptyPop) {
    FXFixedQueue queue;
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_NE(PanicText([&] { queue.Pop(); }).find("FXFixedQueue::Pop() Failed. Buffer is empty."),
              std::string::npos);
    for (std::uintptr_t i = 1; i <= 3; ++i) queue.Push(AsPointer(i));
    EXPECT_TRUE(queue.IsFull());
    EXPECT_NE(
        PanicText([&] { queue.Push(AsPointer(4)); }).find("FXFixedQueue::Push() Failed. Buffer is full."),
        std::string::npos);
    // Around the end of the cells more than once.
    for (std::uintptr_t i = 1; i <= 9; ++i) {
        // The queue is full as each round starts, so the pop has to come first. Round 1 takes 1
        // and adds 4, leaving 2, 3, 4; after round 9 it holds 10, 11, 12.
        EXPECT_EQ(queue.Pop(), AsPointer(i));
        queue.Push(AsPointer(i + 3));
    }
    EXPECT_TRUE(queue.IsFull());
}

TEST(FXFixedQueue, AProducerOnTheConsumersOwnThreadStopsInsteadOfWaitingForEver) {
    FXFixedQueue queue;
    queue.SetConsumerThread(std::this_thread::get_id());
    // Three pushes use up the room. A fourth would wait for a pop that only this same thread could
    // make.
    for (std::uintptr_t i = 1; i <= 3; ++i) queue.PushWhenRoom(AsPointer(i));
    EXPECT_NE(PanicText([&] { queue.PushWhenRoom(AsPointer(4)); }).find("Buffer is full."),
              std::string::npos);
}

// Run by hand under the thread sanitizer as well (scripts/test.sh --thread).
TEST(FXFixedQueue, AProducerAndAConsumerOnTwoThreadsHandOverEveryPointerInOrder) {
    constexpr std::uintptr_t kCount = 20000;
    FXFixedQueue queue;
    queue.SetConsumerThread(std::this_thread::get_id());
    // Each pointer names a value the producer wrote before pushing it.
    static std::uintptr_t values[kCount + 1];
    std::thread producer([&queue] {
        for (std::uintptr_t i = 1; i <= kCount; ++i) {
            values[i] = i * 3;
            queue.PushWhenRoom(&values[i]);
        }
    });
    std::uintptr_t expected = 1;
    bool inOrder = true;
    while (expected <= kCount) {
        // Empty only means that the producer is behind. Pop panics on an empty queue, so this
        // check has to come first.
        if (queue.IsEmpty()) {
            std::this_thread::yield();
            continue;
        }
        auto* value = static_cast<std::uintptr_t*>(queue.Pop());
        // The address shows the order, and the value shows that the write made before the push is
        // visible on this thread. One flag gathers the result, so a failure is reported once and
        // not for each pointer.
        inOrder = inOrder && value == &values[expected] && *value == expected * 3;
        ++expected;
    }
    // The producer uses the queue by reference, so it has to end before the queue does.
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(queue.IsEmpty());
}

}  // namespace FXFixedQueueTestLocal
