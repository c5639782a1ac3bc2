// The assembled model: its slot tables, the visibility masks the worn armour gives, the legs'
// cloth under a body, and the swaps it holds back until its first ReleaseDrawing, over loading
// slots the tests script and parts that record what they are given.
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Graphics/Model/FlverMaterial.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"
#include "Fixtures/ChrStandInControl.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Framework/Source/Resource/FileResourceObject.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResidentResManager.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Framework/Source/Draw/SG/SGLayer.h"
#include "Framework/Source/Draw/SG/SGObject.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"
#include "Title/Source/Game/Character/Core/Manager/ChrHeapSet.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/ClothModelFixture.h"
#include "Fixtures/PhysicsFileWriter.h"
#include "Platform/Havok/hclWorld.h"
#include "Title/Source/Game/Map/Wind/MapClothWindReactor.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXCloth.h"
#include "Title/Source/Physics/Cloth/PXClothServices.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Graphics/AppModel/ClothModelCtrl.h"
#include "Title/Source/Graphics/AppModel/ClothOwner.h"
#include "Fixtures/FlverWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Game/Character/Equip/EquipDataTestAccess.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"

namespace ChrAsmModelTest {

// A loading slot whose request is ready or loading as the test says.
class ScriptedResource : public ChrAsmResource {
public:
    // The loading interface is reduced to a few plain fields. Calls that would reach files do
    // nothing, so a slot changes when the test writes a field or the model calls Request or Swap.
    bool Init(const ChrAsmResourceOwner&, zk_int32, zk_int32, bool) override { return true; }
    void ReleaseAll() override {}
    void RetryPending() override {}
    void Tick() override {}
    zk_int32 GetCurrentId() const override { return current; }
    // Records the request and marks it in flight but leaves ready alone. A test that wants a
    // second request to be slow has to set ready back to false itself.
    bool Request(zk_int32 id, zk_uint8) override {
        requested = id;
        inFlight = true;
        ++requests;
        return true;
    }
    bool IsInFlight() const override { return inFlight; }
    zk_int32 GetRequestedId() const override { return requested; }
    bool IsRequestReady() const override { return ready; }
    bool HasPending() const override { return false; }
    // The requested id becomes the current one and the flight ends. The swap counter lets a test
    // tell a slot that was held back from one that swapped to the same id.
    void Swap() override {
        current = requested;
        inFlight = false;
        ++swaps;
    }
    // Positive ids count as loaded, so both the initial -2 and a -1 for a file without a model
    // read as empty. Writing a positive number to current is all a test needs before it calls
    // BuildPart.
    bool IsCurrentLoaded() const override { return current > 0; }

