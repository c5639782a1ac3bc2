// The equipment information panel over a generated layout of its six view parts (26 rows each, with
// their current, arrow, new-value and bonus parts), the fake inventory's items and a scripted
// player source: pages and views, the comparison's looks and texts, the bonus split, the player
// rows and the icon help entries.
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuEquipInfomationStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeInGamePanelLayout.h"
#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/InGame/FeEquipInfoSource.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameIconHelp.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeEquipInfomationStatusTest {

using Panel = FeGroupInGameMenuEquipInfomationStatus;

// Drives the equipment panel over a generated layout and reads the result back as texts and
// animation labels of its rows. Items come from the fake inventory, player values from FakeSource,
// which answers with one set for the player and another when a simulation is passed. Show has to
// come first, since the panel makes its scene there and ignores items before it; then SetSlotKind
// picks the page, ShowItem fills the current values and ShowComparison the new ones. The later
// tests cover the icon help list, its link to the owner window and the formatting of one real
// number.
constexpr zk_uint32 kRoot = Panel::kRoot;
constexpr zk_uint32 kWeapons = 2010241;
constexpr zk_uint32 kAttributes = 2010240;
constexpr zk_uint32 kDerived = 2010247;

using FeInGameTest::PanelLayout;

// The player's values as the test scripts them: the player's records, the simulation's, and the
// weapon with the player's bonus (stat 21 raised, stat 22 lowered).
class FakeSource : public FeEquipInfoSource {
public:
    PlayerCtrl* GetPlayer() const override { return nullptr; }
    bool HasStatusSource() const override { return true; }
    // Null unless a test sets hasRecord, so the item tests run without an attribute record and the
    // player-row test switches it on.
    const FeAttributeRecord* GetAttributeRecord() const override { return hasRecord ? &record : nullptr; }
    void GetCombatStatus(const FeEquipStatusSimulation* simulation, FeCombatStatus& out) const override {
        // The simulation pointer serves just as a switch here: its contents aren't read, and any
        // non-null one selects the simulated set. The sums below work the same way.
        out = simulation != nullptr ? simulated : player;
    }
    void GetEquipmentSum(const FeEquipStatusSimulation* simulation, FeEquipmentSumStatus& out) const override {
        out = simulation != nullptr ? simulatedSum : playerSum;
    }
    FeItemData ApplyPlayerBonus(const FeItemData& item) const override {
        // An invalid item stays invalid, so an empty slot gets no bonus of +5 or -3 out of
        // nothing.
        if (!item.IsValid()) return FeItemData();
        FeItemData bonus = item;
        // With AddWeapon(…, 30, …) value 1 goes from 30 to 35 and value 2 from 20 to 17. One rise
        // and one fall let a single item show both the better and the worse look.
        bonus.figures.SetValue(1, item.figures.Value(1) + 5.0f);
        bonus.figures.SetValue(2, item.figures.Value(2) - 3.0f);
        return bonus;
    }

    bool hasRecord = false;
    FeAttributeRecord record;
    FeCombatStatus player;
    FeCombatStatus simulated;
    FeEquipmentSumStatus playerSum;
    FeEquipmentSumStatus simulatedSum;
};

class RecordingWindow : public FeGroupInGameIconHelp::OwnerWindow {
public:
    bool CycleInfoView() override {
        ++cycles;
        // The answer tells the icon help whether the panel is shown, and so whether a refresh
        // should follow the cycle.
        return shown;
    }
    void RefreshIconHelpEntries(zk_int32 keepCount) override { refreshed.push_back(keepCount); }
    bool shown = true;
    int cycles = 0;
    std::vector<zk_int32> refreshed;
};

