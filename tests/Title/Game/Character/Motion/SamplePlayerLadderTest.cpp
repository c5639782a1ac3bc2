// The sample player's network as the ladder motion member drives it: the member's parameters and
// requests resolve, "LadderStart" leaves basic movement for the ladder state the ladder control
// tests (with its idle inside), the climb rises only while "LadderMove" asks for it,
// "LadderDownEnd" gives basic movement back, and "LadderUpEnd" plays the exit at the top, keeping the
// ladder state active while it fades in, then gives basic movement back.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/SampleWorldPlayerMotion.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Title/Source/Game/Character/Motion/ChrLadderMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/PlayerMorphemeNodeCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"
#include "Title/Source/Graphics/Morpheme/MorphemeControlParamTable.h"
#include "Title/Source/Graphics/Morpheme/MorphemeModule.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeResource.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

namespace SamplePlayerLadderTest {

// The player's node-state entries the ladder control and the approach read: basic movement (its
// node 0), the ladder state (node 16) and the ladder idle (node 19).
constexpr zk_uint32 kBasicMove = 1;
constexpr zk_uint32 kLadder = 27;
constexpr zk_uint32 kLadderIdle = 30;

class SamplePlayerLadder : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTitleMorphemeModule();
        ASSERT_TRUE(system.Initialize());
        binder = new (heap.get()) MorphemeBinderData(heap.get(), &manager, &system);
        binder->AddRef();
        const ZKTest::MorphemeBytes bytes = ZKTest::SamplePlayerMorphemeBinder();
        ASSERT_TRUE(binder->Load(bytes.data(), bytes.size(), 1));
        motion = new (heap.get()) MorphemeMotionCtrl(heap.get(), heap.get(), &system);
        ASSERT_TRUE(motion->Initialize(nullptr, binder->GetBundle(), 1));
        motion->UpdateImmediately();
        ASSERT_TRUE(params.Bind(motion, ChrLadderMotionCtrl::kParamNames, ChrLadderMotionCtrl::kParamCount));
        ASSERT_TRUE(
            requests.Bind(motion, ChrLadderMotionCtrl::kRequestNames, ChrLadderMotionCtrl::kRequestCount));
        ASSERT_TRUE(states.BindStatePaths(motion, PlayerMorphemeNodeCtrl::kStatePaths,
                                          PlayerMorphemeNodeCtrl::kPathCount));
    }
    void TearDown() override {
        params.Release();
        requests.Release();
        states.Release();
        if (motion != nullptr) {
            motion->Finalize();
            ZKKR::DeleteObject(motion, heap.get());
        }
        if (binder != nullptr) binder->Unref();
        manager.ReleaseAll();
        system.Finalize();
    }
    // Frames of 1/60 s through a temporary allocator, as a pass runs them.
    void Play(int frames) {
        ZKKR::ZKAllocator* temps = GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId);
        NMP::TempMemoryAllocator* temp = CreateMorphemeTempAllocator(temps, 0x100000);
        ASSERT_NE(temp, nullptr);
        for (int i = 0; i < frames; ++i) {
            motion->StartUpdate(1.0f / 60.0f, temp, true, true, true);
            ASSERT_TRUE(motion->FinishUpdate());
        }
        temps->Free(temp->destroy());
    }

    ZKTest::BufferHeap runtimeHeap{8u << 20, 6111};
    ZKTest::BufferHeap heap{8u << 20, 6112};
    ZKTest::BufferHeap tableHeap{1u << 20, 6113};
    MorphemeSystem system{runtimeHeap.get()};
    LiveResourceManager manager{tableHeap.get(), 1000, 500, 0, 31};
    MorphemeBinderData* binder = nullptr;
    MorphemeMotionCtrl* motion = nullptr;
    MorphemeControlParamTable params{heap.get()};
    MorphemeRequestTable requests{heap.get()};
    MorphemeControlParamTable states{heap.get()};
};

