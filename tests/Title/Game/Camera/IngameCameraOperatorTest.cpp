// The in-game camera: its ten sub-cameras with the follow camera current, requests chosen by kind
// priority (the newest of a kind), the wanted sub-camera of each kind, request ids and removal,
// return transitions, refused transitions, the cut back after a reset, the blend that turns into a
// cut when the camera body falls behind, the subjective weight in the active view record, and the
// camera's mode 6 (the fall-dead camera) as the map manager sees it.
#include "Title/Source/Game/Camera/IngameCameraOperator.h"

#include <gtest/gtest.h>

#include <memory>

#include "Fixtures/CameraExFollowParamWriter.h"
#include "Fixtures/CameraSubCameraParamWriter.h"
#include "Title/Game/Camera/CameraTableTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Game/Camera/CameraMessage.h"
#include "Title/Source/Game/Camera/CameraRigidBody.h"
#include "Title/Source/Game/World/Manager/GameManagerMapHost.h"

namespace IngameCameraOperatorTest {

constexpr zk_float32 kDt = 1.0f / 30.0f;

class IngameCameraTest : public CameraTableTestSupport::CameraTableTest {
protected:
    void SetUp() override {
        CameraTableTest::SetUp();
        Deliver(3, {ZKTest::CameraExFollowRow(0, ZKTest::CameraExFollowRowValues{})});
        camera = std::make_unique<IngameCameraOperator>(ZKKR::GetFallbackHeap());
        ASSERT_TRUE(camera->Initialize());
        camera->SetTarget(character);
        cameras->SetActiveOperator(CameraManager::kIngameSlot);
    }
    void TearDown() override {
        if (camera) camera->Terminate();
        camera.reset();
        CameraTableTest::TearDown();
    }
    zk_int32 Add(zk_int32 kind) {
        CameraRequest request;
        request.kind = kind;
        return camera->AddRequest(request);
    }
    // One game frame: the camera, then the physics step that moves its body.
    void Step(zk_float32 dt) {
        camera->Update(dt);
        if (PXWorld* world = game->GetPhysicsWorld()) world->GetKitWorld()->stepDeltaTime(dt);
    }
    // Updates until no blend runs (at most a second).
    void Settle() {
        for (int i = 0; i < 30 && (camera->m_mode != TransitionCameraOperator::kNone || i == 0); ++i)
            camera->Update(kDt);
    }

