// The message writing page and its word select over a scripted host and message service: a whole
// message chosen and sent, the send refusals, cancel while the select is open, delete and clear
// all, the word select's lists (category 9, an empty category, scrolling from 22 entries, the
// category list coming back to the last category) and the page rows of the in-game menu.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/InGame/FeIngameMessagePagesTestSupport.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupIngameMessageWrite.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"

namespace FeGroupIngameMessageWriteTest {

using namespace FeIngameMessagePagesTest;
using Select = FeGroupIngameMessageWriteWordSelect;
using Strings = std::vector<std::string>;

class FeIngameMessageWritePage : public ::testing::Test {
protected:
    void SetUp() override {
        host.SetList(FeIngameMessageWords::kSentenceCategory, 12);
        host.SetList(FeIngameMessageWords::kWordCategoryCategory, 10);
        host.SetList(FeIngameMessageWords::kConjunctionCategory, 5);
        // Category 0 has the words 1000, 1010, 1020; category 1 none.
        for (zk_int32 id : {1000, 1010, 1020})
            host.SetText(FeIngameMessageWords::kWordCategory, id, "w" + std::to_string(id));
    }
    // One frame: the select first (as the menu steps it), then the page.
    void Frame(const FeMenuInput& input = {}) {
        Step(select, input);
        Step(page, input);
    }
    void OpenPage() {
        page.Open();
        Frame();
        host.Take();
    }
    // Decide on the select's cell (the select is open; a group takes input from the frame after
    // it opened).
    void Choose(zk_int32 cell) {
        Frame();
        select.SetCursor(cell);
        Frame(Press(FeInputBit::kDecide));
    }
    void Move(zk_uint32 direction) { Frame(Press(direction)); }