class PanelFixture : public FeItemTest::ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        ASSERT_TRUE(layout.loaded);
        // The pending sound is global state, so a request left by an earlier test is taken out
        // before the panel can make its own.
        PlayPendingCommandSound();
        panel = std::make_unique<Panel>(&layout, nullptr, nullptr, &source);
    }
    void TearDown() override {
        // The panel goes first, while the layout, the source and the heap its scene was made on
        // are still there.
        panel.reset();
        ItemFixture::TearDown();
    }
    // A weapon of the inventory: stats 21 (value 1), 22 (value 2), weight (stat 40), durability 76.
    FeItemSlotKey AddWeapon(zk_uint16 slot, zk_float32 attack, zk_float32 weight, zk_float32 durability) {
        inventory.AddStored(10, slot, 1000, 0);
        ItemFigureRecord& figures = inventory.Figures(slot);
        figures.SetValue(1, attack);
        // Value 2 is the same 20 on each weapon, so a comparison of two weapons has one row that
        // must look unchanged.
        figures.SetValue(2, 20.0f);
        // The weight goes into the field where the smaller figure wins, which is what turns the
        // weight row's look round.
        figures.lowerIsBetter = weight;
        // extraFloats[0] is the present durability and extraFloats[1] its maximum, shown on the
        // two sides of the "/" in row 23.
        figures.extraFloats[0] = durability;
        figures.extraFloats[1] = 100.0f;
        return Key(slot);
    }
    FeComponentBase* At(std::vector<zk_uint32> path) const {
        // Before Show and after Hide there is no scene; the null from here becomes "-" in TextAt
        // and 0 in LabelAt.
        if (!panel->GetScene().HasScene()) return nullptr;
        return panel->GetScene().GetScene()->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
    }
    std::u16string TextAt(std::vector<zk_uint32> path) const {
        FeComponentBase* found = At(std::move(path));
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        // A text field may sit inside the composite its id names.
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    }
    zk_uint32 LabelAt(std::vector<zk_uint32> path) const {
        FeComponentBase* found = At(std::move(path));
        return found != nullptr ? found->GetCurrentLabel(nullptr) : 0;
    }
    // Strips the padding on the left only, so "   1" becomes "1"; a text of nothing but spaces
    // becomes empty. Tests that care about the padding compare without it.
    static std::u16string Trim(const std::u16string& text) {
        const size_t first = text.find_first_not_of(u' ');
        return first == std::u16string::npos ? u"" : text.substr(first);
    }
    // The parts of row r of a view part.
    static std::vector<zk_uint32> Current(zk_uint32 view, zk_uint32 r) { return {kRoot, view, 2010181 + r, 2010181, 2010181}; }
    // Row r is the child 2010181 + r of its view part: row 2 is 2010183 and row 24 is 2010205. The
    // same ids are used again one level down for the parts inside a row.
    static std::vector<zk_uint32> Arrow(zk_uint32 view, zk_uint32 r) { return {kRoot, view, 2010181 + r, 2010182, 99990002}; }
    // This group carries the look (better, worse or same) as its animation label, while the text
    // sits in one of its children, reached by NewChild.
    static std::vector<zk_uint32> NewValue(zk_uint32 view, zk_uint32 r) { return {kRoot, view, 2010181 + r, 2010183}; }
    static std::vector<zk_uint32> NewChild(zk_uint32 view, zk_uint32 r, zk_uint32 child) {
        return {kRoot, view, 2010181 + r, 2010183, child};
    }
    static std::vector<zk_uint32> Bonus(zk_uint32 view, zk_uint32 r) { return {kRoot, view, 2010181 + r, 2010184}; }
    std::u16string Indicator() const { return TextAt({kRoot, Panel::kTitleBar, 2010182, 99990002}); }

    // The panel's scene is made on the front end's dynamic heap.
    FeJobTest::FeDynamicHeapFixture heaps;
    // The heap, system, layout and source are declared before the panel, which takes pointers to
    // the last two, so they outlive it.
    FeLayoutTestSupport::SystemOnHeap system;
    PanelLayout layout;
    FakeSource source;
    std::unique_ptr<Panel> panel;
};

