// Appearance copies: the copy model follows its source model's loaded resources part by part,
// waits while the source rebuilds, hides and edits its source with itself; the copy controller
// shares the source's equipment, makes its model and picture, and lets go of everything before a
// source that goes first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmPreviewTarget.h"
#include "Title/StandIns/GameObjectCreationControl.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"

namespace ChrAsmCopyTest {

// A loading slot whose current file is the test's (loaded for an id above 0).
class LoadedResource : public ChrAsmResource {
public:
    // Accepts every request and loads nothing, so the source can initialize without files.
    bool Init(const ChrAsmResourceOwner&, zk_int32, zk_int32, bool) override { return true; }
    // Leaves current alone, so an id set by a test survives when the source releases its
    // resources.
    void ReleaseAll() override {}
    zk_int32 GetCurrentId() const override { return current; }
    // Ids of 0 and below count as not loaded: the initial -2 is not, 300 is.
    bool IsCurrentLoaded() const override { return current > 0; }
    zk_int32 current = -2;
};

// A part without a model of its own. The tests look at whether a slot holds a part, not at what
// the part shows.
class CountedPart : public ChrAsmModelBase {
public:
    explicit CountedPart(zk_int32 slotIndex) : slot(slotIndex) {}
    zk_int32 slot;
};

// The source: parts put in place by the test, resources the test loads.
class SourceModel : public ChrAsmModel {
public:
    // Finalize has to run here. Once this destructor is done the loaded array is gone, and in the
    // base destructor a call to Resource would no longer reach the override below.
    ~SourceModel() override { Finalize(); }
    LoadedResource loaded[kResourceCount];
    // Part slots and resource slots are numbered differently: the weapon in part slot 6 reads
    // resource 8, and the accessory in 9 reads 11. Both are therefore passed, and must match the
    // model's own pairing for the copy to follow.
    void Wear(zk_int32 partSlot, zk_int32 resource, zk_int32 id) {
        loaded[resource].current = id;
        SetPart(partSlot, std::make_unique<CountedPart>(partSlot));
    }

protected:
    // Sends the base model's resource lookups to the array above, which is how an id written by a
    // test becomes the source's current resource.
    ChrAsmResource& Resource(zk_int32 index) override { return loaded[index]; }
};

// The copy counts the parts it builds, slot by slot.
class CountingCopyModel : public ChrAsmCopyModel {
public:
    // Slots in the order they were built. The list grows over all updates, so a test clears it
    // before the step it wants to look at.
    std::vector<zk_int32> built;

protected:
    // The base calls this when it decides that a slot needs building, so the list records that
    // decision and not merely which parts exist.
    std::unique_ptr<ChrAsmModelBase> CreatePart(zk_int32 partSlot) override {
        built.push_back(partSlot);
        return std::make_unique<CountedPart>(partSlot);
    }
};

// The source is brought to completeness through its status flags instead of real loading. The copy
// is left uninitialized so that each test can choose its flags.
class CopyModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(controller.Initialize(ChrAsmInitParams()));
        ChrAsmModel::InitParams params;
        params.data = &controller.GetEquipData();
        ASSERT_TRUE(source.Initialize(params));
        ChrAsmModelStatus* status = source.GetStatus();
        // These two flags are enough to make the source complete, which the assertion below
        // confirms before any part is worn.
        status->progressive = true;
        status->faceReady = true;
        ASSERT_TRUE(source.IsComplete());
        // Head (slot 1), body (2), arms (3), the right hand's weapon (6) and an accessory (9).
        source.Wear(1, 1, 90);
        source.Wear(2, 2, 100);
        source.Wear(3, 3, 200);
        source.Wear(6, 8, 300);
        source.Wear(9, 11, 400);
    }
    // Returns the result instead of asserting it, so the calling test can stop itself on failure.
    bool Init(bool ownFace, bool head) { return copy.InitializeCopy(nullptr, &controller, &source, true, ownFace, head); }

    // The order matters at destruction, which runs in reverse: the copy goes before the source it
    // follows, and the source before the controller whose equipment data it points into.
    ChrAsmCtrl controller;
    SourceModel source;
    CountingCopyModel copy;
};