    std::unique_ptr<IngameCameraOperator> camera;
};

TEST_F(IngameCameraTest, TheFollowCameraIsCurrentAndEveryRequestKindWantsItsSubCamera) {
    EXPECT_EQ(camera->GetCurrentIndex(), IngameCameraOperator::kFollowIndex);
    ASSERT_EQ(camera->m_cameras.size(), 10u);
    EXPECT_EQ(camera->GetSubCamera(3), &camera->follow);
    EXPECT_EQ(camera->GetSubCamera(6), &camera->fallDead);
    camera->Update(kDt);
    EXPECT_EQ(camera->GetWantedIndex(), IngameCameraOperator::kNoneWanted);
    struct Case {
        zk_int32 kind;
        zk_int32 wanted;
    };
    for (const Case c : {Case{2, 2}, Case{4, 5}, Case{5, 6}, Case{6, 7}, Case{7, 8}, Case{8, 9}, Case{3, 10}, Case{1, 10},
                         Case{9, 10}}) {
        SCOPED_TRACE(c.kind);
        const zk_int32 id = Add(c.kind);
        camera->Update(kDt);
        EXPECT_EQ(camera->GetWantedIndex(), c.wanted);
        EXPECT_TRUE(camera->RemoveRequest(id));
    }
}

TEST_F(IngameCameraTest, TheWinningRequestIsChosenByKindPriorityAndTheNewestOfAKind) {
    // Subjective over menu whatever their order; each step adds a kind of higher priority, which
    // wins also before an older request of a lower kind.
    Add(7);
    Add(2);
    Add(7);
    camera->Update(kDt);
    EXPECT_EQ(camera->GetWantedIndex(), IngameCameraOperator::kSubjectiveIndex);
    Add(8);
    const zk_int32 grappler = Add(6);
    camera->Update(kDt);
    EXPECT_EQ(camera->GetWantedIndex(), IngameCameraOperator::kGrapplerIndex);
    EXPECT_EQ(camera->grappler.GetRequestId(), grappler);
    Add(4);
    camera->Update(kDt);
    EXPECT_EQ(camera->GetWantedIndex(), IngameCameraOperator::kDemoIndex);
    Add(5);
    Add(2);
    camera->Update(kDt);
    EXPECT_EQ(camera->GetWantedIndex(), IngameCameraOperator::kFallDeadIndex);
    Settle();
    EXPECT_EQ(camera->GetCurrentIndex(), IngameCameraOperator::kFallDeadIndex);
    // Two event requests: the newer one's settings win.
    Deliver(7, {ZKTest::CameraEventRow(0, ZKTest::CameraEventRowValues{})});
    camera->ResetCameras();
    camera->SetTarget(character);
    CameraRequest first;
    first.kind = 8;
    first.point = {1.0f, 0.0f, 0.0f, 1.0f};
    CameraRequest second = first;
    second.point = {2.0f, 0.0f, 0.0f, 1.0f};
    camera->AddRequest(first);
    camera->AddRequest(second);
    camera->Update(kDt);
    EXPECT_EQ(camera->GetWantedIndex(), IngameCameraOperator::kEventIndex);
    EXPECT_EQ(camera->event.GetEventPoint().x, 2.0f);
}

TEST_F(IngameCameraTest, IdsCountFromOneAndRemovalSetsTheReturnTransitionOfTheRemovedCamera) {
    EXPECT_FALSE(camera->RemoveRequest(1));
    EXPECT_EQ(Add(2), 1);
    EXPECT_EQ(Add(7), 2);
    EXPECT_TRUE(camera->RemoveRequest(99));
    EXPECT_EQ(camera->GetRequests().size(), 2u);
    // The subjective camera is not current yet; its out-transition is still the one used next.
    EXPECT_TRUE(camera->RemoveRequest(1));
    EXPECT_EQ(camera->GetReturnMode(), 3);
    EXPECT_FLOAT_EQ(camera->GetReturnDuration(), 0.2f);
    // The menu camera without a row eases out over 0.3 s.
    EXPECT_TRUE(camera->RemoveRequest(2));
    EXPECT_EQ(camera->GetReturnMode(), 3);
    EXPECT_FLOAT_EQ(camera->GetReturnDuration(), 0.3f);
    EXPECT_FALSE(camera->RemoveRequest(2));
    EXPECT_EQ(Add(2), 3);
}

// The fallback heap, or nothing while refusing.
class RefusingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingHeap() : ZKForwardingAllocatorTo(ZKKR::GetFallbackHeap()) {}
    void* Allocate(zk_size_t size) override { return refuse ? nullptr : ZKForwardingAllocatorTo::Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return refuse ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    bool refuse = false;
};

TEST_F(IngameCameraTest, ARequestTheListCannotTakeGetsNoIdWhileTheCounterStillAdvances) {
    RefusingHeap heap;
    {
        IngameCameraOperator ingame(&heap);
        ASSERT_TRUE(ingame.Initialize());
        CameraRequest menu;
        menu.kind = 7;
        for (zk_int32 id = 1; id <= 6; ++id) EXPECT_EQ(ingame.AddRequest(menu), id);
        heap.refuse = true;
        EXPECT_EQ(ingame.AddRequest(menu), 0);
        EXPECT_EQ(ingame.GetRequests().size(), 6u);
        heap.refuse = false;
        EXPECT_EQ(ingame.AddRequest(menu), 8);
        ingame.Terminate();
    }
}

TEST_F(IngameCameraTest, AfterAFailedSetUpRequestsAreHeldButNothingIsShown) {
    RefusingHeap heap;
    {
        IngameCameraOperator ingame(&heap);
        heap.refuse = true;
        EXPECT_FALSE(ingame.Initialize());
        heap.refuse = false;
        ingame.SetTarget(character);
        CameraRequest subjective;
        subjective.kind = 2;
        EXPECT_EQ(ingame.AddRequest(subjective), 1);
        ingame.Update(kDt);
        EXPECT_EQ(ingame.GetWantedIndex(), IngameCameraOperator::kNoneWanted);
        EXPECT_EQ(ingame.m_mode, TransitionCameraOperator::kNone);
        ingame.Terminate();
    }
}

TEST_F(IngameCameraTest, TransitionsOfModeFourOrOutsideTheListAreRefused) {
    EXPECT_FALSE(camera->StartTransition(4, 2, 0.1f));
    EXPECT_FALSE(camera->StartTransition(1, 10, 0.1f));
    EXPECT_TRUE(camera->StartTransition(2, IngameCameraOperator::kFollowIndex, 0.1f));
    EXPECT_EQ(camera->m_mode, TransitionCameraOperator::kNone);
    EXPECT_TRUE(camera->StartTransition(2, 0, 0.1f));
    EXPECT_EQ(camera->m_mode, 2);
    EXPECT_EQ(camera->m_target, 0);
}

TEST_F(IngameCameraTest, AfterAResetTheNextUpdateCutsBackToTheFollowCamera) {
    Add(7);
    Settle();
    ASSERT_EQ(camera->GetCurrentIndex(), IngameCameraOperator::kMenuIndex);
    camera->ResetCameras();
    EXPECT_TRUE(camera->GetRequests().empty());
    EXPECT_EQ(camera->GetRequests().capacity(), IngameCameraOperator::kReservedRequests);
    camera->SetTarget(character);
    camera->Update(kDt);
    EXPECT_EQ(camera->m_mode, TransitionCameraOperator::kCut);
    EXPECT_EQ(camera->m_target, IngameCameraOperator::kFollowIndex);
    EXPECT_EQ(camera->m_duration, 0.0f);
    camera->Update(kDt);
    EXPECT_EQ(camera->GetCurrentIndex(), IngameCameraOperator::kFollowIndex);
}

TEST_F(IngameCameraTest, ABlendTheBodyCannotFollowTurnsIntoACut) {
    Settle();
    // The subjective camera far from the follow camera: the blend moves the camera by more than
    // the body's radius in a frame, and the body (whose world does not step here) stays behind.
    Matrix44 far = camera->follow.m_world;
    far.row[3].x += 20.0f;
    camera->subjective.m_world = far;
    Add(2);
    camera->Update(kDt);
    ASSERT_EQ(camera->m_mode, TransitionCameraOperator::kEaseOutCubic);
    ASSERT_NE(camera->GetCollisionBody(), nullptr);
    EXPECT_FLOAT_EQ(camera->GetCollisionBody()->GetRadius(), 0.3f);
    // A frame time below 0.0001 s skips the test.
    camera->Update(0.00005f);
    camera->Update(0.00005f);
    ASSERT_NE(camera->GetCollisionBody(), nullptr);
    camera->Update(kDt);
    camera->Update(kDt);
    EXPECT_EQ(camera->GetCollisionBody(), nullptr);
    EXPECT_EQ(camera->m_duration, 0.0f);
    camera->Update(kDt);
    EXPECT_EQ(camera->GetCurrentIndex(), IngameCameraOperator::kSubjectiveIndex);
    EXPECT_EQ(camera->m_mode, TransitionCameraOperator::kNone);
}

TEST_F(IngameCameraTest, TheSubjectiveWeightFallsLinearlyOverTheBlendAwayIntoTheActiveView) {
    // The follow camera settles behind the character first; the physics steps move the camera body.
    for (int i = 0; i < 300; ++i) camera->Update(kDt);
    const zk_int32 id = Add(2);
    for (int i = 0; i < 30; ++i) Step(0.05f);
    ASSERT_EQ(camera->GetCurrentIndex(), IngameCameraOperator::kSubjectiveIndex);
    EXPECT_FLOAT_EQ(camera->GetSubjectiveWeight(), 1.0f);
    EXPECT_FLOAT_EQ(cameras->GetView(-1)->lodOverride, 1.0f);
    ASSERT_TRUE(camera->RemoveRequest(id));
    Step(0.05f);  // the blend away starts
    ASSERT_EQ(camera->m_target, IngameCameraOperator::kFollowIndex);
    for (const zk_float32 expected : {0.75f, 0.5f, 0.25f}) {
        Step(0.05f);
        EXPECT_NEAR(camera->GetSubjectiveWeight(), expected, 1e-4f);
        EXPECT_NEAR(cameras->GetView(-1)->lodOverride, expected, 1e-4f);
    }
    Step(0.05f);
    Step(0.05f);
    EXPECT_EQ(camera->GetCurrentIndex(), IngameCameraOperator::kFollowIndex);
    EXPECT_FLOAT_EQ(camera->GetSubjectiveWeight(), 0.0f);
}

// The map manager stops following the player's floor while the game's camera is in mode 6: its
// in-game camera shows the fall-dead camera, from the fall-dead message until the message takes
// it back.
TEST_F(IngameCameraTest, TheGamesCameraIsInMode6WhileItsInGameCameraShowsTheFallDeadCamera) {
    GameManagerMapHost* host = game->GetMapHost();
    ASSERT_NE(host, nullptr);
    // No in-game camera in the manager yet: not in mode 6.
    EXPECT_FALSE(host->IsCameraInMode6());
    ASSERT_TRUE(cameras->CreateOperator(CameraManager::kIngameSlot));
    cameras->Initialize();
    cameras->SetActiveOperator(CameraManager::kIngameSlot);
    cameras->GetIngameCamera()->SetTarget(character);
    auto settle = [this] {
        for (int i = 0; i < 60; ++i) cameras->Update(GameFrameRecord{kDt});
    };
    settle();
    EXPECT_FALSE(host->IsCameraInMode6());
    cameras->HandleRequest(CameraMessage::FallDead(true));
    settle();
    ASSERT_EQ(cameras->GetIngameSubCameraIndex(), IngameCameraOperator::kFallDeadIndex);
    EXPECT_TRUE(host->IsCameraInMode6());
    cameras->HandleRequest(CameraMessage::FallDead(false));
    settle();
    EXPECT_EQ(cameras->GetIngameSubCameraIndex(), IngameCameraOperator::kFollowIndex);
    EXPECT_FALSE(host->IsCameraInMode6());
    cameras->Finalize();
}

}  // namespace IngameCameraOperatorTest
