// The node-state controller over the headless network runtime's scripted definition: state 0
// plays "Idle", state 1 the blend "Locomotion" (definition bit 3, its two active children "Walk"
// then "Run"), so entering state 1 shows Walk as a transition's source and Run as its destination.
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeNodeCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Morpheme/MorphemeTesting.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"

namespace ChrMorphemeNodeCtrlTest {

using namespace MorphemeMotionTestSupport;

// A character holding only a motion state record of its own.
class RecordCharacter : public CharacterCtrl {
public:
    RecordCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 5, 1) { m_motionStateRecord = &record; }
    ~RecordCharacter() override { m_motionStateRecord = nullptr; }
    ChrMotionStateRecord record;
};

// A kind with five paths: entry n feeds slot n, slot 10 takes the first active of Walk and Run,
// and one store aims past the last slot.
class TestNodeCtrl : public ChrMorphemeNodeCtrl {
public:
    using ChrMorphemeNodeCtrl::ChrMorphemeNodeCtrl;
    static constexpr zk_uint32 kIdle = 0, kWalk = 1, kRun = 2, kLocomotion = 3, kUnknown = 4;

    bool CollectStatePaths(ZKUT::PODVector<const char*>* list) override {
        for (const char* path : {"Idle", "Walk", "Run", "Locomotion", "StateMachine|Nope"})
            list->push_back(path);
        return collect;
    }
    void FillNodeStates(zk_float32 stepTime, ChrMotionStateRecord* record) override {
        (void)stepTime;
        for (zk_uint32 entry = 0; entry < 5; ++entry)
            StoreNodeState(record, static_cast<zk_int32>(entry), entry);
        const zk_uint32 moving[] = {kWalk, kRun};
        StoreFirstActiveNodeState(record, 10, moving, 2);
        const zk_uint32 unknownLast[] = {kWalk, kUnknown};
        StoreFirstActiveNodeState(record, 11, unknownLast, 2);
        StoreNodeState(record, ChrMotionStateRecord::kNodeStateCount, kIdle);
        StoreFirstActiveNodeState(record, 50, moving, 2);
    }
    bool collect = true;
};

class NodeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(world.definition(), nullptr);
        motion = world.Make();
        ASSERT_NE(motion, nullptr);
    }
    // One network update of dt, as the motion task runs it.
    void Advance(zk_float32 dt) {
        ZKKR::ZKAllocator* heap = GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId);
        NMP::TempMemoryAllocator* temp = CreateMorphemeTempAllocator(heap, 0x100000);
        ASSERT_NE(temp, nullptr);
        motion->StartUpdate(dt, temp, true, true, true);
        motion->FinishUpdate();
        heap->Free(temp->destroy());
    }
    void EnterLocomotion() {
        ASSERT_TRUE(motion->SendRequest(motion->FindRequestId("Move"), 1));
        Advance(0.05f);
    }
    MR::Network& network() { return *motion->GetNetwork(); }

    MotionWorld world;
    std::unique_ptr<MorphemeMotionCtrl> motion;
    RecordCharacter character;
};

TEST_F(NodeCtrlTest, ATransitionMarksItsSourceAndDestinationAndTheSettledNodeOnlyItsActivity) {
    TestNodeCtrl nodes(world.heap());
    ASSERT_TRUE(nodes.Bind(&character, motion.get()));
    const zk_uint8* bytes = character.record.nodeStates;
    // Idle alone: resolved, active and, having run, its node flag.
    nodes.UpdateNodeStates(0.0f);
    EXPECT_EQ(bytes[TestNodeCtrl::kIdle], 1 | 2 | 4);
    EXPECT_EQ(bytes[TestNodeCtrl::kWalk], 1);
    EXPECT_EQ(bytes[TestNodeCtrl::kRun], 1);
    EXPECT_EQ(bytes[10], 1);  // none active: the last examined resolved
    // The node flag is the node's runtime bit 0 alone.
    const MR::NodeID idle = motion->GetNetworkDef()->getNodeIDFromNodeName("Idle");
    ASSERT_TRUE(MR::testing::SetNodeRuntimeFlags(network(), idle, MR::NODE_FLAG_ACTIVE));
    nodes.UpdateNodeStates(0.0f);
    EXPECT_EQ(bytes[TestNodeCtrl::kIdle], 1 | 2);

    EnterLocomotion();
    nodes.UpdateNodeStates(0.05f);
    EXPECT_EQ(bytes[TestNodeCtrl::kWalk], 1 | 2 | 4 | 8 | 16);
    EXPECT_EQ(bytes[TestNodeCtrl::kRun], 1 | 2 | 4 | 8 | 32);
    EXPECT_EQ(bytes[TestNodeCtrl::kLocomotion], 1 | 2 | 4);  // its parent, the root, is no transition
    EXPECT_EQ(bytes[10], 1 | 2 | 4 | 8 | 16);                // the first active of Walk and Run
    const MR::NodeID run = motion->GetNetworkDef()->getNodeIDFromNodeName("Run");
    const MR::NodeID walk = motion->GetNetworkDef()->getNodeIDFromNodeName("Walk");
    ASSERT_TRUE(MR::testing::SetNodeRuntimeFlags(network(), run, MR::NODE_FLAG_ACTIVE));
    ASSERT_TRUE(MR::testing::SetNodeRuntimeFlags(network(), walk, MR::NODE_FLAG_ACTIVE));
    nodes.UpdateNodeStates(0.05f);
    EXPECT_EQ(bytes[TestNodeCtrl::kWalk], 1 | 2 | 8 | 16);
    EXPECT_EQ(bytes[TestNodeCtrl::kRun], 1 | 2 | 8 | 32);
}

