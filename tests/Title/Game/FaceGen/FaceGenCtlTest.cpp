/*
 * Loads control sets through FaceGenCtl from face binders that are built in memory and opened with
 * a BinderMemoryReader. The tests cover which entry is parsed, what makes a load fail, and how the
 * memory taken is counted and given back. Two heaps matter: the one handed to FaceGenCtl and the
 * one named by SetFaceGenAllocator. The latter is a global setting, so a test that changes it sets
 * it back to null before its own heaps go out of scope.
 */
#include <gtest/gtest.h>

#include "Fixtures/BufferHeap.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/FaceGenWriters.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Title/Source/Game/FaceGen/FaceGenCtl.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"

namespace FaceGenCtlTest {

TEST(FaceGenCtlTest, LoadFailsWithoutAControlSetOrWhenItDoesNotParse) {
    ZKTest::CappedAllocator heap;
    BinderMemoryReader reader(&heap);
    FaceGenCtl ctl(&heap);
    const ZKTest::Bytes none = ZKTest::WriteFaceBinder({{"face.tri", {1, 2}}, {"face.ctlx", {1}}});
    ASSERT_TRUE(reader.Open(none.data(), static_cast<zk_uint32>(none.size())));
    EXPECT_FALSE(ctl.Load(reader));
    // The first ".ctl" entry (any case) is the one parsed; a broken one fails the load.
    const ZKTest::Bytes broken = ZKTest::WriteFaceBinder({{"a.CTL", {'F', 'R', 'C', 'T', 'L'}}, {"b.ctl", {}}});
    ASSERT_TRUE(reader.Open(broken.data(), static_cast<zk_uint32>(broken.size())));
    EXPECT_FALSE(ctl.Load(reader));
    EXPECT_EQ(ctl.GetData(), nullptr);
    EXPECT_EQ(ctl.GetMemoryUsed(), 0);
}

// Each direction is as long as the count of its list: two values for list 0, one for list 2. Lists
// 1 and 3 get no controls.
ZKTest::Bytes SmallCtlFile() {
    ZKTest::FaceGenCtlSpec spec;
    spec.counts[0] = 2;
    spec.counts[2] = 1;
    spec.controls[0] = {{{1.0f, 2.0f}, u"Brow"}};
    spec.controls[2] = {{{0.5f}, u"Tone"}};
    spec.stats = ZKTest::MakeFaceGenCtlStats(2, 2, false);
    return ZKTest::WriteFaceGenCtl(spec);
}

TEST(FaceGenCtlTest, LoadCountsTheMemoryOfBothHeapsOnceAndGivesItBack) {
    ZKTest::BufferHeap owner(1 << 20, 5111);
    ZKTest::BufferHeap lists(1 << 20, 5112);
    ZKTest::CappedAllocator readerHeap;
    BinderMemoryReader reader(&readerHeap);
    const ZKTest::Bytes binder = ZKTest::WriteFaceBinder({{"face.tri", {1}}, {"face\\Face.Ctl", SmallCtlFile()}});
    for (bool shared : {true, false}) {
        SetFaceGenAllocator(shared ? owner.get() : lists.get());
        ASSERT_TRUE(reader.Open(binder.data(), static_cast<zk_uint32>(binder.size())));
        // Measured after Open, which draws on readerHeap, so the drops below come from Load alone.
        const zk_uint32 ownerFree = owner->GetFreeSize();
        const zk_uint32 listsFree = lists->GetFreeSize();
        {
            FaceGenCtl ctl(owner.get());
            ASSERT_TRUE(ctl.Load(reader)) << shared;
            ASSERT_NE(ctl.GetData(), nullptr);
            EXPECT_EQ(ctl.GetData()->counts[0], 2u);
            ASSERT_EQ(ctl.GetData()->controls[0].size(), 1u);
            EXPECT_EQ(ctl.GetData()->controls[2].size(), 1u);
            const zk_uint32 ownerDrop = ownerFree - owner->GetFreeSize();
            const zk_uint32 listsDrop = listsFree - lists->GetFreeSize();
            EXPECT_GT(ownerDrop, 0u);
            // With a shared heap the lists come out of the owner, whose drop is then the whole
            // cost; the second heap stays untouched, so the sum of both drops holds in either
            // round.
            EXPECT_EQ(listsDrop > 0, !shared);
            EXPECT_EQ(ctl.GetMemoryUsed(), static_cast<zk_int32>(ownerDrop + listsDrop)) << shared;
        }
        // The scope above has destroyed ctl, so both heaps must be back at their starting level.
        EXPECT_EQ(owner->GetFreeSize(), ownerFree);
        EXPECT_EQ(lists->GetFreeSize(), listsFree);
    }
    SetFaceGenAllocator(nullptr);
}

TEST(FaceGenCtlTest, AnEntryThatInflatesShortFailsTheLoad) {
    ZKTest::CappedAllocator heap;
    BinderMemoryReader reader(&heap);
    FaceGenCtl ctl(&heap);
    // The last argument is the index of the entry to misstate; 1 lies past the single entry, so
    // this binder stays intact.
    const ZKTest::Bytes sound = ZKTest::WriteFaceBinderWithShortEntry({{"a.ctl", SmallCtlFile()}}, 1);
    ASSERT_TRUE(reader.Open(sound.data(), static_cast<zk_uint32>(sound.size())));
    EXPECT_TRUE(ctl.Load(reader)) << "a deflated entry of its stated size parses";
    // Stated 100 bytes longer than it inflates: the tail was never written, so nothing is parsed.
    const ZKTest::Bytes cut = ZKTest::WriteFaceBinderWithShortEntry({{"a.ctl", SmallCtlFile()}}, 0);
    ASSERT_TRUE(reader.Open(cut.data(), static_cast<zk_uint32>(cut.size())));
    EXPECT_FALSE(ctl.Load(reader));
    EXPECT_EQ(ctl.GetData(), nullptr);
}

}  // namespace FaceGenCtlTest
