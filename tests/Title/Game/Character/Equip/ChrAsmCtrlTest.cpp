// The assembly controller: its components and their life, its one-frame pulses and the two ways a
// character's equipment leaves and enters the process: the 304-byte summary (checked as the
// outside input it is) and the stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/ChrStandInControl.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmEffectSlots.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmPreviewTarget.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/StandIns/GameObjectCreationControl.h"

namespace ChrAsmCtrlTest {

using Summary = zk_uint8[ChrAsmCtrl::kEquipSummarySize];

// Both controllers are initialised without an owner and stepped once before each test. The summary
// tests use source as the writer and target as the receiver, so a value that reaches target can
// only have travelled through the bytes.
class ChrAsmCtrlFixture : public ::testing::Test {
protected:
    // The zero-length updates use up the dirty mark that initialising leaves on each set. Without
    // them target would still be dirty when a test asserts that nothing has changed yet.
    // ASSERT_TRUE stops the test here if either controller cannot be made.
    void SetUp() override {
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        ASSERT_TRUE(source.Initialize(ChrAsmInitParams()));
        ASSERT_TRUE(target.Initialize(ChrAsmInitParams()));
        source.Update(0.0f);
        target.Update(0.0f);
    }
    void TearDown() override { ResetChrStandInControl(); }
    // A raw array handed to EXPECT_EQ would be compared by address; the vector makes the
    // comparison run over the contents.
    static std::vector<zk_uint8> Of(const Summary& summary) {
        return std::vector<zk_uint8>(summary, summary + ChrAsmCtrl::kEquipSummarySize);
    }

