// The in-game menu's top select without a layout: the command conditions over scripted online
// answers, the tab keys (wrapping, kept from the column), a disabled command's sound, the pages a
// command runs, and a tab change over a running page.
#include <gtest/gtest.h>

#include "Fixtures/FakeNetLayer.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Game/FrontEnd/InGame/FeIngameMessagePagesTestSupport.h"
#include "Title/Game/FrontEnd/InGame/FeInGameMenuTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuInventory2.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuStatusInfo.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameTopSelect.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuOnline.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"

namespace FeGroupInGameTopSelectTest {

// Checks which in-game menu commands are refused and how the top select moves between tabs,
// columns and pages. The condition tests install answers through ScopedOnline, which hands the
// menu a global pointer, so an Online has to outlive its scope. The fixture tests step one top
// select frame by frame and read its sounds from a pending slot shared by the whole menu, so a
// leftover sound must be cleared before an action is checked. Starting a page takes two frames:
// the decide starts the job, and the following frame puts the page on the window.
struct Online : FeInGameMenuOnline {
    bool HasBasicManager() const override { return basic; }
    bool HasServerManager() const override { return server; }
    bool HasMessageStore() const override { return store; }
    bool IsServerReady() const override { return ready; }
    bool IsOnlineFlagSet() const override { return onlineFlag; }
    bool IsStoreFirstListEmpty() const override { return firstEmpty; }
    bool IsStoreSecondListEmpty() const override { return secondEmpty; }
    bool SessionHasOtherMembers() const override { return others; }
    bool basic = true, server = true, store = true, ready = true, onlineFlag = true;
    bool firstEmpty = false, secondEmpty = false, others = false;
};

// The answers a test sets while it lives.
struct ScopedOnline {
    // Leaving the scope sets null rather than the answers that were there before, so these scopes
    // must not be nested.
    explicit ScopedOnline(const Online* online) { SetFeInGameMenuOnline(online); }
    ~ScopedOnline() { SetFeInGameMenuOnline(nullptr); }
};

// Without answers of its own the menu asks the game: the registry, the online service manager and
// the player-message service, with its two lists.
TEST(FeInGameMenuCommandConditions, TheGamesAnswersReadTheOnlineManagersAndTheMessageStore) {
    ScopedOnline none(nullptr);
    ZKTest::InstalledNetSvrManager server;
    ASSERT_TRUE(server.IsInitialised());
    SetNetManagerRegistry(&server.registry);
    EXPECT_TRUE(IsInGameMenuCommandDisabled(4)) << "no message store";
    {
        // Only this object is new since the refusal above, so condition 4 turning enabled shows
        // that its construction is what makes the message store present.
        FeIngameMessagePagesTest::ScriptedService store;
        EXPECT_FALSE(IsInGameMenuCommandDisabled(4));
        EXPECT_TRUE(IsInGameMenuCommandDisabled(1)) << "the manager is not logged in";
        EXPECT_TRUE(IsInGameMenuCommandDisabled(2)) << "nothing read";
        EXPECT_TRUE(IsInGameMenuCommandDisabled(3)) << "nothing written";
        // Conditions 2 and 3 each need an entry in a list of their own. The table test below ties
        // 2 to the second list and 3 to the first.
        store.read.push_back(FeIngameMessagePagesTest::ScriptedService::Entry(1, 0, 0, 0, {}));
        store.written.push_back(FeIngameMessagePagesTest::ScriptedService::Entry(2, 0, 0, 0, {}));
        EXPECT_FALSE(IsInGameMenuCommandDisabled(2));
        EXPECT_FALSE(IsInGameMenuCommandDisabled(3));
        SetNetManagerRegistry(nullptr);
        EXPECT_TRUE(IsInGameMenuCommandDisabled(2)) << "the online flag is clear";
        NetSummonManager summons(nullptr, nullptr);
        NetSummonTestSupport::AddJoin(summons, new NetSummonTestSupport::StubJoin())->phaseGroup = 1;
        server.registry.summons = &summons;
        EXPECT_TRUE(IsInGameMenuCommandDisabled(4)) << "others in the session";
        // The summon manager is a local of this block while the registry belongs to the outer one,
        // so the pointer has to be dropped before the manager is destroyed.
        server.registry.summons = nullptr;
    }
}

TEST(FeInGameMenuCommandConditions, EachConditionFollowsItsOnlineAnswers) {
    ScopedOnline none(nullptr);
    // Condition 0 is never refused here: it passes offline and again in each case of the table.
    EXPECT_FALSE(IsInGameMenuCommandDisabled(0));
    for (zk_int32 condition = 1; condition <= 5; ++condition)
        EXPECT_TRUE(IsInGameMenuCommandDisabled(condition)) << "offline " << condition;

    const struct {
        const char* name;
        void (*change)(Online&);
        // Entry n - 1 belongs to condition n. With the server not ready, for instance, entry 0 is
        // true and entries 1 to 3 are false, so only condition 1 is lost compared with the first
        // row. The last entry is true in all rows, the fully online one included.
        bool disabled[5];  // conditions 1-5
    } cases[] = {
        {"all there", [](Online&) {}, {false, false, false, false, true}},
        {"no basic manager", [](Online& o) { o.basic = false; }, {true, true, true, true, true}},
        {"no server manager", [](Online& o) { o.server = false; }, {true, true, true, true, true}},
        {"no message store", [](Online& o) { o.store = false; }, {true, true, true, true, true}},
        {"server not ready", [](Online& o) { o.ready = false; }, {true, false, false, false, true}},
        {"second list empty", [](Online& o) { o.secondEmpty = true; }, {false, true, false, false, true}},
        {"first list empty", [](Online& o) { o.firstEmpty = true; }, {false, false, true, false, true}},
        {"online flag clear", [](Online& o) { o.onlineFlag = false; }, {false, true, true, false, true}},
        {"other players", [](Online& o) { o.others = true; }, {false, false, false, true, true}},
    };
    for (const auto& c : cases) {
        // A fresh Online per case keeps one change from carrying into the next. It is declared
        // before the scope, so it is destroyed only after the menu has let go of its address.
        Online online;
        c.change(online);
        ScopedOnline scope(&online);
        EXPECT_FALSE(IsInGameMenuCommandDisabled(0)) << c.name;
        for (zk_int32 condition = 1; condition <= 5; ++condition)
            EXPECT_EQ(IsInGameMenuCommandDisabled(condition), c.disabled[condition - 1]) << c.name << " " << condition;
    }
}

class FeTopSelectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Playing doubles as clearing: a sound left pending by an earlier test would otherwise be
        // read as this one's.
        PlayPendingCommandSound();
        top.Open();
        // Lets the opening settle, so that the first key a test sends arrives at a group that
        // already takes input.
        Frame();
    }
    void Frame(zk_uint32 pressed = 0) {
        FeMenuInput input;
        input.pressed = pressed;
        // The key is reported both as pressed and as repeating, so code that reads either field
        // sees it. Held stays at its default.
        input.repeat = pressed;
        top.Update(1.0f / 30.0f, input);
    }
    // The sound the last action asked for (and the pending one cleared).
    zk_int32 TakeSound() {
        // The number has to be copied before the play call, which empties the pending sound.
        const zk_int32 number = GetPendingCommandSound().number;
        PlayPendingCommandSound();
        return number;
    }
    // Tells what lies uppermost on the window: a tab's column when no page covers it, otherwise
    // the running page.
    FeGroupBase* TopGroup() const { return top.GetTopGroup(); }

    FeJobTest::FeDynamicHeapFixture heaps;
    FeInGameMenuTest::RecordingPages pages;
    // Declared ahead of the top select, which keeps its address. Members are destroyed in reverse
    // order, so the warehouse outlives its user.
    FeInGameMenuWarehouse warehouse{nullptr, nullptr};
    FeGroupInGameTopSelect top{&warehouse};
};