TEST_F(PanelFixture, EachCategoryPicksItsPageAndFirstViewAndNoneShowsTheTwoPlayerViews) {
    struct Case {
        zk_uint8 category;
        zk_int32 page;
        zk_int32 view;
        std::u16string indicator;
        zk_uint32 rootAnimation;
    };
    // From the rings page, so that every case changes the page.
    const Case cases[] = {
        {0, 0, 0, u"1/3", 191}, {1, 3, 0, u"1/3", 206}, {3, 4, 0, u"1/3", 209}, {7, 999, 1, u"1/2", 192},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh panel, so no page, view or animation carries over from the case
        // before.
        panel = std::make_unique<Panel>(&layout, nullptr, nullptr, &source);
        panel->Show();
        // Kind 2 gives page 5, which none of the cases expects; a SetSlotKind that did nothing
        // would therefore fail each case.
        panel->SetSlotKind(2);
        EXPECT_EQ(panel->GetPage(), 5);
        panel->SetSlotKind(c.category);
        EXPECT_EQ(panel->GetPage(), c.page) << int(c.category);
        EXPECT_EQ(panel->GetView(), c.view) << int(c.category);
        EXPECT_EQ(Indicator(), c.indicator) << int(c.category);
        EXPECT_EQ(LabelAt({kRoot}), c.rootAnimation) << int(c.category);
    }
}

TEST_F(PanelFixture, CyclingStepsThroughThreeViewsAndOnAPageAboveTenAlternatesOneAndTwo) {
    // With no slot kind set the panel starts at view 0, "1/3", so three steps pass 2/3 and 3/3 and
    // come back to 1/3.
    panel->Show();
    std::vector<std::u16string> seen;
    for (int i = 0; i < 3; ++i) {
        panel->CycleView();
        seen.push_back(Indicator());
    }
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"2/3", u"3/3", u"1/3"}));
    EXPECT_EQ(GetPendingCommandSound().number, Panel::kCycleSound);

    // Here the views run 1, 2, 1, 2 and the counter shows the view number itself out of two: view
    // 1 is "1/2". The first step already goes to view 2, as the page starts at view 1.
    panel->SetSlotKind(9);
    seen.clear();
    std::vector<zk_int32> views;
    for (int i = 0; i < 4; ++i) {
        panel->CycleView();
        seen.push_back(Indicator());
        views.push_back(panel->GetView());
    }
    EXPECT_EQ(views, (std::vector<zk_int32>{2, 1, 2, 1}));
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"2/2", u"1/2", u"2/2", u"1/2"}));
}

TEST_F(PanelFixture, AnEmptySlotAgainstACandidateReadsZeroAndOnlyTheWeightIsWorseAndDurabilityHasNoLook) {
    const FeItemSlotKey candidate = AddWeapon(3, 30.0f, 4.0f, 0.5f);
    panel->Show();
    panel->SetSlotKind(0);
    // A default key is an empty slot, so the current values start from zero: 0 to 30 and 0 to 20
    // are gains, while a weight going from 0 to 4 is a loss.
    panel->ShowItem(FeItemSlotKey());
    panel->ShowComparison(FeItemSlotKey(), candidate);

    // Row 23 is the durability and differs from the rest: it reads 1, padded on the left to four
    // characters. The text isn't trimmed here, so the padding is part of the check.
    for (zk_uint32 r : {2u, 3u, 23u, 24u}) EXPECT_EQ(TextAt(Current(kWeapons, r)), r == 23 ? u"   1" : u"0") << r;
    // Stat 21 (row 2) and stat 22 (row 3) are better; the weight (row 24, greater) is worse.
    EXPECT_EQ(LabelAt(NewValue(kWeapons, 2)), Panel::kAnimBetter);
    EXPECT_EQ(Trim(TextAt(NewChild(kWeapons, 2, Panel::kNewBetter))), u"30");
    EXPECT_EQ(LabelAt(NewValue(kWeapons, 3)), Panel::kAnimBetter);
    EXPECT_EQ(LabelAt(NewValue(kWeapons, 24)), Panel::kAnimWorse);
    EXPECT_EQ(Trim(TextAt(NewChild(kWeapons, 24, Panel::kNewWorse))), u"4.00");
    // The arrow is given by its code point, U+21D2, so the expected text doesn't depend on the
    // encoding of the source.
    EXPECT_EQ(TextAt(Arrow(kWeapons, 2)), std::u16string(1, char16_t(0x21D2)));
    // Durability 0.5 shows as 1, with no look; its arrow keeps the empty item's "/" and its new
    // value leaf shows the maximum.
    EXPECT_NE(LabelAt(NewValue(kWeapons, 23)), Panel::kAnimBetter);
    EXPECT_NE(LabelAt(NewValue(kWeapons, 23)), Panel::kAnimWorse);
    EXPECT_EQ(TextAt(Arrow(kWeapons, 23)), u"/");
    EXPECT_EQ(Trim(TextAt(NewChild(kWeapons, 23, Panel::kNewSame))), u"100");
    // The last shown value is the inventory slot of the candidate, 3, and not that of the empty
    // current item.
    EXPECT_EQ(panel->GetLastShown(), 3);
}