    zk_int32 current = -2;
    zk_int32 requested = -2;
    bool inFlight = false;
    bool ready = false;
    zk_int32 requests = 0;
    zk_int32 swaps = 0;
};

// What the parts are told in the order they are told it, across parts (id: the part slot).
struct PartCalls {
    // One list shared by the parts, so the order between parts can be checked and not just the
    // calls on one of them.
    std::vector<std::pair<zk_int32, zk_int32>> draws;  // (slot, pass; -1 the plain draw)
    std::vector<zk_int32> prepared;
    std::vector<zk_int32> posed;
    // (part whose cloth is told, other part, +1 added or -1 removed)
    std::vector<std::tuple<zk_int32, zk_int32, zk_int32>> colliders;
};

// Stands in for a part and writes down what the model tells it. Calls whose order matters go to
// the shared PartCalls; plain settings stay in the part's own fields, where the last value wins.
class RecordingPart : public ChrAsmModelBase {
public:
    void AddClothCollider(ChrAsmModelBase* other) override {
        // The cast holds because ScriptedModel creates its parts as RecordingPart and as nothing
        // else.
        if (calls) calls->colliders.emplace_back(slot, static_cast<RecordingPart*>(other)->slot, 1);
    }
    void RemoveClothCollider(ChrAsmModelBase* other) override {
        if (calls) calls->colliders.emplace_back(slot, static_cast<RecordingPart*>(other)->slot, -1);
    }
    void SetGroupMask(zk_uint64 value) override { mask = value; }
    void SetClothEnabled(bool on) override { cloth = on; }
    void UpdatePose(zk_float32) override {
        if (calls) calls->posed.push_back(slot);
    }
    void PrepareDraw(zk_float32) override {
        if (calls) calls->prepared.push_back(slot);
    }
    void Draw(IDrawContext*) override {
        if (calls) calls->draws.emplace_back(slot, -1);
    }
    void DrawPass(IDrawContext*, zk_int32 pass) override {
        if (calls) calls->draws.emplace_back(slot, pass);
    }
    // A queued draw is recorded as pass -2.
    void DrawToList(GXDrawCommandList*) override {
        if (calls) calls->draws.emplace_back(slot, -2);
    }
    bool GetBounds(Vector4& minimum, Vector4& maximum) const override {
        // The box is written whether or not it is valid, so the caller has to go by the returned
        // flag.
        minimum = boxMin;
        maximum = boxMax;
        return hasBounds;
    }
    // The answer's index names the part slot and the id asked for.
    bool QueryDummyPoly(zk_int32 id, DummyPolyMatrixQuery& out) const override {
        out.Clear();
        // Slot 2 asked for id 191 answers 2191, and slot 6 asked for 10 answers 6010, so one
        // number proves both the routing and the id.
        out.index = static_cast<zk_uint16>(slot * 1000 + id);
        return true;
    }
    void SetDrawParam(const Vector4& value) override { drawParam = value; }
    void SetAttachDummyPolys(zk_int32 a, zk_int32 o) override {
        attach = a;
        own = o;
    }
    void SetHasDummy10(bool has) override { dummy10 = has; }
    bool HasDummy10() const override { return dummy10; }
    // Starts at -9 because -1 is a real answer, meaning no attachment point. A -9 in a test would
    // show that the part was not told at all.
    zk_int32 attach = -9;
    zk_int32 own = -9;
    bool dummy10 = false;
    void SetBrokenValue(zk_uint8 value) override { broken = value; }
    void SetSkinColour(const Vector4& value) override { skin = value; }
    // Starts outside the range of a colour, so black, which the colour test expects, cannot be
    // mistaken for a part that was never given one.
    Vector4 skin = {-1.0f, -1.0f, -1.0f, -1.0f};
    zk_uint64 mask = 0;
    bool cloth = true;
    zk_int32 slot = -1;
    PartCalls* calls = nullptr;
    bool hasBounds = false;
    Vector4 boxMin = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 boxMax = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 drawParam = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 broken = -1;
    // Made only for the parts a test gives a model controller.
    std::unique_ptr<AppFlverModelCtrl> modelCtrl;
    AppFlverModelCtrl* GetModelCtrl() const override { return modelCtrl.get(); }
};

// The real assembled model with two seams replaced, the loading slots and the making of parts.
// Everything the tests check between them, such as swapping, masks and draw order, is the code of
// ChrAsmModel.
class ScriptedModel : public ChrAsmModel {
public:
    // Finalising has to happen here. By the time the base destructor runs, scripted and calls are
    // already destroyed and virtual calls no longer reach this class, yet removing the parts still
    // uses all of them.
    ~ScriptedModel() override { Finalize(); }
    ScriptedResource scripted[kResourceCount];
    // Gives null for an empty slot, just as GetPart does, so tests assert it before they read a
    // field.
    RecordingPart* Part(zk_int32 slot) const { return static_cast<RecordingPart*>(GetPart(slot)); }

protected:
    ChrAsmResource& Resource(zk_int32 index) override { return scripted[index]; }
    std::unique_ptr<ChrAsmModelBase> CreatePart(zk_int32 slot) override {
        auto part = std::make_unique<RecordingPart>();
        part->slot = slot;
        // The part keeps a pointer into this model and must not outlive it.
        part->calls = &calls;
        return part;
    }

public:
    PartCalls calls;
};

TEST(ChrAsmModelTables, SlotsAmmunitionAndLegsCloth) {
    // The six hand slots alternate between part slots 5 and 6, so several carried weapons share
    // one place. The armour slots 6 to 9 go to parts 1 to 4, and -1 stands for equipment that has
    // no part.
    const zk_int32 partSlots[18] = {5, 6, 5, 6, 5, 6, 1, 2, 3, 4, 9, 10, 11, 12, -1, -1, -1, -1};
    for (zk_int32 slot = 0; slot < 18; ++slot) EXPECT_EQ(ChrAsmModel::EquipSlotToPartSlot(slot), partSlots[slot]) << slot;
    // Chained with the table above, this gives the pairs used for BuildPart in the tests below:
    // resource 8 is equipment slot 1 and so part 6, and resource 12 is equipment slot 11 and so
    // part 10. Resources 0, 15 and 16 have no equipment slot and answer 16, which the first table
    // turns into -1.
    const zk_int32 equipSlots[17] = {16, 6, 7, 8, 9, 0, 2, 4, 1, 3, 5, 10, 11, 12, 13, 16, 16};
    for (zk_int32 r = 0; r < 17; ++r) EXPECT_EQ(ChrAsmModel::ResourceToEquipSlot(r), equipSlots[r]) << r;

    // The count decides how many groups of the ammunition model show: none up to 0, two from 1,
    // three from 10 and the full mask from 50. The cases 9 and 49 sit just below a step, and -3
    // shows that a negative count is treated like an empty quiver.
    const std::pair<zk_int32, zk_uint64> ammo[] = {{0, 0}, {1, 3}, {9, 3}, {10, 7}, {49, 7}, {50, ~0ull}, {-3, 0}};
    for (const auto& [count, mask] : ammo) EXPECT_EQ(ChrAsmModel::AmmoGroupMask(count), mask) << count;

    // The answer depends on the pair, the body's type first and the legs' second. Legs of type 67
    // are off under body type 1 and on under type 2, while body type 3 turns 65 off and leaves 68
    // on.
    EXPECT_FALSE(ChrAsmModel::IsLegsClothEnabled(3, 65));
    EXPECT_TRUE(ChrAsmModel::IsLegsClothEnabled(3, 68));
    EXPECT_FALSE(ChrAsmModel::IsLegsClothEnabled(1, 67));
    EXPECT_TRUE(ChrAsmModel::IsLegsClothEnabled(2, 67));
}

TEST(ChrAsmModelMasks, LaterPiecesOverrideBitsAndMaskFiveKeepsAHeadBit) {
    // Bit 3 addresses mask 1 alone for every piece; everything else all six masks.
    zk_uint8 routing[64] = {};
    // A routing entry says which of the six masks a bit may change: 1 stands for mask 1 alone and
    // 0 for all of them.
    routing[3] = 1;
    ChrAsmModel model;
    ChrAsmModel::InitParams params;
    // The rows of the parameters refer to the local array, which therefore has to live as long as
    // the model is used.
    for (auto& row : params.routing) row = routing;
    model.Initialize(params);

    // The first list holds the bits each piece hides and the second those it shows, in the order
    // head, body, arms, legs. The pieces are applied in that order, so the last one to name a bit
    // decides.
    model.CombineMasks({0, 1ull << 3, 0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(model.GetVisibilityMask(1) & (1ull << 3), 0u);
    EXPECT_NE(model.GetVisibilityMask(2) & (1ull << 3), 0u);  // routed to mask 1 only
    model.CombineMasks({0, 1ull << 3, 0, 0}, {0, 0, 0, 1ull << 3});
    EXPECT_NE(model.GetVisibilityMask(1) & (1ull << 3), 0u);  // the legs show it again
    model.CombineMasks({0, 0, 1ull << 3, 0}, {0, 1ull << 3, 0, 0});
    EXPECT_EQ(model.GetVisibilityMask(1) & (1ull << 3), 0u);  // the arms come after the body

    const zk_uint64 b55 = 1ull << 55;
    const zk_uint64 b58 = 1ull << 58;
    // In mask 5, bits 55 and 58 are tied together. When the arms hide both, 55 survives. When the
    // head has already hidden 55, 58 is the one that survives, so one of the two is still left.
    // Only the body's wish to hide both, in the last case, empties the pair.
    model.CombineMasks({0, 0, b55 | b58, 0}, {0, 0, 0, 0});
    EXPECT_EQ(model.GetVisibilityMask(5) & (b55 | b58), b55);
    model.CombineMasks({b55, 0, b55 | b58, 0}, {0, 0, 0, 0});
    EXPECT_EQ(model.GetVisibilityMask(5) & (b55 | b58), b58);
    model.CombineMasks({0, b55 | b58, 0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(model.GetVisibilityMask(5) & (b55 | b58), 0u);  // the body asks for both gone
}

// A scripted model with equipment but no files. Tests put ids into the loading slots and either
// let Update swap them in or call BuildPart directly.
class ChrAsmModelAssembly : public ::testing::Test {
protected:
    void SetUp() override {
        data.Init(1, 0, 0, 0);
        ChrAsmModel::InitParams params;
        params.data = &data;
        // With a routing of zeros a bit in an armour row would reach all six masks, so no test
        // here depends on the routing.
        for (auto& row : params.routing) row = routing;
        model.Initialize(params);
    }
    // An interfere row with the cloth type a male wearer takes (row byte 11).
    static void ClothRow(zk_uint8 (&row)[148], zk_uint8 clothType) { row[11] = clothType; }

    // The model is declared last and so destroyed first, while the routing rows and the equipment
    // it was given still exist.
    zk_uint8 routing[64] = {};
    EquipSet set;
    EquipData data{&set};
    ScriptedModel model;
};

TEST_F(ChrAsmModelAssembly, OneSlowFileHoldsBackEverySwapUntilTheFirstReleaseDrawing) {
    ScriptedResource& body = model.scripted[2];
    ScriptedResource& legs = model.scripted[4];
    body.Request(700, 0);
    legs.Request(900, 0);
    // The requests were made on the slots directly, past the model's own refresh, so the test sets
    // the flag that makes Update look at them.
    model.GetStatus()->resourcesRequested = true;
    body.ready = true;
    model.Update(0.0f);
    // The body's file is ready, yet it has to wait. Swapping it alone would show the new body with
    // the old legs for as long as the legs take to load.
    EXPECT_EQ(body.swaps, 0);  // the legs are still loading
    EXPECT_TRUE(model.IsApplyingEquipment());
    legs.ready = true;
    model.Update(0.0f);
    EXPECT_EQ(body.swaps, 1);
    EXPECT_EQ(legs.swaps, 1);
    EXPECT_FALSE(model.IsApplyingEquipment());
    ASSERT_NE(model.Part(2), nullptr);
    ASSERT_NE(model.Part(4), nullptr);

    model.ReleaseDrawing();
    // ReleaseDrawing has switched the model to progressive swapping. The body's second file now
    // goes in although the legs are still loading, which leaves the body at two swaps and the legs
    // at one.
    body.Request(701, 0);
    body.ready = true;
    legs.Request(901, 0);
    // The flag still stands at true from the first round, since neither Request nor Swap clears
    // it.
    legs.ready = false;
    model.GetStatus()->resourcesChanged = true;
    model.Update(0.0f);
    EXPECT_EQ(body.swaps, 2);  // progressive: each slot on its own
    EXPECT_EQ(legs.swaps, 1);
    EXPECT_EQ(body.GetCurrentId(), 701);
}

TEST_F(ChrAsmModelAssembly, TheBodysClothTypeSwitchesTheLegsClothAndAFailedFileBuildsNoPart) {
    zk_uint8 armourRow[76] = {};
    zk_uint8 bodyRow[148] = {};
    zk_uint8 legsRow[148] = {};
    // Armour pieces are numbered from 0, so 1 is the body and 3 the legs. Their parts are one
    // higher, 2 and 4.
    EquipDataTestAccess::WearArmourRows(data, 1, armourRow, bodyRow);
    EquipDataTestAccess::WearArmourRows(data, 3, armourRow, legsRow);
    for (const auto& [legsType, cloth] : {std::pair<zk_uint8, bool>{65, false}, {68, true}}) {
        // The rows are changed after they were put on, and BuildPart picks the new types up. The
        // equipment refers to these arrays, so they must live as long as the test uses data.
        ClothRow(bodyRow, 3);
        ClothRow(legsRow, legsType);
        model.scripted[4].current = 900;
        ASSERT_TRUE(model.BuildPart(4, 4));
        EXPECT_EQ(model.GetBodyClothType(), 3);
        EXPECT_EQ(model.GetLegsClothType(), legsType);
        ASSERT_NE(model.Part(4), nullptr);
        // Body type 3 stays the same in both rounds, so the change from off to on comes from the
        // legs' type going from 65 to 68.
        EXPECT_EQ(model.Part(4)->cloth, cloth) << int(legsType);
    }
    model.scripted[2].current = -1;
    // An id of -1 is worn armour without a model. That counts as success, because the masks still
    // follow from it, but no part is made.
    EXPECT_TRUE(model.BuildPart(2, 2));  // no model: only the masks
    EXPECT_EQ(model.Part(2), nullptr);
    // The part table ends at 12, so part slot 13 is refused even though resource 2 exists.
    EXPECT_FALSE(model.BuildPart(13, 2));
}

TEST_F(ChrAsmModelAssembly, PartsJoinEachOthersClothWhenBuiltAndLeaveItBeforeOneGoes) {
    using Call = std::tuple<zk_int32, zk_int32, zk_int32>;
    model.scripted[2].current = 900;
    model.scripted[4].current = 901;
    ASSERT_TRUE(model.BuildPart(2, 2));
    EXPECT_TRUE(model.calls.colliders.empty());  // nothing else to collide with
    ASSERT_TRUE(model.BuildPart(4, 4));
    // A new part is joined in both directions: the part already there is told of the new one
    // first, then the new one of it.
    EXPECT_EQ(model.calls.colliders, (std::vector<Call>{{2, 4, 1}, {4, 2, 1}}));
    model.calls.colliders.clear();
    ASSERT_TRUE(model.RemovePart(2));
    // Removal undoes both directions while both parts still exist. Left for later, the cloth of
    // part 4 would keep colliders of a part that is gone.
    EXPECT_EQ(model.calls.colliders, (std::vector<Call>{{4, 2, -1}, {2, 4, -1}}));
    EXPECT_EQ(model.Part(2), nullptr);

    // Slots 5 and 6 may read their bodies from one collision entry: the parts that stay join
    // each other again once one has left.
    model.scripted[5].current = 902;
    model.scripted[6].current = 903;
    ASSERT_TRUE(model.BuildPart(5, 5));
    ASSERT_TRUE(model.BuildPart(6, 6));
    model.calls.colliders.clear();
    ASSERT_TRUE(model.RemovePart(5));
    // Part 5 first parts from 4 and then from 6, in both directions. Then 4 and 6 are joined once
    // more, because taking out the bodies of 5 may have taken shared ones of 6 along.
    EXPECT_EQ(model.calls.colliders, (std::vector<Call>{{4, 5, -1}, {5, 4, -1}, {6, 5, -1}, {5, 6, -1}, {4, 6, 1},
                                                        {6, 4, 1}}));
}

TEST_F(ChrAsmModelAssembly, AHandShowsItsWeaponOnlyWithBothFlags) {
    // Resource 8 feeds part slot 6, which is hand 1. The calls below name the hand, and the
    // recorded mask is read from the part.
    model.scripted[8].current = 100;
    ASSERT_TRUE(model.BuildPart(6, 8));
    model.SetHandHiddenGroups(1, 0xF0);
    model.ApplyPartMask(6);
    // The hidden groups are taken out of a full mask, so all bits but 4 to 7 are left.
    EXPECT_EQ(model.Part(6)->mask, ~0xF0ull);
    model.SetHandShownAlt(1, false);
    // Switching the alternative flag off reaches the part without another ApplyPartMask, and it
    // clears the whole mask instead of just the hidden groups.
    EXPECT_EQ(model.Part(6)->mask, 0u);
    EXPECT_EQ(model.GetFlags() & 1u, 1u);
}

TEST_F(ChrAsmModelAssembly, ARefreshThatCannotRunNowIsRetriedAndTheModelIsCompleteOnceDrawn) {
    // A busy model refuses the refresh but remembers it in refreshRetry. Update tries again each
    // time, so the flag is still set after the first Update and is cleared by the one that runs
    // once the counter is back at 0.
    model.GetStatus()->busyCounter = 1;
    EXPECT_FALSE(model.OnEquipmentChanged());
    EXPECT_TRUE(model.GetStatus()->refreshRetry);
    model.Update(0.0f);
    EXPECT_TRUE(model.GetStatus()->refreshRetry);
    // An outstanding retry counts as equipment still being applied, even though no file has been
    // requested yet.
    EXPECT_TRUE(model.IsApplyingEquipment());
    // What the refresh asks for (the no-weapon overrides among it) is ready at once.
    for (ScriptedResource& resource : model.scripted) resource.ready = true;
    model.GetStatus()->busyCounter = 0;
    model.Update(0.0f);
    EXPECT_FALSE(model.GetStatus()->refreshRetry);
    EXPECT_FALSE(model.IsComplete());  // never drawn yet
    // Completeness takes two steps after the refresh: drawing has to be released, and a further
    // Update has to run.
    model.ReleaseDrawing();
    model.Update(0.0f);
    EXPECT_TRUE(model.IsComplete());
    model.SetHidden(true);
    EXPECT_TRUE(model.IsHidden());
    EXPECT_FALSE(model.OnEquipmentChanged());  // hidden: waits
}

TEST_F(ChrAsmModelAssembly, PreparingGivesTheDrawParameterAndBrokenLooksAndMergesOnlySoundBoxes) {
    for (zk_int32 slot : {2, 3, 4, 6}) {
        // Part 6 is fed by resource 8 and the armour parts by the resource of their own number.
        model.scripted[slot == 6 ? 8 : slot].current = 700 + slot;
        ASSERT_TRUE(model.BuildPart(slot, slot == 6 ? 8 : slot)) << slot;
    }
    model.Part(2)->hasBounds = true;
    model.Part(2)->boxMin = {-1.0f, 0.0f, -1.0f, 1.0f};
    model.Part(2)->boxMax = {1.0f, 2.0f, 1.0f, 1.0f};
    model.Part(3)->hasBounds = true;  // turned inside out
    // The minimum x of 5 lies above the maximum x of 4, which is enough to leave the whole box
    // out, although y and z are in order.
    model.Part(3)->boxMin = {5.0f, 5.0f, 5.0f, 1.0f};
    model.Part(3)->boxMax = {4.0f, 9.0f, 9.0f, 1.0f};
    model.Part(4)->hasBounds = true;  // a corner that is no number
    model.Part(4)->boxMin = {-9.0f, -9.0f, -9.0f, 1.0f};
    // Comparisons with NaN are false, so a check that merely looks for minimum above maximum would
    // let this box through. Merged in, it would pull the minimum down to -9.
    model.Part(4)->boxMax = {std::nanf(""), 9.0f, 9.0f, 1.0f};
    // Armour piece 1 is the body, worn as part 2, and piece 2 the arms, worn as part 3. The broken
    // look is tied to a durability of exactly 0: half of it left gives 0, nothing left gives 255.
    data.SetArmourDurability(1, 0.0f);
    data.SetArmourDurability(2, 0.5f);
    // Before the first PrepareDraw no box has been merged, so the bounds must not be used yet.
    EXPECT_FALSE(model.HasValidBounds());
    model.SetDrawParam({1.0f, 2.0f, 3.0f, 4.0f});
    model.PrepareDraw(0.0f);
    EXPECT_EQ(model.calls.prepared, (std::vector<zk_int32>{2, 3, 4, 6}));
    EXPECT_EQ(model.Part(4)->drawParam.w, 4.0f);
    EXPECT_EQ(model.Part(2)->broken, 255);  // durability exactly 0
    EXPECT_EQ(model.Part(3)->broken, 0);
    // The merged box equals the body's own, from -1 to 1 in x and up to 2 in y, which shows that
    // neither of the two bad boxes added a corner.
    ASSERT_TRUE(model.HasValidBounds());
    EXPECT_EQ(model.GetBoundsMin().x, -1.0f);
    EXPECT_EQ(model.GetBoundsMax().y, 2.0f);
    EXPECT_EQ(model.GetBoundsMax().z, 1.0f);

    model.UpdatePose(0.0f);
    EXPECT_EQ(model.calls.posed, (std::vector<zk_int32>{2, 3, 4, 6}));
    model.SetDrawable(false);
    model.PrepareDraw(0.0f);
    // Still the four entries from before: an undrawable model returns without preparing a part.
    EXPECT_EQ(model.calls.prepared.size(), 4u);
}

TEST_F(ChrAsmModelAssembly, DrawingGoesPassByPassAndNotWhileFadedOutOrUndrawable) {
    for (zk_int32 slot : {1, 2}) {
        model.scripted[slot].current = 700 + slot;
        ASSERT_TRUE(model.BuildPart(slot, slot));
    }
    using Calls = std::vector<std::pair<zk_int32, zk_int32>>;
    model.DrawPasses(nullptr);
    // The outer loop is the pass and the inner one the part. Both parts draw pass 9 before either
    // draws pass 4, and 18 comes last, so the passes of different parts do not interleave.
    EXPECT_EQ(model.calls.draws, (Calls{{1, 9}, {2, 9}, {1, 4}, {2, 4}, {1, 18}, {2, 18}}));
    model.calls.draws.clear();
    model.Draw(static_cast<IDrawContext*>(nullptr));
    EXPECT_EQ(model.calls.draws, (Calls{{1, -1}, {2, -1}}));
    model.calls.draws.clear();
    // An alpha of 0 in the tint means fully faded out, and the model then skips its parts instead
    // of drawing them invisibly.
    model.SetTint({1.0f, 1.0f, 1.0f, 0.0f});
    model.Draw(static_cast<IDrawContext*>(nullptr));
    EXPECT_TRUE(model.calls.draws.empty());
    model.SetDrawable(false);
    model.DrawPasses(nullptr);
    EXPECT_TRUE(model.calls.draws.empty());
}

// The scene layer the model's render item goes to.
class LayerGame : public CharacterModelGame {
public:
    // The layer belongs to this object, so an item registered in it has to leave before the game
    // goes out of scope.
    SGLayer* GetSceneLayer() override { return &layer; }
    SGLayerFlat layer{ZKKR::GetDefaultHeap()};
};

TEST(ChrAsmModelRenderItem, AModelThatRendersItselfIsRegisteredOnceCompleteAndLeavesAtReleaseDrawing) {
    LayerGame game;
    // This sets a global pointer to a local object. It has to be cleared before the function ends,
    // which the last line of the test does.
    SetCharacterModelGame(&game);
    EquipSet set;
    EquipData data{&set};
    data.Init(1, 0, 0, 0);
    ScriptedModel model;
    ChrAsmModel::InitParams params;
    params.data = &data;
    // With ownRender the model puts an item of its own into the scene layer; no one calls its draw
    // methods from outside.
    params.ownRender = true;
    model.Initialize(params);
    model.scripted[2].current = 702;
    ASSERT_TRUE(model.BuildPart(2, 2));
    model.Part(2)->hasBounds = true;
    model.Part(2)->boxMax = {1.0f, 2.0f, 1.0f, 1.0f};
    model.PrepareDraw(0.0f);
    // PrepareDraw is the call that registers the item, but it does so only for a complete model.
    // Both the release and the Update after it are needed first.
    EXPECT_EQ(model.GetRenderItem(), nullptr);  // not complete before the first ReleaseDrawing
    model.ReleaseDrawing();
    model.Update(0.0f);  // the face is ready
    model.PrepareDraw(0.0f);
    TSGRenderItem<ChrAsmModel>* item = model.GetRenderItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(game.layer.GetItemCount(), 1u);
    EXPECT_EQ(item->GetPassFlags(), 15u);  // the equipment's draw groups
    EXPECT_EQ(item->GetDrawMask(), 8u);
    EXPECT_EQ(item->GetBounds().maximum.y, 2.0f);
    item->Render(nullptr);
    // The item draws through the command list path, which the recording part writes down as -2,
    // and it reaches part 2 as the only one built.
    EXPECT_EQ(model.calls.draws, (std::vector<std::pair<zk_int32, zk_int32>>{{2, -2}}));
    // The bounds follow; an undrawable model leaves the layer, the next PrepareDraw comes back.
    model.Part(2)->boxMax.y = 3.0f;
    // A registered item is not made anew: PrepareDraw brings its bounds, and further down its draw
    // groups, up to date.
    model.PrepareDraw(0.0f);
    EXPECT_EQ(model.GetRenderItem()->GetBounds().maximum.y, 3.0f);
    // New draw groups of the equipment reach the registered item.
    EquipDataTestAccess::SetDrawGroups(data, 4, 2);
    model.PrepareDraw(0.0f);
    EXPECT_EQ(model.GetRenderItem()->GetPassFlags(), 4u);
    EXPECT_EQ(model.GetRenderItem()->GetDrawMask(), 2u);
    model.SetDrawable(false);
    model.PrepareDraw(0.0f);
    // Registration follows drawability at the next PrepareDraw, not at SetDrawable itself, and
    // works in both directions.
    EXPECT_EQ(model.GetRenderItem(), nullptr);
    EXPECT_EQ(game.layer.GetItemCount(), 0u);
    model.SetDrawable(true);
    model.PrepareDraw(0.0f);
    EXPECT_NE(model.GetRenderItem(), nullptr);
    model.ReleaseDrawing();
    // ReleaseDrawing takes the item out at once, without waiting for PrepareDraw. This also leaves
    // the layer empty before the game pointer is cleared and the objects are destroyed.
    EXPECT_EQ(model.GetRenderItem(), nullptr);
    EXPECT_EQ(game.layer.GetItemCount(), 0u);
    SetCharacterModelGame(nullptr);
}

TEST_F(ChrAsmModelAssembly, ADummyPolygonIsAskedOfThePartThatShowsTheSlotOrTheActiveHand) {
    model.scripted[2].current = 702;
    ASSERT_TRUE(model.BuildPart(2, 2));
    model.scripted[8].current = 100;
    ASSERT_TRUE(model.BuildPart(6, 8));
    DummyPolyMatrixQuery out;
    // The first number is an equipment slot. Slot 7 is the body and leads to part 2, so the answer
    // is 2 * 1000 + 191. Slot 6 leads to part 1, which was not built, slot 14 leads to no part,
    // and -7 lies outside the table.
    ASSERT_TRUE(model.GetDummyPolyMatrix(7, 191, out));
    EXPECT_EQ(out.GetIndex(), 2191);
    EXPECT_FALSE(model.GetDummyPolyMatrix(6, 191, out));   // no head part
    EXPECT_FALSE(model.GetDummyPolyMatrix(14, 191, out));  // no part slot
    EXPECT_FALSE(model.GetDummyPolyMatrix(-7, 191, out));
    // Here the hand is chosen by selector. The right one leads to part 6 and the answer 6010; the
    // left one would be part 5, which is empty and gives false.
    ASSERT_TRUE(model.GetHandDummyPolyMatrix(EquipData::kSelectorRight, 10, out));
    EXPECT_EQ(out.GetIndex(), 6010);
    EXPECT_FALSE(model.GetHandDummyPolyMatrix(EquipData::kSelectorLeft, 10, out));
}

TEST_F(ChrAsmModelAssembly, APartIsGivenItsAttachmentPoints) {
    model.scripted[2].current = 702;
    ASSERT_TRUE(model.BuildPart(2, 2));
    EXPECT_EQ(model.Part(2)->attach, -1);  // armour wears the bones
    // Resource 12 belongs to part 10. Unlike the armour above it hangs from a point of the
    // character, 53, and meets it with its own point 1.
    model.scripted[12].current = 3000;
    ASSERT_TRUE(model.BuildPart(10, 12));
    EXPECT_EQ(model.Part(10)->attach, 53);  // the bolt quiver, arrows not in use
    EXPECT_EQ(model.Part(10)->own, 1);
    // A hand's weapon is marked as carrying dummy polygon 10 only when its model finds one: the
    // recording part's answers are empty.
    model.scripted[8].current = 100;
    ASSERT_TRUE(model.BuildPart(6, 8));
    EXPECT_FALSE(model.Part(6)->dummy10);
}

TEST(ChrAsmModelColours, ABodyTextureModeBlackensTheSkinOnlyAtModelVariantZero) {
    struct Case {
        zk_uint8 bodyTextureMode;
        zk_int32 modelVariant;
        zk_float32 red;
    };
    // Two cases change one input against the black ones: mode 0 at variant 0 and mode 1 at variant
    // 1 both keep the red of 0.5. The skin turns black when the mode is not 0 and the variant is
    // 0.
    for (const Case& c : {Case{0, 0, 0.5f}, Case{1, 0, 0.0f}, Case{2, 0, 0.0f}, Case{1, 1, 0.5f}}) {
        EquipSet set;
        EquipData data{&set};
        data.Init(1, 0, c.bodyTextureMode, 0);
        ScriptedModel model;
        ChrAsmModel::InitParams params;
        params.data = &data;
        params.modelVariant = c.modelVariant;
        model.Initialize(params);
        // Set before the part exists, so the part has to receive the colour while it is being
        // built.
        model.SetSkinColour({0.5f, 0.25f, 0.125f, 1.0f});
        model.scripted[2].current = 700;
        ASSERT_TRUE(model.BuildPart(2, 2));
        const Vector4 built = model.Part(2)->skin;
        EXPECT_EQ(built.x, c.red) << int(c.bodyTextureMode) << " " << c.modelVariant;
        // Blackening leaves the fourth component at 1; the colour turns black, not transparent.
        EXPECT_EQ(built.w, 1.0f);
        // A drawn model pushes the same colour when its inputs change.
        model.ReleaseDrawing();
        // The recorded colour is spoiled on purpose, so that the value found after Update must
        // have been pushed anew and is not left over from the build.
        model.Part(2)->skin = {-1.0f, -1.0f, -1.0f, -1.0f};
        model.Update(0.0f);
        EXPECT_EQ(model.Part(2)->skin.x, c.red) << int(c.bodyTextureMode) << " " << c.modelVariant;
    }
}

TEST_F(ChrAsmModelAssembly, ACopyTakesTheLookButNotTheParts) {
    // A second model with settings unlike those of the fixture's model, so each value checked
    // after the copy can only have come from here.
    ScriptedModel other;
    ChrAsmModel::InitParams params;
    params.data = &data;
    params.owner.fileVariant = 2;
    params.facePreset = 3;
    other.Initialize(params);
    EXPECT_EQ(other.GetFacePreset(), 3);
    other.scripted[8].current = 100;
    other.SetTint({0.5f, 0.5f, 0.5f, 0.25f});
    other.SetSkinColour({0.1f, 0.2f, 0.3f, 1.0f});
    other.SetHandShownAlt(1, false);
    other.SetHandHiddenGroups(0, 0xF);
    other.SetMaterialEffect(209, 3, 0.5f);
    zk_uint8 look[ChrAsmAppearanceBlock::kSize] = {};
    look[7] = 0x42;
    // Bit 7 says that the look is the model's own, which sets the face preset to 255 in place of
    // the 3 given at the start. The bits below give 0xA0 >> 4, without bit 7, = 2 as skin variant.
    look[ChrAsmAppearanceBlock::kLookAt] = 0xA0;  // skin variant 2, no face preset
    // Byte 161 is the upper half of the 16-bit tattoo scale that starts at byte 160, so a 1 here
    // reads back as 0x0100.
    look[161] = 0x01;
    EXPECT_TRUE(other.SetAppearance(&look));
    EXPECT_EQ(other.GetSkinVariant(), 2);
    EXPECT_EQ(other.GetFacePreset(), 255);
    // The result tells whether the skin variant changed, not whether the block was taken over. The
    // first call went from another variant to 2, this one finds 2 already there.
    EXPECT_FALSE(other.SetAppearance(&look));  // the same variant again
    // Set to the opposite of the source, so that the IsDrawable check below shows this state being
    // copied as well.
    model.SetDrawable(false);
    model.CopyStateFrom(other);
    EXPECT_EQ(model.GetAppearanceBlock().bytes[7], 0x42);
    EXPECT_EQ(model.GetAppearanceBlock().GetFixedRaw(ChrAsmAppearanceBlock::kTattooScaleAt), 0x0100);
    EXPECT_EQ(model.GetFileVariant(), 2);
    EXPECT_EQ(model.GetTint().w, 0.25f);
    EXPECT_EQ(model.GetSkinColour().y, 0.2f);
    // The two flags of a hand are copied separately: the alternative one comes over as off while
    // the plain one is still on.
    EXPECT_FALSE(model.IsHandShownAlt(1));
    EXPECT_TRUE(model.IsHandShown(1));
    EXPECT_EQ(model.GetEffectType(), 209);
    EXPECT_TRUE(model.IsDrawable());
    // Files and parts stay with their own model. The copy has to load and build for itself before
    // there is something to draw.
    EXPECT_EQ(model.GetPart(6), nullptr);
    // The destructor finalises again, so a second Finalize must find nothing left to do.
    other.Finalize();
}

TEST_F(ChrAsmModelAssembly, TheFadeSwitchReachesEveryPartThatHasAModel) {
    model.scripted[2].current = 700;
    model.scripted[8].current = 100;
    ASSERT_TRUE(model.BuildPart(2, 2));
    ASSERT_TRUE(model.BuildPart(6, 8));
    // The recording parts start without a controller. Just the two parts under test get one, so
    // the switch has somewhere to arrive.
    model.Part(2)->modelCtrl = std::make_unique<AppFlverModelCtrl>(ZKKR::GetDefaultHeap());
    model.Part(6)->modelCtrl = std::make_unique<AppFlverModelCtrl>(ZKKR::GetDefaultHeap());
    model.SetPartFadeSwitch(1);
    EXPECT_EQ(model.Part(2)->modelCtrl->fadeSwitch, 1);
    EXPECT_EQ(model.Part(6)->modelCtrl->fadeSwitch, 1);
    model.SetPartFadeSwitch(0);
    EXPECT_EQ(model.Part(2)->modelCtrl->fadeSwitch, 0);
    // A part without a model and the empty slots are passed over.
    model.Part(6)->modelCtrl.reset();
    model.SetPartFadeSwitch(1);
    EXPECT_EQ(model.Part(2)->modelCtrl->fadeSwitch, 1);
}

// A game whose common cloth binder holds the cloth collision data of weapon model 1234, loaded
// and inserted as the world became ready; the assembled model wears a left-hand weapon of that
// model.
class ChrAsmModelCommonCloth : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The module registrations come before StartInPlay, since the game creates the managers
        // used below while it starts.
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        GameManagerImp* game = StartInPlay();
        ASSERT_NE(game, nullptr);
        CharacterManager* characters = game->GetCharacterManager();
        residents = characters->GetResidentResources();
        ASSERT_NE(residents, nullptr);
        ASSERT_NE(residents->GetCommonResource(), nullptr);
        ZKTest::Binder4Writer writer;
        // The entry name carries the model number 1234, under which FindClothData finds the data
        // once the binder has been activated.
        writer.AddEntry("WPx1234.hkx", ZKTest::MakeClothPackfile());
        clothBytes = writer.Build().bytes;
        auto* file = static_cast<FileResourceObject*>(residents->GetCommonResource());
        ASSERT_TRUE(file->OnFileRead(clothBytes.data(), static_cast<zk_uint32>(clothBytes.size())));
        // Reading the bytes does not set the state here. The resource is marked as loaded by hand
        // before the activation that inserts its entries.
        file->SetLoadState(kResourceLoadLoaded);
        characters->ActivateResidentEquipment();
        ASSERT_NE(residents->FindClothData(4, 1234), nullptr);
        data.Init(1, 0, 0, 0);
        // The model number is stored low byte first: 1234 is 0x04D2, so byte 22 gets 0xD2 and byte
        // 23 gets 0x04.
        weaponRow[22] = 1234 & 0xFF;
        weaponRow[23] = 1234 >> 8;
        EquipDataTestAccess::HoldWeaponRow(data, EquipData::kSelectorLeft, weaponRow);
        ChrAsmModel::InitParams params;
        params.data = &data;
        params.owner.characters = characters;
        model.Initialize(params);
        // Resource 5 is equipment slot 0, the left hand's weapon, and feeds part 5.
        model.scripted[5].current = 100;
    }
    void TearDown() override {
        // The parts hold references on the resident manager's data, so they are removed while the
        // game that owns the manager still runs.
        model.Finalize();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    ChrAsmResidentResManager* residents = nullptr;
    std::vector<zk_uint8> clothBytes;
    zk_uint8 weaponRow[32] = {};
    EquipSet set;
    EquipData data{&set};
    ScriptedModel model;
};

// Counts who uses the common cloth data. The manager holds one reference while its entries are
// inserted, and a part with a collision set adds one for as long as it exists. Whoever leaves last
// releases the binder, so the order of part and manager does not matter.
TEST_F(ChrAsmModelCommonCloth, APartWithACollisionSetKeepsTheCommonDataUntilItGoesAfterTheManagersOwn) {
    EXPECT_EQ(residents->GetReferenceCount(), 1);  // the manager's, while its entries are in
    ASSERT_TRUE(model.BuildPart(5, 5));
    EXPECT_EQ(residents->GetReferenceCount(), 2);
    // The last cloth-bearing part swapping out leaves the data to the manager's reference.
    ASSERT_TRUE(model.RemovePart(5));
    EXPECT_EQ(residents->GetReferenceCount(), 1);
    EXPECT_NE(residents->FindClothData(4, 1234), nullptr);
    ASSERT_TRUE(model.BuildPart(5, 5));
    EXPECT_EQ(residents->GetReferenceCount(), 2);
    // Unloading gives the manager's back; the part still holds the data.
    residents->Unload();
    EXPECT_EQ(residents->GetReferenceCount(), 1);
    EXPECT_NE(residents->GetCommonResource(), nullptr);
    model.Finalize();  // the last user
    EXPECT_EQ(residents->GetCommonResource(), nullptr);
    // -1 means that there is no binder at all, in contrast to 0 for a binder that is there but has
    // no user yet.
    EXPECT_EQ(residents->GetReferenceCount(), -1);
    // A new binder is counted afresh.
    residents->RequestCommonCloth();
    EXPECT_EQ(residents->GetReferenceCount(), 0);
}

TEST_F(ChrAsmModelCommonCloth, AReferenceTakenOnADroppedHandleDoesNotReachTheNextHandlesCount) {
    ASSERT_TRUE(model.BuildPart(5, 5));
    EXPECT_EQ(residents->GetReferenceCount(), 2);
    // The binder goes with its users still counted; the next one starts with no user.
    residents->ReleaseCommonResource();
    residents->RequestCommonCloth();
    ASSERT_NE(residents->GetCommonResource(), nullptr);
    EXPECT_EQ(residents->GetReferenceCount(), 0);
    ASSERT_TRUE(residents->AddReference());  // a user of the new binder
    ASSERT_TRUE(model.RemovePart(5));
    // The count was 1 from the AddReference above and stays 1. The part's reference belonged to
    // the dropped binder, so returning it must not be charged to the new one; otherwise the count
    // would fall to 0 and the binder would go under its real user.
    EXPECT_EQ(residents->GetReferenceCount(), 1);
    EXPECT_NE(residents->GetCommonResource(), nullptr);
}

TEST_F(ChrAsmModelCommonCloth, AModelThatOutlivesItsResidentManagerLeavesTheNextOneAlone) {
    ASSERT_TRUE(model.BuildPart(5, 5));
    // A new play makes a new manager; the model still wears the part it built before.
    CharacterManager* characters = GetGameManager()->GetCharacterManager();
    // Initialising again replaces the resident manager. The fixture's residents pointer still
    // names the old one, so from here on the test works with next.
    ASSERT_TRUE(characters->Initialize());
    ChrAsmResidentResManager* next = characters->GetResidentResources();
    ASSERT_NE(next, nullptr);
    next->RequestCommonCloth();
    ASSERT_TRUE(next->AddReference());
    // The part took its reference from a manager that is gone. Removing it must neither touch that
    // manager nor lower the count of the new one, which stays at 1.
    ASSERT_TRUE(model.RemovePart(5));
    EXPECT_EQ(next->GetReferenceCount(), 1);
    EXPECT_NE(next->GetCommonResource(), nullptr);
}

TEST_F(ChrAsmModelCommonCloth, AModelOfAnotherVariantTakesNoCollisionSet) {
    ChrAsmModel::InitParams params;
    params.data = &data;
    // Everything else matches the fixture's setup, so the variant alone is the reason why the
    // count stays at the manager's 1 after the part is built.
    params.modelVariant = 1;
    params.owner.characters = GetGameManager()->GetCharacterManager();
    model.Initialize(params);
    model.scripted[5].current = 100;
    ASSERT_TRUE(model.BuildPart(5, 5));
    EXPECT_EQ(residents->GetReferenceCount(), 1);
}

// Lends controller heaps by row and counts what comes back.
class PartHeapProvider : public ChrEquipHeapInterface {
public:
    // The equipment heaps and the questions about ownership play no part in this test, so they
    // answer with null or false.
    ZKKR::ZKAllocator* AcquireEquipHeap(zk_int32) override { return nullptr; }
    bool ReleaseEquipHeap(zk_int32, ZKKR::ZKAllocator*) override { return false; }
    ZKKR::ZKAllocator* AcquireCtrlHeap(zk_int32 row) override {
        rows.push_back(row);
        // Row 3 is refused on purpose, to show what the model does when no heap is free. The
        // request is still recorded, and nothing is recorded as returned unless the model gives a
        // heap back.
        return row == 3 ? nullptr : ZKKR::GetDefaultHeap();
    }
    bool ReleaseCtrlHeap(zk_int32 row, ZKKR::ZKAllocator*) override {
        returned.push_back(row);
        return true;
    }
    bool OwnsAllocator(ZKKR::ZKAllocator*) const override { return false; }
    bool IsShared() const override { return false; }
    bool ReleaseAll() override { return false; }
    bool IsWeaponHeap(ZKKR::ZKAllocator*) const override { return false; }
    std::vector<zk_int32> rows;
    std::vector<zk_int32> returned;
};

TEST(ChrAsmModelLife, ThePartHeapsAreLentForSlotsOneToSixAndGivenBackAtFinalize) {
    // Declared before the model, because the model returns its heaps to the provider when it is
    // finalised, at the latest in its destructor.
    PartHeapProvider heaps;
    ChrAsmModel model;
    ChrAsmModel::InitParams params;
    params.owner.heapProvider = &heaps;
    ASSERT_TRUE(model.Initialize(params));
    // Part slots 1 to 4 ask for rows 0 to 3, and the two hands, slots 5 and 6, both ask for row 5.
    // Slot 0 asks for none.
    EXPECT_EQ(heaps.rows, (std::vector<zk_int32>{0, 1, 2, 3, 5, 5}));
    EXPECT_EQ(model.GetPartHeap(0), nullptr);
    EXPECT_NE(model.GetPartHeap(1), nullptr);
    EXPECT_EQ(model.GetPartHeap(4), nullptr);  // none was free
    EXPECT_NE(model.GetPartHeap(6), nullptr);
    ASSERT_TRUE(model.Initialize(params));  // again: the first loan goes back first
    // Row 3 is missing from the list: the loan failed, so there is nothing to give back for slot
    // 4. Returning a null heap would upset the provider's count.
    EXPECT_EQ(heaps.returned, (std::vector<zk_int32>{0, 1, 2, 5, 5}));
    heaps.returned.clear();
    model.Finalize();
    EXPECT_EQ(heaps.returned, (std::vector<zk_int32>{0, 1, 2, 5, 5}));
    EXPECT_EQ(model.GetPartHeap(1), nullptr);
    model.Finalize();
    // The second Finalize adds no returns. The first must have cleared the slots, or the heaps
    // would be handed back twice.
    EXPECT_EQ(heaps.returned.size(), 5u);
}

TEST(ChrAsmModelLife, AGhostsModelOfVariantOneHoldsItsFirstRefreshForOneStatusUpdate) {
    EquipSet set;
    EquipData data{&set};
    data.Init(1, 0, 0, 0);
    ZKTest::ChrRecordsTestCharacter ghost(2, 1);
    ghost.SetChrType(3);
    // The character is the same in both rounds. Variant 0 refreshes at once, and variant 1 is
    // turned away the first time.
    for (const zk_int32 variant : {0, 1}) {
        ScriptedModel model;
        ChrAsmModel::InitParams params;
        params.data = &data;
        params.character = &ghost;
        params.modelVariant = variant;
        model.Initialize(params);
        EXPECT_EQ(model.OnEquipmentChanged(), variant == 0) << variant;
        // For variant 1 the retry comes before the status update in this call, so it fails once
        // more and the flag stays set. The second Update then finds the hold gone and the retry
        // succeeds.
        model.Update(0.0f);  // the retry still meets the hold; the status then lets it go
        EXPECT_EQ(model.GetStatus()->refreshRetry, variant == 1);
        model.Update(0.0f);
        EXPECT_FALSE(model.GetStatus()->refreshRetry);
        EXPECT_TRUE(model.OnEquipmentChanged()) << "held once only";
    }
}

// The plain model, made by its controller instead of by a test. The controller owns it: the
// pointer taken here is valid until Finalize and must not be used afterwards.
TEST(ChrAsmModelOfController, TheControllerBindsItsModelToItsStateAndFinalisesIt) {
    ChrAsmCtrl controller;
    ChrAsmInitParams record;
    record.appearanceType = 1;
    ASSERT_TRUE(controller.Initialize(record));
    ChrAsmModel* model = controller.GetModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetStatus(), nullptr);
    // Starts in the mode where swaps wait for one another, the state in which a model stays until
    // its first ReleaseDrawing.
    EXPECT_FALSE(model->GetStatus()->progressive);
    controller.Update(0.0f);
    EXPECT_EQ(model->GetVisibilityMask(1), ~0ull);  // no armour rows: everything shown
    // Finalising destroys the model with the other components.
    controller.Finalize();
    EXPECT_EQ(controller.GetModel(), nullptr);
}

}  // namespace ChrAsmModelTest

namespace ChrAsmModelPartsTest {

TEST(ChrAsmModelParts, TheBodyTextureSwitchNamesEachPairOrClearsThePatch) {
    ChrAsmModelParts part;
    // Body texture 1 is the one the model file already names, so there is nothing to replace and
    // the model state gets no patch.
    part.SetBodyTexture(0, 0, 1);
    EXPECT_EQ(part.GetModelState().materialPatch, nullptr);
    part.SetBodyTexture(0, 0, 2);
    // The model state points into the part itself, so the patch is good for as long as the part
    // is.
    ASSERT_EQ(part.GetModelState().materialPatch, &part.GetMaterialPatch());
    const char* expected[3][2] = {{"BD_1001_M_1_d.tga", "BD_1001_M_2_d.tga"},
                                  {"BD_1001_M_1_n.tga", "BD_1001_M_2_n.tga"},
                                  {"BD_1001_M_1_s.pxt", "BD_1001_M_2_s.pxt"}};
    // The pairs come in the order diffuse, normal, specular, but the texture slots are 0, 2 and 1,
    // so position and slot must not be mixed up.
    const zk_int32 slots[3] = {0, 2, 1};
    for (zk_int32 i = 0; i < 3; ++i) {
        const ChrAsmModelMaterialPatch::Pair& pair = part.GetMaterialPatch().GetPair(i);
        EXPECT_STREQ(pair.source, expected[i][0]);
        EXPECT_STREQ(pair.replacement, expected[i][1]);
        EXPECT_EQ(pair.slot, slots[i]);
    }
    // The first argument picks M or F. As soon as the second is not 0 it decides the ending alone,
    // 1 giving Z and 2 giving Z2, and the third, here 7, has no say.
    part.SetBodyTexture(1, 2, 7);
    EXPECT_STREQ(part.GetMaterialPatch().GetPair(0).source, "BD_1001_F_1_d.tga");
    EXPECT_STREQ(part.GetMaterialPatch().GetPair(0).replacement, "BD_1001_F_Z2_d.tga");
    part.SetBodyTexture(0, 1, 0);
    EXPECT_STREQ(part.GetMaterialPatch().GetPair(1).replacement, "BD_1001_M_Z_n.tga");
}

TEST(ChrAsmModelParts, EffectTypesSetTheBlendModeAndIntensity) {
    ChrAsmModelParts part;
    // A known type sets three things together: the blend mode, the switch for the effect pass and
    // full intensity. Type 0 takes them all back, with 255 as the blend mode that means none.
    part.SetEffectType(209);
    EXPECT_EQ(part.GetModelState().effectBlendMode, 4);
    EXPECT_TRUE(part.GetModelState().effectPass);
    EXPECT_EQ(part.GetModelState().effectIntensity, 255);
    part.SetEffectType(0);
    EXPECT_EQ(part.GetModelState().effectIntensity, 0);
    EXPECT_EQ(part.GetModelState().effectBlendMode, 255);
    EXPECT_FALSE(part.GetModelState().effectPass);
    part.SetEffectType2(17, 0.5f);
    // The intensity is scaled to a byte and rounded: 0.5 * 255 = 127.5 becomes 128. Values above 1
    // are held at 255 so that they cannot wrap around.
    EXPECT_EQ(part.GetModelState().effectIntensity2, 128);
    EXPECT_EQ(part.GetModelState().effectBlendMode, 4);
    part.SetEffectType2(3, 2.0f);
    EXPECT_EQ(part.GetModelState().effectIntensity2, 255);  // clamped
}

// A loading slot whose current part model is a resource the test read.
class LoadedSlot : public ChrAsmResource {
public:
    AppFlverModelResourceObject* GetCurrentResource() const override { return model; }
    // A resource alone is not enough: it must have read its model data. A slot without a resource
    // and one whose file has not been read both count as not loaded.
    bool IsCurrentLoaded() const override { return model != nullptr && model->GetModelData() != nullptr; }
    AppFlverModelResourceObject* model = nullptr;
};

// A character whose model the test gives.
class OwnerModel : public ChrAsmPoseOwner {
public:
    ModelCtrl* GetPoseOwnerModel() const override { return model; }
    // Borrowed, and null until a test sets it.
    ModelCtrl* model = nullptr;
};

// Parts over real model files, read through a resource manager from binders built in memory. Tests
// keep their parts and slots as locals, so these are gone before TearDown destroys the manager.
class ChrAsmModelPartsModel : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        // The registrations hold for the whole process, so the static initialiser keeps later
        // tests of this fixture from repeating them.
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            RegisterFrameworkResourceModule();
            RegisterTitleAppModelModule();
            return true;
        }();
        (void)registered;
        factory = std::make_unique<AppFlverResourceFactory>(nullptr, &shaders);
        AppFlverResourceFactory::Install(factory.get());
        manager = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    }
    void TearDown() override {
        // The manager goes while the factory is still installed, then the global pointer is
        // cleared and only then the factory destroyed.
        manager.reset();
        AppFlverResourceFactory::Install(nullptr);
        factory.reset();
        GraphicsDeviceTest::TearDown();
    }
    // The name picks the resource, while the content is the same rich FLVER for each. Null comes
    // back when the resource could not be made or did not read its bytes.
    AppFlverModelResourceObject* Read(const char16_t* name) {
        AppFlverModelResourceObject* resource = manager->GetAppFlverModelResourceObject(name, nullptr, 0, true, false);
        if (resource == nullptr) return nullptr;
        ZKTest::Binder4Writer writer;
        writer.AddEntry("BD_1001_M.flv", ZKTest::WriteFlver(ZKTest::MakeRichFlver()));
        std::vector<zk_uint8> bytes = writer.Build().bytes;
        return resource->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())) ? resource : nullptr;
    }

    AppFlverShaderSystem shaders;
    std::unique_ptr<AppFlverResourceFactory> factory;
    std::unique_ptr<AppResourceManager> manager;
};

