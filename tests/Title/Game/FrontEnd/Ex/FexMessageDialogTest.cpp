// Questions and cautions as jobs on a menu window: the window each style asks for, the answer as
// the job's result, the sound request in front, the refused push, the out-of-range style, and the
// jobs that push a given group or one a factory makes; nothing is left on the host or the heap.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FexMessageDialogTest {

using namespace FrontendEx;
using FeMenuTest::kFrame;
using JobPointer = ZKUT::ZKReferencePointer<FeJob>;

// Parent for the pushed groups; the tests watch whether its input is suspended while a dialog is
// open.
class Owner : public FeGroupBase {};

// Host window that ignores the owner's input, since these tests look at jobs and dialogs and not
// at what is pressed.
class Host : public FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

// A group that closes when told; counts its destruction.
class Page : public FeGroupBase {
public:
    // The counter is optional: pages on the test's stack leave it null, and the factory passes its
    // own to see when a page is destroyed.
    explicit Page(zk_int32* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~Page() override {
        if (m_destroyed != nullptr) ++*m_destroyed;
    }
    void ReleaseItems(ZKKR::ZKAllocator*) override { ++releases; }
    zk_int32 releases = 0;

private:
    zk_int32* m_destroyed;
};

// Makes a Page on request and records each argument it is called with, including calls where it is
// told to make nothing.
class Factory : public FeGroupFactory {
public:
    FeGroupBase* CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 argument) override {
        arguments.push_back(argument);
        if (!make) return nullptr;
        // The page is built in memory from the allocator it is handed, because the job that asked
        // for the page also disposes of it. A page that is not given back shows in the fixture's
        // block count.
        void* block = allocator->AllocateAligned(sizeof(Page), alignof(Page));
        // The pointer is kept after the page is destroyed, so follow it only while the page is
        // alive; destroyed tells when that has ended.
        return made = ::new (block) Page(&destroyed);
    }
    bool make = true;
    std::vector<zk_int32> arguments;
    Page* made = nullptr;
    zk_int32 destroyed = 0;
};

// Sets up a host with an owner, a fake common window and the message texts, and checks on the way
// out that nothing is left on the group stack or the heap. Declare jobs, pages and factories after
// the fixture, so that they are gone before its destructor counts.
struct Fixture {
    Fixture() {
        texts.Set(0, 100, u"OK");
        texts.Set(0, 101, u"Back");
        texts.Set(0, 200, u"Yes");
        texts.Set(0, 201, u"No");
        texts.Set(0, 204, u"Close");
        texts.Set(0, 5000, u"Leave the game?");
        host.SetWindowOwner(&owner);
        host.SetFrontEndManager(&front.manager);
        owner.Open();
        // Taken after the owner is opened, so that blocks allocated by the setup are not counted
        // against the test.
        baseline = Heap()->GetAllocatedBlockCount();
        // Clears a sound request left by an earlier test, so the pending number starts at -1.
        PlayPendingCommandSound();
    }
    ~Fixture() {
        // The host holds its own reference to the modal job; without dropping it first, the job's
        // memory would still be counted below.
        host.ClearModalJob();
        EXPECT_EQ(host.GetGroupCount(), 0);
        EXPECT_EQ(Heap()->GetAllocatedBlockCount(), baseline);
    }
    static ZKKR::ZKAllocator* Heap() { return GetFeDynamicAllocator(); }
    // Runs the job as the host's modal job for one frame; the fixture keeps its own reference.
    void Run(const JobPointer& job) {
        // The host's slot is emptied when the job ends, and the caller's reference is what lets a
        // test still read the result afterwards.
        host.SetModalJob(job);
        Frame();
    }
    void Frame() {
        // The owner updates before the host, so tests run one more Frame before they look at
        // whether the owner's input is suspended.
        owner.Update(kFrame, FeMenuInput());
        host.Update(kFrame, FeMenuInput());
    }
    // The player answers the selection window.
    void Answer(zk_int32 result) {
        // Result and state are both set before the frame runs, so the dialog finds the answer in
        // the same frame in which it sees the window closed.
        common->result = result;
        common->selectState = FeWindowState::kClosed;
        Frame();
    }
    // Builds a question directly from a record, without a sound in front. The defaults mean no
    // time limit and frame variant 0; the text is a literal and so outlives the local record.
    JobPointer Confirm(zk_int32 style, zk_uint8 hasTimeout = 0, zk_float32 timeout = 0.0f, zk_uint8 variant = 0) {
        MessageDialogRecord record;
        record.text = u"Leave?";
        record.style = style;
        record.hasTimeout = hasTimeout;
        record.timeout = timeout;
        record.frameVariant = variant;
        return FeNewDynamic<ConfirmMessageJob>(&host, record);
    }
    // Turns a null text into a visible marker, since a string cannot be built from a null pointer;
    // an absent second option can then be compared like any label.
    std::u16string Text(const zk_wchar* text) const { return text != nullptr ? text : u"<none>"; }

    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    // Initialised from front, so it must stay declared after it. The host is declared after the
    // manager, texts and owner, and is therefore destroyed before them.
    FeCommonTest::FakeCommonOperator* common = front.Common();
    Owner owner;
    Host host;
    zk_uint32 baseline = 0;
};