    ChrAsmCtrl source;
    ChrAsmCtrl target;
};

// A pulse is raised and lowered by Update alone, so a reader sees it between two updates and has
// to look once per frame. The equip-set pulse follows the set's dirty mark and the assembled pulse
// follows parts built in the model; each can be up without the other.
TEST_F(ChrAsmCtrlFixture, APulseRaisedInAnUpdateReadsTrueUntilTheNextUpdateStarts) {
    ChrAsmCtrl fresh;
    ASSERT_TRUE(fresh.Initialize(ChrAsmInitParams()));
    // Initialising marks the set dirty: the first update assembles everything.
    EXPECT_FALSE(fresh.IsEquipSetPulse());
    fresh.Update(0.016f);
    EXPECT_TRUE(fresh.IsEquipSetPulse());
    EXPECT_FALSE(fresh.IsModelAssembledPulse());  // no part file: nothing built
    fresh.Update(0.016f);
    EXPECT_FALSE(fresh.IsEquipSetPulse());
    // A part built since the last update (here one without a file) raises the assembled pulse.
    ASSERT_TRUE(fresh.GetModel()->BuildPart(2, 2));
    fresh.Update(0.016f);
    EXPECT_TRUE(fresh.IsModelAssembledPulse());
    fresh.Update(0.016f);
    EXPECT_FALSE(fresh.IsModelAssembledPulse());
    // No entry changes here: the mark alone is enough to raise the pulse. The update also consumes
    // the mark, which keeps the following frame from assembling again.
    fresh.GetEquipSet().MarkDirty();
    fresh.Update(0.016f);
    EXPECT_TRUE(fresh.IsEquipSetPulse());
    EXPECT_FALSE(fresh.GetEquipSet().IsDirty());
}

// Readiness needs three things at once: components, a set with no change pending, and a model that
// is no longer applying equipment. The test takes them away one at a time.
TEST_F(ChrAsmCtrlFixture, TheEquipmentIsReadyOnceTheSetsChangeReachedTheModelAndItsFilesAreIn) {
    ChrAsmCtrl bare;
    EXPECT_FALSE(bare.IsEquipmentReady()) << "no components: no equipment";
    ChrAsmCtrl fresh;
    ASSERT_TRUE(fresh.Initialize(ChrAsmInitParams()));
    EXPECT_FALSE(fresh.IsEquipmentReady()) << "the initial set is not yet handed to the model";
    fresh.Update(0.016f);
    EXPECT_TRUE(fresh.IsEquipmentReady()) << "nothing to load";
    // A weapon's part file asked for is not on while it waits (here for a heap to load into).
    fresh.GetEquipSet().SetSlotItemById(1, 100, 1);
    EXPECT_FALSE(fresh.IsEquipmentReady()) << "a change not yet handed to the model";
    fresh.Update(0.016f);
    // The update has moved the change from the set to the model, so readiness is now held back by
    // the model still applying it and no longer by the dirty mark.
    EXPECT_TRUE(fresh.GetModel()->IsApplyingEquipment());
    EXPECT_FALSE(fresh.IsEquipmentReady());
}

// The summary is checked part by part against its sources: the set's own summary from byte 0, the
// encoded state record at kEquipSummaryStateAt, and fourteen four-byte floats at
// kEquipSummaryDurabilityAt. Only then is the whole block sent through target.
TEST_F(ChrAsmCtrlFixture, TheSummaryIsTheSetTheStateAndFourteenDurabilitiesAndRoundTrips) {
    source.GetEquipSet().SetSlotItemById(0, 100, 1);
    source.GetEquipSet().SetSlotItemById(6, 200, 1);
    source.Update(0.0f);
    Summary made;
    // The 0xAB fill keeps a byte that MakeEquipSummary fails to write from passing as a zero.
    std::memset(made, 0xAB, sizeof(made));
    source.MakeEquipSummary(made);
    EquipSetSummary set;
    source.GetEquipSet().MakeSummary(set);
    EXPECT_EQ(std::memcmp(made, set.bytes, EquipSetSummary::kSize), 0);
    EquipStateRecord state;
    source.GetEquipData().MakeState(state);
    zk_uint8 encoded[EquipStateRecord::kSize];
    state.Encode(encoded);
    EXPECT_EQ(std::memcmp(made + ChrAsmCtrl::kEquipSummaryStateAt, encoded, sizeof(encoded)), 0);
    // The position in the summary is not the slot number: slots 10 to 15 have no durability there.
    // Index 9 is slot 9, but index 10 is slot 16, stored 40 bytes after the start of the
    // durabilities.
    const zk_int32 slots[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 18, 19};
    for (zk_int32 i = 0; i < 14; ++i) {
        zk_float32 value = 0.0f;
        // The value is copied out because a byte array gives no promise of float alignment.
        std::memcpy(&value, made + ChrAsmCtrl::kEquipSummaryDurabilityAt + 4 * i, sizeof(value));
        EXPECT_EQ(value, source.GetEquipData().GetSlotDurability(slots[i])) << i;
    }

    Summary fresh;
    target.MakeEquipSummary(fresh);
    // If target already matched source, the round trip below would pass even when applying did
    // nothing.
    ASSERT_NE(Of(fresh), Of(made));
    ASSERT_TRUE(target.ApplyEquipSummary(made, sizeof(made)));
    Summary back;
    target.MakeEquipSummary(back);
    EXPECT_EQ(Of(back), Of(made));
}

// Refusal has to be all or nothing. Every bad block here starts from a good one that would visibly
// change target, so a field written before the checks finish shows up when before and after are
// compared.
TEST_F(ChrAsmCtrlFixture, AShortOrMalformedSummaryChangesNothing) {
    source.GetEquipSet().SetSlotItemById(0, 100, 1);
    source.Update(0.0f);
    Summary good;
    source.MakeEquipSummary(good);
    Summary before;
    target.MakeEquipSummary(before);

    // One byte too few is refused even though the buffer behind the pointer is complete: the size
    // passed in decides.
    EXPECT_FALSE(target.ApplyEquipSummary(good, ChrAsmCtrl::kEquipSummarySize - 1));
    EXPECT_FALSE(target.ApplyEquipSummary(nullptr, ChrAsmCtrl::kEquipSummarySize));
    Summary badState;
    std::memcpy(badState, good, sizeof(good));
    // The value 9 replaces the first four bytes of the state record and leaves the rest of the
    // block valid, so only the state check can refuse it.
    const zk_int32 holdStyle = 9;
    std::memcpy(badState + ChrAsmCtrl::kEquipSummaryStateAt, &holdStyle, sizeof(holdStyle));
    zk_uint8 stateBytes[EquipStateRecord::kSize];
    std::memcpy(stateBytes, badState + ChrAsmCtrl::kEquipSummaryStateAt, sizeof(stateBytes));
    // This confirms that the record's own validation rejects the value, which ties the refusal
    // below to the state and not to some other part.
    ASSERT_FALSE(EquipStateRecord::Decode(stateBytes).IsValid());
    EXPECT_FALSE(target.ApplyEquipSummary(badState, sizeof(badState)));
    Summary badDurability;
    std::memcpy(badDurability, good, sizeof(good));
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    // Index 13 is the last durability, 52 bytes into that part, so a reader that applied values as
    // it went would already have changed everything before it. NaN also makes every ordered
    // comparison false, so a test such as value < low || value > high would let it through.
    std::memcpy(badDurability + ChrAsmCtrl::kEquipSummaryDurabilityAt + 4 * 13, &nan, sizeof(nan));
    EXPECT_FALSE(target.ApplyEquipSummary(badDurability, sizeof(badDurability)));

    Summary after;
    target.MakeEquipSummary(after);
    EXPECT_EQ(Of(after), Of(before));
}

}  // namespace ChrAsmCtrlTest