TEST_F(ChrAsmModelPartsModel, APartBindsItsFilesModelAndHandsItsMaskTintAndHiddenState) {
    LoadedSlot slot;
    ChrAsmModelParts part;
    // A failed build leaves a part that can still be used: no controller, and false from the
    // queries that would need one.
    EXPECT_FALSE(part.Build(nullptr, slot, -1, -1, {}));  // nothing loaded
    EXPECT_EQ(part.GetModelCtrl(), nullptr);
    Vector4 minimum;
    Vector4 maximum;
    EXPECT_FALSE(part.GetBounds(minimum, maximum));
    DummyPolyMatrixQuery query;
    EXPECT_FALSE(part.QueryDummyPoly(10, query));

    slot.model = Read(u"BD_1001_M");
    ASSERT_NE(slot.model, nullptr);
    // Given before there is a model. The part has to remember the mask and hand it on in Build,
    // split into two words, the low one 3 and the high one 5.
    part.SetGroupMask(0x0000000500000003ull);
    ASSERT_TRUE(part.Build(nullptr, slot, -1, -1, {}));
    AppFlverModelCtrl* model = part.GetModelCtrl();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetModelResource(), slot.model);
    // The controller counts as one user of the resource. The count at the end of the test shows
    // that it is given back.
    EXPECT_EQ(slot.model->GetUseCount(), 1u);
    EXPECT_EQ(model->GetDrawParams().materialGroupMask[0], 3u);
    EXPECT_EQ(model->GetDrawParams().materialGroupMask[1], 5u);
    part.SetTint({1.0f, 1.0f, 1.0f, 0.5f});
    EXPECT_EQ(model->colour.w, 0.5f);
    part.SetHidden(true);
    EXPECT_EQ(model->drawEnabled, 0);
    EXPECT_TRUE(part.QueryDummyPoly(10, query));
    // The box is checked only if the model has one; what matters is that a reported box is in
    // order and has 1 as its fourth component.
    if (part.GetBounds(minimum, maximum)) {
        EXPECT_LE(minimum.x, maximum.x);
        EXPECT_EQ(maximum.w, 1.0f);
    }
    // Without an attachment point it wears the bones; with one it hangs from it, and follows
    // its owner's model at every pose update.
    EXPECT_NE(dynamic_cast<ChrAsmModelPoseBone*>(part.GetPose()), nullptr);
    EXPECT_EQ(part.GetModelState().drawOptionA, ChrAsmModelParts::kBuiltDrawOptionA);
    part.SetChannelValue(1, 0.5f);
    // Channels run from 0 to 3. Index 4 is ignored, and channel 3, its nearest neighbour, is
    // unchanged.
    part.SetChannelValue(4, 1.0f);  // no such channel
    EXPECT_EQ(part.GetModelState().channels[1], 128);
    EXPECT_EQ(part.GetModelState().channels[3], 0);
    AppFlverModelCtrl character(ZKKR::GetDefaultHeap());
    Matrix44 world = Matrix44::Identity();
    world.row[3] = {4.0f, 0.0f, 0.0f, 1.0f};
    character.SetWorldMatrix(world);
    OwnerModel owner;
    owner.model = &character;
    // The same part is built a second time, now with attachment point 191, so its pose changes
    // from following bones to hanging from a point.
    ASSERT_TRUE(part.Build(&owner, slot, 191, -1, {}));
    auto* hung = dynamic_cast<ChrAsmModelPoseDummyPolygon*>(part.GetPose());
    ASSERT_NE(hung, nullptr);
    EXPECT_EQ(hung->GetAttach(), 191);
    // The character has no model data and so no point 191. The part falls back to the character's
    // world matrix and is placed by Build itself, before the first UpdatePose.
    EXPECT_FLOAT_EQ(part.GetModelCtrl()->GetWorldMatrix().row[3].x, 4.0f);
    world.row[3].x = 9.0f;
    character.SetWorldMatrix(world);
    part.SetAttachDummyPolys(192, -1);
    // The new point goes into the existing pose object, so hung is still valid. Only Build makes a
    // new pose.
    EXPECT_EQ(hung->GetAttach(), 192);
    part.UpdatePose(0.0f);
    EXPECT_FLOAT_EQ(part.GetModelCtrl()->GetWorldMatrix().row[3].x, 9.0f);
    // Building again from a slot with nothing loaded lets the model go.
    LoadedSlot empty;
    // Building from an empty slot fails but is not without effect: the earlier model is released,
    // and its resource is back at no users.
    EXPECT_FALSE(part.Build(nullptr, empty, -1, -1, {}));
    EXPECT_EQ(part.GetModelCtrl(), nullptr);
    EXPECT_EQ(slot.model->GetUseCount(), 0u);
}