TEST_F(PanelFixture, AgainstAWornWeaponTheWeightComparesInvertedAndEqualValuesLookUnchanged) {
    const FeItemSlotKey worn = AddWeapon(1, 30.0f, 4.0f, 50.0f);
    const FeItemSlotKey heavier = AddWeapon(2, 25.0f, 6.0f, 50.0f);
    const FeItemSlotKey lighter = AddWeapon(3, 35.0f, 2.0f, 50.0f);
    panel->Show();
    panel->ShowItem(worn);

    // Attack falls from 30 to 25 and weight rises from 4 to 6. Both rows must look worse although
    // the figures move in opposite directions.
    panel->ShowComparison(worn, heavier);
    EXPECT_EQ(LabelAt(NewValue(kWeapons, 24)), Panel::kAnimWorse);
    EXPECT_EQ(LabelAt(NewValue(kWeapons, 2)), Panel::kAnimWorse);
    // Stat 22 is 20 on both.
    EXPECT_EQ(LabelAt(NewValue(kWeapons, 3)), Panel::kAnimSame);
    EXPECT_EQ(Trim(TextAt(NewChild(kWeapons, 3, Panel::kNewSame))), u"20");

    // The second comparison follows with no Show or ShowItem between, so it must overwrite the
    // first one's looks: attack 30 to 35 and weight 4 to 2 both turn from worse to better.
    panel->ShowComparison(worn, lighter);
    EXPECT_EQ(LabelAt(NewValue(kWeapons, 24)), Panel::kAnimBetter);
    EXPECT_EQ(LabelAt(NewValue(kWeapons, 2)), Panel::kAnimBetter);
    EXPECT_EQ(panel->GetLastShown(), 3);
}

TEST_F(PanelFixture, OnTheTopPageTheBonusShowsItsDifferenceWithoutSignBesideAPlusOrMinus) {
    const FeItemSlotKey worn = AddWeapon(1, 30.0f, 4.0f, 50.0f);
    panel->Show();
    // No comparison follows, so the new-value parts are free to carry the bonus: the item's 30
    // against 35 with the bonus leaves 5.
    panel->ShowItem(worn);

    // Stat 21 (row 2) raised by 5.
    EXPECT_EQ(Trim(TextAt(Current(kWeapons, 2))), u"30");
    EXPECT_EQ(LabelAt(NewValue(kWeapons, 2)), Panel::kAnimBetter);
    EXPECT_EQ(TextAt(NewChild(kWeapons, 2, Panel::kNewBetter)), u"5");
    EXPECT_EQ(LabelAt(Bonus(kWeapons, 2)), Panel::kAnimBetter);
    // Row 2 is 2010181 + 2 = 2010183, and 2010184 below it is the bonus part. For the minus
    // further down, row 3 is itself 2010184, so that id stands in the path twice.
    EXPECT_EQ(TextAt({kRoot, kWeapons, 2010183, 2010184, 99993020}), u"+");
    // Stat 22 (row 3) lowered by 3: the difference loses its "-", the sign part shows it.
    EXPECT_EQ(LabelAt(NewValue(kWeapons, 3)), Panel::kAnimWorse);
    EXPECT_EQ(TextAt(NewChild(kWeapons, 3, Panel::kNewWorse)), u"3");
    EXPECT_EQ(LabelAt(Bonus(kWeapons, 3)), Panel::kAnimWorse);
    EXPECT_EQ(TextAt({kRoot, kWeapons, 2010184, 2010184, 99993015}), u"-");
    // Stat 24 (row 4) is not changed by the bonus: neither writer.
    EXPECT_EQ(TextAt(NewChild(kWeapons, 4, Panel::kNewBetter)), u"");
    // The expected text is empty and not "-", so both leaves exist and were left without a number.
    EXPECT_EQ(TextAt(NewChild(kWeapons, 4, Panel::kNewWorse)), u"");
    EXPECT_EQ(LabelAt(Bonus(kWeapons, 4)), Panel::kAnimSame);
}

