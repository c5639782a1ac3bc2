/*
 * Follows one counted object through a shared pointer, checking when it is destroyed and to which
 * heaps its block and the sharing record return. The heaps are declared before the pointers, so
 * they are still alive when the last owner gives its blocks back.
 */
#include "ClassLibrary/IO/Binder/ZKSharedPtr.h"

#include <gtest/gtest.h>

#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKSharedPtrTest {

struct Counted {
    explicit Counted(int* destroyed) : destroyed(destroyed) {}
    ~Counted() { ++*destroyed; }
    int* destroyed;
};

TEST(ZKSharedPtr, TheLastOwnerDestroysTheObjectAndFreesTheSharingRecord) {
    ZKTest::BufferHeap objects(4096);
    // A second heap lets the sharing record be counted apart from the object.
    ZKTest::BufferHeap sharing(4096, 5001);
    int destroyed = 0;
    {
        ZKKR::ZKSharedPtr<Counted> first(objects.get(), sharing.get());
        first.Assign(new (objects.get()) Counted(&destroyed));
        EXPECT_EQ(objects->GetAllocatedBlockCount(), 1u);
        EXPECT_EQ(sharing->GetAllocatedBlockCount(), 1u);
        EXPECT_EQ(first.GetUseCount(), 1);
        {
            ZKKR::ZKSharedPtr<Counted> second(first);
            ZKKR::ZKSharedPtr<Counted> third;
            third = second;
            EXPECT_EQ(first.GetUseCount(), 3);
            EXPECT_EQ(third.Get(), first.Get());
            first.Release();
            EXPECT_EQ(first.Get(), nullptr);
            EXPECT_EQ(first.GetUseCount(), 0);
            EXPECT_EQ(second.GetUseCount(), 2);
        }
        // The inner pointers held the last two shares, so the object dies here while first,
        // already released, still exists. The check after the outer scope shows that an empty
        // pointer destroys nothing again.
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(objects->GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(sharing->GetAllocatedBlockCount(), 0u);
}

TEST(ZKSharedPtr, WithoutAnObjectAllocatorTheObjectGoesBackToTheHeapThatOwnsIt) {
    ZKTest::BufferHeap objects(4096);
    int destroyed = 0;
    ZKKR::ZKSharedPtr<Counted> owner;
    // The pointer was given no heap, so the zero block count below shows that the object's own
    // heap was found.
    owner.Assign(new (objects.get()) Counted(&destroyed));
    owner.Release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(objects->GetAllocatedBlockCount(), 0u);
    owner.Assign(nullptr);  // a null object takes no sharing record
    EXPECT_EQ(owner.GetUseCount(), 0);
}

TEST(ZKSharedPtr, AssigningOverLiveSharingPanics) {
    ZKTest::BufferHeap objects(4096);
    int destroyed = 0;
    ZKKR::ZKSharedPtr<Counted> owner(objects.get(), objects.get());
    owner.Assign(new (objects.get()) Counted(&destroyed));
    Counted* second = new (objects.get()) Counted(&destroyed);
    EXPECT_EQ(ZKTest::PanicText([&] { owner.Assign(second); }), "logical error. sharing information not null.");
    // The refused object was not taken over, so the test deletes it itself; owner still holds the
    // first one and frees it at the end of the scope.
    ZKKR::DeleteObject(second, objects.get());
}

}  // namespace ZKSharedPtrTest
