// The modify pages' preview: the item as repair, reinforcement or attribute change would leave
// it, put into the dialog's "after" data that the detail panel shows in compare mode, following
// the cursor and surviving a rebuilt list; and the attribute page's cost record for the panel.
#include <gtest/gtest.h>

#include <vector>

#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuModify.h"

namespace FeNpcMenuPreviewTest {

// The dialog's list, on the test's stack.
struct Entries : ItemSelectDialog::ItemList {
    std::vector<FeItemSlotKey> keys;
    zk_int32 GetCount() const override { return static_cast<zk_int32>(keys.size()); }
    // An index outside the list, including any index into an empty one, gives a default key
    // instead of reading past the vector.
    FeItemSlotKey GetEntry(zk_int32 index) const override {
        return index >= 0 && index < GetCount() ? keys[index] : FeItemSlotKey();
    }
    // `Show` hands the list to a reference pointer, but the list is a local of the test, so a
    // request to delete it must do nothing.
    void DeleteSelf() override {}
};

class FeNpcMenuPreview : public FeItemTest::ItemFixture {
protected:
    // A weapon-like entry at the level and infusion with the durability of its maximum.
    ItemFigureRecord& AddWeapon(zk_uint16 slot, zk_int32 id, zk_uint8 level, zk_uint8 infusion,
                                zk_float32 durability, zk_float32 maximum) {
        // The level is written twice, to the stored entry here and to the figures below, and the
        // two have to agree for the slot to describe one item.
        inventory.AddStored(10, slot, id, 0).level = level;
        ItemFigureRecord& figures = inventory.Figures(slot);
        figures.figureKindRow = 4;  // key 3: weapon-like
        figures.parameterId = id;
        figures.SetLevelInfusion(level, infusion);
        // The first float is the present durability and the second its maximum; a repair preview
        // is expected to raise the first to the second.
        figures.extraFloats[0] = durability;
        figures.extraFloats[1] = maximum;
        return figures;
    }
    // The row is indexed by the level the item has now: `CostNextLevel(1000, 2, 300, 0)` makes the
    // step from 2 to 3 cost 300. Each call replaces the whole row of that id, so only the last
    // level set for an id keeps its cost.
    void CostNextLevel(zk_int32 id, zk_int32 level, zk_int32 currency, zk_int32 material) {
        FeItemUpgradeRow row;
        row.cost[level] = currency;
        // The material id is set only together with a count; a free or currency-only step keeps id
        // 0.
        row.materialId[level] = material != 0 ? 1200 : 0;
        row.materialAmount[level] = material;
        inventory.upgradeRows[id] = row;
    }
    // Puts the list in the dialog with the first entry selected and no item to compare with. The
    // dialog refers to the caller's own list, so that list has to be declared before the page.
    void Show(FeItemSelectMenu& page, Entries& list) {
        page.GetDialog().SetItemList(0, ZKUT::ZKReferencePointer<ItemSelectDialog::ItemList>(&list),
                                     ItemSelectDialog::kSelectFirst, FeItemData());
    }
};

TEST_F(FeNpcMenuPreview, ServicesLeaveTheItemRepairedReinforcedOrReattributed) {
    // Level 2, infusion 6 and durability 12 of 80 all differ, so a service that changes the wrong
    // figure is noticed.
    FeItemData item(AddWeapon(7, 1000, 2, 6, 12.0f, 80.0f));
    const FeItemData repaired = item.ApplyRepair();
    EXPECT_FLOAT_EQ(repaired.figures.extraFloats[0], 80.0f);
    EXPECT_EQ(repaired.figures.Level(), 2);
    EXPECT_TRUE(inventory.builds.empty()) << "a repair rebuilds nothing";
    const FeItemData reinforced = item.ApplyReinforce(3);
    EXPECT_EQ(reinforced.figures.Level(), 3);
    EXPECT_EQ(reinforced.figures.Infusion(), 6);
    const FeItemData changed = item.ApplyAttribute(4);
    EXPECT_EQ(changed.figures.Infusion(), 4);
    EXPECT_EQ(changed.figures.Level(), 2);
    // One build each for the reinforcement and the attribute change, none for the repair.
    EXPECT_EQ(inventory.builds.size(), 2u);
    // An item without data stays invalid through all three services, so a preview for an empty row
    // needs no check of its own beforehand.
    for (const FeItemData& empty : {FeItemData().ApplyRepair(), FeItemData().ApplyReinforce(1),
                                    FeItemData().ApplyAttribute(1)})
        EXPECT_FALSE(empty.IsValid());
}

TEST_F(FeNpcMenuPreview, EachPageMakesItsOwnPreview) {
    AddWeapon(7, 1000, 3, 1, 5.0f, 50.0f);
    const FeItemData data = FeItemReference::FromSlot(Key(7)).Resolve();
    FeServiceItemFacts facts;
    facts.index = 7;
    facts.level = 3;

    // The repair preview lifts the durability from 5 to its maximum of 50.
    EXPECT_FLOAT_EQ(FeGroupNpcMenuRepair().MakePreview(facts, data).figures.extraFloats[0], 50.0f);

    // The next level shows only when it costs something (currency or material).
    struct Case {
        FeCostRecord cost;
        zk_int32 level;
    };
    // Either part of the price is enough: 500 currency or two of item 1200 shows level 4, while a
    // cost of nothing leaves the item at level 3.
    for (const Case& c : {Case{{500, 0, 0}, 4}, Case{{0, 1200, 2}, 4}, Case{{0, 0, 0}, 3}}) {
        facts.nextLevelCost = c.cost;
        EXPECT_EQ(FeGroupNpcMenuReinforce(nullptr).MakePreview(facts, data).figures.Level(), c.level)
            << c.cost.currency << " " << c.cost.itemCount;
    }

    FeGroupNpcMenuChangeAttribute attribute(nullptr);
    // Without a choice the preview keeps the item's own infusion, 1. Choosing 8 shows 8, and
    // clearing the choice brings 1 back.
    EXPECT_EQ(attribute.MakePreview(facts, data).figures.Infusion(), 1) << "no attribute chosen";
    attribute.SetChosenAttribute(8);
    EXPECT_EQ(attribute.MakePreview(facts, data).figures.Infusion(), 8);
    attribute.ClearChosenAttribute();
    EXPECT_EQ(attribute.MakePreview(facts, data).figures.Infusion(), 1);
}

TEST_F(FeNpcMenuPreview, ThePreviewFollowsTheEntryUnderTheCursorAndSurvivesARebuiltList) {
    FeJobTest::FeDynamicHeapFixture heaps;
    AddWeapon(7, 1000, 2, 0, 10.0f, 60.0f);
    AddWeapon(8, 1001, 5, 0, 1.0f, 90.0f);
    CostNextLevel(1000, 2, 300, 0);
    CostNextLevel(1001, 5, 0, 0);  // the next level costs nothing: unchanged
    // The lists outlive the page that holds them.
    Entries list;
    list.keys = {Key(7, FeItemContent::kReinforce), Key(8, FeItemContent::kReinforce)};
    Entries moved;
    moved.keys = {Key(8, FeItemContent::kReinforce)};
    Entries none;

    FeGroupNpcMenuReinforce page(nullptr);
    ItemSelectDialog& dialog = page.GetDialog();
    // The compare mode is already set when the page is built, before it has a list or is opened.
    EXPECT_EQ(dialog.GetDetailPanel().GetCompareMode(), FeGroupNpcMenuModifyBase::kPreviewByte);
    Show(page, list);
    EXPECT_FALSE(dialog.GetReference().IsValid()) << "a new list brings no preview by itself";
    // The preview is made by this call and not by setting the list, so it has to follow each
    // `Show`.
    page.RefreshPreview();
    ASSERT_TRUE(dialog.GetReference().IsValid());
    // Item 1000 is at level 2 and its next level costs 300, so the preview shows 3.
    EXPECT_EQ(dialog.GetReference().figures.Level(), 3);
    EXPECT_EQ(dialog.GetReference().figures.parameterId, 1000);

    // The entry under the cursor is now the other one.
    Show(page, moved);
    page.RefreshPreview();
    EXPECT_EQ(dialog.GetReference().figures.parameterId, 1001);
    // Item 1001 stays at 5 because its next level has no cost; the parameter id is what proves
    // that the preview moved to the other entry.
    EXPECT_EQ(dialog.GetReference().figures.Level(), 5);

    // The page's list rebuild (the service's refresh step) keeps a preview in place.
    page.RefreshItemList(ItemSelectDialog::kKeepEntry);
    EXPECT_EQ(dialog.GetReference().figures.parameterId, 1001);

    // An empty list clears it.
    Show(page, none);
    page.RefreshPreview();
    EXPECT_FALSE(dialog.GetReference().IsValid());
}

TEST_F(FeNpcMenuPreview, TheAttributePageFollowsTheChosenAttributeAndGivesItsCostToThePanel) {
    FeJobTest::FeDynamicHeapFixture heaps;
    FeCommonTest::ManagerWithCommon front;
    AddWeapon(7, 1000, 2, 0, 10.0f, 60.0f);
    Entries list;
    list.keys = {Key(7, FeItemContent::kAttributeChange)};
    FeGroupNpcMenuChangeAttribute page(nullptr);
    page.SetFrontEndManager(&front.manager);
    Show(page, list);
    // This page makes its preview during the update, so no separate refresh is called. With no
    // attribute chosen it shows the item's own infusion, 0.
    page.Update(0.0f, FeMenuInput());
    EXPECT_EQ(page.GetDialog().GetReference().figures.Infusion(), 0);
    page.SetChosenAttribute(5);
    page.Update(0.0f, FeMenuInput());
    EXPECT_EQ(page.GetDialog().GetReference().figures.Infusion(), 5) << "a new choice is previewed at once";

    FeServiceItemFacts facts;
    facts.index = 7;
    // Costs are indexed by attribute. Only the entry for the chosen 5 is filled, so a record with
    // 700 and three of 1300 must have come from that index.
    facts.attributeCosts[5] = {700, 1300, 3};
    FeItemInfoRecord record;
    EXPECT_TRUE(page.GetPreviewItem(facts, record));
    EXPECT_EQ(record.valid, 1);
    EXPECT_EQ(record.cost, 700);
    EXPECT_EQ(record.materialId, 1300);
    EXPECT_EQ(record.materialCount, 3);
    page.ClearChosenAttribute();
    // Once the choice is cleared there is no cost to show, and both calls answer false; the caller
    // should go by the return value, not by what `record` still holds.
    EXPECT_FALSE(page.GetPreviewItem(facts, record));
    EXPECT_FALSE(page.GetDetailOverride(record));
}

}  // namespace FeNpcMenuPreviewTest

