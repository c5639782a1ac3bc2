// The command popup on its host: opening (captions, empty cells, enabled states, labels), the two
// decide styles with and without close-after-success, failing commands, busy and empty decides,
// the preview flag, cancelling and the key guide, and popups that cannot be made.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/support/FeCommandPopupSupport.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/FeObjectBase.h"

namespace FexCommandSelectDialogTest {

using FeCommandPopupTest::HeldCreator;
using FeCommandPopupTest::kFirstCell;
using FeCommandPopupTest::kRoot;
using FeCommandPopupTest::kTitle;
using FeCommandPopupTest::TextAt;
using FeMenuTest::kFrame;
using FeMenuTest::Press;
using FrontendEx::ComponentPath;
using FrontendEx::FexCommandSelectDialog;
using FrontendEx::FexCommandSelectJob;
using FrontendEx::FexCommandSelectSettings;
using FrontendEx::SceneObjProxy;
typedef FexCommandSelectDialog::Command Command;

// A popup of the given commands run by its job as the host's modal job.
class FexCommandSelectPopup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.loaded);
        settings.resource = world.MakeResource();
        settings.title = u"Title";
    }
    // The job is held twice, by the fixture and, from Open on, by the host as its modal job. Both
    // have to let go here, so that the popup doesn't outlive what it runs on.
    void TearDown() override {
        job.Reset();
        host.ClearModalJob();
    }
    // The creator is also kept in creators, so the returned plain pointer stays valid and
    // creators[i] belongs to command i. The job it makes keeps running until the test sets its
    // result.
    HeldCreator* AddCommand(const char16_t* caption, zk_uint8 enabled = 1) {
        ZKUT::ZKReferencePointer<Command> command = FeNewDynamic<Command>();
        command->caption = caption;
        command->enabled = enabled;
        ZKUT::ZKReferencePointer<HeldCreator> creator = FeNewDynamic<HeldCreator>();
        command->creator = creator;
        creators.push_back(creator);
        settings.commands.push_back(command);
        return creator.Get();
    }
    // Makes the job, lets it push its popup and the popup become active.
    FexCommandSelectDialog* Open() {
        // The settings have to be complete by now, commands included, as the popup is built from
        // them.
        job = FeNewDynamic<FexCommandSelectJob>(&host, settings, -1);
        host.SetModalJob(ZKUT::ZKReferencePointer<FeJob>(job.Get()));
        Frame();
        Frame();
        return job->GetDialog();
    }
    // One host update with these bits pressed for that frame alone. Without bits the input is
    // empty, so a key isn't held over into the next frame.
    void Frame(zk_uint32 pressed = 0) { host.Update(kFrame, pressed != 0 ? Press(pressed) : FeMenuInput()); }
    FexCommandSelectDialog* Dialog() const { return job->GetDialog(); }
    zk_uint32 SceneLabel() const { return Dialog()->GetSceneHolder().GetFrameCtrl().GetCurrentAnimation(); }
    // The cells' components are numbered in a row from kFirstCell, so cell 1 is kFirstCell + 1.
    // After opening, an enabled cell has label 112 and a disabled one 122.
    zk_uint32 CellLabel(zk_int32 cell) const {
        return SceneObjProxy(&Dialog()->GetSceneHolder(), ComponentPath{kFirstCell + static_cast<zk_uint32>(cell)})
            .Frame.GetCurrentAnimation();
    }
    FeLayoutSceneLinked* Scene() const { return Dialog()->GetSceneHolder().GetScene(); }

    // Members are destroyed from the last to the first, so the job and the settings go before the
    // host and the world, which must stay declared above them.
    FeCommandPopupTest::PopupWorld world;
    FeCommandPopupTest::Host host;
    FexCommandSelectSettings settings;
    std::vector<ZKUT::ZKReferencePointer<HeldCreator>> creators;
    ZKUT::ZKReferencePointer<FexCommandSelectJob> job;
};

