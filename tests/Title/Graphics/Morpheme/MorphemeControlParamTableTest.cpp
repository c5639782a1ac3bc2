/*
 * Binds tables of names to a live motion network and checks that an index into the table then
 * reaches the right parameter, node or request. Parameter writes are read back from the network
 * itself, so the tests see the stored value and not just the table's answer. Node queries are
 * checked before and after one update, because a request only changes the active tree once the
 * network has been stepped.
 */
#include <gtest/gtest.h>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Morpheme/MorphemeTesting.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/Graphics/Morpheme/MorphemeControlParamTable.h"

namespace MorphemeControlParamTableTestSupport {

using namespace MorphemeMotionTestSupport;

// Gives each test its own network. A failed assertion in SetUp keeps the test body from running,
// so the bodies use motion without checking it.
class MorphemeTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(world.definition(), nullptr);
        motion = world.Make();
        ASSERT_NE(motion, nullptr);
    }
    MR::Network& network() { return *motion->GetNetwork(); }

    // Declared before motion so that it is destroyed after it; the motion control is made from
    // this world.
    MotionWorld world;
    std::unique_ptr<MorphemeMotionCtrl> motion;
};

}  // namespace MorphemeControlParamTableTestSupport

using namespace MorphemeControlParamTableTestSupport;

TEST_F(MorphemeTablesTest, BindingWithoutAnOwnerAnswersFalseAndChangesNothing) {
    const char* names[] = {"ControlParameters|Speed"};
    MorphemeControlParamTable params(world.heap());
    ASSERT_TRUE(params.Bind(motion.get(), names, 1));
    // The failed call must keep the earlier binding whole: still one entry and the same owner.
    EXPECT_FALSE(params.Bind(MorphemeNameList{nullptr, names, 1}));
    EXPECT_EQ(params.GetCount(), 1u);
    EXPECT_EQ(params.GetOwner(), motion.get());

    MorphemeRequestTable requests(world.heap());
    EXPECT_FALSE(requests.Bind(nullptr, names, 1));
    EXPECT_EQ(requests.GetCount(), 0u);
    EXPECT_EQ(requests.GetOwner(), nullptr);
}

TEST_F(MorphemeTablesTest, AnUnknownNameLeavesItsEntryUnresolvedBetweenResolvedOnes) {
    const char* names[] = {"ControlParameters|Speed", "ControlParameters|Nope", "ControlParameters|Mode", nullptr};
    MorphemeControlParamTable params(world.heap());
    // The name map is needed only while binding. It is released straight afterwards, and the
    // lookups below still work because the table holds resolved ids.
    ASSERT_TRUE(motion->BuildControlParamNameMap());
    ASSERT_TRUE(params.Bind(MorphemeNameList{motion.get(), names, 4}));
    motion->ReleaseNameMap();
    ASSERT_EQ(params.GetCount(), 4u);
    EXPECT_EQ(params.GetId(0), kSpeed);
    // 0xFFFF marks a name that wasn't found. The entry keeps its place, so Mode stays at index 2
    // as in the names array.
    EXPECT_EQ(params.GetId(1), 0xFFFF);
    EXPECT_EQ(params.GetId(2), kMode);
    EXPECT_FALSE(params.IsValid(1));
    EXPECT_FALSE(params.IsValid(3));  // a null name
    EXPECT_FALSE(params.IsValid(9));  // outside the table

    // Writes through an unresolved entry or an index past the end are dropped, leaving both real
    // parameters at zero.
    params.SetFloat(1, 5.0f);
    params.SetFloat(9, 5.0f);
    EXPECT_FLOAT_EQ(MR::testing::GetFloatParameter(network(), kSpeed), 0.0f);
    EXPECT_EQ(MR::testing::GetIntParameter(network(), kMode), 0);
    params.SetFloat(0, 0.5f);
    // Any nonzero value is stored as 1, so 5 reads back as 1.
    params.SetBool(2, 5);
    EXPECT_FLOAT_EQ(MR::testing::GetFloatParameter(network(), kSpeed), 0.5f);
    EXPECT_EQ(MR::testing::GetIntParameter(network(), kMode), 1);
    params.SetBool(2, 0);
    EXPECT_EQ(MR::testing::GetIntParameter(network(), kMode), 0);

    // Binding again appends; Clear forgets both the owner and the entries.
    ASSERT_TRUE(params.Bind(motion.get(), names, 1));
    EXPECT_EQ(params.GetCount(), 5u);
    params.Clear();
    EXPECT_EQ(params.GetCount(), 0u);
    // With the table cleared this write goes nowhere, and Speed keeps the 0.5 set earlier.
    params.SetFloat(0, 1.0f);
    EXPECT_FLOAT_EQ(MR::testing::GetFloatParameter(network(), kSpeed), 0.5f);
    params.Release();
}

