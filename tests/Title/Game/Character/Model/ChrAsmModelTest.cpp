// The assembled model: its slot tables, the visibility masks the worn armour gives, the legs'
// cloth under a body, and the swaps it holds back until its first ReleaseDrawing, over loading
// slots the tests script and parts that record what they are given.
#include "Title/Source/Game/Character/Model/ChrAsmModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Title/Game/Character/Equip/EquipDataTestAccess.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"

namespace ChrAsmModelTest {

// A loading slot whose request is ready or loading as the test says.
class ScriptedResource : public ChrAsmResource {
public:
    bool Init(const ChrAsmResourceOwner&, zk_int32, zk_int32, bool) override { return true; }
    void ReleaseAll() override {}
    void RetryPending() override {}
    void Tick() override {}
    zk_int32 GetCurrentId() const override { return current; }
    // Leaves the ready flag alone, so a test that reuses a slot must set that flag itself for the
    // new request.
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
    // Makes the requested id current and ends the request; the count lets a test see exactly when
    // the model let the swap through.
    void Swap() override {
        current = requested;
        inFlight = false;
        ++swaps;
    }
    // Only a positive id counts as loaded, so -1 and the starting -2 both stand for no model.
    bool IsCurrentLoaded() const override { return current > 0; }

    zk_int32 current = -2;
    zk_int32 requested = -2;
    bool inFlight = false;
    bool ready = false;
    zk_int32 requests = 0;
    zk_int32 swaps = 0;
};

class RecordingPart : public ChrAsmModelBase {
public:
    void SetGroupMask(zk_uint64 value) override { mask = value; }
    void SetClothEnabled(bool on) override { cloth = on; }
    zk_uint64 mask = 0;
    bool cloth = true;
};

class ScriptedModel : public ChrAsmModel {
public:
    // Finalize runs here because the scripted slots and the overrides still exist at this point.
    // By the time the base destructor runs, the slots are destroyed and virtual calls no longer
    // reach this class.
    ~ScriptedModel() override { Finalize(); }
    ScriptedResource scripted[kResourceCount];
    // The cast holds because CreatePart makes nothing but RecordingPart objects; an empty slot
    // still gives null.
    RecordingPart* Part(zk_int32 slot) const { return static_cast<RecordingPart*>(GetPart(slot)); }

protected:
    ChrAsmResource& Resource(zk_int32 index) override { return scripted[index]; }
    std::unique_ptr<ChrAsmModelBase> CreatePart(zk_int32) override { return std::make_unique<RecordingPart>(); }
};

// The two tables chain together. Resource 8 belongs to equip slot 1, which goes to part slot 6, so
// resources 5 to 7 feed part 5 and resources 8 to 10 feed part 6. Resources 0, 15 and 16 give
// equip slot 16, which has no part (-1).
TEST(ChrAsmModelTables, SlotsAmmunitionAndLegsCloth) {
    const zk_int32 partSlots[18] = {5, 6, 5, 6, 5, 6, 1, 2, 3, 4, 9, 10, 11, 12, -1, -1, -1, -1};
    for (zk_int32 slot = 0; slot < 18; ++slot) EXPECT_EQ(ChrAsmModel::EquipSlotToPartSlot(slot), partSlots[slot]) << slot;
    const zk_int32 equipSlots[17] = {16, 6, 7, 8, 9, 0, 2, 4, 1, 3, 5, 10, 11, 12, 13, 16, 16};
    for (zk_int32 r = 0; r < 17; ++r) EXPECT_EQ(ChrAsmModel::ResourceToEquipSlot(r), equipSlots[r]) << r;

    // The pairs sit on both sides of each step: 1 to 9 shows two groups, 10 to 49 three, and 50 or
    // more all of them. Zero and negative counts show none.
    const std::pair<zk_int32, zk_uint64> ammo[] = {{0, 0}, {1, 3}, {9, 3}, {10, 7}, {49, 7}, {50, ~0ull}, {-3, 0}};
    for (const auto& [count, mask] : ammo) EXPECT_EQ(ChrAsmModel::AmmoGroupMask(count), mask) << count;

    // The body's cloth type comes first and the legs' second. The same legs type, 67, is off under
    // body type 1 and on under type 2, so neither value decides alone.
    EXPECT_FALSE(ChrAsmModel::IsLegsClothEnabled(3, 65));
    EXPECT_TRUE(ChrAsmModel::IsLegsClothEnabled(3, 68));
    EXPECT_FALSE(ChrAsmModel::IsLegsClothEnabled(1, 67));
    EXPECT_TRUE(ChrAsmModel::IsLegsClothEnabled(2, 67));
}

// CombineMasks takes the bits to hide and then the bits to show, each ordered head, body, arms,
// legs. Pieces are applied in turn, so the legs can show again what the body hid, and the arms can
// hide what the body showed.
TEST(ChrAsmModelMasks, LaterPiecesOverrideBitsAndMaskFiveKeepsAHeadBit) {
    // Bit 3 addresses mask 1 alone for every piece; everything else all six masks.
    zk_uint8 routing[64] = {};
    routing[3] = 1;
    ChrAsmModel model;
    ChrAsmModel::InitParams params;
    for (auto& row : params.routing) row = routing;
    model.Initialize(params);

    model.CombineMasks({0, 1ull << 3, 0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(model.GetVisibilityMask(1) & (1ull << 3), 0u);
    EXPECT_NE(model.GetVisibilityMask(2) & (1ull << 3), 0u);  // routed to mask 1 only
    model.CombineMasks({0, 1ull << 3, 0, 0}, {0, 0, 0, 1ull << 3});
    EXPECT_NE(model.GetVisibilityMask(1) & (1ull << 3), 0u);  // the legs show it again
    model.CombineMasks({0, 0, 1ull << 3, 0}, {0, 1ull << 3, 0, 0});
    EXPECT_EQ(model.GetVisibilityMask(1) & (1ull << 3), 0u);  // the arms come after the body

    const zk_uint64 b55 = 1ull << 55;
    const zk_uint64 b58 = 1ull << 58;
    // The arms hide both bits, yet mask 5 gets bit 55 back so that one of the pair remains. When
    // the head hides bit 55 itself, bit 58 is the one kept. Only the body hiding both leaves
    // neither.
    model.CombineMasks({0, 0, b55 | b58, 0}, {0, 0, 0, 0});
    EXPECT_EQ(model.GetVisibilityMask(5) & (b55 | b58), b55);
    model.CombineMasks({b55, 0, b55 | b58, 0}, {0, 0, 0, 0});
    EXPECT_EQ(model.GetVisibilityMask(5) & (b55 | b58), b58);
    model.CombineMasks({0, b55 | b58, 0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(model.GetVisibilityMask(5) & (b55 | b58), 0u);  // the body asks for both gone
}

class ChrAsmModelAssembly : public ::testing::Test {
protected:
    void SetUp() override {
        data.Init(1, 0, 0, 0);
        ChrAsmModel::InitParams params;
        params.data = &data;
        for (auto& row : params.routing) row = routing;
        model.Initialize(params);
    }
    // An interfere row with the cloth type a male wearer takes (row byte 11).
    static void ClothRow(zk_uint8 (&row)[148], zk_uint8 clothType) { row[11] = clothType; }

    zk_uint8 routing[64] = {};
    // The set, the data that points to it and the model that uses the data are declared in this
    // order so that each is destroyed before what it depends on.
    EquipSet set;
    EquipData data{&set};
    ScriptedModel model;
};

// Until the first ReleaseDrawing a single loading slot holds back every finished one, so the model
// never appears half dressed. After it, each slot swaps as soon as its own request is ready.
TEST_F(ChrAsmModelAssembly, OneSlowFileHoldsBackEverySwapUntilTheFirstReleaseDrawing) {
    ScriptedResource& body = model.scripted[2];
    ScriptedResource& legs = model.scripted[4];
    body.Request(700, 0);
    legs.Request(900, 0);
    // The requests went straight to the slots and bypassed the model, so its status is marked by
    // hand for the update to look at them.
    model.GetStatus()->resourcesRequested = true;
    body.ready = true;
    model.Update(0.0f);
    EXPECT_EQ(body.swaps, 0);  // the legs are still loading
    legs.ready = true;
    model.Update(0.0f);
    EXPECT_EQ(body.swaps, 1);
    EXPECT_EQ(legs.swaps, 1);
    // The same update that swaps the files also builds their parts.
    ASSERT_NE(model.Part(2), nullptr);
    ASSERT_NE(model.Part(4), nullptr);

    model.ReleaseDrawing();
    body.Request(701, 0);
    body.ready = true;
    legs.Request(901, 0);
    // The flag is still true from the first round; left so, the legs would swap too and the test
    // would not show the slots working apart.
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
    EquipDataTestAccess::WearArmourRows(data, 1, armourRow, bodyRow);
    EquipDataTestAccess::WearArmourRows(data, 3, armourRow, legsRow);
    // The rows are changed after they were put on, and BuildPart still sees the new types, so it
    // reads the worn rows at build time. Both legs types are tried under body type 3.
    for (const auto& [legsType, cloth] : {std::pair<zk_uint8, bool>{65, false}, {68, true}}) {
        ClothRow(bodyRow, 3);
        ClothRow(legsRow, legsType);
        model.scripted[4].current = 900;
        // The arguments are the part slot and then the resource index; resource 4 leads to part
        // slot 4 through equip slot 9.
        ASSERT_TRUE(model.BuildPart(4, 4));
        EXPECT_EQ(model.GetBodyClothType(), 3);
        EXPECT_EQ(model.GetLegsClothType(), legsType);
        ASSERT_NE(model.Part(4), nullptr);
        EXPECT_EQ(model.Part(4)->cloth, cloth) << int(legsType);
    }
    // An id of -1 stands for a file that gave no model. BuildPart still returns true, so success
    // does not promise a part, and callers must allow for null.
    model.scripted[2].current = -1;
    EXPECT_TRUE(model.BuildPart(2, 2));  // no model: only the masks
    EXPECT_EQ(model.Part(2), nullptr);
    // Part slots end at 12, the highest the slot table gives, so 13 is refused.
    EXPECT_FALSE(model.BuildPart(13, 2));
}

// Hand 1 is part slot 6. Hidden groups are stored as bits to remove, so 0xF0 reaches the part
// inverted, as ~0xF0.
TEST_F(ChrAsmModelAssembly, AHandShowsItsWeaponOnlyWithBothFlags) {
    model.scripted[8].current = 100;
    ASSERT_TRUE(model.BuildPart(6, 8));
    model.SetHandHiddenGroups(1, 0xF0);
    // Setting the hidden groups only stores them; this call hands the mask to the part.
    // SetHandShownAlt below needs no such call.
    model.ApplyPartMask(6);
    EXPECT_EQ(model.Part(6)->mask, ~0xF0ull);
    model.SetHandShownAlt(1, false);
    EXPECT_EQ(model.Part(6)->mask, 0u);
    // The other shown flag, bit 0, is still set, so clearing one of the two is enough to empty the
    // mask.
    EXPECT_EQ(model.GetFlags() & 1u, 1u);
}

// A refused refresh is remembered in refreshRetry, and each update tries it again. The flag
// survives the first update because the busy counter is still 1, and clears on the update after
// the counter drops to 0.
TEST_F(ChrAsmModelAssembly, ARefreshThatCannotRunNowIsRetriedAndTheModelIsCompleteOnceDrawn) {
    model.GetStatus()->busyCounter = 1;
    EXPECT_FALSE(model.OnEquipmentChanged());
    EXPECT_TRUE(model.GetStatus()->refreshRetry);
    model.Update(0.0f);
    EXPECT_TRUE(model.GetStatus()->refreshRetry);
    // What the refresh asks for (the no-weapon overrides among it) is ready at once.
    for (ScriptedResource& resource : model.scripted) resource.ready = true;
    model.GetStatus()->busyCounter = 0;
    model.Update(0.0f);
    EXPECT_FALSE(model.GetStatus()->refreshRetry);
    EXPECT_FALSE(model.IsComplete());  // never drawn yet
    // Having every file in place is not enough for the model to count as complete; it must also
    // have been released for drawing, and an update must follow.
    model.ReleaseDrawing();
    model.Update(0.0f);
    EXPECT_TRUE(model.IsComplete());
    model.SetHidden(true);
    EXPECT_TRUE(model.IsHidden());
    EXPECT_FALSE(model.OnEquipmentChanged());  // hidden: waits
}

TEST(ChrAsmModelOfController, TheControllerBindsItsModelToItsStateAndFinalisesIt) {
    ChrAsmCtrl controller;
    ChrAsmCtrl::InitRecord record;
    record.sourceKind = 1;
    ASSERT_TRUE(controller.Initialize(record));
    ChrAsmModel* model = controller.GetAsmModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetStatus(), nullptr);
    // A new controller starts in the mode where all swaps wait for one another.
    EXPECT_FALSE(model->GetStatus()->progressive);
    controller.Update(0.0f);
    EXPECT_EQ(model->GetVisibilityMask(1), ~0ull);  // no armour rows: everything shown
    controller.Finalize();
    // The model is read through the old pointer, so Finalize must detach it from the controller's
    // state without destroying it.
    EXPECT_EQ(model->GetStatus(), nullptr);
}

}  // namespace ChrAsmModelTest

namespace ChrAsmModelPartsTest {

// The source name always carries 1, and the replacement depends on the arguments. The first picks
// M or F. The second, when 1 or 2, gives Z or Z2 and the third has no effect on the name; when it
// is 0, the third supplies the number. Number 1 would replace a texture with itself, so no patch
// is set.
TEST(ChrAsmModelParts, TheBodyTextureSwitchNamesEachPairOrClearsThePatch) {
    ChrAsmModelParts part;
    part.SetBodyTexture(0, 0, 1);
    EXPECT_EQ(part.GetModelState().materialPatch, nullptr);
    part.SetBodyTexture(0, 0, 2);
    ASSERT_EQ(part.GetModelState().materialPatch, &part.GetMaterialPatch());
    const char* expected[3][2] = {{"BD_1001_M_1_d.tga", "BD_1001_M_2_d.tga"},
                                  {"BD_1001_M_1_n.tga", "BD_1001_M_2_n.tga"},
                                  {"BD_1001_M_1_s.pxt", "BD_1001_M_2_s.pxt"}};
    // The pairs come in the order d, n, s, but their slots are 0, 2, 1, so a pair's index must not
    // be used as its slot.
    const zk_int32 slots[3] = {0, 2, 1};
    for (zk_int32 i = 0; i < 3; ++i) {
        const ChrAsmModelMaterialPatch::Pair& pair = part.GetMaterialPatch().GetPair(i);
        EXPECT_STREQ(pair.source, expected[i][0]);
        EXPECT_STREQ(pair.replacement, expected[i][1]);
        EXPECT_EQ(pair.slot, slots[i]);
    }
    part.SetBodyTexture(1, 2, 7);
    EXPECT_STREQ(part.GetMaterialPatch().GetPair(0).source, "BD_1001_F_1_d.tga");
    EXPECT_STREQ(part.GetMaterialPatch().GetPair(0).replacement, "BD_1001_F_Z2_d.tga");
    part.SetBodyTexture(0, 1, 0);
    EXPECT_STREQ(part.GetMaterialPatch().GetPair(1).replacement, "BD_1001_M_Z_n.tga");
}

// Type 0 switches the effect off: intensity 0, no pass, and 255 as the blend mode for none. The
// second effect type has its own intensity but writes the same blend mode field as the first.
TEST(ChrAsmModelParts, EffectTypesSetTheBlendModeAndIntensity) {
    ChrAsmModelParts part;
    part.SetEffectType(209);
    EXPECT_EQ(part.GetModelState().effectBlendMode, 4);
    EXPECT_TRUE(part.GetModelState().effectPass);
    EXPECT_EQ(part.GetModelState().effectIntensity, 255);
    part.SetEffectType(0);
    EXPECT_EQ(part.GetModelState().effectIntensity, 0);
    EXPECT_EQ(part.GetModelState().effectBlendMode, 255);
    EXPECT_FALSE(part.GetModelState().effectPass);
    part.SetEffectType2(17, 0.5f);
    // 0.5 * 255 = 127.5, which is rounded up and not cut off.
    EXPECT_EQ(part.GetModelState().effectIntensity2, 128);
    EXPECT_EQ(part.GetModelState().effectBlendMode, 4);
    part.SetEffectType2(3, 2.0f);
    EXPECT_EQ(part.GetModelState().effectIntensity2, 255);  // clamped
}

}  // namespace ChrAsmModelPartsTest