// A patch whose names find the textures the test gives.
class NamedTexturePatch : public ChrAsmModelMaterialPatch {
public:
    std::map<std::string, Texture*> textures;

protected:
    Texture* FindTexture(const char* name) const override {
        // An unknown name gives null, the sign for the patch to leave that pair inactive.
        auto it = textures.find(name);
        return it != textures.end() ? it->second : nullptr;
    }
};

// Records the textures a draw binds.
class RecordingContext : public IDrawContext {
public:
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        // Keeps sampler and texture in the order of binding. The real context is not needed, since
        // the patch acts through this one call.
        bound.push_back({sampler, texture});
        return true;
    }
    std::vector<std::pair<zk_int32, ZKGR::ZKTextureBase*>> bound;
};

// The least that lets a patch draw: it passes the context on and ignores the bones, because only
// the textures are looked at here.
class DrawParameters : public FlverModelDC {
public:
    explicit DrawParameters(IDrawContext* context) : FlverModelDC(context) {}
    void SetBoneMatrices(zk_int32, zk_int32, const Matrix34*) override {}
    void* GetParameterState() override { return nullptr; }
};

TEST_F(ChrAsmModelPartsModel, ThePatchBindsEachPairsReplacementOverItsSourceAndNothingWithoutADiffuse) {
    std::vector<Texture2D*> made;
    auto make = [&made] {
        auto* texture = new Texture2D(nullptr);
        EXPECT_TRUE(texture->Create(4, 4, 0, 1));
        // The textures are remembered so that they can be released together at the end, after the
        // materials that refer to them.
        made.push_back(texture);
        return texture;
    };
    Texture2D* d1 = make();
    Texture2D* d2 = make();
    Texture2D* n1 = make();
    Texture2D* n2 = make();
    // Left out of the patch's names on purpose: it plays the diffuse of a material that is not one
    // of the sources.
    Texture2D* other = make();
    NamedTexturePatch patch;
    patch.textures = {{"BD_1001_M_1_d.tga", d1}, {"BD_1001_M_2_d.tga", d2}, {"BD_1001_M_1_n.tga", n1},
                      {"BD_1001_M_2_n.tga", n2}};
    EXPECT_TRUE(patch.SetDiffuse("BD_1001_M_1_d.tga", "BD_1001_M_2_d.tga", 0));
    EXPECT_TRUE(patch.SetNormal("BD_1001_M_1_n.tga", "BD_1001_M_2_n.tga", 2));
    // Neither specular name is in the map, so the call answers false and sampler 1 does not appear
    // in any case below.
    EXPECT_FALSE(patch.SetSpecular("BD_1001_M_1_s.pxt", "BD_1001_M_2_s.pxt", 1));  // not found: inactive
    // Builds a material with a diffuse in slot 0 and a normal map in slot 2, the slots the two
    // active pairs were given. A null argument leaves its slot empty.
    auto material = [](Texture* diffuse, Texture* normal) {
        FlverMaterial* m = FlverMaterial::Create(ZKKR::GetFallbackHeap(), ZKTX::ZKWString(u"skin"));
        if (m != nullptr && diffuse != nullptr)
            m->GetTextureSlots()->SetTexture(0, 0, new FlverTexture(u"d", diffuse), nullptr, nullptr);
        if (m != nullptr && normal != nullptr)
            m->GetTextureSlots()->SetTexture(2, 0, new FlverTexture(u"n", normal), nullptr, nullptr);
        return m;
    };
    struct Case {
        Texture* diffuse;
        Texture* normal;
        std::vector<zk_int32> samplers;
    };
    // Pairs are compared by texture and each for itself, so in the second case the normal map is
    // replaced although the diffuse is not. A missing diffuse, however, stops the whole patch,
    // even with a matching normal map.
    const Case cases[] = {
        {d1, n1, {0, 2}},     // both sources: both replacements
        {other, n1, {2}},     // another diffuse stays; the normal map is still the source
        {nullptr, n1, {}},    // no diffuse: no skin material, nothing replaced
    };
    for (const Case& c : cases) {
        FlverMaterial* m = material(c.diffuse, c.normal);
        ASSERT_NE(m, nullptr);
        RecordingContext context;
        DrawParameters parameters(&context);
        patch.Begin(&parameters);
        patch.Apply(0, m);
        std::vector<zk_int32> samplers;
        for (const auto& [sampler, texture] : context.bound) {
            samplers.push_back(sampler);
            // Sampler 0 has to carry the second diffuse; the other sampler that can occur is 2 and
            // has to carry the second normal map.
            EXPECT_EQ(texture, (sampler == 0 ? d2 : n2)->GetGraphicsTexture());
        }
        EXPECT_EQ(samplers, c.samplers);
        m->Destroy();
    }
    for (Texture2D* texture : made) texture->Release();
}

