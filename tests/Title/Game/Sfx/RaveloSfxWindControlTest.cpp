/*
 * Checks the control that ties the map's winds to an effect: it picks the winds it keeps, pushes
 * their force into a slot of the wind field, and ends the effect when a gust arrives. The fixture
 * gives each test a running effect system, a wind manager and a parameter table with rows for
 * effects 100 and 200. Winds reach a control either straight through UpdateWind or, once it has
 * been started, through the manager's Update.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/SfxParamTableWriter.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/Handle/SfxTimedFadeList.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/Source/Wind/SfxFxWindField.h"
#include "SfxFramework/Source/Wind/SfxWindControlList.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"
#include "Title/Source/Game/Map/Wind/MapPointWind.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/Sfx/RaveloSfxWindControl.h"

namespace RaveloSfxWindControlTestLocal {

// The origin with no rotation: the position has a w of 1, and the rotation is the identity
// quaternion.
PosQuat Origin() {
    PosQuat p;
    p.position = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    p.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return p;
}

class RaveloSfxWindControlTest : public SfxSystemTestSupport::SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        // The system has to be running before the parameter table is added and before the tests
        // make their effects.
        StepToRunning();
        winds.Init();
        // Effect 100 has 60 frames and the fade flag, and effect 200 has 30 frames and no flag set
        // here. Effect 201, used below, has no row on purpose.
        std::vector<SfxParamTableWriter::Row> rows(2);
        rows[0].effectId = 100;
        rows[0].windFrameCount = 60;
        rows[0].windFadeFlag = 1;
        rows[1].effectId = 200;
        rows[1].windFrameCount = 30;
        const std::vector<zk_uint8> file = SfxParamTableWriter::Write(rows);
        ASSERT_TRUE(system->AddSfxParamTable(file.data(), static_cast<zk_uint32>(file.size())));
    }
    // The handle must hold a live instance, because the instance and its root are followed without
    // a check.
    const SfxUserDataRecord* UserDataOf(FX4CG::FXCGSfxCtrl& handle) {
        return static_cast<const SfxUserDataRecord*>(
            static_cast<SfxFxObjectRoot*>(handle.GetInstance()->root)->GetUserData());
    }
    MapPointWind* PointWind(const Vector4& at, zk_float32 outer, zk_float32 strength) {
        MapPointWind* wind = winds.CreatePointWind();
        wind->SetPosition(at);
        // The outer radius is kept in the w of the position, so it has to be written after
        // SetPosition, which would otherwise put back the w of the vector passed in. The target is
        // set to the same value, so the radius already stands where it should end.
        wind->targetOuterRadius = wind->position.w = outer;
        MapWindStrength& s = wind->strength;
        // With the lowest, highest and current strength all equal, the wind blows evenly and the
        // expected force can be worked out by hand.
        s.minStrength = s.maxStrength = s.trough = s.crest = s.currentStrength = strength;
        return wind;
    }
    MapWindManager winds;
};

TEST_F(RaveloSfxWindControlTest, KeepsThreePointWindsAndOneUnrestrictedDirectionalWind) {
    FFX::FXSfxCtrl none;
    // The 0x81 gives kind 3, while the 2 passed at the end of this test gives kind 2.
    RaveloSfxWindControl control(system.get(), &none, system->GetWindControls(), 1, 1.0f, 0x81, &winds);
    EXPECT_EQ(control.GetKind(), 3);
    std::vector<MapWind*> handed;
    for (zk_int32 i = 0; i < 4; ++i) handed.push_back(PointWind({0.0f, 0.0f, 0.0f, 1.0f}, 5.0f, 1.0f));
    MapTargetDirectionalWind* restricted = winds.CreateDirectionalWind();
    restricted->restricted = true;
    MapTargetDirectionalWind* first = winds.CreateDirectionalWind();
    MapTargetDirectionalWind* second = winds.CreateDirectionalWind();
    // The list is now point, restricted, point, point, point, first, second. The restricted wind
    // near the front must be passed over without using up a place.
    handed.insert(handed.begin() + 1, restricted);
    handed.push_back(first);
    handed.push_back(second);
    control.UpdateWind(handed.data(), static_cast<zk_int32>(handed.size()));
    EXPECT_EQ(control.GetPointWindCount(), 3);
    // The control's third point wind is handed[3] and not handed[2], because the restricted wind
    // sits at index 1.
    EXPECT_EQ(control.GetPointWind(2), handed[3]) << "the fourth point wind is left out";
    EXPECT_EQ(control.GetDirectionalWindCount(), 1);
    // The first unrestricted directional wind is kept, and the second does not replace it.
    EXPECT_EQ(control.GetDirectionalWind(), first);
    EXPECT_EQ(RaveloSfxWindControl(system.get(), &none, nullptr, 1, 0.0f, 2, &winds).GetKind(), 2);
}

TEST_F(RaveloSfxWindControlTest, TheMapsWindsPushTheControlThroughItsWindSlot) {
    FFX::FXSfxCtrl none;
    auto* control =
        new RaveloSfxWindControl(system.get(), &none, system->GetWindControls(), 1, 10.0f, 0, &winds);
    // Start enters the control among the manager's reactors, which is how winds.Update can reach
    // it below.
    ASSERT_TRUE(control->Start());
    ASSERT_EQ(winds.GetReactors().size(), 1u);
    Vector4 centre;
    control->GetBounds(&centre);
    EXPECT_EQ(centre.w, 0.0f) << "active: its position";
    // Two units from the control, inner radius 0 and outer 10: 0.8 of strength 4 along +x.
    MapPointWind* wind = PointWind({-2.0f, 0.0f, 0.0f, 1.0f}, 10.0f, 4.0f);
    wind->strength.frequency = 0.0f;
    winds.Update(0.0f);
    ASSERT_NE(control->GetSlot(), nullptr);
    // The slot is looked up only after the update, and the field is then read by the slot's id.
    const Vector4& slot = system->GetWindField()->GetSlotVector(control->GetSlot()->id);
    EXPECT_NEAR(slot.x, 3.2f, 1e-4f);
    EXPECT_NEAR(slot.y, 0.0f, 1e-6f);
    // One of the 199 slots is in use now. Stop must give it back and also take the control off the
    // reactor list, so that a deleted control is never updated.
    EXPECT_EQ(system->GetWindControls()->GetFreeSlotCount(), 198);
    control->Stop();
    EXPECT_TRUE(winds.GetReactors().empty());
    EXPECT_EQ(system->GetWindControls()->GetFreeSlotCount(), 199);
    delete control;
}

TEST_F(RaveloSfxWindControlTest, AGustEndsTheEffectFadedOnceWithTheFadeFlagAndWithOnlyTheRecordWithout) {
    MapPointWind* gust = PointWind({0.0f, 0.0f, 0.0f, 1.0f}, 5.0f, 1.0f);
    gust->flags |= RaveloSfxWindControl::kGustFlag;
    MapWind* handed[] = {gust};
    SfxTimedFadeList* fades = system->GetFades();
    // The fades are counted against this starting value, so entries already in the list do not
    // matter.
    const zk_int32 fadesBefore = fades->GetCount();

    FX4CG::FXCGSfxCtrl faded;
    ASSERT_TRUE(system->CreateSfx(&faded, 100, Origin(), 0, 0, false));
    // The control is given the handle's address. The handle is declared first and therefore
    // outlives the control.
    RaveloSfxWindControl fading(system.get(), &faded, system->GetWindControls(), 100, 0.0f, 0, &winds);
    fading.UpdateWind(handed, 1);
    EXPECT_TRUE(system->HasPendingFade(&fading));
    EXPECT_EQ(fades->GetCount(), fadesBefore + 1);
    // The end request is set in the fading case too; the fade comes in addition to it.
    EXPECT_EQ(UserDataOf(faded)->endRequest, 1);
    EXPECT_EQ(UserDataOf(faded)->owner, fading.GetWindAttachment());
    EXPECT_EQ(UserDataOf(faded)->referencePosition, &system->GetReferencePosition());
    fading.UpdateWind(handed, 1);
    EXPECT_EQ(fades->GetCount(), fadesBefore + 1) << "no second fade while one is pending";

    FX4CG::FXCGSfxCtrl ended;
    ASSERT_TRUE(system->CreateSfx(&ended, 200, Origin(), 0, 0, false));
    // Row 200 has no fade flag, so the same gust sets the end request at once and queues no fade.
    RaveloSfxWindControl ending(system.get(), &ended, system->GetWindControls(), 200, 0.0f, 0, &winds);
    ending.UpdateWind(handed, 1);
    EXPECT_FALSE(system->HasPendingFade(&ending));
    EXPECT_EQ(UserDataOf(ended)->endRequest, 1);

    // Without a record, or without the gust flag, nothing is sent.
    FX4CG::FXCGSfxCtrl plain;
    ASSERT_TRUE(system->CreateSfx(&plain, 201, Origin(), 0, 0, false));
    RaveloSfxWindControl unlisted(system.get(), &plain, system->GetWindControls(), 201, 0.0f, 0, &winds);
    unlisted.UpdateWind(handed, 1);
    EXPECT_EQ(UserDataOf(plain)->endRequest, 0);
    FX4CG::FXCGSfxCtrl calmed;
    ASSERT_TRUE(system->CreateSfx(&calmed, 200, Origin(), 0, 0, false));
    // The operator ~ widens the flag to int, so the result is cast back to 16 bits before it is
    // combined with the flags.
    gust->flags &= static_cast<zk_uint16>(~RaveloSfxWindControl::kGustFlag);
    // This is effect 200 again, which the gust ended above. Only the cleared flag differs, so the
    // flag alone decides.
    RaveloSfxWindControl calm(system.get(), &calmed, system->GetWindControls(), 200, 0.0f, 0, &winds);
    calm.UpdateWind(handed, 1);
    EXPECT_EQ(UserDataOf(calmed)->endRequest, 0);
    // Over the whole test just one fade was added, the one for effect 100.
    EXPECT_EQ(fades->GetCount(), fadesBefore + 1);
}

}  // namespace RaveloSfxWindControlTestLocal
