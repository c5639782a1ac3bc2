/*
 * Checks per-thread objects reached through a slot index: Get makes the calling thread's object on
 * first use, zero-filled, and Find only looks it up. The tests share one slot variable, which
 * starts at 0 and is filled in by the first Get, whichever test runs first. Release is judged by
 * the default heap's block count.
 */
#include "ClassLibrary/Core/Kernel/ZKTLS.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/PanicText.h"

namespace ZKTLSTest {

using ZKTest::PanicText;

struct Payload {
    zk_int32 counter;
    void* pointer;
    char text[40];
};

volatile zk_uint32 g_payloadSlot = 0;

TEST(ZKTLS, EachThreadGetsItsOwnZeroedObject) {
    Payload& mine = ZKKR::TLS::Get<Payload>(g_payloadSlot);
    EXPECT_NE(g_payloadSlot, 0u);  // index 0 is never used
    mine.counter = 41;
    EXPECT_EQ(&ZKKR::TLS::Get<Payload>(g_payloadSlot), &mine);
    EXPECT_EQ(ZKKR::TLS::Find(g_payloadSlot), &mine);
    EXPECT_TRUE(ZKKR::IsSystemHeapBlock(static_cast<unsigned char*>(static_cast<void*>(&mine)) -
                                        ZKKR::TLS::kObjectHeaderSize));

    zk_int32 seenByOther = -1;
    // Starts non-null, so the null expected later can only come from the other thread's own Find.
    void* foundBeforeUse = &mine;
    std::thread other([&] {
        foundBeforeUse = ZKKR::TLS::Find(g_payloadSlot);
        Payload& theirs = ZKKR::TLS::Get<Payload>(g_payloadSlot);
        // Folds three fields into one number: a zeroed object gives 0 + 0 + 0, while a counter
        // shared with the first thread would give 41.
        seenByOther = theirs.counter + (theirs.pointer != nullptr ? 100 : 0) + theirs.text[39];
        theirs.counter = 7;
    });
    other.join();
    EXPECT_EQ(foundBeforeUse, nullptr);
    EXPECT_EQ(seenByOther, 0);
    EXPECT_EQ(mine.counter, 41);
}

TEST(ZKTLS, ReleasedObjectsComeBackZeroed) {
    const zk_uint32 blocks = ZKKR::GetDefaultHeap()->GetAllocatedBlockCount();
    zk_int32 afterRelease = -1;
    zk_uint32 blocksAfterRelease = 0;
    std::thread thread([&] {
        ZKKR::TLS::Get<Payload>(g_payloadSlot).counter = 5;
        ZKKR::TLS::ReleaseThreadObjects();
        blocksAfterRelease = ZKKR::GetDefaultHeap()->GetAllocatedBlockCount();
        // This second object has no explicit release, so the final block count holds only if the
        // thread's exit frees it.
        afterRelease = ZKKR::TLS::Get<Payload>(g_payloadSlot).counter;  // made again at thread end
    });
    thread.join();
    EXPECT_EQ(blocksAfterRelease, blocks);
    EXPECT_EQ(afterRelease, 0);
    EXPECT_EQ(ZKKR::GetDefaultHeap()->GetAllocatedBlockCount(), blocks);
}

TEST(ZKTLS, IndexZeroIsInvalid) {
    EXPECT_EQ(PanicText([] { ZKKR::TLS::GetValue(0); }), "Invalid TLS status.");
    EXPECT_EQ(PanicText([] { ZKKR::TLS::CreateObject(0, 32); }), "Invalid TLS status.");
}

}  // namespace ZKTLSTest
