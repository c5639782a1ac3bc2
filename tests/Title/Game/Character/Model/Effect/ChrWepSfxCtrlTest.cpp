// The weapon-effect holder: where a chain's effects are laid, how slots replace and remove them,
// the 50-entry limit, and what each update does to an entry while its model is shown or hidden.
#include "Title/Source/Game/Character/Model/Effect/ChrWepSfxCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrAsmScriptedPart.h"
#include "Fixtures/ChrAsmTestCtrl.h"
#include "Fixtures/DummyPolyTestModel.h"
#include "Fixtures/GameInPlay.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/StandIns/SfxEffectTestSupport.h"

namespace ChrWepSfxCtrlTest {

using SfxEffectTestSupport::EffectIdOf;
using SfxEffectTestSupport::LiveEffectsOf;
using SfxEffectTestSupport::MatrixOf;

// Places polygons first, first + 1, ... at x = 0, 1, 2, ... (offset by shift along z).
void PlaceChain(ZKTest::DummyPolyTestModel& model, zk_int32 first, zk_int32 count, zk_float32 shift = 0.0f) {
    // Neighbours lie one unit apart, so a chain of count polygons is count - 1 units long; the
    // entry counts expected below rest on that.
    for (zk_int32 k = 0; k < count; ++k) model.Place(first + k, {static_cast<zk_float32>(k), 0.0f, shift, 1.0f});
}

// Sets the step alone and leaves the other request fields at their defaults. With those, samples
// start exactly on the last polygon and cover the whole chain without curve or jitter.
ChrWepSfxRequest Even(zk_float32 step) {
    ChrWepSfxRequest request;
    request.step = step;
    return request;
}

// Gives the slots in storage order, so comparing the result checks the order of the entries as
// well as their number.
std::vector<zk_int32> Slots(const ChrWepSfxCtrl& holder) {
    std::vector<zk_int32> out;
    for (const ChrWepSfxCtrl::Entry& entry : holder.GetEntries()) out.push_back(entry.slot);
    return out;
}

// Tests of placement alone: the holder has a body model but no assembly model, and no test on this
// fixture calls Update, so entries stay as SetEffect laid them. The body is declared before the
// holder and so outlives it.
class ChainTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(holder.Initialize(&body, nullptr)); }
    ZKTest::DummyPolyTestModel body;
    ChrWepSfxCtrl holder;
};

TEST_F(ChainTest, EffectsAreSpacedEvenlyFromTheLastPolygonTowardsTheFirst) {
    PlaceChain(body, 160, 4);
    holder.SetEffect(0, 0, 500, Even(0.1f));
    // A reference to the holder's own list, not a copy; a later SetEffect would change what it
    // shows.
    const ChrWepSfxCtrl::EntryList& entries = holder.GetEntries();
    // A chain 3 units long sampled every 0.1 (the float sum may add one sample at the end).
    ASSERT_GE(entries.size(), 30u);
    ASSERT_LE(entries.size(), 31u);
    // Each sample hangs on the end of its segment nearer the last polygon, and its offset is
    // negative because the walk runs towards smaller x. Index 15 is 1.5 units along: one whole
    // segment is passed, so it belongs to 162 with -0.5 left over. Index 29 is 2.9 units along,
    // giving 161 and -0.9.
    const struct {
        zk_uint32 index;
        zk_uint8 polygon;
        zk_float32 offset;
    } cases[] = {{0, 163, 0.0f}, {5, 163, -0.5f}, {15, 162, -0.5f}, {25, 161, -0.5f}, {29, 161, -0.9f}};
    for (const auto& c : cases) {
        const ChrWepSfxCtrl::Entry& entry = entries[c.index];
        EXPECT_EQ(entry.dummyPolyId, c.polygon) << c.index;
        EXPECT_NEAR(entry.localOffset.x, c.offset, 1e-4f) << c.index;
        EXPECT_EQ(entry.localOffset.y, 0.0f);
        EXPECT_EQ(entry.localOffset.z, 0.0f);
        EXPECT_EQ(entry.effectId, 500);
        // Placing only records the entry; no effect exists until an Update starts it, hence the
        // zero age and empty handle.
        EXPECT_EQ(entry.started, 0);
        EXPECT_EQ(entry.age, 0.0f);
        EXPECT_TRUE(entry.handle.IsEmpty());
    }
}