// The pointer on the controller is what makes the patch run at a draw. It is set and cleared by
// SetBodyTexture on a part that is already built, with no second Build needed.
TEST_F(ChrAsmModelPartsModel, ABuiltPartHandsItsModelThePatchOnlyWhileASkinIsSwitched) {
    LoadedSlot slot;
    slot.model = Read(u"BD_1001_M");
    ASSERT_NE(slot.model, nullptr);
    ChrAsmModelParts part;
    ASSERT_TRUE(part.Build(nullptr, slot, -1, -1, {}));
    EXPECT_EQ(part.GetModelCtrl()->materialPatch, nullptr);
    part.SetBodyTexture(0, 0, 2);
    EXPECT_NE(part.GetModelCtrl()->materialPatch, nullptr);
    part.SetBodyTexture(0, 0, 1);
    EXPECT_EQ(part.GetModelCtrl()->materialPatch, nullptr);
}


// Parts read from binders with and without cloth files, with the game's physics system and a
// cloth world lent to cloth controls as the game manager lends its own.
class ChrAsmModelPartsCloth : public ChrAsmModelPartsModel {
protected:
    void SetUp() override {
        ChrAsmModelPartsModel::SetUp();
        RegisterCustomMeshShapeClasses();
        RegisterTitlePhysicsModule();
        // Built from the bottom up: the physics system first, then the cloth world on top of it,
        // and last the services that lend both to the cloth controls through a global pointer.
        system = std::make_unique<PXSystem>(GetSystemHeapAllocator());
        PXSystemInitParams params;
        params.heapAllocator = GetSystemHeapAllocator();
        ASSERT_TRUE(system->Initialize(params));
        clothWorld = std::make_unique<PXClothWorld>(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(clothWorld->Initialize(system.get(), nullptr));
        services = PXClothServices{system.get(), nullptr, clothWorld.get()};
        SetClothServices(&services);
    }
    void TearDown() override {
        // The lent pointer is withdrawn first, so nothing can reach the world or the system while
        // they are destroyed in the reverse order of their making.
        SetClothServices(nullptr);
        clothWorld.reset();
        system.reset();
        ChrAsmModelPartsModel::TearDown();
    }
    // A bad cloth file in place of the cloth when broken.
    AppFlverModelResourceObject* ReadModel(const char16_t* name, const char* flv, bool withCloth,
                                           bool broken = false) {
        AppFlverModelResourceObject* resource = manager->GetAppFlverModelResourceObject(name, nullptr, 0, true, false);
        if (resource == nullptr) return nullptr;
        ZKTest::Binder4Writer writer;
        const std::string base(flv);
        writer.AddEntry(base + ".flv", ZKTest::WriteFlver(ZKTest::ClothFlver()));
        if (withCloth) {
            std::vector<zk_uint8> cloth = ZKTest::MakeSimClothPackfile(3);
            // Half the length and filled with one repeated byte, so it cannot be read as a
            // packfile. The mapping file beside it stays good, which leaves the cloth file as the
            // single cause of the failure.
            if (broken) cloth.assign(cloth.size() / 2, 0xAB);
            writer.AddEntry(base + "_cloth.hkx", cloth);
            writer.AddEntry(base + "_cloth.clm", ZKTest::WriteClothMappingFile(ZKTest::ClothMapping()));
        }
        std::vector<zk_uint8> bytes = writer.Build().bytes;
        return resource->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())) ? resource : nullptr;
    }
    // One frame of a part as the model runs it around the cloth world's step.
    void Frame(ChrAsmModelParts& part) {
        // The order is the point. The pose comes first so that the cloth is stepped from this
        // frame's bones, and PrepareDraw comes after the step so that it picks up this frame's
        // result.
        part.UpdatePose(kStep);
        clothWorld->Update(kStep);
        part.PrepareDraw(kStep);
    }
    static constexpr zk_float32 kStep = 1.0f / 60.0f;

    std::unique_ptr<PXSystem> system;
    std::unique_ptr<PXClothWorld> clothWorld;
    PXClothServices services;
};

