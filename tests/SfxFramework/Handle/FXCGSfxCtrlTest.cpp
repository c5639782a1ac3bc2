// The effect framework's handle on a running Sfx system: what it sends to its effect, the parent
// placement, and the timed fades (delayed ends and fade-ins) that the system carries out.
#include <gtest/gtest.h>

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/Handle/SfxTimedFadeList.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"

namespace FXCGSfxCtrlTest {

class SfxHandleTest : public SfxSystemTestSupport::SystemTest {
protected:
    void SetUp() override {
        SfxSystemTestSupport::SystemTest::SetUp();
        StepToRunning();
    }
    // The placement is x along the first axis with no rotation. EXPECT is used because ASSERT
    // cannot appear in a function that returns a value, so after a failed creation the caller gets
    // the handle back as it was left.
    FX4CG::FXCGSfxCtrl Make(zk_int32 id = 10, zk_float32 x = 0.0f) {
        PosQuat p;
        p.position = Vector4{x, 0.0f, 0.0f, 1.0f};
        p.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        FX4CG::FXCGSfxCtrl handle;
        EXPECT_TRUE(system->CreateSfx(&handle, id, p, 0, 0, false));
        return handle;
    }
    // A child of the instance that survives its parent's deletion.
    FFX::FXEffectInstance* Spawn(FFX::FXEffectInstance* parent) {
        // The new instance shares its parent's root, which a later test relies on to read alpha
        // after the parent is gone. Creation may return null, so callers check the result.
        return system->GetManager()->GetLibraryManager()->CreateInstance(11, &params, nullptr, 0, parent, false, 0, 0,
                                                                           true, true, true, nullptr, nullptr);
    }
    static const SfxUserDataRecord* UserData(const FFX::FXEffectInstance* instance) {
        // An unchecked cast: it holds while the last data sent was a record, not raw bytes passed
        // to SetUserData.
        return static_cast<const SfxUserDataRecord*>(static_cast<FX4CG::FXCGObjectRoot*>(instance->root)->GetUserData());
    }
    // Alpha is the top byte of the packed colour, so 255 is fully opaque and 0 invisible.
    static zk_uint32 Alpha(const FFX::FXEffectInstance* instance) { return instance->root->colourMultiplier >> 24; }
    bool Alive(FFX::FXEffectInstance* instance) {
        // The pointer may belong to an instance already deleted, so it is passed to the library
        // manager to look up and is not dereferenced here.
        return system->GetManager()->GetLibraryManager()->IsAlive(instance) != nullptr;
    }
    FFX::FXParamList params;
};

TEST_F(SfxHandleTest, CreationBindsTheHandleToTheSystemAndCopiesKeepIt) {
    FX4CG::FXCGSfxCtrl handle = Make();
    EXPECT_EQ(handle.GetSystem(), system.get());
    FX4CG::FXCGSfxCtrl copy = handle;
    EXPECT_EQ(copy.GetSystem(), system.get());
    EXPECT_EQ(copy.GetInstance(), handle.GetInstance());
    // Going through the other handle type must not lose the system either.
    FX4CG::_SfxCtrl temporary(copy);
    EXPECT_EQ(temporary.GetSystem(), system.get());
    // An id no binder holds (the system is suspended here) gives an empty handle without system.
    effects.Clear();
    system->Finalize();
    FX4CG::FXCGSfxCtrl none;
    EXPECT_FALSE(system->CreateSfx(&none, 10, PosQuat{}, 0, 0, false));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.GetSystem(), nullptr);
}