TEST_F(ChainTest, OnlyTheFiveChainsOfFourPolygonsAreUsedAndAStepThatDoesNotAdvancePlacesNothing) {
    body.Place(160, {0.0f, 0.0f, 0.0f, 1.0f});  // a chain of one polygon: no segment
    PlaceChain(body, 165, 2);                    // one segment of length 1
    PlaceChain(body, 181, 4);                    // 180 is missing: the chain stops at once
    // Only the chain from 165 yields samples, at distances 0 and 0.5 from 166. The far end at
    // distance 1 gets none, so polygon 165 never appears.
    holder.SetEffect(0, 0, 7, Even(0.5f));
    ASSERT_EQ(holder.GetEntries().size(), 2u);
    EXPECT_EQ(holder.GetEntries()[0].dummyPolyId, 166);
    EXPECT_EQ(holder.GetEntries()[1].dummyPolyId, 166);
    // The first pass also shows that the slot's two earlier entries are removed even though
    // nothing replaces them. A NaN step matters because every ordered comparison with it is false,
    // so a plain "step <= 0" test would let it through.
    for (const zk_float32 step : {0.0f, -1.0f, std::nanf("")}) {
        holder.SetEffect(0, 0, 7, Even(step));
        EXPECT_TRUE(holder.GetEntries().empty()) << step;
    }
}

TEST_F(ChainTest, APolygonWithoutAxesGivesFiniteOffsetsInWorldAxes) {
    PlaceChain(body, 160, 2);
    Matrix44 flat{};  // every axis zero: no inverse
    // The position is still valid, so the segment keeps its length of 1 and is sampled at 0 and
    // 0.5. Only the conversion into the polygon's axes is impossible, and the world offset of -0.5
    // along x is stored unchanged.
    flat.row[3] = {1.0f, 0.0f, 0.0f, 1.0f};
    body.polys[161] = flat;
    holder.SetEffect(0, 0, 7, Even(0.5f));
    ASSERT_EQ(holder.GetEntries().size(), 2u);
    EXPECT_EQ(holder.GetEntries()[1].localOffset.x, -0.5f);
    EXPECT_EQ(holder.GetEntries()[1].localOffset.y, 0.0f);
    EXPECT_EQ(holder.GetEntries()[1].localOffset.z, 0.0f);
}

TEST_F(ChainTest, TheCurveCrowdsTheSamplesTowardsTheStartOfTheFilledPart) {
    PlaceChain(body, 160, 2);  // one segment, 1 unit
    // The step is a length on the chain, while v runs from 0 to 1 over the filled part. That part
    // is 0.8 long here, so v advances by 0.25 / 0.8 = 0.3125 and a fifth sample at 1.25 falls
    // outside.
    ChrWepSfxRequest request = Even(0.25f);
    request.curve = 1.0f;
    request.startFraction = 0.2f;
    request.endFraction = 1.0f;
    holder.SetEffect(0, 0, 7, request);
    // v = 0, 0.3125, 0.625, 0.9375: t = 0.2 + 0.8 (1 - cos(v pi / 2)).
    const zk_float32 expected[] = {0.2f, 0.2f + 0.8f * (1.0f - std::cos(0.3125f * 1.5707964f)),
                                   0.2f + 0.8f * (1.0f - std::cos(0.625f * 1.5707964f)),
                                   0.2f + 0.8f * (1.0f - std::cos(0.9375f * 1.5707964f))};
    ASSERT_EQ(holder.GetEntries().size(), 4u);
    // The expected distances are about 0.2, 0.294, 0.556 and 0.922, so the gaps widen from 0.09 to
    // 0.37. They count from the last polygon, hence the minus sign.
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_NEAR(holder.GetEntries()[i].localOffset.x, -expected[i], 1e-4f) << i;
}