TEST_F(FexCommandSelectPopup, OpeningShowsTitleCaptionsAndStatesAndHidesTheCellsWithoutCommand) {
    AddCommand(u"Use");
    AddCommand(u"Drop", 0);
    settings.titleLabelMode = 0;
    FexCommandSelectDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(host.GetTopGroup(), dialog);
    EXPECT_EQ(TextAt(Scene(), {kTitle}), u"Title");
    EXPECT_EQ(TextAt(Scene(), {kFirstCell}), u"Use");
    EXPECT_EQ(TextAt(Scene(), {kFirstCell + 1}), u"Drop");
    EXPECT_EQ(CellLabel(0), 112u);
    EXPECT_EQ(CellLabel(1), 122u);
    EXPECT_EQ(SceneLabel(), 102u);
    SceneObjProxy root(&dialog->GetSceneHolder(), ComponentPath{kRoot});
    EXPECT_EQ(root.Frame.GetCurrentAnimation(), 110u);  // label mode 0
    FeObjectBase* const* items = dialog->GetItems();
    // The layout has four cells for two commands. The disabled second command still appears; only
    // cells 2 and 3, which have no command, are hidden.
    ASSERT_EQ(dialog->GetCellCount(), 4);
    EXPECT_EQ(items[1]->GetState(), FeObjectBase::kStateAppearing);
    EXPECT_EQ(items[2]->GetState(), FeObjectBase::kStateHidden);
    EXPECT_EQ(items[3]->GetState(), FeObjectBase::kStateHidden);
    EXPECT_EQ(dialog->GetCursor(), 0);
}