TEST_F(ChrAsmModelPartsCloth, APartWithClothStepsItAndLosesItWhenSwappedForOneWithout) {
    LoadedSlot clothed;
    clothed.model = ReadModel(u"BD_2001_M", "BD_2001_M", true);
    LoadedSlot plain;
    plain.model = ReadModel(u"BD_2002_M", "BD_2002_M", false);
    ASSERT_NE(clothed.model, nullptr);
    ASSERT_NE(plain.model, nullptr);

    ChrAsmModelParts part;
    ChrAsmPartCollision collision;
    // One bit for each cloth of the file. With bit 0 alone, a single cloth of the three that were
    // written is simulated.
    collision.clothMask = 1;
    ASSERT_TRUE(part.Build(nullptr, clothed, -1, -1, collision));
    ClothModelCtrl* cloth = part.GetCloth();
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->GetModelCtrl(), part.GetModelCtrl());
    ASSERT_NE(cloth->GetCloth(), nullptr);
    EXPECT_EQ(cloth->GetCloth()->GetSimulatedClothCount(), 1u);  // "cape" alone is on mask bit 0
    ASSERT_NE(part.GetWindReactor(), nullptr);
    EXPECT_EQ(part.GetWindReactor()->GetCloth(), cloth);
    part.SetWindValueA(3);
    part.SetWindValueB(4);
    EXPECT_EQ(part.GetWindReactor()->groupIds[0], 3);
    EXPECT_EQ(part.GetWindReactor()->groupIds[1], 4);
    EXPECT_EQ(part.GetClothCollidable(), nullptr);  // no cloth collision set given
    // Asks for the cloth to be put into the world; the count of instances is checked after a whole
    // frame has carried it out.
    cloth->RequestRegistration(false, true);
    Frame(part);
    EXPECT_EQ(clothWorld->GetKitWorld()->getNumClothInstances(), 1);
    EXPECT_EQ(cloth->GetLastWritten(0), 1u);
    EXPECT_NE(cloth->GetCurrentBuffer(0), nullptr);
    // Switching the cloth off sets a flag on the control. The cloth object itself stays until the
    // part is built again.
    part.SetClothEnabled(false);
    EXPECT_NE(cloth->GetFlags() & ClothModelCtrl::kSimulationDisabled, 0);

    // The slot's next file has no cloth: the cloth leaves the world with the old model.
    ASSERT_TRUE(part.Build(nullptr, plain, -1, -1, collision));
    EXPECT_EQ(part.GetCloth(), nullptr);
    EXPECT_EQ(part.GetWindReactor(), nullptr);
    // A cloth left in the world after its model was released would still be stepped with bones
    // that no longer exist.
    EXPECT_EQ(clothWorld->GetKitWorld()->getNumClothInstances(), 0);
    // A frame without cloth has to pass through the same calls unharmed.
    Frame(part);

    // A part made without cloth makes none of a model that carries it.
    ChrAsmModelParts bare(nullptr, nullptr, true);
    ASSERT_TRUE(bare.Build(nullptr, clothed, -1, -1, collision));
    EXPECT_EQ(bare.GetCloth(), nullptr);

    // A cloth file that does not read builds the part without cloth, collision set or wind.
    LoadedSlot broken;
    broken.model = ReadModel(u"BD_2003_M", "BD_2003_M", true, true);
    ASSERT_NE(broken.model, nullptr);
    ChrAsmModelParts torn;
    // Bad cloth costs the cloth and not the part: the model itself was read, so Build still
    // succeeds and the frame below runs without adding an instance.
    ASSERT_TRUE(torn.Build(nullptr, broken, -1, -1, collision));
    EXPECT_EQ(torn.GetCloth(), nullptr);
    EXPECT_EQ(torn.GetWindReactor(), nullptr);
    Frame(torn);
    EXPECT_EQ(clothWorld->GetKitWorld()->getNumClothInstances(), 0);
}