TEST_F(ChainTest, EveryChainDrawsTheSameDisplacementsWithinTheJitter) {
    PlaceChain(body, 160, 2);
    PlaceChain(body, 165, 2, 5.0f);  // the same chain elsewhere
    ChrWepSfxRequest request = Even(0.25f);
    request.jitter = 0.05f;
    holder.SetEffect(0, 0, 7, request);
    const ChrWepSfxCtrl::EntryList& entries = holder.GetEntries();
    ASSERT_EQ(entries.size(), 8u);
    bool displaced = false;
    // Entries 0 to 3 belong to the first chain and 4 to 7 to the second. Offsets are relative to
    // their own polygon, so the shift of 5 along z drops out and the displacements can be compared
    // exactly.
    for (zk_uint32 i = 0; i < 4; ++i) {
        const Vector4& a = entries[i].localOffset;
        const Vector4& b = entries[i + 4].localOffset;
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
        EXPECT_LE(std::fabs(a.x + 0.25f * static_cast<zk_float32>(i)), 0.05f);
        EXPECT_LE(std::fabs(a.y), 0.05f);
        EXPECT_LE(std::fabs(a.z), 0.05f);
        // Without this check a holder that ignored the jitter would pass, since zero displacement
        // also lies within the limits.
        displaced = displaced || a.y != 0.0f;
    }
    EXPECT_TRUE(displaced);
}

TEST_F(ChainTest, AFullHolderStopsAddingAndAnIdOfZeroOnlyClearsTheSlot) {
    PlaceChain(body, 160, 4);
    // Three units at 0.01 would need about 300 samples, so the limit cuts the chain short.
    holder.SetEffect(0, 1, 7, Even(0.01f));
    EXPECT_EQ(holder.GetEntries().size(), ChrWepSfxCtrl::kMaxEntries);
    holder.SetEffect(0, 2, 8, Even(0.5f));
    EXPECT_EQ(holder.GetEntries().size(), ChrWepSfxCtrl::kMaxEntries);
    // The list becoming empty also proves that slot 2 got no entry while the holder was full.
    holder.SetEffect(0, 1, 0, Even(0.5f));
    EXPECT_TRUE(holder.GetEntries().empty());
    holder.SetEffect(0, 2, 8, Even(1.0f));
    holder.SetEffect(0, 3, 9, Even(1.0f));
    holder.SetEffect(0, 2, 0, Even(1.0f));
    EXPECT_EQ(Slots(holder), (std::vector<zk_int32>{3, 3, 3}));
}

TEST_F(ChainTest, RemovingASlotInTheMiddleMovesTheLastEntriesIntoItsPlaces) {
    PlaceChain(body, 160, 4);
    for (zk_int32 slot = 1; slot <= 3; ++slot) holder.SetEffect(0, slot, 10 * slot, Even(1.0f));
    ASSERT_EQ(Slots(holder), (std::vector<zk_int32>{1, 1, 1, 2, 2, 2, 3, 3, 3}));
    // Each freed place takes the entry then at the end: index 3 gets polygon 161, index 4 gets 162
    // and index 5 gets 163. Slot 3 thus ends up reversed, and an index into the entries does not
    // stay valid across a removal.
    holder.RemoveSlot(2);
    std::vector<zk_int32> polygons;
    for (const ChrWepSfxCtrl::Entry& entry : holder.GetEntries()) polygons.push_back(entry.dummyPolyId);
    EXPECT_EQ(Slots(holder), (std::vector<zk_int32>{1, 1, 1, 3, 3, 3}));
    EXPECT_EQ(polygons, (std::vector<zk_int32>{163, 162, 161, 161, 162, 163}));
}

// Updates: the entries' effects in a running game's effect system.
class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetSfxSystem(), nullptr);
        ChrAsmModel* model = assembly.GetModel();
        ASSERT_NE(model, nullptr);
        // The tests place polygons on the weapon after this point and the holder finds them, so
        // the part works on the fixture's model itself.
        model->SetPart(ChrAsmModel::EquipSlotToPartSlot(1), std::make_unique<ZKTest::ChrAsmScriptedPart>(weapon));
        ASSERT_NE(model->GetHandPartModel(-1), nullptr);
        holder = std::make_unique<ChrWepSfxCtrl>();
        ASSERT_TRUE(holder->Initialize(&body, model));
    }
    void TearDown() override {
        // The holder goes first because its entries hold handles to effects in the game's effect
        // system. It is a unique_ptr for this reason: a plain member would be destroyed only after
        // TearDown, when the game and its heaps are gone.
        holder.reset();
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        // The clock is a member that dies with the fixture, so no global pointer to it may remain.
        ZKKR::SetClock(nullptr);
        AppLog::SetEnabled(true);
    }
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = nullptr;
    ZKTest::DummyPolyTestModel body;
    ZKTest::DummyPolyTestModel weapon;
    ChrAsmTestCtrl assembly;
    std::unique_ptr<ChrWepSfxCtrl> holder;
};

