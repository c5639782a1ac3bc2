/*
 * Drives a reference-counted table of timed abnormalities, at most one per key, through setting,
 * ticking, showing and release. Set stores an effect with its time left, its visual and a periodic
 * value; Update then advances the clocks, hands due values to the target and erases what has run
 * out. Visuals exist only while an effect controller is bound, and follow the binding from one
 * controller to the next. The fixture supplies two slot controllers and a recording target, so
 * each test reads its results from the live slots and the list of notified values.
 */
#include "Title/Source/Game/Character/Status/ChrStatusAbnormalities.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Fixtures/SfxSlotTestSystem.h"

namespace ChrStatusAbnormalitiesTest {

// Keeps the periodic values handed to the character.
class RecordingTarget : public SpEffectTarget {
public:
    ChrStatusRecord* GetStatusRecord() const override { return nullptr; }
    // Values are kept in call order with repeats, so a test can check both which value was handed
    // over and how often.
    void NotifyChange(zk_int32 damageParamId) override { notified.push_back(damageParamId); }
    zk_int32 GetLocalPlayerValueA() const override { return 0; }
    zk_int32 GetLocalPlayerValueB() const override { return 0; }
    zk_uint8 GetLocalPlayerValueC() const override { return 0; }
    std::vector<zk_int32> notified;
};

class AbnormalitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        abnormalities = ChrStatusAbnormalities::Create(heap);
        ASSERT_NE(abnormalities, nullptr);
    }
    // The table is released here, before the fixture's members are destroyed, because it may still
    // be bound to one of the slot controllers. The null check matters since TearDown also runs
    // after the ASSERT in SetUp has failed.
    void TearDown() override {
        if (abnormalities) abnormalities->Unref();
    }
    static std::vector<ZKTest::SfxSlotEntry> Live(const SfxSlotCtrl& slots) { return ZKTest::LiveSlots(slots); }

    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    ChrStatusAbnormalities* abnormalities = nullptr;
    ZKTest::SfxSlotTestSystem effects;
    ZKTest::TestSfxSlotCtrl slots;
    ZKTest::TestSfxSlotCtrl otherSlots;
    RecordingTarget owner;
};

TEST_F(AbnormalitiesTest, ThePeriodicValueIsHandedOverOnExceedingTheIntervalNotOnReachingIt) {
    // The arguments are kind 2, 100 seconds, no visual effect, dummy 0, the periodic value 77 and
    // an interval of 1 second.
    abnormalities->Set(2, 100.0f, 0, 0, 77, 1.0f);
    for (zk_int32 i = 0; i < 60; ++i) abnormalities->Update(&owner, 1.0f / 60.0f);
    EXPECT_TRUE(owner.notified.empty());  // the clock has reached 1.0, not passed it
    abnormalities->Update(&owner, 1.0f / 60.0f);
    EXPECT_EQ(owner.notified, std::vector<zk_int32>{77});
    // The clock restarts at 0 and does not keep the part beyond the interval. With steps of 0.25
    // the value therefore comes every 1.25 seconds, which is why the fifth quarter below is the
    // one that fires.
    EXPECT_FLOAT_EQ(abnormalities->Find(2)->intervalClock, 0.0f);
    // Exact steps: the fourth quarter reaches 1.0, the fifth passes it.
    for (zk_int32 i = 0; i < 4; ++i) abnormalities->Update(&owner, 0.25f);
    EXPECT_EQ(owner.notified.size(), 1u);
    abnormalities->Update(&owner, 0.25f);
    EXPECT_EQ(owner.notified.size(), 2u);
}

TEST_F(AbnormalitiesTest, VisualEffectsPlayInTheirSlotOnTheBoundControllerAndMoveWithIt) {
    abnormalities->Set(1, 10.0f, 4321, 6, 0, 0.0f);  // before binding: kept, not shown
    EXPECT_EQ(abnormalities->Find(1)->visualHandle, -1);
    // Binding starts the visuals of effects that were set earlier, so the order of Set and Bind
    // does not matter.
    abnormalities->BindEffectController(&slots);
    ASSERT_EQ(Live(slots).size(), 1u);
    EXPECT_EQ(Live(slots)[0].slot, ChrStatusAbnormalities::kVisualSlot);
    EXPECT_EQ(Live(slots)[0].slot, -16249);
    EXPECT_EQ(Live(slots)[0].effectId, 4321);
    EXPECT_EQ(Live(slots)[0].dummyId, 6);
    abnormalities->BindEffectController(&slots);  // the bound one again: nothing
    EXPECT_EQ(ZKTest::AttachedSlots(slots).size(), 1u);

    // Moving to another controller has to end the visual on the old one and start it on the new;
    // otherwise it would play twice or vanish.
    abnormalities->BindEffectController(&otherSlots);
    EXPECT_TRUE(Live(slots).empty());
    ASSERT_EQ(Live(otherSlots).size(), 1u);
    EXPECT_EQ(Live(otherSlots)[0].effectId, 4321);
    // Unbinding names its controller, and a name that is not the bound one is ignored. A late call
    // for the old controller thus cannot cut off the new one.
    abnormalities->UnbindEffectController(&slots);  // not the bound one
    EXPECT_EQ(abnormalities->GetEffectController(), &otherSlots);
    abnormalities->UnbindEffectController(&otherSlots);
    EXPECT_TRUE(Live(otherSlots).empty());
    EXPECT_EQ(abnormalities->GetEffectController(), nullptr);
    EXPECT_NE(abnormalities->Find(1), nullptr);  // the abnormality itself stays
}