// A copy remembers the resource id each part was built from and compares it in Update. The steps
// change one thing at a time: nothing, one id, one part, then the release.
TEST_F(CopyModelTest, ThePartsFollowTheSourcesResourcesAndAWeaponChangeRebuildsOnlyTheWeapon) {
    ASSERT_TRUE(Init(false, false));
    copy.Update(0.016f);
    // The source wears slots 1, 2, 3, 6 and 9. Without the head flag slot 1 drops out and the
    // other four are built in rising order, all in the first Update.
    EXPECT_EQ(copy.built, (std::vector<zk_int32>{2, 3, 6, 9})) << "the head follows only when asked";
    EXPECT_TRUE(copy.WasPartBuilt());
    EXPECT_TRUE(copy.IsAttached());
    EXPECT_EQ(source.GetStatus()->busyCounter, 1) << "counted as a user of the source's resources";
    EXPECT_EQ(copy.GetBuiltFrom(6), 300);
    EXPECT_TRUE(copy.IsComplete());
    copy.Update(0.016f);
    EXPECT_EQ(copy.built.size(), 4u) << "nothing changed";
    // The flag speaks of the latest Update only, so an idle step takes it down again.
    EXPECT_FALSE(copy.WasPartBuilt());

    copy.built.clear();
    // Resource 8 belongs to part slot 6. The change from 300 to 301 leaves the source's own part
    // in place, so the id alone triggers the rebuild.
    source.loaded[8].current = 301;
    copy.Update(0.016f);
    EXPECT_EQ(copy.built, (std::vector<zk_int32>{6}));
    // A part the source lets go goes from the copy too.
    source.RemovePart(3);
    copy.Update(0.016f);
    EXPECT_EQ(copy.GetPart(3), nullptr);
    EXPECT_NE(copy.GetPart(2), nullptr);

    // Released, the copy gives the source's status its user back.
    copy.ReleaseDrawing();
    EXPECT_EQ(source.GetStatus()->busyCounter, 0);
    EXPECT_EQ(copy.GetPart(2), nullptr);
}

// The source keeps its head part throughout; the part leaves the copy because the copy's flag
// changed.
TEST_F(CopyModelTest, WithTheHeadFlagPartSlotOneFollowsUntilTheCopyStopsFollowingIt) {
    ASSERT_TRUE(Init(false, true));
    copy.Update(0.016f);
    EXPECT_NE(copy.GetPart(1), nullptr);
    copy.StopFollowingHead();
    copy.Update(0.016f);
    EXPECT_EQ(copy.GetPart(1), nullptr);
}

TEST_F(CopyModelTest, WhileTheSourceRebuildsTheCopyKeepsNoPartAndIsNotComplete) {
    ASSERT_TRUE(Init(false, false));
    copy.Update(0.016f);
    ASSERT_NE(copy.GetPart(2), nullptr);
    // The first turn raises resourcesChanged with faceReady still true; the second clears
    // faceReady with resourcesChanged false. Each cause is therefore tested alone.
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed);
        source.GetStatus()->resourcesChanged = changed;
        source.GetStatus()->faceReady = changed;  // either makes the source incomplete
        copy.built.clear();
        copy.Update(0.016f);
        EXPECT_FALSE(copy.IsComplete());
        EXPECT_TRUE(copy.IsWaiting());
        EXPECT_FALSE(copy.IsAttached());
        for (zk_int32 slot = 0; slot < ChrAsmModel::kPartSlotCount; ++slot) EXPECT_EQ(copy.GetPart(slot), nullptr);
        // Letting go must also give the count back, since a count above 0 holds back the source's
        // refresh.
        EXPECT_EQ(source.GetStatus()->busyCounter, 0);
        source.GetStatus()->resourcesChanged = false;
        source.GetStatus()->faceReady = true;
        copy.Update(0.016f);
        EXPECT_TRUE(copy.IsComplete());
        // The list was cleared before the waiting Update, so these four entries also prove that
        // nothing was built while waiting.
        EXPECT_EQ(copy.built, (std::vector<zk_int32>{2, 3, 6, 9})) << "reattached, it builds again";
    }
}