TEST_F(FeTopSelectFixture, OpeningShowsTabZerosColumnAndTheTabKeysWrap) {
    EXPECT_EQ(top.GetCurrentTab(), 0);
    EXPECT_EQ(TopGroup(), &top.GetColumn(0));
    // Tabs run from 0 to 5, so one step forward from 5 has to land on 0 and one step back from 0
    // on 5.
    top.SetCurrentTab(5);
    Frame(FeInputBit::kExtraNext);
    EXPECT_EQ(top.GetCurrentTab(), 0);
    EXPECT_EQ(TakeSound(), FeGroupInGameTopSelect::kSoundTab);
    Frame(FeInputBit::kExtraPrevious);
    EXPECT_EQ(top.GetCurrentTab(), 5);
    EXPECT_EQ(TopGroup(), &top.GetColumn(5));
    // Left and right move the tab (wrapping too), and each opening puts the column's cursor on
    // its first row.
    top.GetColumn(5).SetCursor(1);
    Frame(FeInputBit::kLeft);
    EXPECT_EQ(top.GetCurrentTab(), 4);
    EXPECT_EQ(TopGroup(), &top.GetColumn(4));
    Frame(FeInputBit::kRight);
    EXPECT_EQ(top.GetColumn(5).GetCursor(), 0);
    Frame(FeInputBit::kRight);
    EXPECT_EQ(top.GetCurrentTab(), 0);
}