TEST_F(AbnormalitiesTest, SettingAKindAgainKeepsTheNewerWhoseVisualPlaysOnce) {
    abnormalities->BindEffectController(&slots);
    ChrStatusAbnormalityEffect* older = abnormalities->Set(3, 5.0f, 10, 1, 0, 0.0f);
    ChrStatusAbnormalityEffect* newer = abnormalities->Set(3, 8.0f, 20, 2, 0, 0.0f);
    ASSERT_NE(newer, nullptr);
    // The table's reference to the older effect is gone by now, so its pointer is only compared
    // and never followed.
    EXPECT_NE(newer, older);
    EXPECT_EQ(abnormalities->GetCount(), 1);
    EXPECT_EQ(abnormalities->Find(3), newer);
    ASSERT_EQ(Live(slots).size(), 1u);
    EXPECT_EQ(Live(slots)[0].effectId, 20);

    // Neither a visual nor a periodic value: the kind goes, with its visual.
    EXPECT_EQ(abnormalities->Set(3, 8.0f, 0, 0, 0, 1.0f), nullptr);
    EXPECT_EQ(abnormalities->Find(3), nullptr);
    EXPECT_TRUE(Live(slots).empty());
    abnormalities->Remove(3);  // absent: nothing
    EXPECT_EQ(abnormalities->GetCount(), 0);
}

TEST_F(AbnormalitiesTest, AnEffectOutOfTimeIsTickedOnceAndErasedInTheSameUpdate) {
    abnormalities->BindEffectController(&slots);
    // Time 0 does not stop the first tick: after a step of 1.0 the clock is past 0.5, so 11 is
    // handed over before the erase. For kind 5 the clock of 1.0 is below 2.0, so 12 never appears.
    abnormalities->Set(4, 0.0f, 50, 0, 11, 0.5f);  // its clock passes the interval: fires
    abnormalities->Set(5, 0.0f, 60, 0, 12, 2.0f);  // does not
    abnormalities->Set(6, 1.5f, 70, 0, 0, 0.0f);
    abnormalities->Update(&owner, 1.0f);
    EXPECT_EQ(owner.notified, std::vector<zk_int32>{11});
    // Two effects end in the same pass while a third goes on, so erasing during the loop must not
    // skip or repeat an entry.
    EXPECT_EQ(abnormalities->Find(4), nullptr);
    EXPECT_EQ(abnormalities->Find(5), nullptr);
    ASSERT_NE(abnormalities->Find(6), nullptr);
    EXPECT_FLOAT_EQ(abnormalities->Find(6)->remainingTime, 0.5f);
    ASSERT_EQ(Live(slots).size(), 1u);
    EXPECT_EQ(Live(slots)[0].effectId, 70);
    abnormalities->Update(&owner, 0.5f);  // exactly 0 ends it too
    EXPECT_EQ(abnormalities->GetCount(), 0);
    EXPECT_TRUE(Live(slots).empty());
}

TEST_F(AbnormalitiesTest, KindsRunInPriorityOrderAndKindsOutsideTheTableShareItsDefaultEntry) {
    // The kinds are set out of order, and each visual id is 100 + kind, so the ids read back below
    // show the order the table gave them.
    for (zk_int32 kind : {9, 2, 5}) abnormalities->Set(kind, 10.0f, 100 + kind, 0, 0, 0.0f);
    ASSERT_EQ(abnormalities->GetCount(), 3);
    EXPECT_EQ(abnormalities->GetAt(0)->visualEffectId, 102);
    EXPECT_EQ(abnormalities->GetAt(1)->visualEffectId, 105);
    EXPECT_EQ(abnormalities->GetAt(2)->visualEffectId, 109);
    EXPECT_EQ(ChrStatusAbnormalities::KeyOf(-1), ChrStatusAbnormalities::KeyOf(12));
    EXPECT_EQ(ChrStatusAbnormalities::KeyOf(300), ChrStatusAbnormalities::KeyOf(12));
    abnormalities->Set(12, 10.0f, 112, 0, 0, 0.0f);
    // The effect was set as kind 12 and is found as -1, because both lead to the same key.
    EXPECT_EQ(abnormalities->Find(-1)->visualEffectId, 112);
    // The default entry is a key of its own, after every row: it replaces no kind of the table
    // (poison, kind 0, among them).
    abnormalities->Set(0, 10.0f, 100, 0, 0, 0.0f);
    ASSERT_EQ(abnormalities->GetCount(), 5);
    EXPECT_EQ(abnormalities->GetAt(0)->visualEffectId, 100);
    EXPECT_EQ(abnormalities->GetAt(4)->visualEffectId, 112);
}

TEST_F(AbnormalitiesTest, TheContainerAndItsEffectsGoWithTheLastReference) {
    // The free size is compared again at the end, so an effect or container that was not given
    // back shows up as a difference.
    const zk_uint32 freeBefore = heap->GetFreeSize();
    ChrStatusAbnormalities* shared = ChrStatusAbnormalities::Create(heap);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared->AddRef();
    ChrStatusAbnormalityEffect* kept = shared->Set(1, 3.0f, 5, 0, 0, 0.0f);
    kept->AddRef();  // a caller's own reference outlives the table's
    // Remove drops only the table's reference. The effect stays readable through the caller's own
    // until the Unref below.
    shared->Remove(1);
    EXPECT_FLOAT_EQ(kept->remainingTime, 3.0f);
    kept->Unref();
    // This effect is left in the table on purpose, so that the final Unref has to release it along
    // with the container.
    shared->Set(2, 3.0f, 5, 0, 0, 0.0f);
    // Creation gave one reference and AddRef a second, so this call leaves one and the table can
    // still be used; the next call frees it, after which the pointer must not be touched.
    shared->Unref();
    EXPECT_EQ(shared->GetCount(), 1);
    shared->Unref();
    EXPECT_EQ(heap->GetFreeSize(), freeBefore);
}

}  // namespace ChrStatusAbnormalitiesTest