TEST_F(UpdateTest, TheHandsAreShownOnlyWithADrawableModelAPartAndBothShownFlags) {
    ChrAsmModel* model = assembly.GetModel();
    // Model 0 is the body and 2 the hand holding the weapon part. The assembly model numbers that
    // same hand 1, as the SetHandShownAlt calls show.
    EXPECT_TRUE(holder->IsModelShown(0));
    EXPECT_TRUE(holder->IsModelShown(2));
    EXPECT_FALSE(holder->IsModelShown(1));  // no left-hand part
    EXPECT_FALSE(holder->IsModelShown(3));
    model->SetHandShownAlt(1, false);
    EXPECT_FALSE(holder->IsModelShown(2));
    model->SetHandShownAlt(1, true);
    model->SetDrawable(false);
    EXPECT_FALSE(holder->IsModelShown(2));
    model->SetDrawable(true);
    ChrAsmModelStatus* status = model->GetStatus();
    ASSERT_NE(status, nullptr);
    status->progressive = status->faceReady = true;
    EXPECT_TRUE(holder->CanShow(2));
    // CanShow is stricter than IsModelShown: a busy assembly holds back the body's effects too,
    // not just those of the hands.
    status->equipmentBusy = true;  // still being put together
    EXPECT_FALSE(holder->CanShow(2));
    EXPECT_FALSE(holder->CanShow(0));
    // With no assembly model there is no status to wait for, so the body can show, but there are
    // no hands.
    ChrWepSfxCtrl bare;
    bare.Initialize(&body, nullptr);
    EXPECT_TRUE(bare.CanShow(0));
    EXPECT_FALSE(bare.CanShow(1));
}

TEST_F(UpdateTest, EffectsStartAfterTheFirstUpdateAtTheirOffsetInThePolygonsAxes) {
    // The last polygon is turned a quarter about y: its x axis is the world's -z.
    PlaceChain(body, 160, 3);
    Matrix44 turned;
    const Vector4 at{2.0f, 0.0f, 0.0f, 1.0f};
    Matrix44::FromPositionYaw(&turned, &at, 1.5707964f);
    body.polys[162] = turned;
    holder->SetEffect(0, 0, 4400, Even(0.5f));
    ASSERT_EQ(holder->GetEntries().size(), 4u);
    // The age must be greater than 0 for an effect to start. It is advanced before that
    // comparison, so a single Update with a positive time is enough, as the tests below rely on.
    holder->Update(0.0f);
    EXPECT_EQ(holder->GetEntries()[0].started, 0);  // not older than 0 yet
    EXPECT_EQ(LiveEffectsOf(game->GetSfxSystem(), 4400), 0);
    holder->Update(0.1f);
    ASSERT_EQ(LiveEffectsOf(game->GetSfxSystem(), 4400), 4);
    // The sample at 1.5 lies at world (-0.5, 0, 0) from polygon 162, which in the turned axes is
    // (0, 0, -0.5). Update turns it back. An offset kept in world axes would instead put the
    // effect at x = 2, z = 0.5.
    const zk_float32 worldX[] = {2.0f, 1.5f, 1.0f, 0.5f};
    std::vector<const FFX::FXEffectInstance*> made;
    for (zk_uint32 i = 0; i < 4; ++i) {
        const FFX::FXEffectInstance* instance = holder->GetEntries()[i].handle.GetInstance();
        ASSERT_NE(instance, nullptr) << i;
        made.push_back(instance);
        EXPECT_EQ(EffectIdOf(instance), 4400);
        EXPECT_NEAR(MatrixOf(instance).row[3].x, worldX[i], 1e-4f) << i;
        EXPECT_NEAR(MatrixOf(instance).row[3].z, 0.0f, 1e-4f) << i;
        EXPECT_EQ(holder->GetEntries()[i].started, 1);
    }
    // Moving the chain moves the effects with it.
    body.Place(161, {1.0f, 3.0f, 0.0f, 1.0f});
    holder->Update(0.1f);
    // Entry 2 sits on polygon 161 with no offset, so its height must equal the polygon's new y.
    FX4CG::FXCGSfxCtrl followed = holder->GetEntries()[2].handle;
    ASSERT_NE(followed.GetInstance(), nullptr);
    EXPECT_NEAR(followed.GetInstance()->local.position.y, 3.0f, 1e-4f);
    // The same instances as before: following a polygon moves a running effect and does not create
    // it anew.
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_EQ(holder->GetEntries()[i].handle.GetInstance(), made[i]) << i;
    EXPECT_EQ(LiveEffectsOf(game->GetSfxSystem(), 4400), 4);
}