TEST_F(PanelFixture, WithTheAttributeRecordThePlayerRowsCompareThePlayerWithTheSimulation) {
    source.hasRecord = true;
    // Row 0 takes its current text from the record, whereas rows 2 and 3 take theirs from the
    // combat status words, so each source gets values of its own.
    source.record.attributes[0] = 12;
    source.record.derived[0].value = 400;
    source.record.derived[0].text = u"400";
    source.player.words[1] = 10;
    source.simulated.words[1] = 12;
    source.player.words[2] = 9;
    source.simulated.words[2] = 7;
    source.player.words[12] = 400;
    source.simulated.words[12] = 450;
    source.playerSum.words[1] = 5;
    source.simulatedSum.words[1] = 5;
    const FeItemSlotKey candidate = AddWeapon(3, 30.0f, 4.0f, 50.0f);
    panel->Show();
    panel->ShowItem(FeItemSlotKey());
    // The comparison is what brings in a simulation; FakeSource then gives 12 for word 1 instead
    // of the player's 10. The empty worn slot has no effect on these rows' current values.
    panel->ShowComparison(FeItemSlotKey(), candidate);

    EXPECT_EQ(TextAt(Current(kAttributes, 0)), u"12");
    // Row 2 is word 1: 10 → 12 better; row 3 word 2: 9 → 7 worse; the current leaf keeps the player's.
    EXPECT_EQ(TextAt(Current(kAttributes, 2)), u"10");
    EXPECT_EQ(TextAt(NewChild(kAttributes, 2, Panel::kNewBetter)), u"12");
    EXPECT_EQ(TextAt(NewChild(kAttributes, 3, Panel::kNewWorse)), u"7");
    // Row 10: derived entry 0 against word 12.
    EXPECT_EQ(LabelAt(NewValue(kAttributes, 10)), Panel::kAnimBetter);
    EXPECT_EQ(Trim(TextAt(NewChild(kAttributes, 10, Panel::kNewBetter))), u"450");
    // Equal sums use the unchanged look.
    EXPECT_EQ(LabelAt(NewValue(kDerived, 0)), Panel::kAnimSame);
    EXPECT_EQ(Trim(TextAt(NewChild(kDerived, 0, Panel::kNewSame))), u"5");
}