    ScriptedHost host;
    Select select{nullptr, &host};
    FeGroupIngameMessageWrite page{nullptr, &select, &host};
};

TEST_F(FeIngameMessageWritePage, ComposesBothHalvesAndSendsThroughTheService) {
    ScriptedService service;
    OpenPage();
    // Opening clears the message and opens the select on the templates.
    ASSERT_TRUE(page.IsSelectOpen());
    EXPECT_EQ(Select::kChooseTemplate, select.GetMode());
    EXPECT_EQ(12, select.GetEntryCount());
    EXPECT_EQ(FeIngameMessageDraft::kHelpOpenSelect, page.GetHelpId());

    Choose(3);  // template 1 = 3, cursor to the word
    EXPECT_FALSE(page.IsSelectOpen());
    EXPECT_EQ(3, page.GetDraft().GetContent().template1);
    EXPECT_EQ("3/-1", A(page.GetLineText(0)));
    EXPECT_EQ(1, page.GetDraft().GetColumn());

    Frame(Press(FeInputBit::kDecide));  // word: the categories first
    ASSERT_EQ(Select::kChooseCategory, select.GetMode());
    Choose(0);  // category 0: its three words
    ASSERT_EQ(Select::kChooseWord, select.GetMode());
    EXPECT_EQ((std::vector<zk_int32>{1000, 1010, 1020}), select.GetWords());
    EXPECT_EQ("w1010", A(select.GetCellText(1)));
    Choose(1);
    EXPECT_EQ(1010, page.GetDraft().GetContent().word1);
    EXPECT_TRUE(page.IsSendCommandEnabled());
    EXPECT_TRUE(page.IsSendButtonShown());
    EXPECT_EQ(FeIngameMessageDraft::kHelpSendable, page.GetHelpId());
    EXPECT_EQ(2, page.GetDraft().GetColumn());

    // A conjunction makes it incomplete until the second half is there.
    Frame(Press(FeInputBit::kDecide));
    ASSERT_EQ(Select::kChooseConjunction, select.GetMode());
    Choose(2);
    EXPECT_EQ(2, page.GetDraft().GetContent().conjunction);
    EXPECT_EQ("17:2", A(page.GetLineText(1)));
    EXPECT_FALSE(page.IsSendCommandEnabled());
    Frame(Press(FeInputBit::kDecide));  // (2, 1): template 2
    Choose(7);
    EXPECT_EQ(7, page.GetDraft().GetContent().template2);
    Frame(Press(FeInputBit::kDecide));
    Choose(0);
    Choose(2);
    EXPECT_EQ(1020, page.GetDraft().GetContent().word2);
    EXPECT_EQ(FeIngameMessageDraft::kHelpOnSend, page.GetHelpId());
    host.Take();

    Frame(Press(FeGroupIngameMessageWrite::kSendKey));
    ASSERT_EQ(1u, service.posted.size());
    const PlayerMessageContent& sent = service.posted[0];
    EXPECT_EQ(3, sent.template1);
    EXPECT_EQ(1010, sent.word1);
    EXPECT_EQ(2, sent.conjunction);
    EXPECT_EQ(7, sent.template2);
    EXPECT_EQ(1020, sent.word2);
    EXPECT_EQ(Strings{"close menu"}, host.Take());
}

TEST_F(FeIngameMessageWritePage, SendRefusals) {
    OpenPage();
    Choose(0);
    {
        // Incomplete: sound 3, nothing posted.
        ScriptedService service;
        host.Take();
        page.Send();
        EXPECT_TRUE(service.posted.empty());
        EXPECT_EQ(Strings{"sound 3"}, host.Take());
    }
    Frame(Press(FeInputBit::kDecide));
    Choose(0);
    Choose(0);
    ASSERT_TRUE(page.GetDraft().IsComplete());
    host.Take();
    // No service: nothing happens.
    page.Send();
    EXPECT_TRUE(host.Take().empty());
    {
        // The service takes nothing more: sound 3 and the page closes.
        ScriptedService service;
        service.mayPost = false;
        page.Send();
        EXPECT_TRUE(service.posted.empty());
        EXPECT_EQ(Strings{"sound 3"}, host.Take());
        EXPECT_FALSE(page.IsActiveNext());
    }
}

TEST_F(FeIngameMessageWritePage, CancelGoesToTheOpenSelectFirst) {
    OpenPage();
    // The page ignores input while the select is open: the select takes the cancel.
    Frame(Press(FeInputBit::kCancel));
    EXPECT_EQ(Select::kCancelled, select.GetMode());
    EXPECT_FALSE(page.IsSelectOpen());
    EXPECT_TRUE(page.IsActiveNext());
    EXPECT_EQ(PlayerMessageContent::kNone, page.GetDraft().GetContent().template1);
    EXPECT_EQ(Strings{"sound 3"}, host.Take());
    // Cancel in the word list goes back to the categories, on the category chosen.
    Frame(Press(FeInputBit::kDecide));
    Choose(4);
    Frame(Press(FeInputBit::kDecide));
    Choose(1);  // category 1: no words
    EXPECT_EQ(Select::kChooseWord, select.GetMode());
    EXPECT_EQ(0, select.GetEntryCount());
    Frame(Press(FeInputBit::kCancel));
    EXPECT_EQ(Select::kChooseCategory, select.GetMode());
    EXPECT_EQ(99, select.GetFocusedButton());
    Frame(Press(FeInputBit::kCancel));
    EXPECT_FALSE(page.IsSelectOpen());
    EXPECT_EQ(4, page.GetDraft().GetContent().template1);
    host.Take();
    // Now the page itself closes.
    Frame(Press(FeInputBit::kCancel));
    EXPECT_FALSE(page.IsActiveNext());
    EXPECT_EQ(Strings{"sound 3"}, host.Take());
}

TEST_F(FeIngameMessageWritePage, DeleteRemovesThePartAndAHeldKeyClearsAll) {
    OpenPage();
    Choose(5);
    Frame(Press(FeInputBit::kDecide));
    Choose(0);
    Choose(0);
    host.Take();
    // The conjunction line is empty: nothing, no sound.
    Move(FeInputBit::kDown);
    host.Take();
    Frame(Press(FeInputBit::kButton800));
    EXPECT_TRUE(host.Take().empty());
    EXPECT_TRUE(page.GetDraft().IsComplete());
    // The word under the cursor goes.
    page.GetDraft().SetCursor(1, 0);
    Frame(Press(FeInputBit::kButton800));
    EXPECT_EQ(PlayerMessageContent::kNone, page.GetDraft().GetContent().word1);
    EXPECT_EQ(5, page.GetDraft().GetContent().template1);
    EXPECT_EQ("5/-1", A(page.GetLineText(0)));
    EXPECT_EQ(Strings{"sound 3"}, host.Take());
    // A held key repeating clears everything; with nothing left it is silent.
    FeMenuInput hold;
    hold.repeat = FeInputBit::kButton800;
    hold.held = FeInputBit::kButton800;
    Frame(hold);
    EXPECT_FALSE(page.GetDraft().HasAnything());
    EXPECT_EQ(0, page.GetDraft().GetLine());
    EXPECT_EQ("", A(page.GetLineText(0)));
    EXPECT_EQ(Strings{"sound 3"}, host.Take());
    Frame(hold);
    EXPECT_TRUE(host.Take().empty());
    EXPECT_EQ(FeIngameMessageDraft::kHelpEmpty, page.GetHelpId());
}

TEST_F(FeIngameMessageWritePage, CursorMovesPlaySoundOne) {
    OpenPage();
    Choose(0);
    host.Take();
    Move(FeInputBit::kLeft);  // (1, 0) -> (0, 0)
    EXPECT_EQ(0, page.GetDraft().GetColumn());
    Move(FeInputBit::kUp);  // nowhere to go: silent
    EXPECT_EQ(Strings{"sound 1"}, host.Take());
}

TEST_F(FeIngameMessageWritePage, CategoryNineServesOnlyTemplatesSixToNine) {
    struct Case {
        zk_int32 templatePosition;
        bool usable;
    };
    for (const Case c : {Case{5, false}, Case{6, true}, Case{9, true}, Case{10, false}}) {
        select.Begin(Select::kChooseCategory, c.templatePosition);
        EXPECT_EQ(c.usable, select.IsCellUsable(9)) << c.templatePosition;
        EXPECT_TRUE(select.IsCellUsable(8));
        select.SetCursor(9);
        Step(select);
        Step(select, Press(FeInputBit::kDecide));
        EXPECT_EQ(c.usable ? Select::kChooseWord : Select::kChooseCategory, select.GetMode());
        select.Close();
        Step(select);
    }
}

TEST_F(FeIngameMessageWritePage, ListsScrollFromTwentyTwoEntries) {
    struct Case {
        zk_int32 count;
        zk_int32 rows;
    };
    for (const Case c : {Case{21, 0}, Case{22, 1}, Case{24, 1}, Case{25, 2}}) {
        host.SetList(FeIngameMessageWords::kSentenceCategory, c.count);
        select.Begin(Select::kChooseTemplate, -1);
        Step(select);
        EXPECT_EQ(c.rows, select.GetScrollRows()) << c.count;
        // Down from the bottom row scrolls while rows remain, never past them.
        select.SetCursor(19);
        for (zk_int32 i = 0; i < 3; ++i) Step(select, Press(FeInputBit::kDown));
        EXPECT_EQ(c.rows, select.GetScrollStart()) << c.count;
        EXPECT_GE(select.EntryOfCell(select.GetCursor()), 0) << c.count;
        EXPECT_EQ(A(select.GetCellText(select.GetCursor())), A(select.GetPreviewText()));
        // The wheel goes back up one row at a time.
        Step(select, Press(FeInputBit::kWheelUp));
        EXPECT_EQ(c.rows > 0 ? c.rows - 1 : 0, select.GetScrollStart()) << c.count;
        select.Close();
        Step(select);
    }
    // 22 entries scrolled by one: the first cell shows entry 3, the last row only entry 21.
    host.SetList(FeIngameMessageWords::kSentenceCategory, 22);
    select.Begin(Select::kChooseTemplate, -1);
    Step(select);
    Step(select, Press(FeInputBit::kWheelDown));
    EXPECT_EQ(3, select.EntryOfCell(0));
    EXPECT_EQ(21, select.EntryOfCell(18));
    EXPECT_EQ(-1, select.EntryOfCell(19));
    EXPECT_EQ("", A(select.GetCellText(19)));
    // A cell above the missing entries links down to the last entry of the short row.
    EXPECT_EQ(18, select.GetDownLink(17).cell);
    EXPECT_EQ(FeIngameMessageWords::kLinkToNearest, select.GetDownLink(17).flags);
}

TEST_F(FeIngameMessageWritePage, LinesHelpAndTheSendButtonAreDrawnIntoTheLayout) {
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeText;
    const zk_uint32 send = 99992544;
    std::vector<ZKTest::FloTreeNode> lines;
    for (zk_uint32 id = 2010181; id <= 2010184; ++id)
        lines.push_back(FloTreeGroup(id, {FloTreeText(99990002)}));
    PageLayout layout(
        {FloTreeGroup(2010241, {FloTreeGroup(2010241, lines),
                                FloTreeGroup(2010237, {FloTreeGroup(2010181, {FloTreeText(99990002)}),
                                                       FloTreeGroup(2010182, {FloTreeText(99990002)})})}),
         FloTreeGroup(send, {FloTreeGroup(send, {FloTreeGroup(send, {FloTreeText(send)})})})});
    ASSERT_NE(nullptr, layout.scene);
    const zk_int32 menu = FeIngameMessagePageHost::kInGameMenuCategory;
    host.SetText(menu, 2501000, "Write");
    host.SetText(FeIngameMessagePageHost::kWin32OnlyCategory, 9900002, "Send");
    host.SetText(menu, FeIngameMessageDraft::kHelpNotSendable - 1, "not yet");
    host.SetText(menu, FeIngameMessageDraft::kHelpNotSendable, "choose a word");
    host.SetText(menu, FeIngameMessageDraft::kHelpSendable, "send it");
    page.SetLayoutScene(layout.scene);
    OpenPage();
    EXPECT_EQ(U("Write"), layout.TextAt({2010241, 2010241, 2010181, 99990002}));
    EXPECT_EQ(U("Send"), layout.TextAt({send, send, send, send}));
    Choose(3);
    EXPECT_EQ(U("3/-1"), layout.TextAt({2010241, 2010241, 2010182, 99990002}));
    EXPECT_EQ(U("not yet"), layout.TextAt({2010241, 2010237, 2010181, 99990002}));
    EXPECT_EQ(U("choose a word"), layout.TextAt({2010241, 2010237, 2010182, 99990002}));
    ASSERT_NE(nullptr, layout.At({send}));
    EXPECT_TRUE(layout.At({send})->IsHidden());
    Frame(Press(FeInputBit::kDecide));
    Choose(0);
    Choose(2);
    EXPECT_EQ(U("3/1020"), layout.TextAt({2010241, 2010241, 2010182, 99990002}));
    EXPECT_EQ(U("send it"), layout.TextAt({2010241, 2010237, 2010182, 99990002}));
    EXPECT_FALSE(layout.At({send})->IsHidden());
    // The layout is the test's: the page must not give it up.
    page.SetLayoutScene(nullptr);
}

TEST_F(FeIngameMessageWritePage, TheListShowsItsCellsAndColoursTheFocusedOne) {
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeText;
    const zk_uint32 columns[3] = {2010241, 2010240, 2010247};
    const zk_uint32 rows[9] = {2010241, 2010240, 2010247, 2010254, 2010246,
                               2010245, 2010244, 2010243, 2010242};
    std::vector<ZKTest::FloTreeNode> columnNodes;
    for (zk_uint32 column : columns) {
        std::vector<ZKTest::FloTreeNode> rowNodes;
        for (zk_uint32 row : rows)
            rowNodes.push_back(FloTreeGroup(
                row, {FloTreeGroup(99990002, {FloTreeText(99990002), ZKTest::FloTreeLeaf(77)})}));
        columnNodes.push_back(FloTreeGroup(column, rowNodes));
    }
    PageLayout layout({FloTreeGroup(2010240, {FloTreeGroup(2010241, {FloTreeGroup(2010241, columnNodes)})})});
    ASSERT_NE(nullptr, layout.scene);
    page.SetLayoutScene(layout.scene);
    const auto cell = [&](zk_int32 i) -> std::vector<zk_uint32> {
        return {2010240, 2010241, 2010241, columns[i % 3], rows[1 + i / 3], 99990002, 99990002};
    };
    // The colour of the cell's backing shape (the caption holder's other part).
    const auto colour = [&](zk_int32 i) {
        std::vector<zk_uint32> path = cell(i);
        path.back() = 77;
        zk_uint32 packed = 0x12345678;
        if (FeComponentBase* shape = layout.At(path)) shape->GetQuadColour(packed, 0);
        return packed;
    };
    host.SetList(FeIngameMessageWords::kSentenceCategory, 4);
    OpenPage();
    EXPECT_EQ(U("14:1"), layout.TextAt(cell(1)));
    EXPECT_EQ(U("14:3"), layout.TextAt(cell(3)));
    EXPECT_EQ(U(""), layout.TextAt(cell(4)));
    EXPECT_EQ(0xFFFFFFFFu, colour(0));
    EXPECT_EQ(0u, colour(1));
    Frame(Press(FeInputBit::kRight));
    EXPECT_EQ(0u, colour(0));
    EXPECT_EQ(0xFFFFFFFFu, colour(1));
    page.SetLayoutScene(nullptr);
}

// A list whose scroll animation lasts half a second.
class AnimatedSelect : public Select {
public:
    using Select::Select;

protected:
    zk_float32 ScrollAnimationLength(zk_uint32) const override { return 0.5f; }
};

TEST_F(FeIngameMessageWritePage, AnAnimatedScrollTakesNoInputAndRefillsWhenItEnds) {
    AnimatedSelect animated{nullptr, &host};
    host.SetList(FeIngameMessageWords::kSentenceCategory, 30);
    animated.Begin(Select::kChooseTemplate, -1);
    animated.Update(0.25f, {});
    animated.SetCursor(19);
    animated.Update(0.25f, Press(FeInputBit::kDown));
    EXPECT_EQ(2, animated.GetScrolling());
    EXPECT_EQ(1, animated.GetScrollStart());
    // The preview still shows the entry focused before the scroll until it is refilled.
    EXPECT_EQ("14:19", A(animated.GetPreviewText()));
    animated.Update(0.25f, Press(FeInputBit::kDecide));
    EXPECT_FLOAT_EQ(0.5f, animated.GetScrollPosition());
    EXPECT_EQ(Select::kChooseTemplate, animated.GetMode());
    animated.Update(0.25f, {});
    EXPECT_EQ(0, animated.GetScrolling());
    EXPECT_EQ("14:22", A(animated.GetPreviewText()));
    // Input reaches the list again.
    animated.Update(0.25f, Press(FeInputBit::kDecide));
    EXPECT_EQ(Select::kTemplateChosen, animated.GetMode());
    EXPECT_EQ(22, animated.GetChosenTemplate());
}

// The page with its hit areas scripted: the region under the pointer is whatever the test says.
class PointedPage : public FeGroupIngameMessageWrite {
public:
    using FeGroupIngameMessageWrite::FeGroupIngameMessageWrite;
    zk_int32 RegionAt(zk_float32, zk_float32) override { return region; }
    zk_int32 region = kRegionNone;
};

TEST_F(FeIngameMessageWritePage, ThePointerMovesTheCursorAndClicksDecideCancelOrSend) {
    ScriptedService service;
    PointedPage pointed{nullptr, &select, &host};
    const auto frame = [&](zk_uint32 pressed, zk_uint32 held) {
        FeMenuInput input;
        input.pressed = pressed;
        input.held = held;
        Step(select, input);
        Step(pointed, input);
    };
    const zk_uint32 click = FeInputBit::kPointerButton1;
    pointed.Open();
    frame(0, 0);
    // A click outside while the select is open closes it; one on the list frame does not.
    pointed.region = FeGroupIngameMessageWrite::kRegionListFrame;
    frame(click, click);
    EXPECT_TRUE(pointed.IsSelectOpen());
    pointed.region = FeGroupIngameMessageWrite::kRegionNone;
    frame(click, click);
    EXPECT_EQ(Select::kCancelled, select.GetMode());
    frame(0, 0);
    host.Take();
    // Moving over word 2 while template 2 is unset goes to template 2.
    pointed.region = 4;
    frame(0, FeInputBit::kPointerMoved);
    EXPECT_EQ(0, pointed.GetDraft().GetColumn());
    EXPECT_EQ(2, pointed.GetDraft().GetLine());
    EXPECT_EQ(Strings{"sound 1"}, host.Take());
    // A click on a part decides there: the conjunction's list opens.
    pointed.region = 1;
    frame(click, click);
    EXPECT_EQ(Select::kChooseConjunction, select.GetMode());
    EXPECT_EQ(1, pointed.GetDraft().GetLine());
    pointed.region = FeGroupIngameMessageWrite::kRegionListFrame;
    frame(0, 0);
    select.SetCursor(0);
    frame(FeInputBit::kDecide, FeInputBit::kDecide);
    frame(0, 0);
    EXPECT_EQ(0, pointed.GetDraft().GetContent().conjunction);
    // Not sendable: the send button acts as cancel and the page closes.
    pointed.region = FeGroupIngameMessageWrite::kRegionSend;
    frame(click, click);
    EXPECT_TRUE(service.posted.empty());
    EXPECT_FALSE(pointed.IsActiveNext());
    EXPECT_EQ(FeGroupIngameMessageWrite::Click::kSend,
              FeGroupIngameMessageWrite::ClickAction(FeGroupIngameMessageWrite::kRegionSend, true));
    EXPECT_EQ(FeGroupIngameMessageWrite::Click::kDecide,
              FeGroupIngameMessageWrite::ClickAction(FeGroupIngameMessageWrite::kRegionPageFrame, false));
}

TEST(FeIngameMessagePageRows, TheMenuMakesTheFourPagesAndLinksTheSelect) {
    FeInGameMenuWarehouse warehouse(nullptr, nullptr);
    auto* write =
        dynamic_cast<FeGroupIngameMessageWrite*>(warehouse.GetOwnGroup(FeInGameMenuGroupId::kMessageWrite));
    auto* select = dynamic_cast<Select*>(warehouse.GetOwnGroup(FeInGameMenuGroupId::kMessageWordSelect));
    ASSERT_NE(nullptr, write);
    ASSERT_NE(nullptr, select);
    EXPECT_NE(nullptr, warehouse.GetOwnGroup(FeInGameMenuGroupId::kMessageReadHistory));
    EXPECT_NE(nullptr, warehouse.GetOwnGroup(FeInGameMenuGroupId::kMessageWriteHistory));
    EXPECT_EQ(write, warehouse.GetMenuGroup(FeInGameMenuGroupId::kMessageWrite));
    write->Open();
    EXPECT_TRUE(write->IsSelectOpen());
    EXPECT_TRUE(select->IsActiveNext());
}

}  // namespace FeGroupIngameMessageWriteTest
