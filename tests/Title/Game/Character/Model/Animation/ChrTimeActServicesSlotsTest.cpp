// The TimeAct tracks' slot operations on a slot control: one effect or one at every dummy
// polygon of the id, following the owner unless asked not to, the in-use test by handle id, ends
// with their value and deletes that take the effect at once.
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActServices.h"

#include <gtest/gtest.h>

#include "Fixtures/SfxSlotTestSystem.h"

namespace ChrTimeActServicesSlotsTest {

class ServicesSlotsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(effects.IsRunning()); }
    ZKTest::SfxSlotTestSystem effects;
    ZKTest::TestSfxSlotCtrl slots;
    ChrTimeActServices services;
};

TEST_F(ServicesSlotsTest, CreatesOneEffectOrOneAtEveryDummyPolygonAndAnswersTheFirstId) {
    EXPECT_EQ(services.CreateSlotSfx(nullptr, 5, 100, -1, false, true), -1);
    const zk_int32 one = services.CreateSlotSfx(&slots, 5, 100, 7, false, true);
    EXPECT_EQ(one, 1);
    EXPECT_FALSE(ZKTest::LiveSlots(slots)[0].fixed) << "a following effect is moved each frame";

    slots.dummies.counts[30] = 3;
    const zk_int32 first = services.CreateSlotSfx(&slots, -3, 101, 30, true, false);
    EXPECT_EQ(first, 2);
    const std::vector<ZKTest::SfxSlotEntry> live = ZKTest::LiveSlots(slots);
    ASSERT_EQ(live.size(), 4u);
    for (zk_size_t i = 1; i < live.size(); ++i) EXPECT_TRUE(live[i].fixed) << i;
    slots.dummies.counts[31] = 0;
    EXPECT_EQ(services.CreateSlotSfx(&slots, -4, 101, 31, true, true), -1) << "no dummy polygon of the id";
}

TEST_F(ServicesSlotsTest, InUseEndAndDeleteGoThroughTheControlsSlotNumbers) {
    services.CreateSlotSfx(&slots, 5, 100, -1, false, true);
    EXPECT_TRUE(services.IsSlotInUse(&slots, 5));
    EXPECT_FALSE(services.IsSlotInUse(&slots, 6));
    EXPECT_FALSE(services.IsSlotInUse(nullptr, 5));

    services.EndSlotSfx(&slots, 5, 2);
    EXPECT_FALSE(services.IsSlotInUse(&slots, 5));
    ASSERT_EQ(ZKTest::AttachedSlots(slots).size(), 1u);
    EXPECT_TRUE(ZKTest::AttachedSlots(slots)[0].running) << "an end lets the effect run out";

    services.CreateSlotSfx(&slots, 6, 100, -1, false, true);
    services.DeleteSlotSfx(&slots, 6);
    EXPECT_FALSE(services.IsSlotInUse(&slots, 6));
    EXPECT_FALSE(ZKTest::AttachedSlots(slots)[0].running) << "a delete takes the effect at once";
    services.DeleteSlotSfx(nullptr, 6);
}

}  // namespace ChrTimeActServicesSlotsTest