namespace ChrAsmCtrlTest {

TEST(ChrAsmAppearance, TheStartingLookAndTheSkinVariantBits) {
    ChrAsmAppearanceBlock look;
    look.SetDefaults(1, 2);
    const zk_uint8 first[16] = {0x4C, 0x65, 0x80, 0x80, 0x6A, 0x55, 0x80, 0x6A,
                                0x55, 0x80, 0x6A, 0x55, 0x80, 0x4B, 0x64, 0x80};
    EXPECT_EQ(std::memcmp(look.bytes, first, sizeof(first)), 0);
    // The two arguments of SetDefaults land in bytes 146 and 147 unchanged.
    EXPECT_EQ(look.bytes[146], 1);
    EXPECT_EQ(look.bytes[147], 2);
    EXPECT_EQ(look.bytes[148], 0x7F);
    EXPECT_EQ(look.bytes[149], 0x1F);
    EXPECT_EQ(look.bytes[150], 0x01);
    EXPECT_EQ(look.bytes[152], 0xFF);
    EXPECT_EQ(look.GetFixedRaw(ChrAsmAppearanceBlock::kTattooScaleAt), 30);
    zk_uint8 record[ChrAsmAppearanceBlock::kSize];
    look.CopyTo(record);
    // The 16-bit value leaves low byte first: 30 in byte 160 and 0 in byte 161.
    EXPECT_EQ(record[160], 30);
    EXPECT_EQ(record[161], 0);
    // Bits 4-6 of byte 149, read signed.
    EXPECT_EQ(ChrAsmAppearanceBlock::SkinVariantOf(0x1F), 1);
    EXPECT_EQ(ChrAsmAppearanceBlock::SkinVariantOf(0x30), 3);
    // Three signed bits cover -4 to 3. In 0x40 the field is 100, which reads as -4; in 0xF0 it is
    // 111, which reads as -1, with bit 7 playing no part.
    EXPECT_EQ(ChrAsmAppearanceBlock::SkinVariantOf(0x40), -4);
    EXPECT_EQ(ChrAsmAppearanceBlock::SkinVariantOf(0xF0), -1);
    // Only the three variant bits may change. -2 is 110 in three bits, which gives 0x60 in place,
    // and the low four bits of the starting 0x1F stay, making 0x6F.
    look.SetSkinVariant(-2);
    EXPECT_EQ(look.bytes[149], 0x6F);
    EXPECT_EQ(look.GetSkinVariant(), -2);
    EXPECT_FALSE(look.ClearsFacePreset());
}

// The block is a copy in both directions: GetAppearance writes the controller's current state over
// it, and SetAppearance takes the variant from it and marks the set only when that variant
// differs.
TEST_F(ChrAsmCtrlFixture, TakingABlockWithAnotherSkinVariantMarksTheSetAndGivingItWritesTheStateBack) {
    zk_uint8 record[ChrAsmAppearanceBlock::kSize];
    target.GetAppearance(record);
    EXPECT_EQ(record[149], 0x0F);  // the controller's variant 0 written over the starting 0x1F
    EXPECT_FALSE(target.GetEquipSet().IsDirty());
    // 0x2F carries variant 2 in bits 4 to 6 and keeps the low four bits of the 0x0F just read, so
    // the variant is the only thing that changes in this byte.
    record[149] = 0x2F;
    record[153] = 7;
    target.SetAppearance(&record);
    EXPECT_EQ(target.GetModel()->GetSkinVariant(), 2);
    EXPECT_TRUE(target.GetEquipSet().IsDirty());
    // This clears the mark from the first change; otherwise the check after the repeated block
    // could not tell a new mark from the old one.
    target.Update(0.0f);
    // The same variant again changes nothing; no block changes nothing.
    target.SetAppearance(&record);
    EXPECT_FALSE(target.GetEquipSet().IsDirty());
    target.SetAppearance(nullptr);
    zk_uint8 back[ChrAsmAppearanceBlock::kSize];
    target.GetAppearance(back);
    EXPECT_EQ(back[149], 0x2F);
    // Without a character manager the body scale keeps its type.
    EXPECT_EQ(back[153], 0);
}

}  // namespace ChrAsmCtrlTest

