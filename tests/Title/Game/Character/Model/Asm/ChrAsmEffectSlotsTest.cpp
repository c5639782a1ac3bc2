// The assembled model's effect slots: the two hand entries on the assembly, hand effects refused
// while the model has not caught up with a change of the hand's weapon (never with an override),
// forwarding by hand, the identity placements of a hand without a part model, and the
// equipment-effect cache that keeps a track's effect on the weapon while it is asked for.
#include "Title/Source/Game/Character/Model/Asm/ChrAsmEffectSlots.h"

#include <gtest/gtest.h>

#include "Fixtures/SfxSlotTestSystem.h"

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelParts.h"
#include "Title/Source/Game/Character/Model/Effect/ChrEquipSfxSlotCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace ChrAsmEffectSlotsTest {

// Unlike the -1 that the equipment state gives for a weapon it has not taken, this is a real id.
// The difference lets the tests tell the set and the state apart.
constexpr zk_int32 kBareHand = 3400000;

struct Owner final : CharacterCtrlBase {
    Owner() : CharacterCtrlBase(nullptr, 70, 1) { AddReference(); }
};

// A real assembly on a test effect system. Hand 0 is the left hand with part slot 5, hand 1 the
// right hand with part slot 6.
class AsmEffectSlots : public ::testing::Test {
protected:
    void SetUp() override {
        ChrAsmInitParams params;
        params.owner = &owner;
        ASSERT_TRUE(assembly.Initialize(params));
        // Borrowed from the assembly, which owns the slots; the pointer is good for as long as the
        // assembly is.
        slots = assembly.GetEffectSlots();
        ASSERT_NE(slots, nullptr);
    }
    // Compared exactly, since an identity is set and not computed. The position's w must be 0
    // here, although a matrix translation row carries 1.
    bool PlacementIsIdentity(const PosQuat& p) {
        return p.position.x == 0.0f && p.position.y == 0.0f && p.position.z == 0.0f && p.position.w == 0.0f &&
               p.rotation.x == 0.0f && p.rotation.y == 0.0f && p.rotation.z == 0.0f && p.rotation.w == 1.0f;
    }

    // The effect system and the owner come before the assembly that uses them, so both are still
    // there when it is destroyed.
    ZKTest::SfxSlotTestSystem effects;
    Owner owner;
    ChrAsmCtrl assembly;
    ChrAsmEffectSlots* slots = nullptr;
};

// Clear removes the entries, not the slots object, so the hand calls afterwards must still answer,
// each with its own value for a missing entry.
TEST_F(AsmEffectSlots, TheHandEntriesAreAttachedToTheAssemblyAndClearedWithIt) {
    for (zk_int32 partSlot = 0; partSlot < ChrAsmEffectSlots::kEntryCount; ++partSlot) {
        ChrEquipSfxSlotCtrl* entry = slots->GetEntry(partSlot);
        if (partSlot != 5 && partSlot != 6) {
            EXPECT_EQ(entry, nullptr) << partSlot;
            continue;
        }
        ASSERT_NE(entry, nullptr) << partSlot;
        EXPECT_EQ(entry->GetPartSlot(), partSlot);
        EXPECT_EQ(entry->GetController(), &assembly);
    }
    // Numbers outside the table give null on both sides, just like a part slot that has no entry.
    EXPECT_EQ(slots->GetEntry(-1), nullptr);
    EXPECT_EQ(slots->GetEntry(13), nullptr);
    slots->Clear();
    EXPECT_FALSE(slots->HasEntry(5));
    EXPECT_EQ(slots->CreateHandSfx(0, 10, -1, 7, 0), -1);
    EXPECT_EQ(slots->FindHandSfx(0, 7), -1);
    // Hand 1 has part slot 5 + 1 = 6, which is the number returned. A successful delete returns 0.
    EXPECT_EQ(slots->DeleteHandSfx(1, 7), 6) << "a missing entry answers its number";
}