TEST_F(SamplePlayerLadder, LadderStartClimbsWhileAskedAndTheBottomEndGivesTheWalkBack) {
    for (zk_uint32 i = 0; i < ChrLadderMotionCtrl::kParamCount; ++i)
        EXPECT_TRUE(params.IsValid(i)) << ChrLadderMotionCtrl::kParamNames[i];
    for (zk_uint32 i = 0; i < ChrLadderMotionCtrl::kRequestCount; ++i)
        EXPECT_TRUE(requests.IsValid(i)) << ChrLadderMotionCtrl::kRequestNames[i];
    EXPECT_TRUE(states.IsActive(kBasicMove));
    EXPECT_FALSE(states.IsActive(kLadder));

    EXPECT_TRUE(requests.Send(ChrLadderMotionCtrl::kLadderStart, 1));
    Play(1);
    EXPECT_FALSE(states.IsActive(kBasicMove));
    EXPECT_TRUE(states.IsActive(kLadder));
    EXPECT_TRUE(states.IsActive(kLadderIdle));

    struct Case {
        float move;
        float rise;  // metres in one second
    };
    // Holding on stands still; climbing rises at the climbing speed, the move row's ladder speed.
    const Case cases[] = {{0.0f, 0.0f}, {1.0f, ZKTest::kSamplePlayerClimbSpeed}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        params.SetFloat(ChrLadderMotionCtrl::kLadderMove, c.move);
        const Vector4 before = motion->GetPosition();
        Play(60);
        const Vector4 at = motion->GetPosition();
        EXPECT_NEAR(at.y - before.y, c.rise, 1e-3f);
        EXPECT_NEAR(at.x - before.x, 0.0f, 1e-4f);
        EXPECT_NEAR(at.z - before.z, 0.0f, 1e-4f);
        EXPECT_TRUE(states.IsActive(kLadder));
    }

    EXPECT_TRUE(requests.Send(ChrLadderMotionCtrl::kLadderDownEnd, 1));
    Play(1);
    EXPECT_TRUE(states.IsActive(kBasicMove));
    EXPECT_FALSE(states.IsActive(kLadder));
}

TEST_F(SamplePlayerLadder, TheTopEndRisesAndStepsForwardWhileTheLadderFadesOutThenWalks) {
    EXPECT_TRUE(requests.Send(ChrLadderMotionCtrl::kLadderStart, 1));
    Play(1);
    ASSERT_TRUE(states.IsActive(kLadder));
    const Vector4 top = motion->GetPosition();
    EXPECT_TRUE(requests.Send(ChrLadderMotionCtrl::kLadderUpEnd, 1));
    // The exit's frames but its last: the ladder state (which the ladder control holds the
    // character by) stays active while the exit fades in.
    const int frames = static_cast<int>(ZKTest::kSamplePlayerLadderExitTime * 60.0f + 0.5f);
    Play(frames - 2);
    EXPECT_TRUE(states.IsActive(kLadder));
    EXPECT_FALSE(states.IsActive(kBasicMove));
    Play(4);
    EXPECT_FALSE(states.IsActive(kLadder));
    // It has played to its end: basic movement again, the character up and forward by the exit's
    // rise and reach (the fade weighs each frame by its end, a thirtieth more).
    Play(1);
    EXPECT_TRUE(states.IsActive(kBasicMove));
    const Vector4 at = motion->GetPosition();
    EXPECT_NEAR(at.y - top.y, ZKTest::kSamplePlayerLadderExitRise, 0.05f * ZKTest::kSamplePlayerLadderExitRise);
    EXPECT_NEAR(at.z - top.z, ZKTest::kSamplePlayerLadderExitForward,
                0.05f * ZKTest::kSamplePlayerLadderExitForward);
    EXPECT_NEAR(at.x - top.x, 0.0f, 1e-4f);
    const Vector4 standing = motion->GetPosition();
    Play(30);
    EXPECT_NEAR(motion->GetPosition().y, standing.y, 1e-4f);
}

}  // namespace SamplePlayerLadderTest