TEST_F(ChrAsmModelPartsCloth, APartsBodyJoinsAndLeavesAnotherPartsClothAndTheClothCollisionSetIsItsOwn) {
    const std::vector<zk_uint8> file = ZKTest::MakeSimClothPackfile(3);
    // What the cape collides with and the legs' body, each read of its own.
    HavokClothCollidableData* sources[2];
    for (HavokClothCollidableData*& source : sources) {
        source = new (ZKKR::GetDefaultHeap()) HavokClothCollidableData(ZKKR::GetDefaultHeap());
        // The test holds a reference of its own on each set, so the counts after the parts are
        // gone do not decide when the data is destroyed. It is given back at the end.
        source->AddRef();
        ASSERT_TRUE(source->Load(file.data(), static_cast<zk_uint32>(file.size())));
    }
    LoadedSlot clothed;
    clothed.model = ReadModel(u"BD_2001_M", "BD_2001_M", true);
    LoadedSlot plain;
    plain.model = ReadModel(u"BD_2002_M", "BD_2002_M", false);
    ASSERT_NE(clothed.model, nullptr);
    ASSERT_NE(plain.model, nullptr);
    {
        // The inner block ends the life of both parts before the references on their collision
        // data are dropped.
        ChrAsmPartCollision withCloth;
        withCloth.clothCollision = sources[0];
        ChrAsmModelParts cape;
        ASSERT_TRUE(cape.Build(nullptr, clothed, -1, -1, withCloth));
        ASSERT_NE(cape.GetCloth(), nullptr);
        ASSERT_NE(cape.GetClothCollidable(), nullptr);
        const hclClothInstance& instance = *cape.GetCloth()->GetCloth()->GetInstance(0);
        // The number of collidables that the cape's own collision set brings, which serves as the
        // base for the counts below.
        const zk_int32 own = instance.getNumCollidables();
        EXPECT_GT(own, 0);

        ChrAsmPartCollision withBody;
        withBody.collision = sources[1];
        ChrAsmModelParts legs;
        ASSERT_TRUE(legs.Build(nullptr, plain, -1, -1, withBody));
        ASSERT_NE(legs.GetCollidable(), nullptr);
        // The direction matters: the receiver's cloth gets the other part's body. The legs have no
        // cloth to receive it, so the cape's instance is unchanged.
        legs.AddClothCollider(&cape);  // the legs carry no cloth: nothing
        cape.AddClothCollider(&legs);
        // Both sets were read from the same file and so have the same size, but they are separate
        // objects. Joining the legs' body therefore doubles the count.
        EXPECT_EQ(instance.getNumCollidables(), 2 * own);
        cape.RemoveClothCollider(&legs);
        EXPECT_EQ(instance.getNumCollidables(), own);
        cape.AddClothCollider(nullptr);
        EXPECT_EQ(instance.getNumCollidables(), own);
    }
    for (HavokClothCollidableData*& source : sources) ZKUT::DropRef(source);
}

