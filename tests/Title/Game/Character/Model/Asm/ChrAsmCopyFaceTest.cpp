// The generated face of appearance copies on the served face generation manager: a copied face
// shows its source's finished parts from the first frame the source is complete and lets go of
// them while the source regenerates; an own face is the copy's and stays while the source
// rebuilds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Title/Game/FaceGen/FaceGenServedFixture.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmAppearanceBlock.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyModelFace.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/FaceGen/AppFgCopyCtrl.h"
#include "Title/Source/Game/FaceGen/AppFgFlver.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"

namespace ChrAsmCopyFaceTest {

// Every timed Update and UpdatePose call in these tests is given this step.
constexpr zk_float32 kFrame = 1.0f / 30.0f;

// SetUp leaves a refreshed source with a face record that has not generated yet. The copy stays
// null until a test calls MakeCopy, and CopyFace and StepCopy dereference it, so they come after
// that call.
class CopyFaceTest : public FaceGenServedFixture::FaceGenServedTest {
protected:
    void SetUp() override {
        FaceGenServedTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so its outcome is
        // asked for here before anything is built on top of it.
        if (HasFatalFailure()) return;
        controller = std::make_unique<ChrAsmCtrl>();
        ASSERT_TRUE(controller->Initialize(ChrAsmInitParams()));
        ASSERT_TRUE(controller->GetEquipData().Init(4, 0, 0, 0));
        source = std::make_unique<ChrAsmModel>();
        ChrAsmModel::InitParams params;
        params.data = &controller->GetEquipData();
        ASSERT_TRUE(source->Initialize(params));
        ASSERT_TRUE(source->RefreshFromEquipment());
        source->ReleaseDrawing();
        // The face record has to outlive the release above, because the helpers and tests reach
        // the source's face through it.
        ASSERT_NE(SourceFace(), nullptr);
    }
    // The copy was given raw pointers to the source and the controller, and the source a pointer
    // into the controller's equipment data. Each is therefore destroyed before what it points at.
    void BeforeTearDown() override {
        copy.reset();
        source.reset();
        controller.reset();
    }
    // With ownFace false the copy shows the source's finished parts; with true it generates a face
    // itself. The last argument, false, leaves the head part out. The assertion returns from this
    // helper alone, not from the calling test.
    void MakeCopy(bool ownFace) {
        copy = std::make_unique<ChrAsmCopyModel>();
        ASSERT_TRUE(copy->InitializeCopy(nullptr, controller.get(), source.get(), true, ownFace, false));
    }
    ChrAsmModelFace* SourceFace() const { return source->GetModeEightRecord(); }
    ChrAsmModelFace* CopyFace() const { return copy->GetModeEightRecord(); }
    // One frame of the source: the face manager steps first, then the model that uses its results.
    // Requests are not answered here; the tests call Serve for that.
    void StepSource() {
        manager->Update();
        source->Update(kFrame);
        source->UpdatePose(kFrame);
    }
    // Called after StepSource in the same turn, so the copy sees the source's state of that frame.
    void StepCopy() {
        copy->Update(kFrame);
        copy->UpdatePose(kFrame);
    }
    // Gives the source up to 24 frames. The model and its face controller are asked separately, as
    // both must be finished. The limit turns a face that never completes into a false result
    // instead of an endless loop.
    bool RunSourceUntilComplete() {
        for (int i = 0; i < 24; ++i) {
            StepSource();
            Serve();
            if (source->IsComplete() && SourceFace()->GetFaceCtrl()->IsComplete()) return true;
        }
        return false;
    }
    // A null controller and an empty slot both give an empty name, so a comparison fails with a
    // readable message instead of dereferencing null.
    static std::u16string PartName(const AppFgCtrl* ctrl, zk_int32 slot) {
        const AppFgFlver* part = ctrl != nullptr ? ctrl->GetPart(slot) : nullptr;
        return part != nullptr ? std::u16string(part->GetName()) : std::u16string();
    }