TEST_F(SfxHandleTest, RecordsSentToTheEffectCarryTheReferencePositionAndWhatEachOperationSets) {
    FX4CG::FXCGSfxCtrl handle = Make();
    FFX::FXEffectInstance* instance = handle.GetInstance();
    const Vector4 p0{1, 2, 3, 1}, p1{4, 5, 6, 1}, p2{7, 8, 9, 1}, p3{10, 11, 12, 1};
    // Compared by address: the record points at the system's reference position and does not hold
    // a copy of it.
    const Vector4* reference = &system->GetReferencePosition();

    handle.SetTargetPoints(p0, p1, p2);
    const SfxUserDataRecord* r = UserData(instance);
    EXPECT_EQ(r->referencePosition, reference);
    EXPECT_EQ(r->pointCount, 3);
    EXPECT_EQ(r->targetPointCount, 0);
    EXPECT_EQ(r->point2.z, 9.0f);
    EXPECT_EQ(r->point3.x, 0.0f);
    EXPECT_EQ(r->startOffset, 0.0f);

    // Sending two points after three puts point2 back to 0, where it held 9 before. Each send
    // replaces the whole record, so nothing is left over from the last one.
    handle.SetTargetPoints(p0, p1);
    EXPECT_EQ(UserData(instance)->pointCount, 2);
    EXPECT_EQ(UserData(instance)->point2.z, 0.0f);
    handle.SetTargetPoints(p0, p1, p2, p3);
    EXPECT_EQ(UserData(instance)->pointCount, 4);
    EXPECT_EQ(UserData(instance)->point3.y, 11.0f);

    // This form counts in targetPointCount and leaves pointCount at 0. The count passed does not
    // limit what is written: with a count of 3 the fourth point still arrives.
    handle.SendTargetPoints(p0, p1, p2, p3, 3);
    // The record is fetched again after a send, because nothing here promises that it stays at the
    // same address.
    r = UserData(instance);
    EXPECT_EQ(r->pointCount, 0);
    EXPECT_EQ(r->targetPointCount, 3);
    EXPECT_EQ(r->point0.x, 1.0f);
    EXPECT_EQ(r->point3.z, 12.0f);

    // Setting the target position also clears the points sent earlier: point0.x goes from 1 back
    // to 0.
    handle.SetTargetPosition(Vector4{5, 6, 7, 1});
    r = UserData(instance);
    EXPECT_EQ(r->targetPosition.y, 6.0f);
    EXPECT_EQ(r->point0.x, 0.0f);
    EXPECT_EQ(r->referencePosition, reference);

    system->SetStartOffset(handle, 1.5f);
    r = UserData(instance);
    EXPECT_EQ(r->startOffset, 1.5f);
    EXPECT_EQ(r->referencePosition, reference);
    EXPECT_EQ(r->endRequest, 0);

    // Raw data takes the place of the record, so from here the user data is three bytes and must
    // not be read through UserData.
    const zk_uint8 raw[3] = {1, 2, 3};
    EXPECT_TRUE(handle.SetUserData(raw, 3));
    EXPECT_EQ(static_cast<const zk_uint8*>(static_cast<FX4CG::FXCGObjectRoot*>(instance->root)->GetUserData())[2], 3);
}

TEST_F(SfxHandleTest, WithoutSystemOrEffectTheOperationsDoNothing) {
    FX4CG::FXCGSfxCtrl handle = Make();
    FFX::FXEffectInstance* instance = handle.GetInstance();
    // The same effect through a handle without system: only the library's operations act.
    FX4CG::FXCGSfxCtrl bare(system->GetManager()->GetLibraryManager(), instance);
    bare.SetTargetPoints(Vector4{1, 0, 0, 1}, Vector4{2, 0, 0, 1});
    // The effect has a record from its creation, so there is something to read, and its count is
    // untouched.
    EXPECT_EQ(UserData(instance)->pointCount, 0);
    EXPECT_FALSE(bare.ScheduleEnd(0.0f, 0.0f));
    EXPECT_FALSE(bare.FadeIn(1.0f));
    PosQuat placement{};
    bare.SetParentMatrix(&placement);
    EXPECT_EQ(static_cast<FX4CG::FXCGObjectRoot*>(instance->root)->parentPlacement, nullptr);

    // After this the handle itself is empty, which is a different case from a live effect without
    // a system. The calls below must cope with having no instance.
    handle.DeleteAll();
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_FALSE(handle.SetUserData("x", 1));
    handle.SetTargetPosition(Vector4{});
    handle.SetParentMatrix(&placement);
    handle.StopEffect();
    EXPECT_FALSE(handle.IsEmitting());
    FX4CG::FXCGSfxCtrl empty;
    EXPECT_FALSE(empty.ScheduleEnd(1.0f, 1.0f));
    EXPECT_FALSE(empty.SetDirection(Vector4{0, 0, 1, 0}));
}

TEST_F(SfxHandleTest, AParentPlacementPlacesTheEffectUntilItIsTakenAway) {
    FX4CG::FXCGSfxCtrl handle = Make(10, 1.0f);
    FFX::FXEffectInstance* instance = handle.GetInstance();
    PosQuat parent;
    parent.position = Vector4{10.0f, 0.0f, 0.0f, 1.0f};
    // A quarter turn about z: the local x offset becomes y.
    parent.rotation = Vector4{0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)};
    handle.SetParentMatrix(&parent);
    auto* root = static_cast<FX4CG::FXCGObjectRoot*>(instance->root);
    // The root keeps the caller's pointer, not a copy, so the placement must stay alive until it
    // is taken away with null.
    EXPECT_EQ(root->parentPlacement, &parent);
    // The offset (1, 0, 0) turns into (0, 1, 0), and adding the parent's (10, 0, 0) gives (10, 1,
    // 0). The translation sits in the w column of the rows. The 1 in row 1, column x is the sine
    // of the quarter turn.
    EXPECT_NEAR(instance->world.row[0].w, 10.0f, 1e-5f);
    EXPECT_NEAR(instance->world.row[1].w, 1.0f, 1e-5f);
    EXPECT_NEAR(instance->world.row[1].x, 1.0f, 1e-5f);
    handle.SetParentMatrix(nullptr);
    EXPECT_EQ(root->parentPlacement, nullptr);
}

