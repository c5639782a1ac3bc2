/*
 * Checks the list of wind controls and the path from a control to the wind field. A control takes
 * a slot from the list's free slots when wind is first applied, writes its vector into the field
 * through that slot, and loses both slot and place in the list once its effect has been over for
 * its linger time. The fixture joins a field, a system and a list by hand; the last test follows
 * the same path through a complete system, where Step moves time on.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXSfxCtrl.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXForceManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/SfxParamTableWriter.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/Source/Wind/SfxFxWindField.h"
#include "SfxFramework/Source/Wind/SfxWindControl.h"
#include "SfxFramework/Source/Wind/SfxWindControlList.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"

namespace SfxWindControlListTestLocal {

// A system that makes plain controls for effects that are not there, lingering as the test says.
class ControlSystem : public SfxSystem {
public:
    using SfxSystem::SfxSystem;
    // The list's CreateControl ends up here. An effect id that is not in lingers gets 0, because
    // operator[] adds a zero entry, and a control with linger 0 goes at the first update.
    SfxWindControl* CreateWindControl(ZKKR::ZKAllocator* allocator, const FFX::FXSfxCtrl* handle,
                                      zk_int32 effectId, zk_uint8 mode) override {
        (void)mode;
        // Null means refusal: CreateControl has to return null as well and add nothing to the
        // list.
        if (refuse) return nullptr;
        return new (allocator) SfxWindControl(this, handle, list, effectId, lingers[effectId]);
    }
    // Filled in by the fixture's SetUp, because the list needs the system's address when it is
    // constructed and so is made after it.
    SfxWindControlList* list = nullptr;
    std::map<zk_int32, zk_float32> lingers;
    bool refuse = false;
};

class WindControlListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The field and the list both get 200, so each slot id that the list hands out, 1 to 199,
        // is also an index in the field.
        ASSERT_TRUE(field.Initialise(&factory, ZKKR::GetDefaultHeap(), 200));
        system.list = &list;
        ASSERT_TRUE(list.Setup(200, &field));
    }
    FX4CG::FXCGEntityFactory factory{ZKKR::GetDefaultHeap()};
    SfxFxWindField field;
    ControlSystem system{ZKKR::GetDefaultHeap()};
    // Declared last so that it is destroyed first, while the system and the field it was given
    // still exist.
    SfxWindControlList list{ZKKR::GetDefaultHeap(), &system};
};

TEST_F(WindControlListTest, SetupWith200HandsOutSlots1To199FromTheHeadOfTheFreeList) {
    // 200 slots give 199 to hand out because id 0 is held back: a slot with id 0 counts as no
    // slot, as the next test shows.
    EXPECT_EQ(list.GetSlotCount(), 199);
    EXPECT_EQ(list.GetFreeSlotCount(), 199);
    std::vector<SfxWindSlot*> taken;
    for (zk_int32 i = 1; i <= 199; ++i) {
        SfxWindSlot* slot = nullptr;
        ASSERT_TRUE(list.AcquireSlot(nullptr, &slot));
        EXPECT_EQ(slot->id, i);
        taken.push_back(slot);
    }
    // Starts out as a real slot, so the null below shows that a failed acquire overwrites its
    // output.
    SfxWindSlot* none = taken[0];
    EXPECT_FALSE(list.AcquireSlot(nullptr, &none));
    EXPECT_EQ(none, nullptr);
    // Ids start at 1, so taken[56] is slot 57. It goes to the head of the free list, from where
    // the next acquire takes it.
    list.ReleaseSlot(taken[56]);
    SfxWindSlot* again = nullptr;
    ASSERT_TRUE(list.AcquireSlot(nullptr, &again));
    EXPECT_EQ(again->id, 57) << "a released slot is the next one acquired";
    EXPECT_FALSE(list.AcquireSlot(nullptr, &none));
}

TEST_F(WindControlListTest, WindGoesIntoTheSlotsPlaceAndNowhereThroughAnEmptyReference) {
    SfxWindSlot* slot = nullptr;
    ASSERT_TRUE(list.AcquireSlot(nullptr, &slot));
    list.SetWind(slot, {1.0f, 2.0f, 3.0f, 0.0f});
    EXPECT_EQ(field.GetSlotVector(slot->id).y, 2.0f);
    list.SetWind(nullptr, {9.0f, 9.0f, 9.0f, 0.0f});
    // A slot with id 0 is an empty reference just as null is. The loop below includes entry 0, so
    // a write through this slot would be noticed.
    SfxWindSlot zero{0, nullptr, nullptr};
    list.SetWind(&zero, {9.0f, 9.0f, 9.0f, 0.0f});
    for (zk_int32 i = 0; i < 200; ++i)
        if (i != slot->id) EXPECT_EQ(field.GetSlotVector(i).x, 0.0f) << i;
}

TEST_F(WindControlListTest, InactiveControlsGiveTheirSlotBackAndGoWhileTheWalkKeepsItsPlace) {
    // Controls 1, 2 and 4 go at the first update. When one is removed the next moves into its
    // index, so a walk that stepped on regardless would skip 2, the neighbour of 1.
    system.lingers = {{1, 0.0f}, {2, 0.0f}, {3, 1.0f}, {4, 0.0f}, {5, 1.0f}};
    // An empty handle: the effect counts as over from the start, so linger time runs from the
    // first update.
    FFX::FXSfxCtrl none;
    for (zk_int32 id = 1; id <= 5; ++id) EXPECT_NE(list.CreateControl(&none, id, 0), nullptr);
    ASSERT_EQ(list.GetControlCount(), 5);
    // Ends with a slot: the slot comes back.
    list.GetControl(0)->ApplyWind({1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(list.GetFreeSlotCount(), 198);
    list.Update(0.25f);
    ASSERT_EQ(list.GetControlCount(), 2) << "two in a row went";
    EXPECT_EQ(list.GetControl(0)->GetEffectId(), 3);
    EXPECT_EQ(list.GetControl(1)->GetEffectId(), 5);
    EXPECT_FLOAT_EQ(list.GetControl(0)->GetTimeSinceEnd(), 0.25f) << "the walk updated the ones after";
    EXPECT_FLOAT_EQ(list.GetControl(1)->GetTimeSinceEnd(), 0.25f);
    EXPECT_EQ(list.GetFreeSlotCount(), 199);
    // Cleared controls give their slots back too.
    list.GetControl(1)->ApplyWind({1.0f, 0.0f, 0.0f, 0.0f});
    list.DestroyAll();
    EXPECT_EQ(list.GetControlCount(), 0);
    EXPECT_EQ(list.GetFreeSlotCount(), 199);
    system.refuse = true;
    EXPECT_EQ(list.CreateControl(&none, 1, 0), nullptr);
    EXPECT_EQ(list.GetControlCount(), 0);
}

TEST_F(WindControlListTest, StrengthDecaysBy100PerSecondAndAWeakerWindKeepsTheDirection) {
    // Ten seconds keep the control alive through the three updates below, which add up to 0.75 s.
    system.lingers = {{1, 10.0f}};
    FFX::FXSfxCtrl none;
    // The attachment is the address of a float that holds the control's strength, so its holder
    // sees a change without asking the list.
    auto* attachment = static_cast<zk_float32*>(list.CreateControl(&none, 1, 0));
    ASSERT_NE(attachment, nullptr);
    SfxWindControl& control = *list.GetControl(0);
    EXPECT_EQ(control.GetSlot(), nullptr) << "no slot until wind is applied";
    control.ApplyWind({50.0f, 0.0f, 0.0f, 0.0f});
    ASSERT_NE(control.GetSlot(), nullptr);
    const zk_int32 id = control.GetSlot()->id;
    EXPECT_EQ(*attachment, 50.0f);
    EXPECT_EQ(field.GetSlotVector(id).x, 50.0f);
    // A length of 10 is below the current strength of 50, so neither strength nor direction may
    // change.
    control.ApplyWind({0.0f, 10.0f, 0.0f, 0.0f});
    EXPECT_EQ(control.GetStrength(), 50.0f);
    EXPECT_EQ(field.GetSlotVector(id).x, 50.0f) << "the direction stays";
    EXPECT_EQ(field.GetSlotVector(id).y, 0.0f);
    // 100 per second over 0.25 s takes off 25: the strength goes from 50 to 25 to 0 and then stays
    // there.
    list.Update(0.25f);
    EXPECT_FLOAT_EQ(control.GetStrength(), 25.0f);
    list.Update(0.25f);
    EXPECT_FLOAT_EQ(control.GetStrength(), 0.0f);
    list.Update(0.25f);
    EXPECT_FLOAT_EQ(control.GetStrength(), 0.0f) << "never below 0";
    // The strength has decayed to 0, so even a wind of length 4 counts as stronger and sets a new
    // direction.
    control.ApplyWind({0.0f, 0.0f, -4.0f, 0.0f});
    EXPECT_EQ(field.GetSlotVector(id).z, -4.0f) << "a stronger wind turns it";
    control.ApplyWind({0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(field.GetSlotVector(id).z, -4.0f) << "a zero wind is weaker";
}

using SfxWindSystemTest = SfxSystemTestSupport::SystemTest;

TEST_F(SfxWindSystemTest, TheSetUpStateMakesTheFieldCurrentAndAnEffectLingersItsWindValueAtItsLastPosition) {
    // The field and the list are taken from the system only after this, as its set-up state makes
    // them.
    StepToRunning();
    SfxFxWindField* field = system->GetWindField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetSlotCount(), 200);
    EXPECT_EQ(FFX::FXGetCurrentForceManager(), field);
    EXPECT_EQ(FFX::FXGetCurrentForceSnapshot(), field->GetMirror());
    SfxWindControlList* list = system->GetWindControls();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetFreeSlotCount(), 199);

    SfxParamTableWriter::Row row;
    row.effectId = 100;
    row.windFlag = 1;
    // The table's wind value becomes the control's linger time; 45 gives the 1.5 s checked below.
    row.windValue = 45;
    const std::vector<zk_uint8> file = SfxParamTableWriter::Write({row});
    ASSERT_TRUE(system->AddSfxParamTable(file.data(), static_cast<zk_uint32>(file.size())));
    PosQuat at;
    at.position = Vector4{3.0f, 4.0f, 5.0f, 1.0f};
    at.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    FX4CG::FXCGSfxCtrl handle;
    ASSERT_TRUE(system->CreateSfx(&handle, 100, at, 0, 0, false));
    ASSERT_EQ(list->GetControlCount(), 1);
    SfxWindControl* control = list->GetControl(0);
    EXPECT_FLOAT_EQ(control->GetLingerTime(), 1.5f);
    const auto* data = static_cast<const SfxUserDataRecord*>(
        static_cast<SfxFxObjectRoot*>(handle.GetInstance()->root)->GetUserData());
    // The effect's user data holds the same address that the control gives out, which ties the
    // running effect to its control.
    EXPECT_EQ(data->owner, control->GetWindAttachment());
    control->ApplyWind({0.0f, 1.0f, 0.0f, 0.0f});
    ASSERT_NE(control->GetSlot(), nullptr);
    EXPECT_EQ(handle.GetInstance()->root->windSlot, control->GetSlot()->id);

    // Steps of no length run the system without using up any of the linger time.
    system->Step(0.0f);
    system->Step(0.0f);
    handle.DeleteAll();
    // 1.0 s and 0.4 s make 1.4 s, still under the linger time of 1.5 s. The 0.2 s below brings it
    // to 1.6 s and the control goes.
    system->Step(1.0f);
    system->Step(0.4f);
    ASSERT_EQ(list->GetControlCount(), 1) << "1.4 s after the end";
    // The effect has been deleted by now, so these positions are the ones the control kept from
    // it.
    EXPECT_FLOAT_EQ(control->GetLastPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(control->GetLastPosition().z, 5.0f);
    EXPECT_FLOAT_EQ(control->GetPosition().y, 4.0f);
    system->Step(0.2f);
    system->Step(0.0f);
    // The list has dropped the control, so the pointer control must not be used from here on.
    EXPECT_EQ(list->GetControlCount(), 0);
    EXPECT_EQ(list->GetFreeSlotCount(), 199);
}

}  // namespace SfxWindControlListTestLocal
