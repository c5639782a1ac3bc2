// The NPC status panel (modes by item kind, page animations and titles, comparisons by row
// group, the icon-help limit) and the covenant list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/PanicText.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuShopIconHelp.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuStatus.h"

namespace FeGroupNpcMenuStatusTest {

// The loop walks kinds 0 to 6 through two tables at once: modes is indexed by kind and firstPages
// by the mode that comes out, so kind 2 gives mode 3 and must open on firstPages[3], which is 177.
// The rest follows the page number through changes of mode.
TEST(FeGroupNpcMenuStatus, ModesFollowTheItemKindAndEachModeHasItsPages) {
    FeGroupNpcMenuStatus panel;
    const zk_int32 modes[7] = {0, 1, 3, 2, 4, 4, 4};
    const zk_int32 firstPages[5] = {172, 175, 176, 177, 173};
    for (zk_int32 kind = 0; kind < 7; ++kind) {
        panel.SetModeForItem(kind, true);
        EXPECT_EQ(panel.GetMode(), modes[kind]) << kind;
        EXPECT_EQ(panel.GetPageAnimation(), firstPages[modes[kind]]) << kind;
    }
    panel.SetModeForItem(0, true);
    // Mode 0 is set first, so that an ignored kind 9 can be told from one that drops the panel
    // into some other mode.
    panel.SetModeForItem(9, false);
    EXPECT_EQ(panel.GetMode(), 0) << "kinds beyond the table change nothing";
    // A negative kind is not ignored as 9 is: it selects mode 4, the no-item mode, which has two
    // pages.
    panel.SetModeForItem(-1, true);
    EXPECT_EQ(panel.GetMode(), 4);
    EXPECT_EQ(std::u16string(panel.GetPageCounter()), u"1/2");

    // With true the panel starts on its first page, so two steps reach page index 2, shown as 3/3.
    panel.SetModeForItem(2, true);
    panel.NextPage();
    panel.NextPage();
    EXPECT_EQ(panel.GetPageAnimation(), 174);
    EXPECT_EQ(panel.GetPageTitle().id, 2210003);
    EXPECT_EQ(std::u16string(panel.GetPageCounter()), u"3/3");
    // With false the page is carried over. Index 2 becomes 1, and both show animation 174, so the
    // panel keeps the same content although the new mode has one page fewer.
    panel.SetModeForItem(-1, false);
    EXPECT_EQ(panel.GetPage(), 1) << "entering the no-item mode moves one page down";
    EXPECT_EQ(panel.GetPageAnimation(), 174);
    // Index 1 is the last page of this mode, so the next step wraps to 0.
    panel.NextPage();
    EXPECT_EQ(panel.GetPage(), 0);
    EXPECT_EQ(panel.GetPageAnimation(), 173);
    EXPECT_EQ(panel.GetPageTitle().id, 2210002);
    panel.SetModeForItem(0, false);
    EXPECT_EQ(panel.GetPage(), 1) << "leaving it moves one up";
}

// GetPageTitleOf takes an animation number, not a page: 173 and 174 have titles of their own in
// the test above, while 0 and 177 fall back to 2210001.
TEST(FeGroupNpcMenuStatus, TheNoItemModesThirdPageHasNoAnimationAndTheFirstTitle) {
    EXPECT_EQ(FeGroupNpcMenuStatus::GetPageAnimationOf(4, 2), 0);
    EXPECT_EQ(FeGroupNpcMenuStatus::GetPageTitleOf(0).category, 7);
    EXPECT_EQ(FeGroupNpcMenuStatus::GetPageTitleOf(0).id, 2210001);
    EXPECT_EQ(FeGroupNpcMenuStatus::GetPageTitleOf(177).id, 2210001);
    EXPECT_EQ(FeGroupNpcMenuStatus::GetPageAnimationOf(5, 0), 0);
}

TEST(FeGroupNpcMenuStatus, KindTwoComparesOnlyTheSecondGroupAndEqualValuesStayNeutral) {
    FeGroupNpcMenuStatus panel;
    zk_int32 now[FeGroupNpcMenuStatus::kCompareRows];
    zk_int32 with[FeGroupNpcMenuStatus::kCompareRows];
    for (zk_int32 n = 0; n < FeGroupNpcMenuStatus::kCompareRows; ++n) {
        now[n] = 10;
        // Rows 6, 7 and 8, for example, get 9, 10 and 11 against the current 10.
        with[n] = 10 + (n % 3) - 1;  // lower, equal, higher
    }
    panel.UpdatePreview(2, now, with);
    for (zk_int32 n = 0; n < FeGroupNpcMenuStatus::kFirstGroupRows; ++n) {
        // The values of these rows differ as well, yet kind 2 leaves them on the neutral animation
        // with an empty next text.
        EXPECT_EQ(panel.GetCompareRow(n).animation, 103) << n;
        EXPECT_EQ(panel.GetCompareRow(n).next[0], 0) << n;
    }
    const zk_int32 expected[3] = {152, 103, 153};
    // n % 3 picks the case the setup loop made: 0 is lower (152), 1 equal (103) and 2 higher
    // (153).
    for (zk_int32 n = FeGroupNpcMenuStatus::kFirstGroupRows; n < FeGroupNpcMenuStatus::kCompareRows; ++n)
        EXPECT_EQ(panel.GetCompareRow(n).animation, expected[n % 3]) << n;
    EXPECT_EQ(std::u16string(panel.GetCompareRow(7).current), u"   10");
    EXPECT_EQ(std::u16string(panel.GetCompareRow(8).next), u"   11");
}

TEST(FeGroupNpcMenuStatus, ASixtyFifthIconHelpEntryIsFatal) {
    FeGroupNpcMenuStatus panel;
    // Eighty rows with 64 flagged show that the limit counts flagged rows and not rows scanned;
    // flagging row 70 then makes the sixty-fifth.
    std::vector<zk_uint8> rows(80, 0);
    for (zk_int32 n = 0; n < 64; ++n) rows[n] = 1;
    EXPECT_EQ(panel.BuildIconHelp(rows.data(), 80), 64);
    rows[70] = 1;
    EXPECT_EQ(ZKTest::PanicText([&] { panel.BuildIconHelp(rows.data(), 80); }), "icon help entries over 64");
}

TEST(FeGroupNpcVowList, ListsTheFlaggedCovenantsOrCautionsAndCloses) {
    PlayerGameData player;
    FeGroupNpcVowList none(&player);
    none.Open();
    EXPECT_EQ(none.GetCaution().id, 99301);
    none.AfterInput(0.0f);
    EXPECT_FALSE(none.IsActiveNext());

    // Both covenants stay listed after the second call, and the one set last is the current one:
    // entry 0 (covenant 3) has current 0, entry 1 has 1.
    player.SetAffiliation(3);
    player.SetAffiliation(6);
    player.SetAffiliationValue(3, 2);
    FeGroupNpcVowList list(&player);
    list.Open();
    EXPECT_EQ(list.GetCaution().id, 0);
    ASSERT_EQ(list.GetEntryCount(), 2);
    EXPECT_EQ(list.GetEntry(0).name.id, 40000003);
    EXPECT_EQ(list.GetEntry(0).rank, 2);
    EXPECT_EQ(list.GetEntry(0).current, 0);
    EXPECT_EQ(list.GetEntry(1).current, 1);
    // With entries to show AfterInput leaves the list open; the input below is what closes it.
    list.AfterInput(0.0f);
    EXPECT_TRUE(list.IsActiveNext());
    FeMenuInput click;
    click.pressed = 0x2000;
    list.HandleInput(0.0f, false, click);
    EXPECT_FALSE(list.IsActiveNext());
}

TEST(FeGroupNpcMenuShopIconHelp, ClosingGivesTheShopItsInputBack) {
    class Shop : public FeGroupBase {
    } shop;
    shop.RequestInputSuspend(true);
    // A suspend request shows in IsInputSuspended after an Update, hence one frame here and
    // another after OnClose.
    shop.Update(FeMenuTest::kFrame, FeMenuInput());
    ASSERT_TRUE(shop.IsInputSuspended());
    FeGroupNpcMenuShopIconHelp help(nullptr, nullptr);
    help.SetParent(&shop);
    help.OnClose();
    shop.Update(FeMenuTest::kFrame, FeMenuInput());
    EXPECT_FALSE(shop.IsInputSuspended());
    // Without a parent closing is the icon help's own.
    FeGroupNpcMenuShopIconHelp orphan(nullptr, nullptr);
    // No expectation follows: the test passes if OnClose copes with a null parent.
    orphan.OnClose();
}

}  // namespace FeGroupNpcMenuStatusTest