TEST_F(FeTopSelectFixture, ADisabledCommandPlaysItsSoundAndRunsNothing) {
    ScopedOnline offline(nullptr);
    top.SetCurrentTab(3);
    top.SwitchColumn();
    // Drops any sound the setup asked for, so that the loop reads only what the decide key causes.
    TakeSound();
    for (zk_int32 row = 0; row < 3; ++row) {
        top.GetColumn(3).SetCursor(row);
        // A disabled row reports -1 in place of its command, which is how the column tells the top
        // select that there is nothing to run.
        EXPECT_EQ(top.GetColumn(3).CurrentCommand(), -1) << row;
        Frame(FeInputBit::kDecide);
        EXPECT_EQ(TakeSound(), FeGroupInGameTopSelect::kSoundDisabled) << row;
        EXPECT_FALSE(top.IsPageRunning()) << row;
    }
    // Return to title (condition 4) is disabled while offline too; the settings are not.
    top.SetCurrentTab(5);
    top.SwitchColumn();
    top.GetColumn(5).SetCursor(2);
    EXPECT_EQ(top.GetColumn(5).CurrentCommand(), -1);
    top.GetColumn(5).SetCursor(0);
    EXPECT_EQ(top.GetColumn(5).CurrentCommand(), 7);
}

TEST_F(FeTopSelectFixture, ATabChangeOverARunningPageClosesItAndRunsACelllessTabsCommandAtOnce) {
    top.SetCurrentTab(2);
    top.SwitchColumn();
    Frame(FeInputBit::kDecide);
    EXPECT_EQ(TakeSound(), FeGroupInGameTopSelect::kSoundDecide);
    ASSERT_TRUE(top.IsPageRunning());
    // The job counts as running from the decide itself, but the page becomes the top group only
    // after one more frame.
    Frame();
    FeGroupBase* status = warehouse.GetMenuGroup(FeInGameMenuGroupId::kStatusStatus);
    ASSERT_EQ(TopGroup(), status);
    // The next tab (3) has cells: the page closes and the column opens, nothing runs.
    Frame(FeInputBit::kExtraNext);
    EXPECT_EQ(top.GetCurrentTab(), 3);
    EXPECT_FALSE(status->IsActiveNext());
    EXPECT_EQ(TopGroup(), &top.GetColumn(3));

    // Over the status page again, the tab before 1 is the equipment tab: its page runs at once.
    top.SetCurrentTab(2);
    top.SwitchColumn();
    Frame(FeInputBit::kDecide);
    Frame();
    ASSERT_EQ(TopGroup(), status);
    // Only the tab number changes, without SwitchColumn, so the status page keeps running.
    // Stepping back from 2 would reach tab 1, which has a column; stepping back from 1 reaches tab
    // 0, which has none.
    top.SetCurrentTab(1);
    Frame(FeInputBit::kExtraPrevious);
    EXPECT_EQ(top.GetCurrentTab(), 0);
    EXPECT_FALSE(status->IsActiveNext());
    // The status page is already closed here, so the running page must be the one started by tab
    // 0.
    ASSERT_TRUE(top.IsPageRunning());
    Frame();
    EXPECT_EQ(TopGroup(), warehouse.GetMenuGroup(FeInGameMenuGroupId::kEquipTop));
}

