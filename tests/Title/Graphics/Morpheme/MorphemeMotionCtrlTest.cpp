#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Morpheme/MorphemeTesting.h"
#include "Platform/Morpheme/NMPMemory.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"
#include "Title/Source/Graphics/Morpheme/MorphemeChrCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSkeletonMapper.h"

namespace MorphemeMotionCtrlTestSupport {

using namespace MorphemeMotionTestSupport;

// Forwards to a heap and counts what it was asked for.
class CountingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit CountingAllocator(ZKKR::ZKAllocator* target) : ZKForwardingAllocatorTo(target) {}
    void* Allocate(zk_size_t size) override {
        ++requests;
        return ZKForwardingAllocatorTo::Allocate(size);
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        ++requests;
        return refuse ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    int requests = 0;
    bool refuse = false;
};

// One update of dt through a temporary allocator of the test's, as a pass runs it.
void Step(MorphemeMotionCtrl& motion, float dt) {
    ZKKR::ZKAllocator* heap = GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId);
    NMP::TempMemoryAllocator* temp = CreateMorphemeTempAllocator(heap, 0x100000);
    ASSERT_NE(temp, nullptr);
    motion.StartUpdate(dt, temp, true, true, true);
    motion.FinishUpdate();
    heap->Free(temp->destroy());
}

class MorphemeMotionCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(world.definition(), nullptr); }
    MotionWorld world;
};

}  // namespace MorphemeMotionCtrlTestSupport

using namespace MorphemeMotionCtrlTestSupport;

TEST_F(MorphemeMotionCtrlTest, DefinitionWithoutDataFailsBeforeAnythingIsAllocated) {
    CountingAllocator allocator(world.heap());
    CountingAllocator instanceAllocator(world.heap());
    // A bundle that holds no definition (nothing loaded); the test keeps a reference of its own.
    MorphemeBundleData* empty = new (world.heap()) MorphemeBundleData(world.heap(), nullptr, &world.system());
    empty->AddRef();
    const zk_uint32 blocks = world.heap()->GetAllocatedBlockCount();
    const int64_t total = NMP::Memory::totalBytesAllocated();
    {
        MorphemeMotionCtrl motion(&allocator, &instanceAllocator, &world.system());
        EXPECT_FALSE(motion.Initialize(world.skeleton(), nullptr, 7));
        EXPECT_FALSE(motion.Initialize(world.skeleton(), empty, 7));
        EXPECT_EQ(allocator.requests + instanceAllocator.requests, 0);
        EXPECT_EQ(NMP::Memory::totalBytesAllocated(), total);
        EXPECT_EQ(world.heap()->GetAllocatedBlockCount(), blocks);
        EXPECT_EQ(motion.GetNetwork(), nullptr);
        EXPECT_EQ(motion.GetFlag(), 7u);
        EXPECT_EQ(empty->GetRefCount(), 2);  // kept until Finalize
    }
    EXPECT_EQ(empty->GetRefCount(), 1);
    empty->Unref();
}

TEST_F(MorphemeMotionCtrlTest, SetUpBuildsTheNetworkAndFinalizeGivesEverythingBack) {
    const zk_uint32 blocksBefore = world.heap()->GetAllocatedBlockCount();
    const int64_t totalBefore = NMP::Memory::totalBytesAllocated();
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make(false);
    ASSERT_NE(motion, nullptr);
    MR::Network* network = motion->GetNetwork();
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(world.bundle()->GetRefCount(), 2);
    EXPECT_EQ(network->getCharacterController(), motion->GetChrCtrl());
    EXPECT_EQ(MR::testing::GetWorldRootFlag(*network), 0u);  // placed, not moved
    EXPECT_NE(motion->GetSkeletonMapper(), nullptr);
    EXPECT_NE(motion->GetEventTrackCtrl(), nullptr);
    // Set up with its own temporary allocator, which the first update hands back.
    ASSERT_NE(network->getTempMemoryAllocator(), nullptr);
    EXPECT_EQ(network->getTempMemoryAllocator()->getCapacity(), MorphemeMotionCtrl::kInitialTempCapacity);
    motion->UpdateImmediately();
    EXPECT_EQ(network->getTempMemoryAllocator(), nullptr);
    EXPECT_GT(motion->GetTempAmount(), 0.0f);
    for (MR::AttribDataSemantic semantic :
         {MR::ATTRIB_SEMANTIC_TIME_POS, MR::ATTRIB_SEMANTIC_TRANSFORM_BUFFER,
          MR::ATTRIB_SEMANTIC_TRAJECTORY_DELTA_TRANSFORM, MR::ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER}) {
        EXPECT_NE(network->getPostUpdateAttrib(0, semantic), nullptr) << semantic;
    }

    motion->Finalize();
    EXPECT_EQ(motion->GetNetwork(), nullptr);
    EXPECT_EQ(world.bundle()->GetRefCount(), 1);
    EXPECT_EQ(NMP::Memory::totalBytesAllocated(), totalBefore);
    EXPECT_EQ(world.heap()->GetAllocatedBlockCount(), blocksBefore);
    motion->Finalize();  // harmless again
}