// A hand is stale while the equipment set names another weapon than the state has taken. The steps
// go into that condition and leave it in two ways: by an override, and by the state catching up.
TEST_F(AsmEffectSlots, AHandEffectRightAfterAWeaponChangeIsRefusedUntilTheModelCatchesUp) {
    ChrEquipSfxSlotCtrl* right = slots->GetEntry(6);
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(right->IsStale());
    // The fourth argument, 7, is the key under which the effect is found and deleted later. Keys
    // belong to one hand, so the left hand does not know it.
    const zk_int32 made = slots->CreateHandSfx(1, 10, -1, 7, 0);
    EXPECT_GE(made, 0);
    EXPECT_EQ(slots->FindHandSfx(1, 7), made);
    EXPECT_EQ(slots->FindHandSfx(0, 7), -1) << "the other hand has its own slots";

    // The right hand's current weapon slot (1) takes another weapon in the set (the bare hand:
    // the state loads it without weapon rows).
    EquipSet& set = assembly.GetEquipSet();
    set.SetSlotItemById(1, kBareHand, 1);
    // Confirms the gap the test needs: the set already names 3400000 while the state still answers
    // -1.
    ASSERT_EQ(assembly.GetEquipData().GetEquipItemId(1), -1);
    EXPECT_TRUE(right->IsStale());
    EXPECT_EQ(slots->CreateHandSfx(1, 11, -1, 8, 0), -1);
    // A refused effect must leave nothing behind under its key.
    EXPECT_EQ(slots->FindHandSfx(1, 8), -1);
    EXPECT_FALSE(slots->GetEntry(5)->IsStale()) << "the left hand did not change";

    // An override weapon in the hand is never stale.
    assembly.GetEquipData().SetOverrideWeapon(1, 1600000);
    EXPECT_FALSE(right->IsStale());
    EXPECT_GE(slots->CreateHandSfx(1, 11, -1, 8, 0), 0);
    // Without the override the set and the state disagree again, so it is the SetWeapon below that
    // ends the stale condition.
    assembly.GetEquipData().SetOverrideWeapon(1, -1);

    // Once the state takes the set's weapon, effects are accepted again.
    assembly.GetEquipData().SetWeapon(1, 0, kBareHand);
    EXPECT_EQ(assembly.GetEquipData().GetEquipItemId(1), kBareHand);
    EXPECT_FALSE(right->IsStale());
    EXPECT_GE(slots->CreateHandSfx(1, 12, -1, 9, 0), 0);

    // Key 7 dates from before the weapon change. Staleness refuses new effects but does not end
    // those already made, so it is deleted here by hand.
    EXPECT_EQ(slots->DeleteHandSfx(1, 7), 0);
    EXPECT_EQ(slots->FindHandSfx(1, 7), -1);
    for (zk_int32 hand : {-1, 2}) {
        EXPECT_EQ(slots->CreateHandSfx(hand, 10, -1, 7, 0), -1);
        EXPECT_EQ(slots->FindHandSfx(hand, 9), -1);
        // A hand out of range is answered with hand - 1: -1 gives -2 and 2 gives 1. Neither is 0,
        // so it cannot be taken for success.
        EXPECT_EQ(slots->DeleteHandSfx(hand, 9), hand - 1);
    }
}

// No part is set on the left hand, so each way of asking for a placement has to fall back to the
// identity, whatever dummy polygon is named.
TEST_F(AsmEffectSlots, AHandWithoutAPartModelPlacesAtTheIdentity) {
    ChrEquipSfxSlotCtrl* left = slots->GetEntry(5);
    ASSERT_NE(left, nullptr);
    for (zk_int32 dummy : {-1, 0, 100}) {
        EXPECT_TRUE(PlacementIsIdentity(left->GetDummyPolyTransform(dummy))) << dummy;
        PosQuat placement;
        SfxSlotTargetPoints targets;
        left->GetSlotPlacement(&placement, dummy, &targets);
        EXPECT_TRUE(PlacementIsIdentity(placement)) << dummy;
    }
    PosQuat root;
    left->GetDefaultPlacement(&root, 3, Matrix44::Identity());
    EXPECT_TRUE(PlacementIsIdentity(root));
    DummyPolyMatrixQuery query;
    // The flag is combined with the dummy id 100 in one argument. Without a part model the query
    // reports false instead of filling in an identity.
    EXPECT_FALSE(left->QueryDummyPolyMatrix(ChrEquipSfxSlotCtrl::kNoModelQuery | 100, query));
}