// The two models settle this over several steps: the source refuses the refresh while its count is
// 1, the copy detaches in its next Update, the source then refreshes in its own, and the copy
// attaches again.
TEST_F(CopyModelTest, AnEquipmentChangeOfTheSourceWaitingForItsCopyIsBuiltOnceTheCopyLetsGo) {
    ASSERT_TRUE(Init(false, false));
    copy.Update(0.016f);
    ASSERT_EQ(source.GetStatus()->busyCounter, 1);
    EXPECT_FALSE(source.OnEquipmentChanged()) << "the attached copy holds the refresh back";
    // The copy has to step before the source here. Its release brings the count from 1 to 0, and
    // only then can the source's Update carry out the waiting refresh.
    copy.Update(0.016f);
    EXPECT_FALSE(copy.IsAttached());
    EXPECT_FALSE(copy.IsComplete());
    EXPECT_EQ(source.GetStatus()->busyCounter, 0);
    source.Update(0.016f);
    EXPECT_FALSE(source.GetStatus()->refreshRetry) << "the refresh ran";
    copy.built.clear();
    copy.Update(0.016f);
    EXPECT_TRUE(copy.IsAttached());
    EXPECT_FALSE(copy.built.empty()) << "rebuilt after the refresh";
    // Compares presence, not the parts themselves. The range starts at 2 because this copy was
    // made without the head flag.
    for (zk_int32 slot = 2; slot <= 12; ++slot)
        if (slot != 7 && slot != 8) EXPECT_EQ(copy.GetPart(slot) != nullptr, source.GetPart(slot) != nullptr) << slot;
}

TEST_F(CopyModelTest, HidingACopyHidesItsSourceAndAnOwnFaceCopyEditsBoth) {
    ASSERT_TRUE(Init(false, false));
    // Hidden before its first Update, so the copy has no parts yet and the empty list shows that
    // even the first build waits.
    copy.SetHidden(true);
    EXPECT_TRUE(source.IsHidden());
    copy.built.clear();
    copy.Update(0.016f);
    EXPECT_TRUE(copy.built.empty()) << "nothing while hidden";
    copy.SetHidden(false);
    EXPECT_FALSE(source.IsHidden());

    zk_uint8 block[ChrAsmAppearanceBlock::kSize];
    // Read from the source first, so that byte 10 is the only difference written back.
    source.GetAppearance(block);
    block[10] = 42;
    copy.SetAppearance(&block);
    zk_uint8 read[ChrAsmAppearanceBlock::kSize];
    source.GetAppearance(read);
    EXPECT_EQ(read[10], 42) << "editing a copy edits its source";
    copy.GetAppearance(read);
    EXPECT_EQ(read[10], 42) << "a copy without its own face shows the source's";

    // A second copy of the same source, this time with its own face and so with its own block. The
    // first copy keeps none and reads the source's.
    CountingCopyModel own;
    ASSERT_TRUE(own.InitializeCopy(nullptr, &controller, &source, true, true, false));
    block[10] = 43;
    own.SetAppearance(&block);
    source.GetAppearance(read);
    EXPECT_EQ(read[10], 43);
    own.GetAppearance(read);
    EXPECT_EQ(read[10], 43) << "its own block changed too";
    // 43 went through the copy and reached both blocks. 44 goes to the source alone, so the own
    // block still reads 43.
    block[10] = 44;
    source.SetAppearance(&block);
    own.GetAppearance(read);
    EXPECT_EQ(read[10], 43) << "the source's edit leaves an own face alone";
}

