// The NPC menu's dispatch: the talk menu and its cancel, one entry opening its page at once, what
// each kind of entry writes and waits for, the empty-list cautions, closing from outside, and the
// paid plural-select choice (its rows, the short purse, payment, decline and cancel).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/MessageTexts.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Game/FrontEnd/NpcMenu/support/NpcMenuWorldFake.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSettings.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuWorld.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeOperatorNpcMenu.h"

namespace FeOperatorNpcMenuTest {

using JobPointer = ZKUT::ZKReferencePointer<FeJob>;
using FeMenuTest::kFrame;

// Runs the menu operator and the menu class against fakes and reads back what they write. The
// fixture puts the game worlds, message texts, page factory and common window in place, then
// builds the operator on a result word. Tests either step the operator frame by frame, or ask
// FeWarehouseNpcMenu for a setup or a job and drive that by hand. Outcomes are read from the
// result word, the global FE_COMMON_RESPONSE and the lists the fakes record. Where the common
// window has to answer, the test sets its state between two updates and the next update acts on
// it.
class MenuWorld : public FeNpcMenuWorld {
public:
    // Registered for as long as the object lives. The destructor passes null whichever world is
    // current, so two fixtures must not be alive at once; the looping tests let one end before
    // they build the next.
    MenuWorld() { SetFeNpcMenuWorld(this); }
    ~MenuWorld() override { SetFeNpcMenuWorld(nullptr); }
    bool HasEventManager() override { return hasEvents; }
    bool IsTalkWindowReady() override { return talkReady; }
    zk_int32 GetPageListState(zk_uint8 content) override {
        lists.push_back(content);
        return listState;
    }
    void HandTalkEventValue(zk_int32 value) override { handed.push_back(value); }
    bool HasOnlineManager() override { return online; }
    bool IsOnlineReady() override { return onlineReady; }