TEST_F(FexCommandSelectPopup, TheCursorsHelpGoesToTheHelpTextsAndWhatHasNoPlaceToTheHost) {
    FeCommandPopupTest::Texts texts;
    std::vector<zk_uint8> bytes = FeCommandPopupTest::PopupLayoutBytes(2, true);
    // The second popup's resource gets a pointer to this local layout, so that popup must be
    // released before the test returns.
    FeLayoutFile withHelp;
    ASSERT_TRUE(withHelp.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    ZKUT::ZKReferencePointer<Command> command = FeNewDynamic<Command>();
    command->caption = u"A";
    command->help[0] = FeTextId{7, 1};
    command->help[1] = FeTextId{7, 2};
    settings.commands.push_back(command);
    ZKUT::ZKReferencePointer<Command> silent = FeNewDynamic<Command>();
    silent->caption = u"B";
    settings.commands.push_back(silent);
    // Without help components the host shows both texts.
    Open();
    Frame();
    ASSERT_FALSE(host.helps.empty());
    EXPECT_EQ(host.helps.back(), u"x|Help");
    job.Reset();
    host.ClearModalJob();
    // Cleared so that the check for an empty list further down speaks only for the popup that has
    // help components of its own.
    host.helps.clear();
    settings.resource = FeNewDynamic<FeCommandPopupTest::TestResource>(&withHelp);
    Open();
    Frame();
    EXPECT_EQ(TextAt(Scene(), {FeCommandPopupTest::kHelp1}), u"Help");
    EXPECT_EQ(TextAt(Scene(), {FeCommandPopupTest::kHelp2}), u"x");
    EXPECT_TRUE(host.helps.empty());
    // A command without help leaves the texts as they were.
    Frame(FeInputBit::kDown);
    Frame();
    EXPECT_EQ(Dialog()->GetCursor(), 1);
    EXPECT_EQ(TextAt(Scene(), {FeCommandPopupTest::kHelp1}), u"Help");
    job.Reset();  // before the layout goes
    host.ClearModalJob();
}

TEST_F(FexCommandSelectPopup, ADisabledCommandNeverTakesTheCursor) {
    AddCommand(u"A");
    AddCommand(u"B", 0);
    AddCommand(u"C");
    // The start index names the disabled command. Which cell is taken instead isn't pinned down,
    // so the cursor is set to 0 before the moves: down passes over 1 to reach 2, and up comes back
    // to 0.
    settings.initialCursor = 1;
    FexCommandSelectDialog* dialog = Open();
    EXPECT_NE(dialog->GetCursor(), 1);
    dialog->SetCursorAndRefresh(0);
    Frame(FeInputBit::kDown);
    EXPECT_EQ(dialog->GetCursor(), 2);
    Frame(FeInputBit::kUp);
    EXPECT_EQ(dialog->GetCursor(), 0);
}

TEST_F(FexCommandSelectPopup, CloseStyleLeavesWhileTheCommandRunsAndComesBackOpen) {
    HeldCreator* use = AddCommand(u"Use");
    settings.decideStyle = FexCommandSelectSettings::kDecideClose;
    FexCommandSelectDialog* dialog = Open();
    // The whole decide happens in this frame: the creator makes its job, the popup goes to its
    // closing label 104, and busy is set.
    Frame(FeInputBit::kDecide);
    ASSERT_EQ(use->made, 1);
    EXPECT_EQ(SceneLabel(), 104u);
    EXPECT_TRUE(dialog->IsClosed());
    EXPECT_TRUE(dialog->IsBusyDeciding());
    Frame();
    // The next input step clears busy while the command still runs.
    EXPECT_FALSE(dialog->IsBusyDeciding());
    EXPECT_EQ(SceneLabel(), 104u);
    EXPECT_GE(use->job->steps, 2);
    use->job->result = FeJob::kFinished;
    // The popup comes back in the same frame in which its command's job is seen as finished. The
    // two frames further down show that it then stays and that the outer job runs on.
    Frame();
    EXPECT_EQ(SceneLabel(), 102u);
    EXPECT_FALSE(dialog->IsClosed());
    EXPECT_TRUE(dialog->IsIdle());
    Frame();
    Frame();
    EXPECT_EQ(host.GetTopGroup(), dialog);
    EXPECT_EQ(job->GetResult(), FeJob::kRunning);
}

TEST_F(FexCommandSelectPopup, CloseAfterSuccessStaysHiddenAndShutsAtTheNextInputStep) {
    HeldCreator* use = AddCommand(u"Use");
    settings.decideStyle = FexCommandSelectSettings::kDecideClose;
    settings.closeAfterSuccess = 1;
    FexCommandSelectDialog* dialog = Open();
    Frame(FeInputBit::kDecide);
    Frame();
    // Unlike in the plain close style, busy outlasts the next input step here, so the hidden popup
    // takes no second decide.
    EXPECT_TRUE(dialog->IsBusyDeciding());
    use->job->result = FeJob::kFinished;
    Frame();  // the sequence ends before the return step
    EXPECT_EQ(SceneLabel(), 104u);
    EXPECT_TRUE(dialog->IsActiveNext());
    Frame();  // the input step closes it and the job ends
    // The host has dropped the job by now; its result can still be read because the fixture holds
    // a reference of its own.
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    EXPECT_EQ(host.GetGroupCount(), 0);
    EXPECT_EQ(host.GetModalJob(), nullptr);
}

TEST_F(FexCommandSelectPopup, AFailedCommandBringsThePopupBackEvenWithCloseAfterSuccess) {
    HeldCreator* use = AddCommand(u"Use");
    settings.decideStyle = FexCommandSelectSettings::kDecideClose;
    settings.closeAfterSuccess = 1;
    FexCommandSelectDialog* dialog = Open();
    Frame(FeInputBit::kDecide);
    // The result can be set only after the decide frame, because the creator makes the job in it.
    // A failure overrules closeAfterSuccess, so the label goes back to 102 instead of staying at
    // 104.
    use->job->result = FeJob::kFailed;
    Frame();
    EXPECT_EQ(SceneLabel(), 102u);
    EXPECT_FALSE(dialog->IsBusyDeciding());
    Frame();
    Frame();
    EXPECT_EQ(host.GetTopGroup(), dialog);
}

TEST_F(FexCommandSelectPopup, FlashStylePlays126OnTheCellThenItsOldLabel) {
    HeldCreator* use = AddCommand(u"Use");
    FexCommandSelectDialog* dialog = Open();  // label mode 2, style 0: flash
    // Read before the decide, as the flash replaces it and the same label has to return. The last
    // check rules out that it was 126 all along, which would make that comparison prove nothing.
    const zk_uint32 before = CellLabel(0);
    Frame(FeInputBit::kDecide);
    EXPECT_EQ(CellLabel(0), 126u);
    EXPECT_FALSE(dialog->IsClosed());
    use->job->result = FeJob::kFinished;
    Frame();
    EXPECT_EQ(CellLabel(0), before);
    EXPECT_NE(before, 126u);
}

TEST_F(FexCommandSelectPopup, ABusyPopupAndAnIndexPastTheCommandsIgnoreDecide) {
    HeldCreator* first = AddCommand(u"A");
    HeldCreator* second = AddCommand(u"B");
    FexCommandSelectDialog* dialog = Open();
    // Two commands have the indexes 0 and 1, so 2 is the first one past the end and -1 lies before
    // the start.
    dialog->Decide(2);
    dialog->Decide(-1);
    EXPECT_EQ(dialog->GetModalJob(), nullptr);
    Frame(FeInputBit::kDecide);
    ASSERT_TRUE(dialog->IsBusyDeciding());
    // Called directly and with a valid index, so nothing but the busy state can turn it down; the
    // second creator must stay at 0 jobs.
    dialog->Decide(1);
    Frame();
    EXPECT_EQ(first->made, 1);
    EXPECT_EQ(second->made, 0);
}

TEST_F(FexCommandSelectPopup, WithThePreviewFlagMovingTheCursorStartsThatCommandsJob) {
    AddCommand(u"A");
    AddCommand(u"B");
    HeldCreator* third = AddCommand(u"C");
    settings.preview = 1;
    settings.initialCursor = 1;
    FexCommandSelectDialog* dialog = Open();
    // The first preview starts on opening, without a cursor move. Its job is finished before the
    // next step, so the popup is idle when the cursor goes from 1 to 2.
    EXPECT_EQ(creators[1]->made, 1);
    creators[1]->job->result = FeJob::kFinished;
    Frame();
    EXPECT_TRUE(dialog->IsIdle());
    Frame(FeInputBit::kDown);
    EXPECT_EQ(dialog->GetCursor(), 2);
    ASSERT_EQ(third->made, 1);
    EXPECT_EQ(dialog->GetModalJob(), third->job.Get());
}

TEST_F(FexCommandSelectPopup, CancelRunsTheCancelJobClosesThePopupAndEndsTheJob) {
    AddCommand(u"A");
    ZKUT::ZKReferencePointer<HeldCreator> cancel = FeNewDynamic<HeldCreator>();
    settings.cancelCreator = cancel;
    FexCommandSelectDialog* dialog = Open();
    FrontendEx::FexKeyGuideList guide;
    dialog->GetKeyGuide(guide);
    ASSERT_EQ(guide.count, 1);
    EXPECT_EQ(guide.entries[0].key, FrontendEx::FexKeyGuideKey::At(FrontendEx::FexKeyGuideKey::kCancel));
    // This frame makes the cancel job and starts the closing label; the next one ends the outer
    // job and empties the host. The test sets no result on the cancel job.
    Frame(FeInputBit::kCancel);
    EXPECT_EQ(cancel->made, 1);
    EXPECT_EQ(SceneLabel(), 104u);
    Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    EXPECT_EQ(host.GetGroupCount(), 0);
}

TEST_F(FexCommandSelectPopup, TheKeyGuideIsEmptyWhileAJobRunsOrWhenCancelIsNotListed) {
    AddCommand(u"A");
    settings.cancelInKeyGuide = 0;
    FexCommandSelectDialog* dialog = Open();
    FrontendEx::FexKeyGuideList guide;
    dialog->GetKeyGuide(guide);
    EXPECT_EQ(guide.count, 0);
    job.Reset();
    host.ClearModalJob();
    // Cancel is listed again, so only the running command's job can leave the guide empty this
    // time.
    settings.cancelInKeyGuide = 1;
    dialog = Open();
    Frame(FeInputBit::kDecide);
    dialog->GetKeyGuide(guide);
    EXPECT_EQ(guide.count, 0);
}

TEST_F(FexCommandSelectPopup, NoLayoutSourceOrNoSceneMakesNoPopupAndTheJobFails) {
    AddCommand(u"A");
    EXPECT_EQ(FexCommandSelectDialog::Create(nullptr, &host), nullptr);
    ZKUT::ZKReferencePointer<FeCommandPopupTest::TestResource> empty = FeNewDynamic<FeCommandPopupTest::TestResource>(nullptr);
    settings.resource = empty;
    // Counted once the resource exists, so a difference could come only from Create. The scene is
    // asked for once and isn't there; the equal count afterwards shows that the failed attempt
    // keeps no memory.
    const zk_uint32 blocks = world.heaps->LiveBlocks();
    EXPECT_EQ(FexCommandSelectDialog::Create(&settings, &host), nullptr);
    EXPECT_EQ(empty->scenes, 1);
    EXPECT_EQ(world.heaps->LiveBlocks(), blocks);
    job = FeNewDynamic<FexCommandSelectJob>(&host, settings, -1);
    FeJobUpdateContext context;
    // The job is stepped directly and not through the host. One step is enough to fail it, with no
    // dialog and no active mode left behind.
    job->Update(kFrame, context);
    EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    EXPECT_EQ(job->GetDialog(), nullptr);
    EXPECT_FALSE(job->IsModeActive());
}

}  // namespace FexCommandSelectDialogTest