TEST_F(ChrAsmModelPartsCloth, ABodyReadFromTheClothsOwnCollisionEntryLeavesTheClothsOwnCollidablesInPlace) {
    const std::vector<zk_uint8> file = ZKTest::MakeSimClothPackfile(3);
    // A single object for both uses, unlike the two separate reads of the test before. The body's
    // collidables are then the very ones the cloth already has.
    HavokClothCollidableData* shared = new (ZKKR::GetDefaultHeap()) HavokClothCollidableData(ZKKR::GetDefaultHeap());
    shared->AddRef();
    ASSERT_TRUE(shared->Load(file.data(), static_cast<zk_uint32>(file.size())));
    LoadedSlot clothed;
    clothed.model = ReadModel(u"BD_2001_M", "BD_2001_M", true);
    LoadedSlot plain;
    plain.model = ReadModel(u"BD_2002_M", "BD_2002_M", false);
    ASSERT_NE(clothed.model, nullptr);
    ASSERT_NE(plain.model, nullptr);
    {
        ChrAsmPartCollision withCloth;
        withCloth.clothCollision = shared;
        ChrAsmModelParts cape;
        ASSERT_TRUE(cape.Build(nullptr, clothed, -1, -1, withCloth));
        ASSERT_NE(cape.GetClothCollidable(), nullptr);
        const hclClothInstance& instance = *cape.GetCloth()->GetCloth()->GetInstance(0);
        const zk_int32 own = instance.getNumCollidables();
        ASSERT_GT(own, 0);

        ChrAsmPartCollision withBody;
        withBody.collision = shared;
        ChrAsmModelParts legs;
        ASSERT_TRUE(legs.Build(nullptr, plain, -1, -1, withBody));
        cape.AddClothCollider(&legs);
        EXPECT_EQ(instance.getNumCollidables(), own);  // the same collidables: joined once
        // The removal must notice that the cloth has these collidables in its own right. Taking
        // them out would leave the cape with nothing to collide with, though only the legs have
        // gone.
        cape.RemoveClothCollider(&legs);
        EXPECT_EQ(instance.getNumCollidables(), own);
    }
    ZKUT::DropRef(shared);
}

}  // namespace ChrAsmModelPartsTest