    bool hasEvents = true;
    bool talkReady = false;
    // With this default GetEmptyListCaution gives 0, so a test that leaves it alone gets its page
    // with no caution in front.
    zk_int32 listState = kNoList;
    std::vector<zk_int32> lists;
    std::vector<zk_int32> handed;
    bool online = false;
    bool onlineReady = false;
};

class Page : public FeGroupBase {};

class Pages : public FeNpcMenuPageFactory {
public:
    // Builds the page in a block from the caller's allocator and keeps only a plain pointer to the
    // latest one, so that a test can close it. The factory frees nothing, and a second page
    // replaces the pointer.
    FeGroupBase* CreatePage(ZKKR::ZKAllocator* allocator, EventMenuContent content, const NpcTalkInfo* talk, FrontendEx::FexMenuWindow*) override {
        made.push_back(content);
        talks.push_back(talk);
        void* block = allocator->AllocateAligned(sizeof(Page), alignof(Page));
        return page = ::new (block) Page();
    }
    std::vector<zk_int32> made;
    std::vector<const NpcTalkInfo*> talks;
    Page* page = nullptr;
};

// Members are built in the order they are declared: the worlds, texts and page factory exist
// before the operator and outlive it. A new fake that the operator needs belongs above op.
struct Fixture {
    Fixture() {
        texts.Set(0, 200, u"Yes");
        texts.Set(0, 201, u"No");
        texts.Set(0, 204, u"Close");
        texts.Set(12, 10103, u"Repair");
        texts.Set(12, 10106, u"Give %s");
        texts.Set(12, 10114, u"Show %s");
        texts.Set(12, 10117, u"Leave");
        texts.Set(12, 39402, u"nothing to repair");
        texts.Set(12, 89101, u"Pay %d?");
        texts.Set(12, 89102, u"too poor");
        texts.Set(13, 5, u"Row five");
        texts.Set(8, 700, u"Lantern");
        // The response is global and outlives a fixture. Without this reset the 3 left by a
        // closing test, or the 1 left by a payment, would show up in the next one.
        FE_COMMON_RESPONSE = 0;
    }
    // The body runs before any member is destroyed, so the operator unloads while the worlds and
    // the front-end manager are still there.
    ~Fixture() { op.Unload(); }
    void Frame(zk_float32 dt = kFrame) { op.Update(dt); }
    FeSceneNpcMenu* Scene() const { return op.GetScene(); }
    // The common window's confirmation answered (1 yes, 2 no) and closed.
    void Answer(zk_int32 answer) {
        // These are plain stores and nothing reacts here. Call it after the update that asked the
        // question, then update again to let the waiting job see the answer.
        front.Common()->result = answer;
        front.Common()->selectState = FeWindowState::kClosed;
    }

    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    NpcMenuTest::World world;
    MenuWorld menus;
    Pages pages;
    // Starts at 99 so that the clearing can be seen: this initialiser runs first, then op's
    // constructor sets the word to 0. Declared after op, the 99 would overwrite that 0.
    zk_int32 result = 99;
    FeOperatorNpcMenu op{&result, &pages};
};

TEST(FeOperatorNpcMenu, TheTalkMenuListsTheEntriesNamesTheTalkItemAndItsCancelLeaves23) {
    Fixture f;
    EXPECT_EQ(f.result, 0) << "the operator clears the result word";
    zk_uint8 row[36] = {};
    row[0] = 0x24;  // contents 4 and 8
    row[2] = 0x20;  // content 17
    // The talk item's text id is stored low byte first: 700 is 0x2BC, so byte 16 gets 0xBC and
    // byte 17 gets 0x02. Text 700 of category 8 is the name that fills %s in the two captions.
    row[16] = 700 & 0xFF;
    row[17] = 700 >> 8;
    const NpcTalkInfo talk(row, sizeof(row));
    NpcMenuRequest menuRequest;
    NpcMenuRequest::FromTalkInfo(&menuRequest, &talk);
    ASSERT_EQ(menuRequest.GetContents().size(), 3u) << "byte 2 chooses nothing";
    // Bit 5 of byte 1 does choose an entry. The row is changed after talk was built on it, and the
    // next call still sees the change, because NpcTalkInfo reads the row in place. That call
    // replaces the three contents instead of adding to them, which gives the four commands below.
    row[1] = 0x20;
    NpcMenuRequest::FromTalkInfo(&menuRequest, &talk);
    FeWarehouseNpcMenu menu(nullptr, &f.result, &f.pages);
    menu.SetRequest(menuRequest);
    FrontendEx::FexCommandSelectSetup setup = menu.MakeTalkMenuSetup();
    const FrontendEx::FexCommandSelectSettings& settings = setup.GetSettings();
    ASSERT_EQ(settings.GetCommandCount(), 4u);
    EXPECT_EQ(std::u16string(settings.commands[0]->caption), u"Repair");
    // Texts with %s are filled in and land in styledCaption, while plain texts such as Repair stay
    // in caption. A test has to read the member that fits the entry.
    EXPECT_EQ(std::u16string(settings.commands[1]->styledCaption.c_str()), u"Give Lantern");
    EXPECT_EQ(std::u16string(settings.commands[2]->styledCaption.c_str()), u"Show Lantern");
    EXPECT_EQ(std::u16string(settings.commands[3]->caption), u"Leave");
    // Choosing the last entry writes its result and makes no job; the cancel writes 23.
    EXPECT_FALSE(settings.commands[3]->creator->CreateJob());
    EXPECT_EQ(f.result, 17);
    // The creator writes as soon as it is called, with no frame in between, so 23 replaces the 17
    // just written. An empty job tells the caller that there is nothing to wait for.
    EXPECT_FALSE(settings.cancelCreator->CreateJob());
    EXPECT_EQ(f.result, 23);
}

// A single content skips the talk menu: the first frame asks the factory for content 4 and writes
// 3 to the result word. Once the page closes, the operator gets two frames to notice it and drop
// the scene.
TEST(FeOperatorNpcMenu, OneEntryOpensItsPageWithoutTheMenuAndTheMenuEndsWithThePage) {
    Fixture f;
    NpcMenuRequest menuRequest;
    NpcMenuRequest::Single(&menuRequest, 4);
    f.op.OpenRequest(menuRequest);
    f.Frame();
    ASSERT_EQ(f.pages.made, std::vector<zk_int32>{4});
    EXPECT_EQ(f.result, 3);
    EXPECT_TRUE(f.op.IsOpen());
    ASSERT_NE(f.Scene(), nullptr);
    EXPECT_EQ(f.Scene()->GetTopGroup(), f.pages.page);
    // The scene that shows the page is gone after the two frames, so the pointer isn't used again
    // below.
    f.pages.page->Close();
    f.Frame();
    f.Frame();
    EXPECT_FALSE(f.op.IsOpen());
    EXPECT_EQ(f.Scene(), nullptr);
}

TEST(FeOperatorNpcMenu, EachKindOfEntryWritesItsResultAndWaitsAsItsKindSays) {
    // Here job says whether a job comes back to wait for, and result is the word afterwards. An
    // expected 99 means the word was left alone, as for 23, which makes a job but writes nothing;
    // content 0 really does write its 0.
    const struct {
        EventMenuContent content;
        zk_int32 result;
        bool job;
    } cases[] = {
        {2, 1, false}, {15, 12, false}, {27, 17, false}, {0, 0, false},  // kind 0
        {7, 5, true},  {22, 16, true},                                   // kind 1
        {23, 99, true}, {26, 1, true},                                   // kind 2: 0 is not written
        {24, 99, false},                                                 // no online manager
    };
    for (const auto& c : cases) {
        Fixture f;
        // The operator's constructor has just cleared the word. Without setting 99 again, a result
        // of 0 that was written and one that was skipped would look the same.
        f.result = 99;
        FeWarehouseNpcMenu menu(nullptr, &f.result, &f.pages);
        EXPECT_EQ(static_cast<bool>(menu.CreateContentJob(c.content)), c.job) << int(c.content);
        EXPECT_EQ(f.result, c.result) << int(c.content);
    }
    // Kind 1 finishes once the talk window is ready, at once without an event manager.
    Fixture f;
    FeWarehouseNpcMenu menu(nullptr, &f.result, &f.pages);
    FeJobUpdateContext context;
    // The job asks the world anew on each update, so it keeps running until talkReady is set, and
    // finishes on the update after that.
    const JobPointer wait = menu.CreateContentJob(12);
    wait->Update(kFrame, context);
    EXPECT_EQ(wait->GetResult(), FeJob::kRunning);
    f.menus.talkReady = true;
    wait->Update(kFrame, context);
    EXPECT_EQ(wait->GetResult(), FeJob::kFinished);
    // Set back to false so that only the missing event manager can finish the second job.
    f.menus.talkReady = false;
    f.menus.hasEvents = false;
    const JobPointer noEvents = menu.CreateContentJob(12);
    noEvents->Update(kFrame, context);
    EXPECT_EQ(noEvents->GetResult(), FeJob::kFinished);
}

// The caution depends on both the content and the list state. Contents 5 and 21 share one text,
// while 3 and 18 give 0 even for an empty list, so their pages open regardless.
TEST(FeOperatorNpcMenu, AnEmptyPageListCautionsOnlyWhenTheListExistsAndIsEmpty) {
    const struct {
        EventMenuContent content;
        zk_int32 caution;
    } cases[] = {{1, 129102}, {4, 39402}, {5, 49402}, {6, 59402}, {9, 69301}, {11, 109301}, {21, 49402}, {3, 0}, {18, 0}};
    for (const auto& c : cases) {
        Fixture f;
        FeWarehouseNpcMenu menu(nullptr, &f.result, &f.pages);
        // The comma expression sets the state before the menu is asked, so both states that must
        // give no caution go through the same check.
        for (const zk_int32 state : {FeNpcMenuWorld::kNoList, FeNpcMenuWorld::kListed})
            EXPECT_EQ((f.menus.listState = state, menu.GetEmptyListCaution(c.content)), 0) << int(c.content);
        f.menus.listState = FeNpcMenuWorld::kEmptyList;
        EXPECT_EQ(menu.GetEmptyListCaution(c.content), c.caution) << int(c.content);
    }
    // Repair with nothing to repair: the caution, no page, and the result word untouched.
    Fixture f;
    f.menus.listState = FeNpcMenuWorld::kEmptyList;
    NpcMenuRequest menuRequest;
    NpcMenuRequest::Single(&menuRequest, 4);
    f.op.OpenRequest(menuRequest);
    // The scene exists as soon as OpenRequest returns. It needs the manager before the first
    // frame, because that frame already shows the caution through the common window.
    f.Scene()->SetFrontEndManager(&f.front.manager);
    f.Frame();
    ASSERT_NE(f.front.Common()->cautionText, nullptr);
    EXPECT_EQ(std::u16string(f.front.Common()->cautionText), u"nothing to repair");
    EXPECT_TRUE(f.pages.made.empty());
    EXPECT_EQ(f.result, 0);
    // Marks the caution as over. With no page behind it, the operator then closes by itself within
    // two frames.
    f.front.Common()->cautionState = 3;
    f.Frame();
    f.Frame();
    EXPECT_FALSE(f.op.IsOpen());
}

// Three states are told apart: no online manager and a ready one both give no job, and one that is
// there but not ready gives the caution. Its number adds up the player's counters, here 40 at
// index 0 and 2 at index 19, which makes 42.
TEST(FeOperatorNpcMenu, TheWorldInformationCautionsWithTheCountersSumOnlyWhileTheOnlineManagerIsNotReady) {
    Fixture f;
    f.texts.Set(12, 200100, u"Souls: %s");
    f.world.player.AddCounter(0, 40);
    f.world.player.AddCounter(19, 2);
    FeWarehouseNpcMenu menu(nullptr, &f.result, &f.pages);
    EXPECT_FALSE(menu.CreateContentJob(24)) << "no online manager";
    f.menus.online = true;
    f.menus.onlineReady = true;
    EXPECT_FALSE(menu.CreateContentJob(24)) << "ready: the server's job, not built";
    f.menus.onlineReady = false;
    NpcMenuRequest menuRequest;
    NpcMenuRequest::Single(&menuRequest, 24);
    f.op.OpenRequest(menuRequest);
    f.Scene()->SetFrontEndManager(&f.front.manager);
    f.Frame();
    ASSERT_NE(f.front.Common()->cautionText, nullptr);
    EXPECT_EQ(std::u16string(f.front.Common()->cautionText), u"Souls: 42");
}

// Without a scene Close still writes 23 but leaves the response alone. Opening content 4 then puts
// 3 in the result word, so the second check of 23 proves a second write and not a leftover.
TEST(FeOperatorNpcMenu, ClosingFromOutsideWrites23AndResponse3OnlyWithAScene) {
    Fixture f;
    f.op.Close();
    EXPECT_EQ(f.result, 23);
    EXPECT_EQ(FE_COMMON_RESPONSE, 0);
    NpcMenuRequest menuRequest;
    NpcMenuRequest::Single(&menuRequest, 4);
    f.op.OpenRequest(menuRequest);
    f.Frame();
    ASSERT_TRUE(f.op.IsOpen());
    f.op.Close();
    EXPECT_EQ(f.result, 23);
    EXPECT_EQ(FE_COMMON_RESPONSE, 3);
    EXPECT_FALSE(f.op.IsOpen());
    EXPECT_EQ(f.Scene(), nullptr);
}

// ---- Plural select

ZKTest::ParamTableRow PluralRow(zk_uint32 id, zk_int32 text, zk_uint32 cost, zk_int32 value, zk_uint32 flag,
                                zk_uint8 whileClear, zk_size_t size = 20) {
    ZKTest::ParamTableRow row;
    row.id = id;
    row.data.assign(size, 0);
    // Row layout: four 32-bit words, low byte first, at offsets 0, 4, 8 and 12 for text, cost,
    // value and flag, then one byte at 16. The casts keep the bit pattern of negative numbers.
    const zk_uint32 words[4] = {static_cast<zk_uint32>(text), cost, static_cast<zk_uint32>(value), flag};
    // Writes only words that fit whole. A 16-byte row still takes all four, as the last ends at
    // exactly 16, but it has no byte 16, which makes it the too-short row of the test below.
    for (zk_size_t i = 0; i < 4 && 4 * i + 4 <= size; ++i) ZKUT::StoreLittleEndian32(row.data.data() + 4 * i, words[i]);
    if (size > 16) row.data[16] = whileClear;
    return row;
}

// Flags 1-99 are set.
bool FlagBelow100(zk_uint32 id) { return id >= 1 && id < 100; }

std::vector<zk_uint32> Ids(const tag_PLURSL_SELECT_MENU_PARAM& param) {
    std::vector<zk_uint32> ids;
    for (const PluralSelectRow& row : param.rows) ids.push_back(row.id);
    return ids;
}

// Flag 5 counts as set and 500 as clear. Row 10 is shown because its last byte is 0 and its flag
// is set, row 12 because its byte is 1 and its flag is clear. Rows 11 and 13 are the opposite
// pairs, 14 is too short and 20 lies outside 10 to 19.
TEST(FePluralSelectParam, RowsInTheRangeShowByTheirFlagStateAndAtMost12AreListed) {
    ZKTest::ParamTableDescription d;
    d.rows = {PluralRow(10, 1, 0, 0, 5, 0),   PluralRow(11, 1, 0, 0, 5, 1),   // set: shown while set only
              PluralRow(12, 1, 0, 0, 500, 1), PluralRow(13, 1, 0, 0, 500, 0),  // clear: shown while clear only
              PluralRow(14, 1, 0, 0, 5, 0, 16),                                // too short
              PluralRow(20, 1, 0, 0, 5, 0)};
    for (zk_uint32 id = 100; id < 120; ++id) d.rows.push_back(PluralRow(id, 1, 0, 0, 5, 0));
    const ZKTest::Bytes image = ZKTest::WriteParamTable(d).bytes;
    const ParamTable table(image.data(), image.size());
    tag_PLURSL_SELECT_MENU_PARAM param;
    MakePluralSelectParam(&param, 10, 19, table, &FlagBelow100);
    EXPECT_EQ(Ids(param), (std::vector<zk_uint32>{10, 12}));
    EXPECT_EQ(param.title.id, 80000);
    EXPECT_EQ(param.secondText[0].id, 89901);
    EXPECT_EQ(param.secondText[0].category, 12);
    // A range wider than 12 matching rows stops at 12; reversed ranges and wide empty ranges list none.
    MakePluralSelectParam(&param, 0, 0x7FFFFFFF, table, &FlagBelow100);
    EXPECT_EQ(param.rows.size(), 12u);
    EXPECT_EQ(param.rows[2].id, 20u);
    EXPECT_EQ(param.rows[11].id, 108u);
    MakePluralSelectParam(&param, 19, 10, table, &FlagBelow100);
    EXPECT_TRUE(param.rows.empty());
    MakePluralSelectParam(&param, 200, -1, table, &FlagBelow100);
    EXPECT_TRUE(param.rows.empty());
    // A table without rows lists none, although 0 to 100 would match 10, 12, 20 and 100 in the
    // table above.
    MakePluralSelectParam(&param, 0, 100, ParamTable(), &FlagBelow100);
    EXPECT_TRUE(param.rows.empty());
}

// Runs one paid entry's job as the modal job of a bare host window, without opening a talk menu.
// Step updates this host and not the operator, so Frame has no part in these tests.
struct PluralFixture : Fixture {
    // The host gets its manager and an open owner before it takes the job, so the first Step can
    // already show a window. The returned pointer keeps the job alive after the host has dropped
    // it, which lets a test read its final result.
    JobPointer Entry(zk_uint32 cost, zk_int32 value) {
        PluralSelectRow row;
        row.text = 5;
        row.cost = cost;
        row.eventValue = value;
        menu.SetRequest(NpcMenuRequest::GetDefault());
        host.SetFrontEndManager(&front.manager);
        owner.Open();
        host.SetWindowOwner(&owner);
        JobPointer job = menu.MakePluralSelectEntryJob(row);
        host.SetModalJob(job);
        return job;
    }
    void Step(zk_float32 dt = kFrame) { host.Update(dt, FeMenuInput()); }
    // Drops the job while the host, the menu and the base fixture's worlds still exist.
    ~PluralFixture() { host.ClearModalJob(); }