TEST_F(FeTopSelectFixture, TheInventoryCommandRunsTheInventoryPageOnTheTopSelectAndKeepsThePage) {
    FeItemInventory empty;
    top.SetInventory(&empty);
    top.SetCurrentTab(1);
    top.SwitchColumn();
    // The page is made on demand: the pointer stays null until the command first runs.
    EXPECT_EQ(top.GetInventoryPage(), nullptr);
    Frame(FeInputBit::kDecide);
    EXPECT_EQ(TakeSound(), FeGroupInGameTopSelect::kSoundDecide);
    ASSERT_TRUE(top.IsPageRunning());
    FeGroupInGameMenuInventory2* page = top.GetInventoryPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetInventory(), &empty);
    ASSERT_TRUE(page->GetSetup().repository);
    Frame();
    ASSERT_EQ(TopGroup(), page) << "the page is stepped by the top select's window";
    EXPECT_TRUE(page->IsActiveNext());
    // Closing the page ends the job and takes the page off the window; the next run reuses it.
    page->Close();
    // The job notices that its page has closed only when it is next updated, so a frame has to
    // pass before it ends.
    Frame();
    EXPECT_FALSE(top.IsPageRunning());
    EXPECT_NE(TopGroup(), page);
    // Runs the command directly, without the column or a key. Getting the same pointer back shows
    // that no second page was made.
    top.RunCommand(1);
    Frame();
    EXPECT_EQ(top.GetInventoryPage(), page);
    EXPECT_EQ(TopGroup(), page);
    // A tab change over the running page closes it and takes it off the window.
    Frame(FeInputBit::kExtraNext);
    EXPECT_FALSE(page->IsActiveNext());
    EXPECT_EQ(TopGroup(), &top.GetColumn(2));
    // The top select's teardown takes the page's items too; the page opens again afterwards.
    top.Teardown(heaps.Heap());
    top.RunCommand(1);
    Frame();
    EXPECT_EQ(TopGroup(), page);
}

TEST(FeInventoryPageJobTest, WithoutAHostThePageIsOpenedInPlaceAndTheJobEndsWhenItCloses) {
    FeJobTest::FeDynamicHeapFixture heaps;
    FeGroupBase page;
    ZKUT::ZKReferencePointer<FeJob> job = MakeInGameInventoryPageJob(&page);
    ASSERT_TRUE(job);
    FeJobUpdateContext context;
    // The page is opened by the first update, not by making the job. The job then keeps reporting
    // that it runs until an update finds the page closed.
    job->Update(0.0f, context);
    EXPECT_TRUE(page.IsActiveNext());
    EXPECT_EQ(job->GetResult(), FeJob::kRunning);
    page.Close();
    job->Update(0.0f, context);
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);
    // With no page to open, no job is made and the returned pointer is empty.
    EXPECT_FALSE(MakeInGameInventoryPageJob(nullptr));
}

TEST_F(FeTopSelectFixture, OpeningAndCancelPlayTheirSoundsAndCancelCloses) {
    FeGroupInGameTopSelect other(&warehouse);
    // The fixture's own opening may have left a sound pending. Clearing it means the number read
    // next can come only from the second top select.
    PlayPendingCommandSound();
    other.Open();
    EXPECT_EQ(TakeSound(), FeGroupInGameTopSelect::kSoundOpen);
    other.OnCancel();
    EXPECT_EQ(TakeSound(), FeGroupInGameTopSelect::kSoundCancel);
    EXPECT_FALSE(other.IsActiveNext());
    EXPECT_EQ(other.GetGroupCount(), 0) << "the column closed with it";
}

TEST_F(FeTopSelectFixture, TheFactoryMakesTheStatusCardsAndTheSettingsPagesAndNothingBeyond) {
    for (zk_int32 kind = 0; kind <= 7; ++kind) {
        FeGroupBase* page = top.CreateGroup(heaps.Heap(), kind);
        // Kinds 0 to 6 each give a page and 7 gives null, which marks the end of the range.
        EXPECT_EQ(page != nullptr, kind <= 6) << kind;
        if (page == nullptr) continue;
        if (kind <= 1) EXPECT_NE(dynamic_cast<FeGroupInGameMenuStatusInfo*>(page), nullptr) << kind;
        page->Teardown(heaps.Heap());
        // The cast yields the start of the complete object, which is the address the heap needs
        // even if the base part lies elsewhere in it. It must come before the destructor call,
        // since it relies on the object's live type. The order is therefore teardown, cast,
        // destroy, free, with the block going back to the heap it was made on.
        void* block = dynamic_cast<void*>(page);
        page->~FeGroupBase();
        heaps.Heap()->Free(block);
    }
}

}  // namespace FeGroupInGameTopSelectTest