namespace FeNpcMenuPreviewTest {

// A repair page whose panels are a recorder.
class RecordingComponent : public ItemSelectMenuComponent {
public:
    // Keeps a copy of the last record and counts the calls, so an empty record that was really
    // sent can be told from no call at all.
    void ShowInfoRecord(const FeItemInfoRecord& shown) override {
        record = shown;
        ++calls;
    }
    FeItemInfoRecord record;
    zk_int32 calls = 0;
};

class RecordedRepair : public FeGroupNpcMenuRepair {
public:
    // Replaces the page's panels through a raw pointer, so the recorder is declared before the
    // page and outlives it.
    explicit RecordedRepair(RecordingComponent* component) { SetComponent(component); }
};

TEST_F(FeNpcMenuPreview, TheCostPanelGetsTheEntrysCostRecord) {
    FeJobTest::FeDynamicHeapFixture heaps;
    FeCommonTest::ManagerWithCommon front;
    AddWeapon(7, 1000, 2, 0, 10.0f, 60.0f);
    // The price is filed under the weapon row and the item's id. The panel is expected to get
    // exactly this 240 for an item at durability 10 of 60.
    inventory.basePrices[{FeItemInventory::kWeaponRow, 1000}] = 240;
    Entries list;
    list.keys = {Key(7, FeItemContent::kRepair)};
    Entries none;
    RecordingComponent panels;
    RecordedRepair page(&panels);
    page.SetFrontEndManager(&front.manager);
    page.Open();
    page.Update(0.0f, FeMenuInput());
    Show(page, list);
    page.GetDialog().Open();
    // The page and its dialog are both open and the list is in place before the view is refreshed,
    // so the record has an entry to describe.
    page.RefreshView();
    // Checked first and fatally, because the fields below mean nothing if no record was sent.
    ASSERT_GT(panels.calls, 0);
    EXPECT_EQ(panels.record.valid, 1);
    EXPECT_EQ(panels.record.cost, 240);
    EXPECT_EQ(panels.record.materialId, 0);

    // No entry under the cursor: an empty record.
    Show(page, none);
    page.RefreshView();
    EXPECT_EQ(panels.record.valid, 0);
    // With no entry the panel still gets a record: it is marked not valid, yet its `showCount` is
    // 1.
    EXPECT_EQ(panels.record.showCount, 1);
    page.Close();
}

}  // namespace FeNpcMenuPreviewTest