TEST(FexMessageDialog, EachStyleAsksWithItsLabelsCursorAndWindow) {
    struct Case {
        zk_int32 style;
        zk_int32 optionCount;
        std::u16string first, second;
        zk_uint8 cursorOnFirst;
    };
    // Style 0 starts with the cursor off the first option, so the default is "No"; style 1 starts
    // on "OK"; style 2 has a single option.
    const Case cases[] = {{0, 2, u"Yes", u"No", 0}, {1, 2, u"OK", u"Back", 1}, {2, 1, u"OK", u"<none>", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // A new fixture for each row, so the fake's request list starts empty and index 0 is this
        // row's request.
        Fixture f;
        JobPointer job = f.Confirm(c.style, 0, 0.0f, 1);
        f.Run(job);
        EXPECT_EQ(job->GetResult(), FeJob::kRunning);
        ASSERT_EQ(f.common->requests.size(), 1u);
        const FeCommonSelectRequest& sent = f.common->requests[0];
        EXPECT_EQ(sent.optionCount, c.optionCount);
        EXPECT_EQ(f.Text(sent.messageText), u"Leave?");
        EXPECT_EQ(f.Text(sent.option1Text), c.first);
        // With one option neither the second label nor the cursor is checked, so those values in
        // the style 2 row are only placeholders.
        if (c.optionCount == 2) {
            EXPECT_EQ(f.Text(sent.option2Text), c.second);
            EXPECT_EQ(sent.initialCursor, c.cursorOnFirst);
        }
        EXPECT_EQ(sent.frameVariant, 1);
        // The job pointer is typed as the base job, so it is cast to reach the dialog, which is
        // then compared as the base group type that the stack returns.
        EXPECT_EQ(f.host.GetTopGroup(), static_cast<FeGroupBase*>(static_cast<ConfirmMessageJob*>(job.Get())->GetDialog()));
        f.Frame();
        EXPECT_TRUE(f.owner.IsInputSuspended());
        // Ends the dialog, so the host's stack is empty when the fixture checks it.
        f.Answer(1);
    }
}

TEST(FexMessageDialog, TheTimeLimitReachesTheWindowOnlyWhenTheRecordHasOne) {
    for (zk_uint8 has : {0, 1}) {
        Fixture f;
        // The record carries 3.5 seconds in both rounds and only the flag differs. With the flag
        // at 0 the window must be sent 0.0, not the unused 3.5.
        JobPointer job = f.Confirm(0, has, 3.5f);
        f.Run(job);
        ASSERT_EQ(f.common->requests.size(), 1u);
        EXPECT_EQ(f.common->requests[0].timed, has);
        EXPECT_EQ(f.common->requests[0].timeSeconds, has != 0 ? 3.5f : 0.0f);
        f.Answer(5);
    }
}

TEST(FexMessageDialog, TheFirstChoiceFinishesAndTheSecondOrCancelFails) {
    // Answer 1 finishes the job; 2, the second option, and 5, the cancel, both fail it, so a
    // caller cannot tell them apart by the result.
    for (const auto& [answer, result] : {std::pair{1, FeJob::kFinished}, {2, FeJob::kFailed}, {5, FeJob::kFailed}}) {
        SCOPED_TRACE(answer);
        Fixture f;
        JobPointer job = f.Confirm(0);
        f.Run(job);
        // A frame without an answer must leave the job running.
        f.Frame();
        EXPECT_EQ(job->GetResult(), FeJob::kRunning);
        f.Answer(answer);
        EXPECT_EQ(job->GetResult(), result);
        EXPECT_EQ(f.host.GetGroupCount(), 0);
        // The dialog is already off the stack, but the owner is only checked after one more frame.
        f.Frame();
        EXPECT_FALSE(f.owner.IsInputSuspended());
    }
}

TEST(FexMessageDialog, AStyleOutsideTheTablePanicsWithTheStyleAndTheRowCount) {
    // The panic mode is shared beyond this test, so it is saved here and put back at the end.
    const zk_int32 saved = ZKKR::GetPanicMode();
    // Makes a panic arrive as an exception the test can catch and read.
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    // The table has rows 0 to 2, so 3 is the first index past the end and -1 lies below the start.
    // The messages must contain "3/3" and "-1/3".
    for (zk_int32 style : {3, -1}) {
        try {
            MessageDialogStyles::Get(style);
            // Reached only if Get returns instead of panicking.
            ADD_FAILURE() << style;
        } catch (const corvale2::ZKPanicException& e) {
            EXPECT_NE(std::string(e.what()).find("領域外アクセス(" + std::to_string(style) + "/3)です!"), std::string::npos)
                << e.what();
        }
    }
    ZKKR::SetPanicMode(saved);
}

TEST(FexMessageDialog, TheMakersRequestTheirSoundFirstOnlyForASoundAboveZero) {
    for (zk_int32 sound : {0, -1, 5}) {
        SCOPED_TRACE(sound);
        Fixture f;
        JobPointer job = MakeConfirmMessageJob(&f.host, FeTextId{0, 5000}, sound);
        ASSERT_TRUE(job);
        f.Run(job);
        // The dialog opens in the first frame either way; the sound request comes before it.
        ASSERT_EQ(f.common->requests.size(), 1u);
        EXPECT_EQ(f.Text(f.common->requests[0].messageText), u"Leave the game?");
        EXPECT_EQ(f.Text(f.common->requests[0].option1Text), u"Yes");
        // Sound 5 is pending as number 5; for 0 and -1 nothing is requested and the number stays
        // at -1. The dialog has opened in all three cases.
        EXPECT_EQ(GetPendingCommandSound().number, sound > 0 ? sound : -1);
        EXPECT_EQ(GetPendingCommandSound().priority, FeCommandSE::kTablePriority);
        PlayPendingCommandSound();
        f.Frame();
        f.Answer(2);
        // The second choice fails the job with or without a sound in front, so the maker passes on
        // the dialog's own result.
        EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    }
}

TEST(FexMessageDialog, ACautionReportsItsPresetOnceDismissedAndEndsASequenceWithIt) {
    // A preset that is neither 2 nor 3 reports 3 rather than never ending.
    for (FeJobResult preset : {FeJob::kFinished, FeJob::kFailed, FeJob::kRunning}) {
        SCOPED_TRACE(preset);
        Fixture f;
        zk_int32 after = 0;
        // A function cannot be defined inside another, so a static member of a local struct
        // supplies the function pointer the functor job needs.
        struct Count {
            static void Add(zk_int32* n) { ++*n; }
        };
        JobPointer caution = MakeCautionMessageJob(&f.host, FeTextId{0, 5000}, preset, 0);
        // The functor job behind the caution counts its runs, which shows whether the sequence
        // went on after the caution or stopped there.
        JobPointer sequence =
            FeJobSequence::Sequence(caution, MakeFunctorJob(JOB_STATIC_FUNCTOR_ARG1<zk_int32*>{&Count::Add, &after}));
        f.Run(sequence);
        EXPECT_EQ(f.Text(f.common->cautionText), u"Leave the game?");
        EXPECT_EQ(f.Text(f.common->cautionButton), u"Close");
        f.Frame();
        EXPECT_FALSE(IsJobFinished(sequence->GetResult()));
        f.common->cautionState = 3;  // dismissed
        f.Frame();
        // Presets kFailed and kRunning both come out as kFailed.
        const FeJobResult expected = preset == FeJob::kFinished ? FeJob::kFinished : FeJob::kFailed;
        EXPECT_EQ(sequence->GetResult(), expected);
        EXPECT_EQ(caution->GetResult(), expected);
        // Only a finished caution lets the sequence go on: the counter is 1 for kFinished and
        // stays 0 otherwise.
        EXPECT_EQ(after, expected == FeJob::kFinished ? 1 : 0);
    }
}

TEST(FexMessageDialog, ARefusedPushFailsAndLeavesNothingBehind) {
    Fixture f;
    Page pages[FexMenuWindow::kGroupCapacity];
    // Fills the stack to its capacity, so that each push the jobs attempt is refused.
    for (Page& page : pages) ASSERT_TRUE(f.host.PushGroup(&page));
    JobPointer confirm = NewConfirmMessageJob(&f.host, u"Leave?");
    JobPointer caution = NewCautionMessageJob(&f.host, u"Careful", FeJob::kFinished);
    Page extra;
    JobPointer exec = FeNewDynamic<FexGroupExecJob>(&f.host, &extra);
    Factory factory;
    JobPointer dynamic = FeNewDynamic<FexDynamicGroupExecJob>(&f.host, &factory, 23);
    FeJobUpdateContext context;
    // The host has one modal slot, so the four jobs are stepped directly, each with a single
    // update, which must be enough to fail.
    for (const JobPointer& job : {confirm, caution, exec, dynamic}) {
        job->Update(kFrame, context);
        EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    }
    EXPECT_EQ(f.host.GetGroupCount(), FexMenuWindow::kGroupCapacity);
    // The question was refused before it was opened, so the common window was never asked.
    EXPECT_TRUE(f.common->requests.empty());
    // The factory had already made its page when the push was refused; the job has to destroy it
    // itself.
    EXPECT_EQ(factory.destroyed, 1);
    // The pages are destroyed before the fixture and its destructor expects an empty stack, so
    // they are taken off here.
    for (Page& page : pages) f.host.RemoveGroup(&page);
}

TEST(FexMessageDialog, AGroupJobWaitsForItsGroupToClose) {
    Fixture f;
    // The page belongs to the test; the job only pushes it and waits, and does not free it.
    Page page;
    JobPointer job = FeNewDynamic<FexGroupExecJob>(&f.host, &page);
    f.Run(job);
    EXPECT_EQ(f.host.GetTopGroup(), &page);
    f.Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kRunning);
    // The job ends in the frame after the close, and the page has left the stack by then.
    page.Close();
    f.Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    EXPECT_EQ(f.host.GetGroupCount(), 0);
}