    class Host : public FrontendEx::FexMenuWindow {
    public:
        // Does nothing, so a Step moves only the host and its modal job.
        void UpdateOwner(zk_float32, const FeMenuInput&) override {}
    } host;
    class Owner : public FeGroupBase {
    } owner;
    FeWarehouseNpcMenu menu{&host, &result, &pages};
};

// The cost is one above the purse of 100. The response starts at 7 to show that the first step
// clears it, and the job ends as failed with the purse untouched and the value 9 not handed on.
TEST(FePluralSelectEntry, ACostAboveTheCurrencyCautionsAndPaysNothing) {
    PluralFixture f;
    f.world.player.AddCurrency(100);
    FE_COMMON_RESPONSE = 7;
    const JobPointer job = f.Entry(101, 9);
    f.Step();
    EXPECT_EQ(FE_COMMON_RESPONSE, 0);
    ASSERT_NE(f.front.Common()->cautionText, nullptr);
    EXPECT_EQ(std::u16string(f.front.Common()->cautionText), u"too poor");
    EXPECT_TRUE(f.front.Common()->requests.empty()) << "no question";
    f.front.Common()->cautionState = 3;
    f.Step();
    f.Step();
    EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    EXPECT_EQ(f.world.player.GetCurrency(), 100u);
    EXPECT_EQ(FE_COMMON_RESPONSE, 0);
    EXPECT_TRUE(f.menus.handed.empty());
}

TEST(FePluralSelectEntry, YesPaysHandsTheValueOnSetsOneAndWaitsThreeSeconds) {
    // The third case pays exactly what the purse holds, so only a cost above the purse is refused.
    // In the second a value of 0 is not handed on, though the job still asks and sets the
    // response.
    const struct {
        zk_uint32 cost;
        zk_int32 value;
        zk_uint32 left;
        std::vector<zk_int32> handed;
    } cases[] = {{40, 9, 60, {9}}, {0, 0, 100, {}}, {100, 3, 0, {3}}};
    for (const auto& c : cases) {
        PluralFixture f;
        f.world.player.AddCurrency(100);
        const JobPointer job = f.Entry(c.cost, c.value);
        f.Step();
        ASSERT_EQ(f.front.Common()->requests.size(), 1u) << c.cost;
        // Digits are plain ASCII, so copying them character by character into a u16string gives
        // the right text, such as Pay 40? for a cost of 40.
        const std::string cost = std::to_string(c.cost);
        EXPECT_EQ(std::u16string(f.front.Common()->requests[0].messageText), u"Pay " + std::u16string(cost.begin(), cost.end()) + u"?");
        f.Answer(1);
        f.Step();
        f.Step();
        // Payment, value and response are all done before the wait begins. The wait only holds the
        // job back: 2.5 seconds are too short, and another 0.6 takes it past three.
        EXPECT_EQ(f.world.player.GetCurrency(), c.left) << c.cost;
        EXPECT_EQ(f.menus.handed, c.handed) << c.cost;
        EXPECT_EQ(FE_COMMON_RESPONSE, 1);
        EXPECT_EQ(job->GetResult(), FeJob::kRunning) << "the wait";
        f.Step(2.5f);
        EXPECT_EQ(job->GetResult(), FeJob::kRunning);
        f.Step(0.6f);
        EXPECT_EQ(job->GetResult(), FeJob::kFinished);
        EXPECT_EQ(FE_COMMON_RESPONSE, 1);
    }
}

// Declining ends the job as failed with response 0, which differs from the 5 that the menu's own
// cancel writes. The second half builds the menu from one row, with its second text also set to
// text 5 of category 13, so both captions read the same.
TEST(FePluralSelectEntry, DecliningLeavesZeroAndTheMenusCancelSetsFive) {
    PluralFixture f;
    f.world.player.AddCurrency(100);
    const JobPointer job = f.Entry(40, 9);
    f.Step();
    f.Answer(2);
    f.Step();
    f.Step();
    EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    EXPECT_EQ(FE_COMMON_RESPONSE, 0);
    EXPECT_EQ(f.world.player.GetCurrency(), 100u);
    tag_PLURSL_SELECT_MENU_PARAM param;
    PluralSelectRow row;
    row.text = 5;
    param.rows.push_back(row);
    param.secondText[0] = FeTextId{13, 5};
    FrontendEx::FexCommandSelectSetup setup = f.menu.MakePluralSelectSetup(param);
    ASSERT_EQ(setup.GetSettings().GetCommandCount(), 1u);
    EXPECT_EQ(std::u16string(setup.GetSettings().commands[0]->caption), u"Row five");
    EXPECT_EQ(std::u16string(setup.GetSettings().commands[0]->secondText.c_str()), u"Row five");
    EXPECT_FALSE(setup.GetSettings().cancelCreator->CreateJob());
    EXPECT_EQ(FE_COMMON_RESPONSE, 5);
}

}  // namespace FeOperatorNpcMenuTest