TEST_F(CopyModelTest, AGeneratedFaceTypeGivesFaceModeOneAndNothingCopiesWithoutASource) {
    EXPECT_FALSE(copy.InitializeCopy(nullptr, &controller, nullptr, true, false, false));
    ChrAsmCtrl empty;
    EXPECT_FALSE(copy.InitializeCopy(nullptr, &empty, &source, true, false, false)) << "no equipment";
    // The same object was refused twice above, so a failed call must leave it fit for a later one.
    // The fourth argument is false here, and the flag below stays clear.
    EXPECT_TRUE(copy.InitializeCopy(nullptr, &controller, &source, false, false, false));
    EXPECT_EQ(copy.GetFlags() & ChrAsmCopyModel::kFlagWithoutPreview, 0);
    // The source is still alive and complete, so the empty result comes from the forgotten pointer
    // and not from waiting.
    copy.ForgetSource();
    EXPECT_EQ(copy.GetSourceModel(), nullptr);
    EXPECT_FALSE(copy.IsComplete());
    copy.Update(0.016f);
    EXPECT_TRUE(copy.built.empty());
}

// ---- The copy controller over a real source controller.

struct Owner final : CharacterCtrlBase {
    // The object lives on the stack, so it takes a reference of its own that no test gives back.
    Owner() : CharacterCtrlBase(nullptr, 70, 1) { AddReference(); }
};

TEST(ChrAsmCopyCtrl, ACopySharesTheEquipmentMakesItsModelAndAPictureOfTheGivenSize) {
    Owner sourceOwner;
    Owner character;
    ChrAsmCtrl source;
    ChrAsmInitParams params;
    params.owner = &sourceOwner;
    ASSERT_TRUE(source.Initialize(params));
    ChrAsmCopyCtrl copy(nullptr);
    EXPECT_FALSE(copy.InitializeCopy(&character, nullptr, false, 8, 8, true));
    // The call above with a null source failed, and the same copy must still initialize. Both
    // flags are true and show up below as the own face and the followed slot 1.
    ASSERT_TRUE(copy.InitializeCopy(&character, &source, true, 8, 16, true));
    EXPECT_EQ(copy.GetSource(), &source);
    EXPECT_TRUE(copy.HasModel());
    ASSERT_NE(copy.GetCopyModel(), nullptr);
    EXPECT_EQ(copy.GetModel(), copy.GetCopyModel());
    EXPECT_TRUE(copy.GetCopyModel()->HasOwnFace());
    EXPECT_NE(copy.GetCopyModel()->GetFlags() & ChrAsmCopyModel::kFlagFollowsSlot1, 0);
    EXPECT_EQ(copy.GetCopyModel()->GetFlags() & ChrAsmCopyModel::kFlagWithoutPreview, 0);
    ASSERT_NE(copy.GetPreviewTarget(), nullptr);
    // The same object and not an equal one: a change of the source's equipment needs no passing on
    // to the copy.
    EXPECT_EQ(&copy.GetEquipData(), &source.GetEquipData());
    EXPECT_EQ(character.GetAppearanceFlags(), 0x14);

    // A weapon change of the shared state raises the copy's state pulse; the set's its set pulse.
    source.GetEquipSet().MarkDirty();
    // The copy steps before the source does, while the mark just set on the shared equipment set
    // is still fresh.
    copy.Update(0.016f);
    EXPECT_TRUE(copy.IsEquipSetPulse());
    EXPECT_TRUE(copy.GetPreviewTarget()->IsRedrawRequested());

    // The source's owner asks its copies to go: the copy steps nothing more, not even its pulses.
    source.Update(0.016f);
    // The bit is added with OR so that the owner's other appearance flags stay as they are.
    sourceOwner.SetAppearanceFlags(static_cast<zk_uint8>(sourceOwner.GetAppearanceFlags() | 0x01));
    copy.Update(0.016f);
    EXPECT_TRUE(copy.IsEquipSetPulse());
}

TEST(ChrAsmCopyCtrl, ACopyModelThatCannotBeMadeFailsTheCopy) {
    ChrAsmCtrl source;
    ASSERT_TRUE(source.Initialize(ChrAsmInitParams()));
    // This control is global and outlasts the test, so it is reset right after the call. The check
    // in between is an EXPECT, because a failing ASSERT would return before the reset and make
    // later tests fail too.
    GetGameObjectCreationControl().failCreation = {"ChrAsmCopyModel"};
    ChrAsmCopyCtrl copy(nullptr);
    EXPECT_FALSE(copy.InitializeCopy(nullptr, &source, false, -1, -1, false));
    ResetGameObjectCreationControl();
    EXPECT_FALSE(copy.HasModel());
    EXPECT_EQ(copy.GetCopyModel(), nullptr);
}