TEST_F(UpdateTest, AHiddenWeaponStopsItsEffectsButKeepsTheEntriesUntilItIsShownAgain) {
    PlaceChain(weapon, 170, 4);
    holder->SetEffect(2, 2, 4500, Even(1.0f));
    holder->Update(0.1f);
    ASSERT_EQ(LiveEffectsOf(game->GetSfxSystem(), 4500), 3);
    std::vector<const FFX::FXEffectInstance*> first;
    // These addresses serve only for comparison later; hiding the weapon stops the effects, so
    // they must not be dereferenced after that.
    for (const ChrWepSfxCtrl::Entry& entry : holder->GetEntries()) first.push_back(entry.handle.GetInstance());
    assembly.GetModel()->SetHandShown(1, false);  // sheathed
    holder->Update(0.1f);
    ASSERT_EQ(holder->GetEntries().size(), 3u);
    for (const ChrWepSfxCtrl::Entry& entry : holder->GetEntries()) {
        EXPECT_EQ(entry.started, 0);
        EXPECT_TRUE(entry.handle.IsEmpty());
    }
    assembly.GetModel()->SetHandShown(1, true);
    // The entries kept their polygon, offset and effect id, so one Update restarts them without
    // another SetEffect.
    holder->Update(0.1f);
    for (zk_uint32 i = 0; i < 3; ++i) {
        const ChrWepSfxCtrl::Entry& entry = holder->GetEntries()[i];
        EXPECT_EQ(entry.started, 1);
        ASSERT_NE(entry.handle.GetInstance(), nullptr) << i;
        EXPECT_NE(entry.handle.GetInstance(), first[i]) << "made again";
        EXPECT_EQ(EffectIdOf(entry.handle.GetInstance()), 4500);
    }
}

TEST_F(UpdateTest, EndedEffectsAreDroppedInOrderAndClearStopsTheRest) {
    PlaceChain(body, 160, 4);
    holder->SetEffect(0, 0, 4600, Even(1.0f));
    holder->Update(0.1f);
    ASSERT_EQ(holder->GetEntries().size(), 3u);
    // The copied handle refers to the same effect as the entry, so deleting through it is noticed
    // by the holder's next Update. A started entry whose effect has ended is dropped, unlike one
    // whose model is merely hidden.
    FX4CG::FXCGSfxCtrl ended = holder->GetEntries()[1].handle;
    ended.DeleteAll();  // the effect ends by itself
    holder->Update(0.1f);
    std::vector<zk_int32> polygons;
    for (const ChrWepSfxCtrl::Entry& entry : holder->GetEntries()) polygons.push_back(entry.dummyPolyId);
    EXPECT_EQ(polygons, (std::vector<zk_int32>{163, 161}));
    // A copy of the handle lets the effect be questioned after Clear has removed its entry.
    // Checking that it is not empty first gives the final IsEmitting check its meaning.
    FX4CG::FXCGSfxCtrl kept = holder->GetEntries()[0].handle;
    ASSERT_FALSE(kept.IsEmpty());
    holder->Clear();
    EXPECT_TRUE(holder->GetEntries().empty());
    EXPECT_FALSE(kept.IsEmitting());
}

}  // namespace ChrWepSfxCtrlTest