TEST_F(MorphemeMotionCtrlTest, AFailureAfterTheNetworkExistsReleasesItsTemporaryAllocator) {
    const zk_uint32 blocksBefore = world.heap()->GetAllocatedBlockCount();
    CountingAllocator allocator(world.heap());
    allocator.refuse = true;  // no room for the character controller
    ZKKR::ZKAllocator* tempHeap = GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId);
    const zk_uint32 tempBlocksBefore = tempHeap->GetAllocatedBlockCount();
    {
        MorphemeMotionCtrl motion(&allocator, world.heap(), &world.system());
        EXPECT_FALSE(motion.Initialize(world.skeleton(), world.bundle(), 0));
        ASSERT_NE(motion.GetNetwork(), nullptr);  // kept for Finalize
        EXPECT_EQ(motion.GetNetwork()->getTempMemoryAllocator(), nullptr);
        EXPECT_EQ(tempHeap->GetAllocatedBlockCount(), tempBlocksBefore);  // back on the heap at once
        EXPECT_EQ(motion.GetChrCtrl(), nullptr);
        EXPECT_EQ(motion.GetEventTrackCtrl(), nullptr);
    }
    EXPECT_EQ(world.heap()->GetAllocatedBlockCount(), blocksBefore);
}

TEST_F(MorphemeMotionCtrlTest, InitializingAgainReplacesTheFirstNetwork) {
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make();
    ASSERT_NE(motion, nullptr);
    const zk_uint32 blocksAfterOne = world.heap()->GetAllocatedBlockCount();
    ASSERT_TRUE(motion->Initialize(world.skeleton(), world.bundle(), 0));
    motion->UpdateImmediately();
    EXPECT_EQ(world.heap()->GetAllocatedBlockCount(), blocksAfterOne);
    EXPECT_EQ(world.bundle()->GetRefCount(), 2);
}

TEST_F(MorphemeMotionCtrlTest, FinalizeBeforeTheFirstUpdateFreesTheSetUpAllocator) {
    const zk_uint32 blocksBefore = world.heap()->GetAllocatedBlockCount();
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make(false);
    ASSERT_NE(motion, nullptr);
    motion.reset();
    EXPECT_EQ(world.heap()->GetAllocatedBlockCount(), blocksBefore);
}