TEST_F(PanelFixture, AHiddenPanelWritesNothingAndHideForgetsPageViewAndScene) {
    const FeItemSlotKey candidate = AddWeapon(3, 30.0f, 4.0f, 50.0f);
    // Both calls come before Show and have a valid candidate in slot 3; they must neither make a
    // scene nor remember the slot, so the last shown stays -1.
    panel->ShowComparison(FeItemSlotKey(), candidate);
    panel->ShowItem(candidate);
    EXPECT_FALSE(panel->GetScene().HasScene());
    EXPECT_EQ(panel->GetLastShown(), -1);

    panel->Show();
    // Kind 1 leads to page 3 and the cycle to view 1, so the zeros expected after Hide are the
    // result of a reset and not the starting values.
    panel->SetSlotKind(1);
    panel->CycleView();
    panel->ShowComparison(FeItemSlotKey(), candidate);
    panel->Hide();
    EXPECT_FALSE(panel->GetScene().HasScene());
    EXPECT_EQ(panel->GetSlotKind(), Panel::kNoSlotKind);
    EXPECT_EQ(panel->GetPage(), 0);
    EXPECT_EQ(panel->GetView(), 0);
    EXPECT_EQ(panel->GetLastShown(), -1);
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(PanelFixture, TheIconHelpGetsTheRowPartsOfTheShownViewUpToTheFirstMissingOne) {
    // This layout has three rows per view in place of the full set, so the walk over the rows ends
    // at the fourth, which isn't there, and the list holds three entries.
    PanelLayout three(3);
    panel = std::make_unique<Panel>(&three, nullptr, nullptr, &source);
    FeGroupInGameIconHelp help(nullptr, nullptr);
    panel->SetIconHelp(&help);
    panel->Show();
    panel->RefreshIconHelp(0);
    ASSERT_EQ(help.GetEntryCount(), 3);
    EXPECT_EQ(help.GetEntry(0).messageId, 909300);
    EXPECT_EQ(help.GetEntry(2).messageId, 909302);
    // The message ids follow the view as well as the row: entry 1 changes to 909004 once the
    // second view is shown, though the count stays at three.
    panel->CycleView();
    panel->RefreshIconHelp(0);
    ASSERT_EQ(help.GetEntryCount(), 3);
    EXPECT_EQ(help.GetEntry(1).messageId, 909004);
}

// ---- The icon help list

TEST(FeGroupInGameIconHelp, EntriesSkipMissingObjectsAndZeroIdsKeepTheFirstOnesAndStopAtSixtyFour) {
    FeGroupInGameIconHelp help(nullptr, nullptr);
    // Any non-null objects stand for layout parts: the list only stores them.
    std::vector<FeComponentBase*> objects(70, reinterpret_cast<FeComponentBase*>(&help));
    std::vector<zk_int32> ids(70, 5);
    objects[1] = nullptr;
    ids[2] = 0;
    // Of the four pairs, index 1 has no object and index 2 has id 0; indexes 0 and 3 remain, which
    // makes two entries.
    help.SetAllEntries(objects.data(), ids.data(), 4);
    EXPECT_EQ(help.GetEntryCount(), 2);

    for (zk_int32 i = 0; i < 70; ++i) ids[i] = 100 + i;
    objects[1] = objects[0];
    // The first argument after the arrays keeps that many old entries: entry 0 stays at id 5 and
    // the new ids start at entry 1. Entry 63 is thus ids[62] = 162, and the rest of the 70 are
    // dropped at the limit of 64.
    help.SetEntries(objects.data(), ids.data(), 1, 70);
    EXPECT_EQ(help.GetEntryCount(), FeGroupInGameIconHelp::kMaxEntries);
    EXPECT_EQ(help.GetEntry(0).messageId, 5);
    EXPECT_EQ(help.GetEntry(1).messageId, 100);
    EXPECT_EQ(help.GetEntry(63).messageId, 162);
}

TEST(FeGroupInGameIconHelp, Button800CyclesThroughTheOwnerWindowAndRefreshesOnlyWhenThePanelIsShown) {
    RecordingWindow window;
    FeGroupInGameIconHelp help(nullptr, &window);
    std::vector<FeComponentBase*> objects(2, reinterpret_cast<FeComponentBase*>(&help));
    const zk_int32 ids[2] = {7, 8};
    help.SetAllEntries(objects.data(), ids, 2);
    // The stored value is what the help passes back to the window as the count to keep, so each
    // refresh below is recorded as 4.
    help.SetStoredValue(4);
    help.OnButton800();
    // From here the window reports a hidden panel: the second press still counts as a cycle, but
    // no refresh follows it.
    window.shown = false;
    help.OnButton800();
    EXPECT_EQ(window.cycles, 2);
    EXPECT_EQ(window.refreshed, (std::vector<zk_int32>{4}));
    // This path refreshes without asking for a cycle, so it works even though the window still
    // reports a hidden panel.
    help.NotifyListener();
    EXPECT_EQ(window.refreshed, (std::vector<zk_int32>{4, 4}));
}

}  // namespace FeEquipInfomationStatusTest

namespace FeEquipInfomationStatusTest {

TEST(FeFormatRealText, FormatsOneRealAndGivesAnEmptyTextWithoutAFormat) {
    // 3.25 is held exactly, so one decimal is a tie between 3.2 and 3.3, and the expected text has
    // the even digit.
    EXPECT_EQ(FeItemTest::Str(FeFormatRealText(u"%2.1f", 3.25f)), u"3.2");
    EXPECT_EQ(FeItemTest::Str(FeFormatRealText(u"<%.2f>", -0.5f)), u"<-0.50>");
    EXPECT_EQ(FeItemTest::Str(FeFormatRealText(nullptr, 1.0f)), u"");
}

}  // namespace FeEquipInfomationStatusTest
