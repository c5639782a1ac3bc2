/*
 * Checks that the sampler state table and the vertex declaration cache answer equal descriptions
 * with one shared object, and how each behaves when it is full, refused or empty. The table tests
 * need no device, only an allocator passed to Init before the first GetHandle. The cache tests run
 * on the device fixture and drop the references GetOrCreate returned before the cache is cleared
 * or destroyed. Allocation counts taken at the end show whether storage went back to the allocator
 * it came from.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "Framework/Source/Draw/Context/FlverVertexDeclarationCache.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"

namespace SamplerStateTableTestDetail {

// Both allocation paths return null, so Init fails whichever of the two the table uses for its
// storage.
class RefusingAllocator : public ZKTest::CountingAllocator {
public:
    void* Allocate(zk_size_t) override { return nullptr; }
    void* AllocateAligned(zk_size_t, zk_size_t) override { return nullptr; }
};

TEST(SamplerStateTable, EmptyEntriesAndTheStandardDescriptionHoldTheirWords) {
    ZKTest::CountingAllocator allocator;
    SamplerStateTable table;
    ASSERT_TRUE(table.Init(&allocator));
    // Index 511 is the last of the 512 entries. It is read before any GetHandle call, so its words
    // can only come from Init, which must fill the array right to the end.
    const SamplerStateDesc* entry = table.GetEntry(511);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->words[2], 0x241200D0u);
    EXPECT_EQ(entry->words[3], 0x100000u);
    EXPECT_EQ(entry->MagFilter(), 1u);
    EXPECT_EQ(entry->MipFilter(), 0u);
    EXPECT_EQ(entry->MaxAnisotropy(), 1u);

    const SamplerStateDesc standard = SamplerStateDesc::Standard();
    EXPECT_EQ(standard.words[2], 0x253400D0u);
    EXPECT_EQ(standard.words[3], 0x400000u);
    // The magnification and minification values differ (2 and 3), so getters that read each
    // other's bits would fail here.
    EXPECT_EQ(standard.MagFilter(), 2u);
    EXPECT_EQ(standard.MinFilter(), 3u);
    EXPECT_EQ(standard.MipFilter(), 2u);
    EXPECT_EQ(standard.MaxAnisotropy(), 4u);
    table.Release();
    // The allocator is local to this test, so a zero count means Release returned everything Init
    // took.
    EXPECT_EQ(allocator.live, 0);
}

TEST(SamplerStateTable, EqualDescriptionsShareAHandleUntilTheTableIsFull) {
    ZKTest::CountingAllocator allocator;
    SamplerStateTable table;
    ASSERT_TRUE(table.Init(&allocator));
    const SamplerStateDesc* standard = table.GetHandle(SamplerStateDesc::Standard());
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(table.GetHandle(SamplerStateDesc::Standard()), standard);

    // The standard description already holds one entry, so 511 more fill the table. This relies on
    // words[0] of the standard description lying outside 1 to 511; otherwise one request would
    // share its entry and the count would stop at 511.
    for (zk_uint32 i = 1; i < SamplerStateTable::kCapacity; ++i) {
        SamplerStateDesc description = SamplerStateDesc::Standard();
        description.words[0] = i;
        ASSERT_NE(table.GetHandle(description), nullptr) << i;
    }
    EXPECT_EQ(table.GetCount(), 512);
    SamplerStateDesc extra = SamplerStateDesc::Standard();
    // A comparison that stopped after words[3] would take this for the standard description and
    // return its handle instead of null.
    extra.words[4] = 1;  // every word counts
    EXPECT_EQ(table.GetHandle(extra), nullptr);
    // A full table must search its entries before it refuses, or descriptions already handed out
    // would stop resolving.
    EXPECT_EQ(table.GetHandle(SamplerStateDesc::Standard()), standard);  // existing ones still found
}

TEST(SamplerStateTable, WithoutStorageInitFailsAndEveryRequestIsRefused) {
    RefusingAllocator refusing;
    SamplerStateTable table;
    EXPECT_FALSE(table.Init(&refusing));
    // A failed Init leaves an object that can still be called: GetHandle answers null, just as it
    // does on a table that was never initialised.
    EXPECT_EQ(table.GetHandle(SamplerStateDesc::Standard()), nullptr);
    SamplerStateTable neverInitialised;
    EXPECT_EQ(neverInitialised.GetHandle(SamplerStateDesc::Standard()), nullptr);
    EXPECT_FALSE(neverInitialised.Init(nullptr));
}

TEST(SamplerStateDesc, FieldSettersPackTheirBitsAndKeepTheRest) {
    SamplerStateDesc description = SamplerStateDesc::Standard();
    // Three different values make swapped or overlapping address fields visible.
    description.SetAddress(2, 3, 4);
    description.SetFilters(1, 1, 0);
    // As a plain number 16 needs five bits; a four-bit field would read back 0.
    description.SetMaxAnisotropy(16);
    EXPECT_EQ(description.AddressU(), 2u);
    EXPECT_EQ(description.AddressV(), 3u);
    EXPECT_EQ(description.AddressW(), 4u);
    EXPECT_EQ(description.MagFilter(), 1u);
    EXPECT_EQ(description.MinFilter(), 1u);
    EXPECT_EQ(description.MipFilter(), 0u);
    EXPECT_EQ(description.MaxAnisotropy(), 16u);
    // The standard description starts with these bits set in words[2], 0x253400D0, so the setters
    // must clear only their own fields before writing.
    EXPECT_EQ(description.words[2] & 0x240000D0u, 0x240000D0u);  // carried bits
}

using DeclarationCacheTest = GraphicsTestSupport::GraphicsDeviceTest;

TEST_F(DeclarationCacheTest, EqualLayoutsShareADeclarationAndReorderedOnesDoNot) {
    FlverVertexDeclarationCache cache(Device(), Allocator());
    const FlverLayoutMember layout[2] = {{0, 0, 2, 0, 0}, {0, 12, 16, 5, 0}};
    // A separate array with the same contents: sharing has to come from comparing members, not the
    // array's address.
    const FlverLayoutMember sameAgain[2] = {{0, 0, 2, 0, 0}, {0, 12, 16, 5, 0}};
    const FlverLayoutMember reordered[2] = {{0, 12, 16, 5, 0}, {0, 0, 2, 0, 0}};

    ZKGR::ZKVertexDeclaration* first = cache.GetOrCreate(layout, 2);
    ASSERT_NE(first, nullptr);
    ZKGR::ZKVertexDeclaration* second = cache.GetOrCreate(sameAgain, 2);
    EXPECT_EQ(second, first);
    ZKGR::ZKVertexDeclaration* third = cache.GetOrCreate(reordered, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    // The member count is part of the key. One member of the same array matches the start of the
    // first layout, yet it must get its own declaration.
    ZKGR::ZKVertexDeclaration* prefix = cache.GetOrCreate(layout, 1);
    EXPECT_NE(prefix, first);
    // Four requests made three entries: the full layout, the reordered one and the prefix.
    EXPECT_EQ(cache.GetCount(), 3u);

    // Each request returned a reference of its own, so the shared declaration is released twice,
    // once as first and once as second.
    for (ZKGR::ZKVertexDeclaration* held : {first, second, third, prefix}) held->Unref();
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST_F(DeclarationCacheTest, ALayoutTheDeviceRefusesIsNotCached) {
    FlverVertexDeclarationCache cache(Device(), Allocator());
    const FlverLayoutMember bad[1] = {{16, 0, 2, 0, 0}};  // streams end at 15
    EXPECT_EQ(cache.GetOrCreate(bad, 1), nullptr);
    // A refused layout must leave no entry behind.
    EXPECT_EQ(cache.GetCount(), 0u);
    // A null array with a non-zero count is turned down before any member is read.
    EXPECT_EQ(cache.GetOrCreate(nullptr, 3), nullptr);
}

TEST_F(DeclarationCacheTest, AnEmptyLayoutIsLookedUpWithoutReadingItsMembers) {
    // A mesh without layout members asks with no array at all; the second ask finds the first
    // answer without comparing members it does not have.
    FlverVertexDeclarationCache cache(Device(), Allocator());
    ZKGR::ZKVertexDeclaration* first = cache.GetOrCreate(nullptr, 0);
    ZKGR::ZKVertexDeclaration* second = cache.GetOrCreate(nullptr, 0);
    // Whether an empty layout yields a declaration or null is left open; only equal answers are
    // required, which is why the loop below tests for null.
    EXPECT_EQ(second, first);
    for (ZKGR::ZKVertexDeclaration* held : {first, second})
        if (held != nullptr) held->Unref();
    cache.Clear();
}

TEST_F(DeclarationCacheTest, WithoutItsOwnAllocatorItsStorageGoesBackWhereItCameFrom) {
    // The cache takes the resource allocator of its first entry; the resource allocator changes
    // before the cache goes.
    const zk_int32 before = m_allocator.live;
    ZKTest::CountingAllocator later;
    {
        FlverVertexDeclarationCache cache(Device(), nullptr);
        const FlverLayoutMember layout[1] = {{0, 0, 2, 0, 0}};
        ZKGR::ZKVertexDeclaration* declaration = cache.GetOrCreate(layout, 1);
        ASSERT_NE(declaration, nullptr);
        declaration->Unref();
        // The switch happens while the cache still holds its entry. The closing brace then
        // destroys the cache with the other allocator installed, so asking for the current
        // allocator at that point would return storage to the wrong one.
        ZKTest::UseGraphicsAllocator(&later);
    }
    // The fixture's allocator is put back before the checks, because the local one must not stay
    // installed once this test returns.
    ZKTest::UseGraphicsAllocator(Allocator());
    EXPECT_EQ(later.live, 0);
    EXPECT_EQ(m_allocator.live, before);
}

}  // namespace SamplerStateTableTestDetail