// A part model placed at (0, 0, 5) whose model has dummy polygon 7 one unit along x.
class PlacedPart : public ChrAsmModelBase {
public:
    // The translation sits in the last row of the matrix. The dummy polygon's forward and upward
    // run along z and y, so it adds an offset but no turn: its world position is (1, 0, 0) + (0,
    // 0, 5) = (1, 0, 5).
    PlacedPart() : m_model(ZKKR::GetDefaultHeap()) {
        Matrix44 world = Matrix44::Identity();
        world.row[3] = {0.0f, 0.0f, 5.0f, 1.0f};
        m_model.SetWorldMatrix(world);
        m_dummy = Flver::MdlDmyEntry{};
        m_dummy.position = {1.0f, 0.0f, 0.0f, 1.0f};
        m_dummy.forward = {0.0f, 0.0f, 1.0f, 0.0f};
        m_dummy.upward = {0.0f, 1.0f, 0.0f, 0.0f};
        m_dummy.referenceId = 7;
    }
    AppFlverModelCtrl* GetModelCtrl() const override { return &m_model; }
    // Returns true for an unknown id as well. The cleared query is what says that nothing was
    // found, so a caller must look at it and not only at the result.
    bool QueryDummyPoly(zk_int32 id, DummyPolyMatrixQuery& out) const override {
        out.Clear();
        if (id == 7) out.Set(&m_dummy, ModelMatrixMath::FromRowMatrix(m_model.GetWorldMatrix()), 0);
        return true;
    }
    // Tests the id itself, because QueryDummyPoly also returns true for polygons this part does
    // not have.
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) const override {
        DummyPolyMatrixQuery query;
        if (id == 7 && QueryDummyPoly(id, query)) collector->Add(query);
    }

private:
    // Mutable because the const GetModelCtrl hands out a pointer that is not const.
    mutable AppFlverModelCtrl m_model;
    Flver::MdlDmyEntry m_dummy;
};

TEST_F(AsmEffectSlots, AHandsPlacementIsItsPartModelsWorldWithTheDummyPolygonOnTop) {
    ChrEquipSfxSlotCtrl* right = slots->GetEntry(6);
    ASSERT_NE(right, nullptr);
    // The right hand shows its current weapon slot 1.
    assembly.GetModel()->SetPart(ChrAsmModel::EquipSlotToPartSlot(1), std::make_unique<PlacedPart>());
    // Neither -1 nor 8 is a polygon of this part, so the placement is the part's own world
    // position, with x 0 and z 5.
    for (zk_int32 dummy : {-1, 8}) {
        const PosQuat world = right->GetDummyPolyTransform(dummy);
        EXPECT_EQ(world.position.x, 0.0f) << dummy;
        EXPECT_EQ(world.position.z, 5.0f) << dummy;
        EXPECT_EQ(world.rotation.w, 1.0f) << dummy;
    }
    PosQuat atDummy;
    SfxSlotTargetPoints targets;
    right->GetSlotPlacement(&atDummy, 7, &targets);
    EXPECT_EQ(atDummy.position.x, 1.0f);
    EXPECT_EQ(atDummy.position.z, 5.0f);
    EXPECT_TRUE(PlacementIsIdentity(slots->GetEntry(5)->GetDummyPolyTransform(7))) << "the left hand shows no part";
    assembly.GetModel()->SetPart(ChrAsmModel::EquipSlotToPartSlot(1), nullptr);
}