TEST_F(SfxHandleTest, StopEffectDropsThePlacementStopsEmittingAndLetsWhatItSpawnedPlayOut) {
    FX4CG::FXCGSfxCtrl handle = Make();
    FFX::FXEffectInstance* instance = handle.GetInstance();
    FFX::FXEffectInstance* spawned = Spawn(instance);
    ASSERT_NE(spawned, nullptr);
    PosQuat parent{};
    // The braces leave the rotation at zero, so w is set to make it a valid identity quaternion.
    parent.rotation.w = 1.0f;
    handle.SetParentMatrix(&parent);
    // Set by hand so that StopEffect has a bit to clear.
    handle.SetStatusFlag(true, FX4CG::FXCGSfxCtrl::kEmittingBit);
    EXPECT_TRUE(handle.IsEmitting());
    handle.StopEffect();
    EXPECT_FALSE(Alive(instance));
    EXPECT_TRUE(Alive(spawned));
    // With its own instance gone, the handle goes on to the surviving child.
    EXPECT_EQ(handle.GetFollowedChild(), spawned);
    EXPECT_FALSE(handle.IsEmitting());
}

TEST_F(SfxHandleTest, ADelayedEndAsksForTheEndEachFrameAndFadesOnlyOverItsLastSeconds) {
    FX4CG::FXCGSfxCtrl handle = Make();
    FFX::FXEffectInstance* instance = handle.GetInstance();
    FFX::FXEffectInstance* spawned = Spawn(instance);
    ASSERT_TRUE(handle.ScheduleEnd(1.0f, 2.0f));
    const SfxTimedFadeList::Entry* entry = system->GetFades()->GetHead();
    ASSERT_NE(entry, nullptr);
    // The delay and the fade are kept as one countdown, 1 + 2 = 3 seconds, with the fade's length
    // beside it. Fading starts once the time left drops below that length.
    EXPECT_FLOAT_EQ(entry->timeLeft, 3.0f);
    EXPECT_FLOAT_EQ(entry->duration, 2.0f);
    EXPECT_EQ(entry->owner, nullptr);
    struct Frame {
        zk_float32 dt;
        // Alpha is 255 times timeLeft / duration, held at 1 while the delay runs, then rounded.
        // With 1.5 s left it is 191.25, so 191; with 1.0 s left 127.5, so 128; with 0.5 s left
        // 63.75, so 64.
        zk_uint32 alpha;
    } frames[] = {{0.5f, 255}, {0.5f, 255}, {0.5f, 191}, {0.5f, 128}, {0.5f, 64}};
    for (const Frame& f : frames) {
        system->Step(f.dt);
        EXPECT_EQ(Alpha(instance), f.alpha) << entry->timeLeft;
        // The request is already there in the first frames, while alpha is still 255, so the
        // effect hears of its end before it starts to fade.
        EXPECT_EQ(UserData(instance)->endRequest, 1);
        EXPECT_EQ(UserData(instance)->referencePosition, &system->GetReferencePosition());
        EXPECT_TRUE(Alive(instance));
    }
    // Alpha 0, then the root goes; the entry stays while the spawned child lives.
    system->Step(0.5f);
    EXPECT_FALSE(Alive(instance));
    EXPECT_TRUE(Alive(spawned));
    EXPECT_EQ(system->GetFades()->GetCount(), 1);
    EXPECT_EQ(system->GetFades()->GetHead()->flags,
              SfxTimedFadeList::kDone | SfxTimedFadeList::kEndWhenDone);
    system->Step(0.5f);
    EXPECT_EQ(system->GetFades()->GetCount(), 1);
    system->GetManager()->GetLibraryManager()->DeleteInstance(spawned);
    // A step of zero time is enough to remove the entry, because removal depends on the handle
    // being empty and not on the clock.
    system->Step(0.0f);
    EXPECT_EQ(system->GetFades()->GetCount(), 0);
}