TEST(FexMessageDialog, ADynamicGroupJobDisposesOfTheGroupItsFactoryMade) {
    {
        Fixture f;
        Factory factory;
        JobPointer job = FeNewDynamic<FexDynamicGroupExecJob>(&f.host, &factory, 23);
        f.Run(job);
        // Exactly one entry: the factory is called once, with the argument given to the job, and
        // not again while the group runs.
        EXPECT_EQ(factory.arguments, std::vector<zk_int32>{23});
        ASSERT_NE(factory.made, nullptr);
        EXPECT_EQ(f.host.GetTopGroup(), factory.made);
        f.Frame();
        EXPECT_EQ(job->GetResult(), FeJob::kRunning);
        factory.made->Close();
        f.Frame();
        EXPECT_EQ(job->GetResult(), FeJob::kFinished);
        // The test still holds the job here, so the group is disposed of when it closes and not
        // only when the job is released.
        EXPECT_EQ(factory.destroyed, 1);
    }
    {
        // A factory that makes nothing fails at once.
        Fixture f;
        Factory factory;
        // The job then has no group to push, and reports the failure in its first frame.
        factory.make = false;
        JobPointer job = FeNewDynamic<FexDynamicGroupExecJob>(&f.host, &factory, 4);
        f.Run(job);
        EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    }
    {
        // A job released while its group runs closes and frees the group.
        Fixture f;
        Factory factory;
        JobPointer job = FeNewDynamic<FexDynamicGroupExecJob>(&f.host, &factory, 1);
        f.Run(job);
        // Drops the test's reference only; the host still holds the job until the modal slot is
        // cleared, and that second release destroys it with its group still open.
        job.Reset();
        f.host.ClearModalJob();
        EXPECT_EQ(factory.destroyed, 1);
        EXPECT_EQ(f.host.GetGroupCount(), 0);
    }
}

TEST(FexMessageDialog, ReleasingAJobWhoseDialogIsOpenClosesItsWindowAndFreesIt) {
    Fixture f;
    JobPointer job = f.Confirm(0);
    f.Run(job);
    ASSERT_TRUE(f.common->IsSelectOpen());
    // As both the test and the host refer to the job, both references must go before it is
    // destroyed and takes its open dialog with it.
    job.Reset();
    f.host.ClearModalJob();
    EXPECT_FALSE(f.common->IsSelectOpen());
    EXPECT_EQ(f.host.GetGroupCount(), 0);
    f.Frame();
    EXPECT_FALSE(f.owner.IsInputSuspended());
}

}  // namespace FexMessageDialogTest