// A polygon is looked up on the weapons first, and one found there follows the visibility of the
// hand that carries it. Polygon 7 is on the right hand's part, so hiding hand 0 changes nothing.
TEST_F(AsmEffectSlots, AWeaponsDummyPolygonIsHiddenWhileItsHandIs) {
    ChrAsmModel* model = assembly.GetModel();
    model->SetPart(ChrAsmModel::EquipSlotToPartSlot(1), std::make_unique<PlacedPart>());
    EXPECT_FALSE(model->IsDummyPolyPartHidden(7));
    model->SetHandShown(0, false);
    EXPECT_FALSE(model->IsDummyPolyPartHidden(7)) << "the left hand carries no such polygon";
    // Hides hand 1 through the second of the two switches; the first, SetHandShown, stays
    // untouched for this hand.
    model->SetHandShownAlt(1, false);
    EXPECT_TRUE(model->IsDummyPolyPartHidden(7));
    EXPECT_FALSE(model->IsDummyPolyPartHidden(8)) << "a body polygon shows";
    EXPECT_FALSE(model->IsDummyPolyPartHidden(-1));
    model->SetHandShownAlt(1, true);
    EXPECT_FALSE(model->IsDummyPolyPartHidden(7));
    model->SetHidden(true);
    EXPECT_TRUE(model->IsDummyPolyPartHidden(8)) << "a hidden model hides every part";
    model->SetHidden(false);
    model->SetHandShown(0, true);
    model->SetPart(ChrAsmModel::EquipSlotToPartSlot(1), nullptr);
}

// An entry lives from one request to the next: Update ends what has not been asked for since the
// Update before it, and the effect on the hand's slots ends with it.
TEST_F(AsmEffectSlots, TheCacheKeepsAWeaponEffectWhileItIsAskedForEachFrame) {
    ChrEquipSfxSlotCtrl* right = slots->GetEntry(6);
    ASSERT_NE(right, nullptr);
    // The cache answers 0 for no effect, where CreateHandSfx answers -1.
    for (zk_int32 dummy : {7, -1}) EXPECT_EQ(slots->AcquireCachedSfx(3, 50, dummy), 0) << "no weapon part yet";
    assembly.GetModel()->SetPart(ChrAsmModel::EquipSlotToPartSlot(1), std::make_unique<PlacedPart>());

    const zk_int32 kept = slots->AcquireCachedSfx(3, 50, 7);
    ASSERT_GT(kept, 0);
    // The key 3 given to the cache is also the key on the hand's own slots, which is why the
    // effect can be found there. It went to the right hand because polygon 7 is on that hand's
    // part.
    EXPECT_EQ(slots->FindHandSfx(1, 3), right->GetHandleId(3)) << "made on the right hand's slots";
    EXPECT_EQ(slots->FindHandSfx(0, 3), -1);
    EXPECT_EQ(slots->AcquireCachedSfx(3, 50, 7), kept) << "asked again: the same effect";
    EXPECT_EQ(slots->AcquireCachedSfx(3, 50, 8), 0) << "a dummy polygon neither weapon has";
    EXPECT_EQ(slots->AcquireCachedSfx(3, 50, -1), 0);
    EXPECT_TRUE(slots->IsCachedSfxValid(kept));
    EXPECT_FALSE(slots->IsCachedSfxValid(0));
    EXPECT_FALSE(slots->IsCachedSfxValid(kept + 1));

    // Refreshed each frame it stays; a frame nobody asks ends it.
    for (zk_int32 frame = 0; frame < 3; ++frame) {
        slots->Update(1.0f / 60.0f);
        ASSERT_TRUE(slots->IsCachedSfxValid(kept)) << frame;
        // Refreshed after the Update, so the request counts for the next one. Swapping the two
        // would shift which frame an effect ends in.
        slots->RefreshCachedSfx(kept);
    }
    // The last refresh in the loop still covers the first of these updates. The second finds no
    // new request and ends the effect.
    slots->Update(1.0f / 60.0f);
    slots->Update(1.0f / 60.0f);
    EXPECT_FALSE(slots->IsCachedSfxValid(kept));
    EXPECT_EQ(slots->GetCachedSfxCount(), 0);
    EXPECT_EQ(slots->FindHandSfx(1, 3), -1) << "its effect was ended";

    // A change of the hand's weapon the model has not caught up with: nothing is kept.
    assembly.GetEquipSet().SetSlotItemById(1, kBareHand, 1);
    // The part and its polygon 7 are still there, so the 0 comes from the hand being stale.
    EXPECT_EQ(slots->AcquireCachedSfx(3, 50, 7), 0);
    assembly.GetModel()->SetPart(ChrAsmModel::EquipSlotToPartSlot(1), nullptr);
}

}  // namespace ChrAsmEffectSlotsTest