TEST_F(MorphemeTablesTest, VectorsConvertBetweenTheFrames) {
    const char* names[] = {"ControlParameters|Target"};
    MorphemeControlParamTable params(world.heap());
    ASSERT_TRUE(params.Bind(motion.get(), names, 1));
    // The plain setter swaps y and z: (1, 2, 3) is stored as (1, 3, 2).
    params.SetVector(0, {1.0f, 2.0f, 3.0f, 0.0f});
    NMP::Vector3 v = MR::testing::GetVectorParameter(network(), kTarget);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 3.0f);
    EXPECT_EQ(v.z, 2.0f);
    // The world setter also negates x and the stored y: (1, 2, 3) becomes (-1, -3, 2).
    // GetWorldVector undoes this, giving (1, 2, 3) again.
    params.SetWorldVector(0, {1.0f, 2.0f, 3.0f, 1.0f});
    v = MR::testing::GetVectorParameter(network(), kTarget);
    EXPECT_EQ(v.x, -1.0f);
    EXPECT_EQ(v.y, -3.0f);
    EXPECT_EQ(v.z, 2.0f);
    const Vector4 back = params.GetWorldVector(0);
    EXPECT_EQ(back.x, 1.0f);
    EXPECT_EQ(back.y, 2.0f);
    EXPECT_EQ(back.z, 3.0f);
}

TEST_F(MorphemeTablesTest, NodeStateQueriesFollowTheActiveTree) {
    const char* names[] = {"Idle", "Walk", "Run", "Locomotion"};
    MorphemeControlParamTable nodes(world.heap());
    ASSERT_TRUE(nodes.Bind(motion.get(), names, 4));
    // No update has run yet, so Idle is the active state and Walk isn't.
    EXPECT_TRUE(nodes.IsActive(0));
    EXPECT_TRUE(nodes.GetNodeFlag0(0));
    EXPECT_FALSE(nodes.IsActive(1));
    EXPECT_FALSE(nodes.IsParentFlag3(0));  // the state machine has no bit 3
    EXPECT_FALSE(nodes.IsFirstActiveChild(0));

    MorphemeRequestTable requests(world.heap());
    const char* requestNames[] = {"Stop", "Jump", "Move"};
    ASSERT_TRUE(requests.Bind(motion.get(), requestNames, 3));
    EXPECT_FALSE(requests.IsValid(1));
    // Jump did not resolve, so sending it reports false instead of reaching the network.
    EXPECT_FALSE(requests.Send(1, 1));
    ASSERT_TRUE(requests.Send(2, 0x101));  // the low byte, 1, sets the request
    // The temporary memory has to last from StartUpdate through FinishUpdate. Only then does
    // destroy() hand back the block, which is freed to the heap it came from.
    ZKKR::ZKAllocator* heap = GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId);
    NMP::TempMemoryAllocator* temp = CreateMorphemeTempAllocator(heap, 0x100000);
    ASSERT_NE(temp, nullptr);
    motion->StartUpdate(0.5f, temp, true, true, true);
    motion->FinishUpdate();
    heap->Free(temp->destroy());

    // Locomotion (definition bit 3) blends Walk, its first active child, and Run, its last.
    EXPECT_TRUE(nodes.IsActive(3));
    EXPECT_TRUE(nodes.IsParentFlag3(1));
    EXPECT_TRUE(nodes.IsFirstActiveChild(1));
    EXPECT_FALSE(nodes.IsLastActiveChild(1));
    EXPECT_TRUE(nodes.IsLastActiveChild(2));
    EXPECT_FALSE(nodes.IsFirstActiveChild(2));
    // The flag is read from the parent: Walk sees Locomotion's bit 3, while Locomotion itself
    // doesn't pass on its own.
    EXPECT_FALSE(nodes.IsParentFlag3(3));
}
