// The counted reference pointer: copies and assignment hold references, the last one releases
// the object, assigning what the pointer holds is safe, and counts stay exact across threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"

namespace ZKReferencePointerTest {

class Counted : public ZKUT::ZKReferenceCountObject {
public:
    explicit Counted(zk_int32* deleted) : m_deleted(deleted) {}
    // Stands for destruction: counts, and lets go of what it owns.
    void DeleteSelf() override {
        ++*m_deleted;
        child.Reset();
    }
    ZKUT::ZKReferencePointer<Counted> child;

private:
    zk_int32* m_deleted;
};

TEST(ZKReferencePointerTest, CopiesHoldReferencesAndTheLastReleaseDeletesOnce) {
    zk_int32 deleted = 0;
    Counted object(&deleted);
    {
        ZKUT::ZKReferencePointer<Counted> first(&object);
        EXPECT_EQ(object.GetRefCount(), 1);
        ZKUT::ZKReferencePointer<Counted> second = first;
        EXPECT_EQ(object.GetRefCount(), 2);
        second = second;
        second = first;
        EXPECT_EQ(object.GetRefCount(), 2) << "assigning what it holds changes nothing";
        ZKUT::ZKReferencePointer<Counted> moved = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(object.GetRefCount(), 2);
        moved.Reset();
        EXPECT_EQ(object.GetRefCount(), 1);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
}

TEST(ZKReferencePointerTest, AssigningAnObjectTheOldOneOwnsKeepsItAlive) {
    zk_int32 deleted = 0;
    Counted parent(&deleted);
    Counted child(&deleted);
    ZKUT::ZKReferencePointer<Counted> slot(&parent);
    parent.child.Assign(&child);
    // The new object is held before the old one (which owns it) goes.
    slot = parent.child;
    EXPECT_EQ(deleted, 1) << "only the old object went";
    EXPECT_EQ(slot.Get(), &child);
    EXPECT_EQ(child.GetRefCount(), 1);
}

TEST(ZKReferencePointerTest, CountsStayExactWhenThreadsCopyAndDropTheSamePointer) {
    zk_int32 deleted = 0;
    Counted object(&deleted);
    const ZKUT::ZKReferencePointer<Counted> shared(&object);
    std::vector<std::thread> threads;
    for (zk_int32 t = 0; t < 4; ++t) {
        threads.emplace_back([&shared] {
            for (zk_int32 i = 0; i < 20000; ++i) ZKUT::ZKReferencePointer<Counted> copy = shared;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(object.GetRefCount(), 1);
    EXPECT_EQ(deleted, 0);
}

}  // namespace ZKReferencePointerTest