    std::unique_ptr<ChrAsmCtrl> controller;
    std::unique_ptr<ChrAsmModel> source;
    std::unique_ptr<ChrAsmCopyModel> copy;
};

// The copy is made before the source's face exists, so the loop can catch the exact frame of
// completion. The second half then edits the face through the copy and follows the release and the
// rebuild.
TEST_F(CopyFaceTest, ACopiedFaceIsBuiltInTheFirstFrameTheSourceIsCompleteAndFollowsItsEdits) {
    MakeCopy(false);
    bool sourceWasBusy = false;
    bool built = false;
    for (int i = 0; i < 24 && !built; ++i) {
        StepSource();
        // The busy byte is up only for part of the run and must be down at the end, so it is
        // gathered over the frames.
        sourceWasBusy = sourceWasBusy || source->GetStatus()->faceBusy != 0;
        // Read before the copy steps, so the copy is judged by the same source state that its
        // Update sees. Serve runs at the end of the turn and cannot change that state in between.
        const bool complete = source->IsComplete();
        StepCopy();
        if (complete) {
            ASSERT_NE(CopyFace(), nullptr) << "built in the first frame the source is complete";
            built = true;
        } else {
            EXPECT_EQ(copy->GetPart(0), nullptr) << i;
            EXPECT_FALSE(copy->IsComplete()) << i;
        }
        Serve();
    }
    ASSERT_TRUE(built);
    EXPECT_TRUE(sourceWasBusy) << "the face busy byte is raised while the face generates";
    EXPECT_EQ(source->GetStatus()->faceBusy, 0);

    // The dynamic type tells the two kinds of face apart: the own face test expects this same cast
    // to give null.
    auto* face = dynamic_cast<ChrAsmCopyModelFace*>(CopyFace());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetSourceFace(), SourceFace());
    EXPECT_EQ(face->GetFaceCtrl(), SourceFace()->GetFaceCtrl()) << "the face queries answer with the source's";
    // A copied face answers with two controllers: GetFaceCtrl is the source's, while GetCopyCtrl
    // holds the parts that the copy itself shows.
    AppFgCopyCtrl* ctrl = face->GetCopyCtrl();
    ASSERT_TRUE(ctrl->IsBuilt());
    EXPECT_EQ(ctrl->GetParameters(), SourceFace()->GetFaceCtrl()->GetParameters());
    // Slot 3 is the part that the second selection decides: selection 2 gives FG_4002_M and
    // selection 3 gives FG_4003_M. That makes it the slot to watch in these tests.
    const auto* part = dynamic_cast<const AppFgCopyFlver*>(ctrl->GetPart(3));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetSource(), SourceFace()->GetFaceCtrl()->GetPart(3));
    EXPECT_NE(part->GetModelCtrl(), SourceFace()->GetFaceCtrl()->GetPart(3)->GetModelCtrl()) << "a control of its own";
    EXPECT_EQ(copy->GetFaceGenData(), SourceFace());
    // Built is not yet bound: one more frame of both models is given for the binding, and a
    // further step of the copy before the whole model must be complete.
    StepSource();
    StepCopy();
    EXPECT_TRUE(face->IsBound());
    StepCopy();
    EXPECT_TRUE(copy->IsComplete());

    // An edit through the copy is the source's: the copy lets go while it is built, then copies
    // the new face.
    ChrAsmAppearanceBlock block;
    // The block is filled from the current face first, so the edit differs from it in one byte
    // only.
    ASSERT_TRUE(face->GetParams(block));
    block.bytes[ChrAsmAppearanceBlock::kSecondSelectionAt] = 2;
    ASSERT_TRUE(face->SetParams(block));
    // The copy is already complete when the edit is made, so completeness alone would end the loop
    // too early. It counts only after an empty slot 0 has been seen.
    bool released = false;
    for (int i = 0; i < 32; ++i) {
        StepSource();
        StepCopy();
        Serve();
        if (copy->GetPart(0) == nullptr) {
            released = true;
            EXPECT_FALSE(copy->IsComplete());
        }
        if (released && copy->IsComplete()) break;
    }
    EXPECT_TRUE(released);
    ASSERT_TRUE(copy->IsComplete()) << "the source's edit is built although the copy used it";
    EXPECT_EQ(PartName(SourceFace()->GetFaceCtrl(), 3), u"FG_4002_M");
    ASSERT_NE(CopyFace(), nullptr);
    EXPECT_EQ(PartName(CopyFace()->GetFaceCtrl(), 3), u"FG_4002_M");
    EXPECT_EQ(PartName(static_cast<ChrAsmCopyModelFace*>(CopyFace())->GetCopyCtrl(), 3), u"FG_4002_M");
}

// Drives the copy controller directly, without a copy model around it, to show what it does by
// itself: it lets go in its own Update, but does not take the source up again.
TEST_F(CopyFaceTest, ACopyControllerReleasesWhenItsSourceRegeneratesUntilItIsGivenTheSourceAgain) {
    ASSERT_TRUE(RunSourceUntilComplete());
    AppFgCtrl* sourceCtrl = SourceFace()->GetFaceCtrl();
    AppFgCopyCtrl ctrl(manager->GetFaceGenHeap());
    // With a complete source SetSource builds at once; no Update is needed before the parts are
    // there.
    ASSERT_TRUE(ctrl.SetSource(sourceCtrl));
    ASSERT_TRUE(ctrl.IsBuilt());
    EXPECT_TRUE(ctrl.IsPartsReady());
    EXPECT_EQ(ctrl.GetStep(), AppFgCtrl::kStepSteady);
    EXPECT_EQ(ctrl.GetVertexMoveInfo(), sourceCtrl->GetVertexMoveInfo());
    ctrl.Update(kFrame);
    EXPECT_TRUE(ctrl.IsBuilt());

    // The source is not stepped between the edit and the copy's Update: the edit alone is enough
    // for the copy to empty itself.
    sourceCtrl->GetParameters()->SetSecondSelection(3);
    ctrl.Update(kFrame);
    EXPECT_FALSE(ctrl.IsBuilt());
    EXPECT_EQ(ctrl.GetParameters(), nullptr);
    for (zk_int32 slot = 0; slot < AppFgCtrl::kSlotCount; ++slot) EXPECT_EQ(ctrl.GetPart(slot), nullptr) << slot;

    ASSERT_TRUE(RunSourceUntilComplete());
    ctrl.Update(kFrame);
    EXPECT_FALSE(ctrl.IsBuilt()) << "empty until it is given a source again";
    // Giving the same source pointer again is not ignored; it is what makes the emptied controller
    // build.
    ctrl.SetSource(sourceCtrl);
    ASSERT_TRUE(ctrl.IsBuilt());
    EXPECT_EQ(PartName(&ctrl, 3), u"FG_4003_M");
}

