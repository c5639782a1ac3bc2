#include "Title/Source/Game/Demo/DemoTimeLineSlots.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/GameInPlay.h"
#include "Title/Source/Game/Demo/DemoTimeLineController.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "Title/Source/Game/Sfx/FXCGSfxCtrl.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"

namespace DemoTimeLineSlotsTest {

class DemoSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetSfxSystem(), nullptr);
        controller.Initialize(101000);
    }
    void TearDown() override {
        controller.Clear();
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        ZKKR::SetClock(nullptr);
        AppLog::SetEnabled(true);
    }
    static Matrix44 At(float x) {
        Matrix44 m = Matrix44::Identity();
        m.row[3] = {x, 0.0f, 0.0f, 1.0f};
        return m;
    }
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = nullptr;
    DemoTimeLineContext context;
    DemoTimeLineController controller{ZKKR::GetDefaultHeap()};
};

TEST_F(DemoSlotTest, AOneShotSlotOutlivesCutChangesUntilItsEffectsEnd) {
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, DemoTimeLineController::kOneShotMark, u"c0100", &context, At(1), 0));
    ASSERT_TRUE(controller.StartSlotAt(6, 0xFFFF, 3, u"C0100", &context, At(2), 0));
    EXPECT_TRUE(controller.HasSlot(u"c0100"));
    EXPECT_EQ(controller.CountSlots(), 2);
    controller.BeginCut(1);
    controller.ReleaseUntouched();  // the marked slot was not touched by the new cut's tracks
    EXPECT_EQ(controller.CountSlots(), 1);
    DemoSfxSlot* slot = controller.FindSlot(u"c0100");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetEffectId(), 5);
    controller.Reap();
    EXPECT_EQ(controller.CountSlots(), 1);  // still playing
    slot->GetHandle(0)->DeleteAll();
    controller.Reap();
    EXPECT_EQ(controller.CountSlots(), 0);
    EXPECT_FALSE(controller.HasSlot(u"c0100"));
}

TEST_F(DemoSlotTest, BeginningACutReleasesTheSlotsMadeInItOrLater) {
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, 1, u"a", &context, At(0), 0));
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, 1, u"b", &context, At(0), 2));
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, DemoTimeLineController::kOneShotMark, u"c", &context, At(0), 3));
    // More records than the four made up front: the fifth is new and freed on release.
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, 2, u"d", &context, At(0), 1));
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, 2, u"e", &context, At(0), 1));
    controller.BeginCut(2);
    EXPECT_TRUE(controller.HasSlot(u"a"));
    EXPECT_FALSE(controller.HasSlot(u"b"));
    EXPECT_FALSE(controller.HasSlot(u"c"));
    controller.ReleaseByMark(DemoTimeLineController::kOneShotMark);  // never by the one-shot mark
    controller.ReleaseByMark(2);
    EXPECT_FALSE(controller.HasSlot(u"d"));
    EXPECT_FALSE(controller.HasSlot(u"e"));
    EXPECT_EQ(controller.CountSlots(), 1);
}

TEST_F(DemoSlotTest, AnUnattachedSlotFollowsOnlyItsTransformAndAnAttachedOneWithoutPointsFails) {
    DemoSfxSlot slot(ZKKR::GetDefaultHeap(), &context, false);
    slot.SetEffectId(9);
    ASSERT_TRUE(slot.StartAt(At(4), 0));
    EXPECT_EQ(slot.GetCount(), 1);
    EXPECT_EQ(slot.GetDummyPolyId(), -1);
    EXPECT_EQ(slot.CountAttachments(), 0);
    slot.FollowAttachment();
    Matrix44 turned;
    MatrixFromEulerAngles({0.0f, 1.0f, 0.0f, 0.0f}, &turned);  // about y
    turned.row[3] = {7.0f, 0.0f, 0.0f, 1.0f};
    slot.SetTransform(turned);
    ASSERT_FALSE(slot.GetHandle(0)->IsEmpty());
    ASSERT_NE(slot.GetHandle(0)->GetInstance(), nullptr);
    // Position and rotation: a half-angle quaternion about y.
    const PosQuat& placed = slot.GetHandle(0)->GetInstance()->local;
    EXPECT_FLOAT_EQ(placed.position.x, 7.0f);
    EXPECT_NEAR(std::fabs(placed.rotation.y), std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(placed.rotation.w), std::cos(0.5f), 1e-5f);
    EXPECT_FALSE(slot.StartOnCharacter(ChrHandle(), 3, At(0), 0));
    EXPECT_EQ(slot.GetCount(), 0);
    slot.Reset();
}

}  // namespace DemoTimeLineSlotsTest