TEST_F(SfxHandleTest, AnImmediateEndGivesAlphaZeroOnTheNextUpdate) {
    FX4CG::FXCGSfxCtrl handle = Make();
    FFX::FXEffectInstance* instance = handle.GetInstance();
    // With no delay and no duration there is no ramp to run, and one step does the whole end.
    ASSERT_TRUE(handle.ScheduleEnd(0.0f, 0.0f));
    system->Step(0.033f);
    EXPECT_FALSE(Alive(instance));
    EXPECT_TRUE(handle.IsEmpty());
    // Without children the entry goes with its handle.
    EXPECT_EQ(system->GetFades()->GetCount(), 0);

    // The effect's root outlives a deleted instance while a child holds it: its alpha is 0.
    FX4CG::FXCGSfxCtrl parent = Make();
    FFX::FXEffectInstance* spawned = Spawn(parent.GetInstance());
    ASSERT_NE(spawned, nullptr);
    // The shared root is what lets alpha be read through the child once the parent's instance is
    // deleted.
    ASSERT_EQ(spawned->root, parent.GetInstance()->root);
    ASSERT_TRUE(parent.ScheduleEnd(0.0f, 0.0f));
    system->Step(0.033f);
    // The caller's handle empties with the instance; the fade's copy follows the child.
    EXPECT_TRUE(parent.IsEmpty());
    ASSERT_EQ(system->GetFades()->GetCount(), 1);
    EXPECT_EQ(system->GetFades()->GetHead()->handle.GetFollowedChild(), spawned);
    EXPECT_EQ(Alpha(spawned), 0u);
}

TEST_F(SfxHandleTest, AFadeInRampsAlphaUpAndNeverEndsTheEffect) {
    FX4CG::FXCGSfxCtrl handle = Make();
    FFX::FXEffectInstance* instance = handle.GetInstance();
    ASSERT_TRUE(handle.FadeIn(2.0f));
    system->Step(0.5f);
    // The ramp follows the time passed: 0.5 of 2 seconds gives 63.75, so 64, and 1.5 seconds gives
    // 191.25, so 191.
    EXPECT_EQ(Alpha(instance), 64u);
    EXPECT_EQ(UserData(instance)->endRequest, 0);
    system->Step(1.0f);
    EXPECT_EQ(Alpha(instance), 191u);
    system->Step(0.5f);
    EXPECT_EQ(Alpha(instance), 255u);
    // Runs well past the end of the ramp, where a fade-out with the end bit would have deleted the
    // effect.
    for (zk_int32 i = 0; i < 3; ++i) system->Step(1.0f);
    EXPECT_TRUE(Alive(instance));
    // The entry lives while the handle does; it goes with the effect.
    EXPECT_EQ(system->GetFades()->GetCount(), 1);
    handle.DeleteAll();
    system->Step(0.0f);
    EXPECT_EQ(system->GetFades()->GetCount(), 0);

    FX4CG::FXCGSfxCtrl faded;
    ASSERT_TRUE(system->CreateSfxWithFadeIn(&faded, 12, PosQuat{}, 1.0f, 0, 0));
    system->Step(0.25f);
    EXPECT_EQ(Alpha(faded.GetInstance()), 64u);
}

TEST_F(SfxHandleTest, FadesAreFoundByOwnerAndNewEntriesGoRightAfterTheHead) {
    FX4CG::FXCGSfxCtrl a = Make(10);
    FX4CG::FXCGSfxCtrl b = Make(11);
    FX4CG::FXCGSfxCtrl c = Make(12);
    // Owners are mere addresses used as keys, so two distinct locals will do and their values play
    // no part.
    int ownerA = 0;
    int ownerB = 0;
    EXPECT_FALSE(system->HasPendingFade(&ownerA));
    ASSERT_TRUE(system->ScheduleFade(a, 1.0f, 1.0f, &ownerA, false));
    ASSERT_TRUE(system->ScheduleFade(b, 1.0f, 1.0f, &ownerB, true));
    // The list grows from a to a, b and then a, c, b: the head keeps its place and the newest
    // entry comes second.
    ASSERT_TRUE(system->ScheduleFadeIn(c, 1.0f));
    EXPECT_TRUE(system->HasPendingFade(&ownerA));
    EXPECT_TRUE(system->HasPendingFade(&ownerB));
    const SfxTimedFadeList::Entry* head = system->GetFades()->GetHead();
    EXPECT_EQ(head->handle.GetInstance(), a.GetInstance());
    EXPECT_EQ(head->next->handle.GetInstance(), c.GetInstance());
    EXPECT_EQ(head->next->next->handle.GetInstance(), b.GetInstance());
    // A fade-out without the end bit leaves the effect at alpha 0.
    for (zk_int32 i = 0; i < 3; ++i) system->Step(1.0f);
    // Three seconds cover the delay of 1 and the fade of 1, so both fades are over. Only b was
    // scheduled with the last argument true, so b is gone while a lives on unseen.
    EXPECT_TRUE(Alive(a.GetInstance()));
    EXPECT_EQ(Alpha(a.GetInstance()), 0u);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_FALSE(system->HasPendingFade(&ownerB));
    // A pending fade means that an entry exists, not that alpha is still changing. The entry of a
    // stays for as long as its effect does.
    EXPECT_TRUE(system->HasPendingFade(&ownerA));
}

}  // namespace FXCGSfxCtrlTest