TEST_F(NodeCtrlTest, AnUnknownPathAndStoresPastTheLastSlotLeaveTheirBytesAtZero) {
    TestNodeCtrl nodes(world.heap());
    ASSERT_TRUE(nodes.Bind(&character, motion.get()));
    EXPECT_FALSE(nodes.GetStateTable().IsValid(TestNodeCtrl::kUnknown));
    // Bytes a sub-component wrote before the refresh go; the unknown path's slot never resolves.
    for (zk_int32 frame = 0; frame < 3; ++frame) {
        for (zk_uint8& byte : character.record.nodeStates) byte = 0x3F;
        character.record.attackActiveWord = 7;
        if (frame == 1) EnterLocomotion();
        nodes.UpdateNodeStates(0.05f);
        EXPECT_EQ(character.record.nodeStates[TestNodeCtrl::kUnknown], 0) << frame;
        for (zk_int32 slot = 12; slot < ChrMotionStateRecord::kNodeStateCount; ++slot)
            ASSERT_EQ(character.record.nodeStates[slot], 0) << slot;
        EXPECT_EQ(character.record.attackActiveWord, 7);
    }
    // With the active entry first, the first-active store takes it; with none active and an
    // unresolved last entry, 0.
    EXPECT_EQ(character.record.nodeStates[11], 1 | 2 | 4 | 8 | 16);
    ASSERT_TRUE(MR::testing::SetNodeRuntimeFlags(network(),
                                                 motion->GetNetworkDef()->getNodeIDFromNodeName("Walk"), 0));
    nodes.UpdateNodeStates(0.0f);
    EXPECT_EQ(character.record.nodeStates[11], 0);
}

TEST_F(NodeCtrlTest, TheBaseKindBindsNoPathsAndLeavesEveryByteZero) {
    ChrMorphemeNodeCtrl base(world.heap());
    EXPECT_FALSE(base.Bind(nullptr, motion.get()));
    EXPECT_FALSE(base.Bind(&character, nullptr));
    ASSERT_TRUE(base.Bind(&character, motion.get()));
    EXPECT_EQ(base.GetStateTable().GetCount(), 0u);
    for (zk_uint8& byte : character.record.nodeStates) byte = 9;
    base.Update(0.1f);
    base.UpdateNodeStates(0.1f);
    for (zk_uint8 byte : character.record.nodeStates) EXPECT_EQ(byte, 0);
    base.Unbind();
    EXPECT_EQ(base.GetCharacter(), nullptr);
    // Unbound: nothing to refresh.
    for (zk_uint8& byte : character.record.nodeStates) byte = 9;
    base.UpdateNodeStates(0.1f);
    EXPECT_EQ(character.record.nodeStates[0], 9);

    // A kind that refuses its paths fails the binding and binds nothing.
    TestNodeCtrl refusing(world.heap());
    refusing.collect = false;
    EXPECT_FALSE(refusing.Bind(&character, motion.get()));
    EXPECT_EQ(refusing.GetStateTable().GetCount(), 0u);
}

TEST_F(NodeCtrlTest, StatePathsResolveByNodeNameWithoutTheControlParameterMap) {
    const char* paths[] = {"Locomotion", nullptr, "Nope", "ControlParameters|Speed"};
    MorphemeControlParamTable table(world.heap());
    EXPECT_FALSE(table.BindStatePaths(nullptr, paths, 4));
    // With the name map built (it holds control parameters only) a state still resolves.
    ASSERT_TRUE(motion->BuildControlParamNameMap());
    ASSERT_TRUE(table.BindStatePaths(motion.get(), paths, 4));
    motion->ReleaseNameMap();
    EXPECT_EQ(table.GetId(0), kLocomotion);
    EXPECT_FALSE(table.IsValid(1));
    EXPECT_FALSE(table.IsValid(2));
    EXPECT_EQ(table.GetId(3), kSpeed);
    table.Release();
}

}  // namespace ChrMorphemeNodeCtrlTest