// Here the source is handed over while it is incomplete. SetSource must empty the controller
// immediately, yet keep the source, so that a later Update can build from it.
TEST_F(CopyFaceTest, GivenASourceThatIsNotCompleteACopyControllerLetsGoOfThePartsItShowed) {
    ASSERT_TRUE(RunSourceUntilComplete());
    AppFgCtrl* sourceCtrl = SourceFace()->GetFaceCtrl();
    AppFgCopyCtrl ctrl(manager->GetFaceGenHeap());
    ASSERT_TRUE(ctrl.SetSource(sourceCtrl));
    ASSERT_NE(ctrl.GetPart(3), nullptr);

    // The source's part 3 is made again by this edit: nothing may still be bound to it.
    sourceCtrl->GetParameters()->SetSecondSelection(3);
    ASSERT_FALSE(sourceCtrl->IsComplete());
    ctrl.SetSource(sourceCtrl);
    EXPECT_FALSE(ctrl.IsBuilt());
    EXPECT_FALSE(ctrl.IsPartsReady());
    for (zk_int32 slot = 0; slot < AppFgCtrl::kSlotCount; ++slot) EXPECT_EQ(ctrl.GetPart(slot), nullptr) << slot;

    ASSERT_TRUE(RunSourceUntilComplete());
    // One Update is enough and no second SetSource is made, unlike after a release in Update: this
    // source was given while it was still regenerating.
    ctrl.Update(kFrame);
    ASSERT_TRUE(ctrl.IsBuilt());
    EXPECT_EQ(PartName(&ctrl, 3), u"FG_4003_M");
}

TEST_F(CopyFaceTest, AnOwnFaceIsTheCopysAndStaysWhileTheSourceRebuilds) {
    ASSERT_TRUE(RunSourceUntilComplete());
    // The model's block says otherwise than its face: a copy takes the face's look.
    zk_uint8 record[ChrAsmAppearanceBlock::kSize];
    source->GetAppearance(record);
    record[ChrAsmAppearanceBlock::kSecondSelectionAt] = 9;
    source->SetAppearance(&record);
    MakeCopy(true);
    // The face still has selection 1 while the model's block says 9, so a 9 here would mean the
    // copy had read the block.
    EXPECT_EQ(copy->GetAppearanceBlock().bytes[ChrAsmAppearanceBlock::kSecondSelectionAt], 1);

    bool busy = false;
    for (int i = 0; i < 24 && !copy->IsComplete(); ++i) {
        StepSource();
        StepCopy();
        // Looked at after the copy's step and before Serve, on the copy's status and not the
        // source's.
        busy = busy || copy->GetStatus()->faceBusy != 0;
        Serve();
    }
    ASSERT_TRUE(copy->IsComplete());
    EXPECT_TRUE(busy) << "the copy's own face generates on the copy's status";
    ChrAsmModelFace* own = CopyFace();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(dynamic_cast<ChrAsmCopyModelFace*>(own), nullptr);
    EXPECT_NE(own->GetFaceCtrl(), SourceFace()->GetFaceCtrl());
    EXPECT_EQ(copy->GetFaceGenData(), own);
    // Asked through a const reference to the base class, the copy must still answer with its own
    // face.
    EXPECT_EQ(static_cast<const ChrAsmModel&>(*copy).GetFaceGenData(), own);

    // Raised by hand, with only the copy stepped afterwards, so the source gets no chance to work
    // the flag off before the copy sees it.
    source->GetStatus()->resourcesChanged = true;
    StepCopy();
    EXPECT_FALSE(copy->IsComplete());
    EXPECT_EQ(CopyFace(), own) << "only the own face stays";
    // Starts at 1 because slot 0 is left to the face that stays.
    for (zk_int32 slot = 1; slot < ChrAsmModel::kPartSlotCount; ++slot) EXPECT_EQ(copy->GetPart(slot), nullptr);
}

}  // namespace ChrAsmCopyFaceTest