TEST_F(MorphemeMotionCtrlTest, ATimeStepOfZeroOrLessStartsNothingButFinishStillAppliesTheDeltas) {
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make();
    ASSERT_NE(motion, nullptr);
    MR::Network& network = *motion->GetNetwork();
    Step(*motion, 0.1f);
    // A known delta: one unit along the network's Y, which is the game's Z turned half a turn.
    MR::testing::SetTrajectoryDelta(network, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
    const float played = MR::testing::GetPlaybackPosition(network, kIdle);
    for (float dt : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        const Vector4 before = motion->GetPosition();
        NMP::TempMemoryAllocator* unused = reinterpret_cast<NMP::TempMemoryAllocator*>(0x10);
        motion->StartUpdate(dt, unused, true, true, true);
        EXPECT_EQ(network.getTempMemoryAllocator(), nullptr) << dt;  // not even taken
        ASSERT_TRUE(motion->FinishUpdate());
        EXPECT_FLOAT_EQ(MR::testing::GetPlaybackPosition(network, kIdle), played);
        EXPECT_NEAR(motion->GetPosition().z - before.z, -1.0f, 1e-5f) << dt;
        EXPECT_NEAR(motion->GetPosition().x, before.x, 1e-5f);
    }
    EXPECT_EQ(MR::testing::GetWorldRootFlag(network), 1u);  // moved
}

TEST_F(MorphemeMotionCtrlTest, RootMotionMovesTheCharacterInTheGameFrame) {
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make();
    ASSERT_NE(motion, nullptr);
    motion->SetPosition({10.0f, 0.0f, 0.0f, 1.0f});
    for (int i = 0; i < 5; ++i) Step(*motion, 0.1f);
    // The clips move one unit a second along the network's Z, the game's Y.
    const Vector4 position = motion->GetPosition();
    EXPECT_NEAR(position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(position.y, 0.5f, 1e-3f);
    EXPECT_NEAR(position.z, 0.0f, 1e-4f);
    EXPECT_EQ(motion->GetChrCtrl()->GetPreviousPosition().y, position.y - motion->GetTrajectoryDeltaTranslation().y);
}

TEST_F(MorphemeMotionCtrlTest, ATrajectoryDeltaWithANaNBecomesNoMotion) {
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make();
    ASSERT_NE(motion, nullptr);
    MR::Network& network = *motion->GetNetwork();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MR::testing::SetTrajectoryDelta(network, {1.0f, nan, 2.0f, 0.0f}, {0.0f, 0.0f, nan, 1.0f});
    const Vector4 t = motion->GetTrajectoryDeltaTranslation();
    const Vector4 q = motion->GetTrajectoryDeltaOrientation();
    EXPECT_EQ(t.x, 0.0f);
    EXPECT_EQ(t.y, 0.0f);
    EXPECT_EQ(t.z, 0.0f);
    EXPECT_EQ(t.w, 0.0f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    const Vector4 before = motion->GetPosition();
    ASSERT_TRUE(motion->FinishUpdate());
    EXPECT_EQ(motion->GetPosition().x, before.x);
    EXPECT_EQ(motion->GetPosition().y, before.y);
    EXPECT_EQ(motion->GetOrientation().w, 1.0f);
}

TEST_F(MorphemeMotionCtrlTest, AnimationSetOutsideTheCountIsIgnored) {
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make();
    ASSERT_NE(motion, nullptr);
    MR::Network& network = *motion->GetNetwork();
    ASSERT_EQ(world.definition()->getNumAnimSets(), 2);
    motion->SetAnimationSet(1);
    EXPECT_EQ(network.getActiveAnimSetIndex(), 1);
    motion->SetAnimationSet(2);  // equal to the count
    motion->SetAnimationSet(-1);
    EXPECT_EQ(network.getActiveAnimSetIndex(), 1);
}

TEST_F(MorphemeMotionCtrlTest, RequestsAreSentByIdAndMinusOneNeverReachesTheNetwork) {
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make();
    ASSERT_NE(motion, nullptr);
    MR::Network& network = *motion->GetNetwork();
    EXPECT_EQ(motion->FindRequestId("Move"), kMove);
    EXPECT_EQ(motion->FindRequestId("Jump"), -1);
    EXPECT_EQ(motion->FindRequestId(nullptr), -1);

    const uint32_t received = MR::testing::GetMessagesReceived(network);
    EXPECT_FALSE(motion->SendRequest(-1, 1));
    EXPECT_EQ(MR::testing::GetMessagesReceived(network), received);
    EXPECT_FALSE(motion->SendRequest(77, 1));  // reaches the network, nobody handles it
    EXPECT_TRUE(motion->SendRequest(kMove, 1));
    EXPECT_EQ(MR::testing::GetPendingRequests(network), std::vector<MR::MessageID>{MR::MessageID(kMove)});
    Step(*motion, 0.5f);
    EXPECT_EQ(MR::testing::GetCurrentState(network), 1);
    EXPECT_TRUE(motion->IsNodeActive(kLocomotion));
    EXPECT_FALSE(motion->IsNodeActive(kIdle));
    EXPECT_FALSE(motion->IsNodeActive(-1));
}

TEST_F(MorphemeMotionCtrlTest, ParametersRoundTripByIdAndUnknownIdsChangeNothing) {
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make();
    ASSERT_NE(motion, nullptr);
    MR::Network& network = *motion->GetNetwork();
    EXPECT_EQ(motion->FindControlParamId("ControlParameters|Speed"), kSpeed);
    EXPECT_EQ(motion->FindControlParamId("ControlParameters|Nope"), 0xFFFF);

    motion->SetFloatParam(kSpeed, 0.75f);
    motion->SetIntParam(kMode, 3);
    motion->SetVectorParam(kTarget, {1.0f, 2.0f, 3.0f, 4.0f});
    EXPECT_FLOAT_EQ(MR::testing::GetFloatParameter(network, kSpeed), 0.75f);
    EXPECT_EQ(MR::testing::GetIntParameter(network, kMode), 3);
    const Vector4 target = motion->GetVectorParam(kTarget);
    EXPECT_EQ(target.x, 1.0f);
    EXPECT_EQ(target.w, 4.0f);
    // An integer set on a float parameter arrives as its value, not its bits.
    motion->SetIntParam(kSpeed, 2);
    EXPECT_FLOAT_EQ(MR::testing::GetFloatParameter(network, kSpeed), 2.0f);
    // Unresolved ids and nodes without an output attribute are left alone.
    motion->SetFloatParam(0xFFFF, 9.0f);
    motion->SetFloatParam(kIdle, 9.0f);
    motion->SetVectorParam(kSpeed, {9.0f, 9.0f, 9.0f, 9.0f});
    EXPECT_FLOAT_EQ(MR::testing::GetFloatParameter(network, kSpeed), 2.0f);
    EXPECT_EQ(motion->GetVectorParam(kSpeed).x, 0.0f);
    EXPECT_EQ(motion->GetVectorParam(0xFFFF).x, 0.0f);
}

TEST_F(MorphemeMotionCtrlTest, TheNameMapAnswersLikeTheDefinitionWhileItExists) {
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make();
    ASSERT_NE(motion, nullptr);
    ASSERT_TRUE(motion->BuildControlParamNameMap());
    EXPECT_EQ(motion->FindControlParamId("ControlParameters|Target"), kTarget);
    EXPECT_EQ(motion->FindControlParamId("Locomotion"), kLocomotion);
    EXPECT_EQ(motion->FindControlParamId("ControlParameters|Nope"), 0xFFFF);
    EXPECT_EQ(motion->FindControlParamId(""), 0xFFFF);
    motion->ReleaseNameMap();
    EXPECT_EQ(motion->FindControlParamId("ControlParameters|Target"), kTarget);
}

TEST(MorphemeMotionCtrlWithoutNetworkTest, EveryOperationAnswersItsNeutralValue) {
    MorphemeMotionCtrl motion(ZKKR::GetDefaultHeap(), ZKKR::GetDefaultHeap());
    EXPECT_FALSE(motion.FinishUpdate());
    motion.StartUpdate(0.1f, nullptr, true, true, true);
    motion.UpdateImmediately();
    EXPECT_EQ(motion.GetTrajectoryDeltaTranslation().w, 0.0f);
    EXPECT_EQ(motion.GetTrajectoryDeltaOrientation().w, 1.0f);
    motion.SetPosition({1.0f, 2.0f, 3.0f, 1.0f});
    EXPECT_EQ(motion.GetPosition().x, 0.0f);
    EXPECT_EQ(motion.GetPosition().w, 0.0f);
    EXPECT_EQ(motion.GetOrientation().w, 1.0f);
    EXPECT_EQ(motion.FindRequestId("Move"), -1);
    EXPECT_EQ(motion.FindControlParamId("ControlParameters|Speed"), 0xFFFF);
    EXPECT_FALSE(motion.BuildControlParamNameMap());
    EXPECT_FALSE(motion.SendRequest(1, 1));
    EXPECT_FALSE(motion.IsNodeActive(1));
    EXPECT_EQ(motion.GetVectorParam(3).x, 0.0f);
    motion.SetAnimationSet(0);
    motion.ApplyToBonePose(nullptr);
    motion.ProcessEventTracks();
    EXPECT_EQ(motion.GetEventTrackHandler(), nullptr);
}