// The copy model reads the source's model and parts: a source that goes first takes the copy's
// model with it, and the copy and its picture go on without one.
TEST(ChrAsmCopyCtrl, ASourceGoingFirstTakesTheCopyModelWithIt) {
    Owner sourceOwner;
    // Held by pointer so that the source can be destroyed in the middle of the test while the copy
    // lives on.
    auto source = std::make_unique<ChrAsmCtrl>();
    ChrAsmInitParams params;
    params.owner = &sourceOwner;
    ASSERT_TRUE(source->Initialize(params));
    ChrAsmCopyCtrl copy(nullptr);
    ASSERT_TRUE(copy.InitializeCopy(nullptr, source.get(), false, 4, 4, false));
    source->GetModel()->GetStatus()->progressive = true;
    source->GetModel()->GetStatus()->faceReady = true;
    copy.Update(0.016f);
    // Proves that the copy is attached and in use of the source at the moment the source goes.
    EXPECT_EQ(source->GetModel()->GetStatus()->busyCounter, 1);
    source.reset();
    EXPECT_EQ(copy.GetCopyModel(), nullptr);
    EXPECT_EQ(copy.GetModel(), nullptr);
    EXPECT_EQ(copy.GetSource(), nullptr);
    // Without a model each of these steps has to run through quietly. Nothing is checked
    // afterwards; returning is the result.
    copy.Update(0.016f);
    copy.UpdatePose(0.016f);
    copy.PrepareDraw(0.016f);
    copy.DrawPreview(nullptr);
}

// Counts the pictures begun on it.
class TargetCountingContext : public IDrawContext {
public:
    // Answers true so that drawing goes on as if the target had been set, and counts the call
    // without touching the surface.
    bool PushRenderTarget(zk_int32, ZKGR::ZKSurface*) override {
        ++targets;
        return true;
    }
    zk_int32 targets = 0;
};

TEST(ChrAsmCopyCtrl, TheCopyIsDrawnIntoItsPictureOnlyOnceItIsComplete) {
    // Declared first and so destroyed last: the device outlives the controllers and the picture
    // targets made on it.
    ZKTest::HeadlessDrawDeviceScope device;
    ASSERT_TRUE(device.Ready());
    Owner sourceOwner;
    ChrAsmCtrl source;
    ChrAsmInitParams params;
    params.owner = &sourceOwner;
    ASSERT_TRUE(source.Initialize(params));
    ChrAsmCopyCtrl copy(nullptr);
    ASSERT_TRUE(copy.InitializeCopy(nullptr, &source, false, 16, 16, false));
    ASSERT_TRUE(copy.GetPreviewTarget()->IsCreated());
    TargetCountingContext context;
    // The picture is already created at this point, so the count of 0 comes from the incomplete
    // copy and not from a missing target.
    copy.DrawPreview(&context);
    EXPECT_EQ(context.targets, 0) << "the source is not complete yet";
    source.GetModel()->GetStatus()->progressive = true;
    source.GetModel()->GetStatus()->faceReady = true;
    // A single Update attaches the copy and completes it, since the source wears nothing that
    // would have to load.
    copy.Update(0.016f);
    ASSERT_TRUE(copy.GetCopyModel()->IsComplete());
    copy.DrawPreview(&context);
    EXPECT_EQ(context.targets, 2) << "the large target, then the final surface";
    EXPECT_EQ(copy.GetPreviewTarget()->GetDrawState(), ChrAsmPreviewTarget::kDrawn);
    EXPECT_TRUE(source.GetModel()->IsHidden()) << "the copy hides its source while drawn";
    // A released copy draws nothing more, and shows its source again at once.
    copy.ReleaseDrawing();
    EXPECT_FALSE(copy.GetPreviewTarget()->IsCreated());
    EXPECT_FALSE(source.GetModel()->IsHidden());
}

}  // namespace ChrAsmCopyTest