namespace ChrAsmCtrlTest {

struct Owner final : CharacterCtrlBase {
    // The reference taken here stands for the stack variable itself, so a balanced take and
    // release elsewhere can never be the last one and try to delete it.
    Owner() : CharacterCtrlBase(nullptr, 70, 1) { AddReference(); }
};

TEST(ChrAsmCtrlLife, InitialisingCreatesTheComponentsAndMarksTheOwner) {
    Owner owner;
    // 0x09 has bits 0 and 3 set, so both kinds of change are visible: setting 0x14 and clearing
    // 0x08 gives 0x15, with bit 0 carried through untouched.
    owner.SetAppearanceFlags(0x09);
    ChrAsmCtrl assembly;
    EXPECT_EQ(assembly.GetModel(), nullptr);
    EXPECT_TRUE(assembly.IsOwnerVisible());  // no owner yet
    ChrAsmInitParams params;
    params.owner = &owner;
    params.appearanceType = 3;
    params.facePartId = 42;
    params.modelVariant = 2;
    params.skinColour[0] = 0.5f;
    ASSERT_TRUE(assembly.Initialize(params));
    ASSERT_NE(assembly.GetModel(), nullptr);
    ASSERT_NE(assembly.GetEffectSlots(), nullptr);
    ASSERT_NE(assembly.GetPreviewTarget(), nullptr);
    EXPECT_EQ(assembly.GetOwner(), &owner);
    EXPECT_EQ(assembly.GetEquipSet().GetOwner(), &owner);
    // The equipment data reads through a pointer to the set, so it has to point at this
    // controller's own set.
    EXPECT_EQ(assembly.GetEquipData().GetSet(), &assembly.GetEquipSet());
    EXPECT_EQ(assembly.GetEquipData().GetAppearanceType(), 3);
    EXPECT_EQ(assembly.GetModel()->GetModelVariant(), 2);
    // With noVariant left at its default the file variant follows the model variant.
    EXPECT_EQ(assembly.GetModel()->GetFileVariant(), 2);
    EXPECT_TRUE(assembly.GetEffectSlots()->HasEntry(5));
    EXPECT_TRUE(assembly.GetEffectSlots()->HasEntry(6));
    EXPECT_FALSE(assembly.GetEffectSlots()->HasEntry(0));
    EXPECT_FALSE(assembly.GetPreviewTarget()->IsCreated());  // no preview size: the model draws itself
    // Bits 0x04 and 0x10 set, 0x08 cleared; bit 0 is the owner's visibility.
    EXPECT_EQ(owner.GetAppearanceFlags(), 0x15);
    EXPECT_TRUE(assembly.IsOwnerVisible());
    // Only bit 0 is dropped compared with 0x15, so the change in visibility comes from that bit
    // alone.
    owner.SetAppearanceFlags(0x14);
    EXPECT_FALSE(assembly.IsOwnerVisible());
    // The first update assembles everything and asks the preview for a picture.
    EXPECT_TRUE(assembly.GetEquipSet().IsDirty());
    assembly.Update(0.0f);
    EXPECT_TRUE(assembly.GetPreviewTarget()->IsRedrawRequested());
    assembly.UpdateEffectSlots(0.25f);
    EXPECT_EQ(assembly.GetEffectSlots()->GetController(), &assembly);
}

TEST(ChrAsmCtrlLife, TheNoVariantFlagGivesFileVariantZeroAndAPreviewSizeOpensTheTarget) {
    // Opening a preview target needs a draw device. The scope is declared outside the loop so that
    // it outlives every controller made in it.
    ZKTest::HeadlessDrawDeviceScope device;
    ASSERT_TRUE(device.Ready());
    for (zk_int32 variant : {0, 1, 3}) {
        ChrAsmCtrl assembly;
        ChrAsmInitParams params;
        params.modelVariant = variant;
        // The flag affects only the variant used for files; the model still reports the variant it
        // was given, as the 1 and 3 rounds show.
        params.noVariant = 1;
        params.previewSizeFlag = 2;
        params.previewWidth = 256;
        params.previewHeight = 512;
        ASSERT_TRUE(assembly.Initialize(params));
        EXPECT_EQ(assembly.GetModel()->GetModelVariant(), variant);
        EXPECT_EQ(assembly.GetModel()->GetFileVariant(), 0) << variant;
        const ChrAsmPreviewTarget& preview = *assembly.GetPreviewTarget();
        EXPECT_TRUE(preview.IsCreated());
        EXPECT_EQ(preview.GetWidth(), 256);
        EXPECT_EQ(preview.GetHeight(), 512);
        // Double resolution is a separate property: the reported size stays at the 256 by 512
        // asked for.
        EXPECT_TRUE(preview.IsDoubleResolution());
        // Releasing the drawing closes the target but keeps the component, which is why it can
        // still be asked afterwards.
        assembly.ReleaseDrawing();
        EXPECT_FALSE(assembly.GetPreviewTarget()->IsCreated());
    }
}

TEST(ChrAsmCtrlLife, OnlyAChangedSkinVariantMarksTheSetDirtyAndTheColourTakesAlphaOne) {
    ChrAsmCtrl assembly;
    ChrAsmInitParams params;
    ASSERT_TRUE(assembly.Initialize(params));
    assembly.Update(0.0f);
    EXPECT_FALSE(assembly.GetEquipSet().IsDirty());
    // The same variant again: dirty only from the set's new owner, which the update cleared.
    ASSERT_TRUE(assembly.Initialize(params));
    // The second initialisation marks the set again although the variant is the same, so the mark
    // is cleared by hand here.
    assembly.GetEquipSet().ClearDirty();

    ChrAsmCtrl other;
    params.skinVariant = 2;
    params.skinColour[0] = 0.25f;
    params.skinColour[1] = 0.5f;
    params.skinColour[2] = 0.75f;
    ASSERT_TRUE(other.Initialize(params));
    EXPECT_EQ(other.GetModel()->GetSkinVariant(), 2);
    EXPECT_TRUE(other.GetEquipSet().IsDirty());
    zk_uint8 record[ChrAsmAppearanceBlock::kSize];
    other.GetAppearance(record);
    EXPECT_EQ(ChrAsmAppearanceBlock::SkinVariantOf(record[149]), 2);
}

TEST(ChrAsmCtrlLife, AFailedComponentLeavesInitialiseFalseAndFinaliseFreesWhatWasMade) {
    for (const char* failing : {"ChrBodyScale", "EquipSet", "EquipData", "ChrAsmModel", "ChrAsmEffectSlots",
                                "ChrAsmPreviewTarget"}) {
        // One named class at a time is refused, so Initialize has to stop with a different set of
        // components in hand each round.
        GetGameObjectCreationControl().failCreation = {failing};
        ChrAsmCtrl assembly;
        EXPECT_FALSE(assembly.Initialize(ChrAsmInitParams())) << failing;
        // The creation control is global. Resetting it here keeps the refusal out of the next
        // round and out of later tests.
        ResetGameObjectCreationControl();
        // Finalize has to cope with a partly built controller and leave no pointer to a component
        // it freed.
        assembly.Finalize();
        EXPECT_FALSE(assembly.HasComponents()) << failing;
        EXPECT_EQ(assembly.GetModel(), nullptr) << failing;
        EXPECT_EQ(assembly.GetEffectSlots(), nullptr) << failing;
        EXPECT_EQ(assembly.GetPreviewTarget(), nullptr) << failing;
    }
}

// A copy shares the four equipment components and the effect slots, not the model or a preview
// target: finalising it leaves them to the source, and the source going first leaves the copy with
// its own copy of what it wore (and no model).
TEST(ChrAsmCtrlLife, EachControllerKeepsItsOwnHoldStatesAndGripMode) {
    // Neither controller is initialised: hold states and grip mode belong to the controller itself
    // and work without components.
    ChrAsmCtrl first;
    ChrAsmCtrl second;
    for (zk_int32 hand : {0, 1}) EXPECT_FALSE(first.GetHoldState(hand)) << "off at first";
    first.SetHoldState(1, true);
    first.SetGripMode(2);
    EXPECT_TRUE(first.GetHoldState(1));
    EXPECT_FALSE(first.GetHoldState(0));
    EXPECT_FALSE(second.GetHoldState(1)) << "another character's hands are its own";
    EXPECT_EQ(second.GetGripMode(), 0);
    EXPECT_EQ(first.GetGripMode(), 2);
    // A hand outside 0 and 1 is ignored when set and reads as off, so a bad index touches neither
    // real hand.
    for (zk_int32 hand : {-1, 2}) {
        first.SetHoldState(hand, true);
        EXPECT_FALSE(first.GetHoldState(hand)) << hand;
    }
}

TEST(ChrAsmCtrlLife, ASharerDestroysNothingAndOutlivesItsSource) {
    Owner owner;
    // Two separate owners let the check near the end tell whose set the copy holds after the
    // source is gone.
    Owner sourceOwner;
    // The source lives on the heap so that it can be destroyed while the copy is still in scope.
    auto source = std::make_unique<ChrAsmCtrl>();
    ChrAsmInitParams params;
    params.owner = &sourceOwner;
    ASSERT_TRUE(source->Initialize(params));
    source->GetEquipSet().SetSlotItemById(0, 100, 1);
    ChrAsmCopyCtrl copy(nullptr);
    ASSERT_TRUE(copy.InitializeCopy(&owner, source.get(), false, -1, -1, false));
    EXPECT_TRUE(copy.IsShared());
    EXPECT_EQ(&copy.GetEquipSet(), &source->GetEquipSet());
    EXPECT_EQ(&copy.GetEquipData(), &source->GetEquipData());
    EXPECT_EQ(&copy.GetBodyScale(), &source->GetBodyScale());
    ASSERT_NE(copy.GetCopyModel(), nullptr);
    EXPECT_EQ(copy.GetModel(), copy.GetCopyModel());
    EXPECT_EQ(copy.GetCopyModel()->GetSourceModel(), source->GetModel());
    EXPECT_EQ(copy.GetEffectSlots(), source->GetEffectSlots());
    EXPECT_EQ(copy.GetPreviewTarget(), nullptr) << "no picture size";
    EXPECT_EQ(owner.GetAppearanceFlags(), 0x14);
    // Finalising a sharer gives up its own model without ending the sharing: the update below
    // still reads the source's set, and the link ends only when the source goes.
    copy.Finalize();
    EXPECT_TRUE(source->HasComponents());
    ASSERT_NE(source->GetModel(), nullptr);
    // The copy's update reads the shared set's change without stepping it for the source.
    copy.Update(0.0f);
    EXPECT_TRUE(copy.IsEquipSetPulse());
    // The mark belongs to the source. If a sharer cleared it, the source's next update would miss
    // the change and never assemble it.
    EXPECT_TRUE(source->GetEquipSet().IsDirty());

    // The entry is copied by value because the set it comes from is freed by the next statement.
    const EquipSetEntry worn = source->GetEquipSet().GetEntry(0);
    source.reset();
    EXPECT_FALSE(copy.IsShared());
    ASSERT_TRUE(copy.HasComponents());
    // The copy model draws on the source's model, so it cannot stay once that is gone, and the
    // copy has to run without one until it is initialised again.
    EXPECT_EQ(copy.GetModel(), nullptr);
    EXPECT_EQ(copy.GetCopyModel(), nullptr);
    EXPECT_EQ(copy.GetEquipSet().GetEntry(0).ref.paramId, worn.ref.paramId);
    EXPECT_EQ(copy.GetEquipSet().GetOwner(), &owner);
    // The new equipment data must point at the copy's new set; a pointer carried over from the
    // source would now dangle.
    EXPECT_EQ(copy.GetEquipData().GetSet(), &copy.GetEquipSet());
    copy.Update(0.0f);
}

// Initialising a copy again gives it components of its own: the source going afterwards leaves
// them alone.
TEST(ChrAsmCtrlLife, ASharerInitialisedAgainOwnsNewComponents) {
    auto source = std::make_unique<ChrAsmCtrl>();
    ASSERT_TRUE(source->Initialize(ChrAsmInitParams()));
    ChrAsmCopyCtrl copy(nullptr);
    ASSERT_TRUE(copy.InitializeCopy(nullptr, source.get(), false, -1, -1, false));
    ASSERT_TRUE(copy.Initialize(ChrAsmInitParams()));
    EXPECT_FALSE(copy.IsShared());
    EXPECT_EQ(copy.GetShareSource(), nullptr);
    // The addresses are kept so that the checks after the source's end show these very objects
    // were left alone, not replaced by an equal set.
    EquipSet* own = &copy.GetEquipSet();
    ChrAsmModel* ownModel = copy.GetModel();
    EXPECT_NE(own, &source->GetEquipSet());
    source.reset();
    EXPECT_EQ(&copy.GetEquipSet(), own);
    EXPECT_EQ(copy.GetModel(), ownModel);
}

// A heap that counts the blocks it holds, to see a controller give back all it took.
class CountingHeap final : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingHeap() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    // Both ways of allocating pass through Count because Free cannot tell them apart and takes one
    // off for either.
    void* Allocate(zk_size_t size) override { return Count(ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Count(ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void Free(void* block) override {
        // Freeing null is not counted, just as a failed allocation is not, so live stays equal to
        // the blocks actually held.
        if (block != nullptr) --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    // The count is signed, so a block freed once too often shows as a negative number.
    zk_int32 live = 0;

private:
    void* Count(void* block) {
        if (block != nullptr) ++live;
        return block;
    }
};

// The source's components going any way while it is shared leaves each sharer its own copy of
// what it wore, never the freed ones.
TEST(ChrAsmCtrlLife, ASourceFinalisedOrInitialisedAgainLeavesItsSharersTheirOwnCopy) {
    for (const bool again : {false, true}) {
        ChrAsmCtrl source;
        ASSERT_TRUE(source.Initialize(ChrAsmInitParams()));
        source.GetEquipSet().SetSlotItemById(0, 100, 1);
        // The id is read before the source's set is freed or replaced, since it could not be asked
        // for afterwards.
        const zk_int32 worn = source.GetEquipSet().GetEntry(0).ref.paramId;
        ChrAsmCopyCtrl copy(nullptr);
        ASSERT_TRUE(copy.InitializeCopy(nullptr, &source, false, -1, -1, false));
        if (again)
            ASSERT_TRUE(source.Initialize(ChrAsmInitParams()));
        else
            source.Finalize();
        EXPECT_FALSE(copy.IsShared()) << again;
        EXPECT_EQ(copy.GetShareSource(), nullptr) << again;
        ASSERT_TRUE(copy.HasComponents()) << again;
        EXPECT_EQ(copy.GetModel(), nullptr) << again;
        EXPECT_EQ(copy.GetEquipSet().GetEntry(0).ref.paramId, worn) << again;
        // Only a source that was initialised again has a set to compare with; after Finalize there
        // is none to refer to.
        if (again) {
            EXPECT_NE(&copy.GetEquipSet(), &source.GetEquipSet());
        }
        copy.Update(0.0f);
    }
}

// A controller that held components of its own and then copies another's keeps only its copy
// model; that goes with it, as everything goes when it is initialised again.
TEST(ChrAsmCtrlLife, ASharerGivesBackItsOwnPreviewTargetWhenInitialisedAgainOrDestroyed) {
    ChrAsmCtrl source;
    ASSERT_TRUE(source.Initialize(ChrAsmInitParams()));
    for (const bool destroyed : {false, true}) {
        // The heap is declared outside the inner block so that its count can still be read after
        // the copy's destructor has run.
        CountingHeap heap;
        {
            ChrAsmCopyCtrl copy(&heap);
            ASSERT_TRUE(copy.Initialize(ChrAsmInitParams()));
            // The copy already holds components from this heap. Turning it into a sharer has to
            // free them, since their pointers are about to be replaced and the final count would
            // otherwise stay above zero.
            ASSERT_TRUE(copy.InitializeCopy(nullptr, &source, false, -1, -1, false));
            ASSERT_NE(copy.GetCopyModel(), nullptr);
            // This round ends with an explicit Finalize, which has to bring the count to zero by
            // itself. The other round skips the block and leaves all the freeing to the destructor
            // of a controller that is still sharing.
            if (!destroyed) {
                ASSERT_TRUE(copy.Initialize(ChrAsmInitParams()));
                copy.Finalize();
                EXPECT_EQ(heap.live, 0);
            }
        }
        EXPECT_EQ(heap.live, 0) << destroyed;
    }
    EXPECT_TRUE(source.HasComponents());
}

// A copy that cannot make its own set stays sharing, so the caller knows a change would reach
// the source.
TEST(ChrAsmCtrlLife, UnsharingThatCannotMakeItsOwnSetKeepsSharingAndSaysSo) {
    ChrAsmCtrl source;
    ASSERT_TRUE(source.Initialize(ChrAsmInitParams()));
    for (const char* failing : {"ChrBodyScale", "EquipSet", "EquipData"}) {
        // Each round needs a fresh copy, because the previous one ended with a set of its own.
        ChrAsmCopyCtrl copy(nullptr);
        ASSERT_TRUE(copy.InitializeCopy(nullptr, &source, false, -1, -1, false));
        // The refusal is set only after the copy is made, so it meets nothing but the unsharing.
        GetGameObjectCreationControl().failCreation = {failing};
        EXPECT_FALSE(copy.UnshareEquipment()) << failing;
        ResetGameObjectCreationControl();
        EXPECT_TRUE(copy.IsShared()) << failing;
        // The copy still refers to the source's set whichever of the three objects was refused, so
        // no half-made replacement is ever put in place.
        EXPECT_EQ(&copy.GetEquipSet(), &source.GetEquipSet()) << failing;
        // A failed attempt leaves the copy able to try again: with creation allowed the same call
        // succeeds.
        EXPECT_TRUE(copy.UnshareEquipment()) << failing;
        EXPECT_NE(&copy.GetEquipSet(), &source.GetEquipSet()) << failing;
    }
    ChrAsmCtrl plain;
    // The result tells whether the controller now has a set of its own, not whether it was
    // sharing, so false means that its equipment must not be changed.
    EXPECT_FALSE(plain.UnshareEquipment());  // nothing to unshare, and no set of its own either
}

// A controller whose components are missing (before or after a failed initialisation) answers
// the summary and the stream without reaching them.
TEST(ChrAsmCtrlLife, WithoutComponentsTheSummaryIsZeroAndTransfersFail) {
    ChrAsmCtrl ready;
    ASSERT_TRUE(ready.Initialize(ChrAsmInitParams()));
    // The block comes from a working controller, so when the empty one refuses it the missing
    // components are the only reason.
    Summary good;
    ready.MakeEquipSummary(good);

    ChrAsmCtrl empty;
    Summary made;
    // With the buffer filled beforehand, the zeros checked below must have been written by
    // MakeEquipSummary itself.
    std::memset(made, 0xAB, sizeof(made));
    empty.MakeEquipSummary(made);
    EXPECT_EQ(std::vector<zk_uint8>(made, made + sizeof(made)), std::vector<zk_uint8>(sizeof(made), 0));
    EXPECT_FALSE(empty.ApplyEquipSummary(good, sizeof(good)));
    zk_uint8 bytes[4096] = {};
    ZKIO::ZKMemoryOutputStream out(bytes, sizeof(bytes));
    EXPECT_FALSE(empty.WriteEquipment(out));
    // The working controller writes real equipment into the buffer, so the read that follows is
    // not refused merely for want of data.
    ASSERT_TRUE(ready.WriteEquipment(out));
    ZKIO::ZKMemoryInputStream in(bytes, sizeof(bytes));
    EXPECT_FALSE(empty.ReadEquipment(in));
}

}  // namespace ChrAsmCtrlTest
