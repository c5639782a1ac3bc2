// The two message history pages over a scripted host and message service: the rows (number,
// rating, map name, message), decide opening the window in the page's mode, the page deaf and
// cancel-proof while that window is open, a shrinking list keeping the cursor on the last row, an
// empty list closing on the first input, online play switched off, and the layout proxy's cells.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/InGame/FeIngameMessagePagesTestSupport.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupIngameMessageHistory.h"

namespace FeGroupIngameMessageHistoryTest {

using namespace FeIngameMessagePagesTest;
using Strings = std::vector<std::string>;

class FeIngameMessageHistoryPages : public ::testing::Test {
protected:
    void SetUp() override {
        host.SetText(FeIngameMessagePageHost::kMapNameCategory, 10020030, "Depths");
        for (zk_uint32 i = 0; i < 8; ++i)
            service.written.push_back(
                ScriptedService::Entry(100 + i, static_cast<zk_int16>(i), 1000, i * 2, {10, 2, 0, 30}));
        service.read.push_back(ScriptedService::Entry(900, 4, 2010, 7, {1, 0, 0, 0}));
    }
    void OpenPage(FeGroupIngameMessageHistory& page) {
        page.Open();
        Step(page);
        host.Take();
    }

    ScriptedHost host;
    ScriptedService service;
    FeGroupIngameMessageWriteHistory written{nullptr, &host};
    FeGroupIngameMessageReadHistory read{nullptr, &host};
};

TEST_F(FeIngameMessageHistoryPages, RowsShowNumberRatingMapAndMessage) {
    OpenPage(written);
    EXPECT_EQ(8, written.GetItemCount());
    EXPECT_EQ(44, written.GetCameraHandle());
    const FeGroupIngameMessageHistory::Row& first = written.GetRow(0);
    EXPECT_EQ(U("1"), first.number);
    EXPECT_EQ(U("0"), first.rating);
    EXPECT_EQ(U("Depths"), first.map);
    EXPECT_EQ(U("0/1000"), first.message);
    // Six rows show; moving past the last one scrolls the view.
    for (zk_int32 i = 0; i < 7; ++i) Step(written, Press(FeInputBit::kDown));
    EXPECT_EQ(7, written.GetCursor());
    EXPECT_EQ(2, written.GetTopRow());
    EXPECT_EQ(U("8"), written.GetRow(5).number);
    EXPECT_EQ(U("14"), written.GetRow(5).rating);
    EXPECT_EQ(10020030, written.GetEntryMapNumber(0));
    EXPECT_EQ(1000000, read.GetEntryMapNumber(0));
    EXPECT_EQ(FeIngameMessageHistoryRules::kTitleWritten, written.GetTitleText());
    EXPECT_EQ(FeIngameMessageHistoryRules::kGuideRead, read.GetGuideText());
}

TEST_F(FeIngameMessageHistoryPages, DecideOpensTheWindowInThePageMode) {
    struct Case {
        FeGroupIngameMessageHistory* page;
        std::string window;
    };
    for (const Case& c : {Case{&written, "window 2 0/1000 id 100 rating 0"},
                          Case{&read, "window 3 4/2010 id 900 rating 7"}}) {
        OpenPage(*c.page);
        Step(*c.page, Press(FeInputBit::kDecide));
        EXPECT_EQ(Strings{c.window}, host.Take());
        ASSERT_TRUE(c.page->IsMessageWindowOpen());
        // While it is open the page takes no input and cancel does not close it.
        Step(*c.page, Press(FeInputBit::kDown));
        Step(*c.page, Press(FeInputBit::kCancel));
        EXPECT_TRUE(c.page->IsActiveNext());
        EXPECT_EQ(0, c.page->GetCursor());
        EXPECT_TRUE(host.Take().empty());
        // Closing the page closes its window and gives the camera back.
        c.page->Close();
        EXPECT_EQ((Strings{"window closed", "camera end 44"}), host.Take());
    }
    // The read page does not count the own window as its own.
    OpenPage(read);
    host.windowMode = FeIngameMessagePageHost::kWindowOwn;
    Step(read, Press(FeInputBit::kCancel));
    EXPECT_FALSE(read.IsActiveNext());
}

TEST_F(FeIngameMessageHistoryPages, AShrinkingListRefreshesAndKeepsTheCursorOnTheLastRow) {
    OpenPage(written);
    for (zk_int32 i = 0; i < 7; ++i) Step(written, Press(FeInputBit::kDown));
    ASSERT_EQ(7, written.GetCursor());
    // An erase through the window: the next input refreshes instead of moving.
    service.written.pop_back();
    service.written.pop_back();
    Step(written, Press(FeInputBit::kUp));
    EXPECT_EQ(6, written.GetItemCount());
    EXPECT_EQ(5, written.GetCursor());
    EXPECT_EQ(0, written.GetTopRow());
    EXPECT_EQ(U("6"), written.GetRow(5).number);
    // The next input moves again.
    Step(written, Press(FeInputBit::kUp));
    EXPECT_EQ(4, written.GetCursor());
    // Emptied: the next input closes the page.
    service.written.clear();
    Step(written, Press(FeInputBit::kUp));
    EXPECT_FALSE(written.IsActiveNext());
}

TEST_F(FeIngameMessageHistoryPages, AnEmptyHistoryClosesOnTheFirstInput) {
    service.read.clear();
    OpenPage(read);
    EXPECT_TRUE(read.IsActiveNext());
    EXPECT_EQ(U(""), read.GetRow(0).number);
    Step(read, FeMenuInput{});
    EXPECT_FALSE(read.IsActiveNext());
}

TEST_F(FeIngameMessageHistoryPages, WithoutAServiceTheListIsEmptyAndDecideDoesNothing) {
    NetSetPlayerMessageService(nullptr);
    OpenPage(written);
    EXPECT_EQ(0, written.GetEntryCount());
    written.OnDecide();
    EXPECT_TRUE(host.Take().empty());
    NetSetPlayerMessageService(&service);
}

TEST_F(FeIngameMessageHistoryPages, OnlinePlaySwitchedOffClosesTheOpenPage) {
    OpenPage(read);
    host.onlineOff = true;
    // The frame's decide does not reach the closed page.
    Step(read, Press(FeInputBit::kDecide));
    EXPECT_FALSE(read.IsActiveNext());
    EXPECT_EQ(Strings{"camera end 44"}, host.Take());
}

// The page's layout: the header's title and the first two rows with their four texts.
std::vector<ZKTest::FloTreeNode> HistoryTree() {
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeText;
    std::vector<ZKTest::FloTreeNode> rows;
    for (zk_uint32 r = 0; r < 2; ++r)
        rows.push_back(
            FloTreeGroup(2010182 + r, {FloTreeText(99990002), FloTreeGroup(2010181, {FloTreeText(99990002)}),
                                       FloTreeGroup(2010182, {FloTreeText(99990002)}),
                                       FloTreeGroup(2010183, {FloTreeText(99990002)})}));
    return {FloTreeGroup(
        2010240,
        {FloTreeGroup(2010241, {FloTreeGroup(2010240, {FloTreeGroup(2010181, {FloTreeText(99990002)})}),
                                FloTreeGroup(2010241, {FloTreeGroup(2010241, rows)})})})};
}

TEST_F(FeIngameMessageHistoryPages, TheTitleAndRowsAreWrittenIntoTheLayout) {
    PageLayout layout(HistoryTree());
    ASSERT_NE(nullptr, layout.scene);
    host.SetText(FeIngameMessagePageHost::kInGameMenuCategory, FeIngameMessageHistoryRules::kTitleWritten,
                 "Written");
    written.SetLayoutScene(layout.scene);
    OpenPage(written);
    EXPECT_EQ(U("Written"), layout.TextAt({2010240, 2010241, 2010240, 2010181, 99990002}));
    const std::vector<zk_uint32> second = {2010240, 2010241, 2010241, 2010241, 2010183};
    const auto part = [&](std::vector<zk_uint32> tail) {
        std::vector<zk_uint32> path = second;
        path.insert(path.end(), tail.begin(), tail.end());
        return layout.TextAt(path);
    };
    EXPECT_EQ(U("2"), part({2010181, 99990002}));
    EXPECT_EQ(U("2"), part({2010182, 99990002}));
    EXPECT_EQ(U("Depths"), part({2010183, 99990002}));
    EXPECT_EQ(U("1/1000"), part({99990002}));
    // Rows past the end are emptied.
    service.written.resize(1);
    Step(written, Press(FeInputBit::kDown));
    EXPECT_EQ(U(""), part({2010181, 99990002}));
    EXPECT_EQ(U(""), part({99990002}));
    written.SetLayoutScene(nullptr);
}

TEST(FeIngameMessageHistoryProxy, NamesTheSixCellsAndNothingElse) {
    using Proxy = FeGroupIngameMessageHistory::CustomLayoutProxy;
    using FrontendEx::ComponentPath;
    const zk_uint32 parts[6] = {2010256, 2010258, 2010257, 2010260, 2010259, 2010262};
    for (zk_int32 r = 0; r < 6; ++r) {
        EXPECT_EQ((ComponentPath{2010240, 2010241, 2010241, 2010241, static_cast<zk_uint32>(2010182 + r)}),
                  Proxy::CellPath(0, r));
        EXPECT_EQ((ComponentPath{2010240, 2010241, 2010247, 2010241, parts[r]}), Proxy::CellPartPath(0, r));
    }
    EXPECT_EQ((ComponentPath{2010240, 2010241, 2010241, 99991506}), Proxy::ListRootPath());
    EXPECT_EQ((ComponentPath{2010240, 2010241, 2010241, 2010241, 2010181}), Proxy::CellAbovePath(0));
    EXPECT_EQ((ComponentPath{2010240, 2010241, 2010241, 2010241, 2010188}), Proxy::CellBelowPath(0));
    for (const auto& [column, row] : {std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 6}}) {
        EXPECT_EQ(0u, Proxy::CellPath(column, row).GetCount());
        EXPECT_EQ(0u, Proxy::CellPartPath(column, row).GetCount());
    }
    EXPECT_EQ(0u, Proxy::CellAbovePath(1).GetCount());
    // Without a scene every proxy is empty.
    Proxy proxy;
    EXPECT_EQ(nullptr, proxy.GetCell(0, 0).Get());
    EXPECT_EQ(nullptr, proxy.GetCellLeft().Get());
}

}  // namespace FeGroupIngameMessageHistoryTest
