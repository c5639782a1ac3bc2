/*
 * Checks ItemSelectDialog's list side: which cursor a new list gets, how a FeItemList is copied
 * in, what decide, button and cancel pass on, and the limits for cost and gauge. The cursor rule
 * is tested through the static ChooseCursor with small stack lists, while the other list tests
 * build a dialog after a dynamic heap fixture, so that the dialog is destroyed before its heap.
 * Command sounds are read from a pending slot shared with the rest of the front end, so a test
 * empties it before the action whose sound it wants to see. The inventory and the menu context are
 * likewise set from outside the dialog and have to be in place before it decides.
 */
#include "Title/Source/Game/FrontEnd/Item/ItemSelectDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeItemInventoryFake.h"

namespace ItemSelectDialogListTest {

class Entries : public ItemSelectDialog::ItemList {
public:
    explicit Entries(std::vector<FeItemSlotKey> keys) : m_keys(std::move(keys)) {}
    zk_int32 GetCount() const override { return static_cast<zk_int32>(m_keys.size()); }
    // An index outside the list gives a default key instead of reading past the vector, which is
    // the same answer the dialog's own list is expected to give below.
    FeItemSlotKey GetEntry(zk_int32 index) const override {
        return index >= 0 && index < GetCount() ? m_keys[static_cast<size_t>(index)] : FeItemSlotKey();
    }
    // The tests keep these lists on the stack, so there is nothing to free here.
    void DeleteSelf() override {}

private:
    std::vector<FeItemSlotKey> m_keys;
};

// The number is read before the play call, because playing empties the pending slot. Taking it
// this way also leaves the slot clear for the next action.
zk_int32 TakePendingNumber() {
    const zk_int32 number = GetPendingCommandSound().number;
    PlayPendingCommandSound();  // takes it; nothing plays without a sound manager
    return number;
}

FeItemSlotKey Key(zk_uint8 kind, zk_uint16 slot) {
    FeItemSlotKey key;
    key.kind = kind;
    key.slot = slot;
    return key;
}

TEST(ItemSelectDialogListTest, ChooseCursorKeepsTheEntryOrClampsTheOldIndex) {
    const Entries three({Key(4, 10), Key(4, 11), Key(4, 12)});
    const Entries one({Key(4, 11)});
    const Entries none({});
    struct Case {
        const char* name;
        const Entries* list;
        FeItemSlotKey current;
        zk_int32 oldIndex;
        ItemSelectDialog::SelectionPolicy policy;
        zk_int32 expected;
    };
    // An entry is found again by kind and slot together: (5, 12) does not match (4, 12), so the
    // old index 1 stays. Without a match the old index is brought into the list, so 7 in three
    // entries gives 2 and -1 gives 0. An empty list gives 0 too, not -1.
    const Case cases[] = {
        {"entry survived", &three, Key(4, 12), 0, ItemSelectDialog::kKeepEntry, 2},
        {"same slot, other kind", &three, Key(5, 12), 1, ItemSelectDialog::kKeepEntry, 1},
        {"old index clamped", &three, Key(4, 99), 7, ItemSelectDialog::kKeepEntry, 2},
        {"negative old index", &three, Key(4, 99), -1, ItemSelectDialog::kKeepEntry, 0},
        {"first policy", &three, Key(4, 12), 1, ItemSelectDialog::kSelectFirst, 0},
        {"single entry", &one, Key(4, 11), 5, ItemSelectDialog::kKeepEntry, 0},
        {"empty list", &none, Key(4, 11), 5, ItemSelectDialog::kKeepEntry, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ItemSelectDialog::ChooseCursor(*c.list, c.current, c.oldIndex, c.policy), c.expected);
    }
}

TEST(ItemSelectDialogListTest, SetItemListCopiesTheListAndPastTheEndIsEmpty) {
    FeJobTest::FeDynamicHeapFixture heap;
    // Counted before the dialog exists, so that the comparison after the inner scope covers the
    // dialog and the three lists it was given.
    const zk_uint32 before = heap.LiveBlocks();
    {
        ItemSelectDialog dialog(nullptr, FrontendEx::ComponentPath{99992574}, FrontendEx::ComponentPath{99992900},
                                nullptr, nullptr, nullptr, nullptr);
        // Before the first SetItemList the dialog already answers with an empty list and an empty
        // current item, so callers need no null check.
        EXPECT_EQ(dialog.GetItemList().GetCount(), 0);
        EXPECT_EQ(dialog.GetCurrentItem().slot, FeItemSlotKey::kNoSlot);

        auto list = std::make_unique<FeItemList>();
        list->kind = 11;
        list->count = 3;
        // Slots 40, 41 and 42, so entry 2 must be 42. The key's kind comes from the list's 11,
        // while the 4 given to SetItemList is what GetCategory returns.
        for (zk_uint16 i = 0; i < 3; ++i) list->lines[i].slot = static_cast<zk_uint16>(40 + i);
        dialog.SetItemList(4, *list, ItemSelectDialog::kSelectFirst, FeItemData());
        const ItemSelectDialog::ItemList& copied = dialog.GetItemList();
        ASSERT_EQ(copied.GetCount(), 3);
        EXPECT_EQ(copied.GetEntry(2).slot, 42);
        EXPECT_EQ(copied.GetEntry(2).kind, 11);
        EXPECT_EQ(copied.GetEntry(2).flag, 0);
        // Index 3 is the first one past the end, and -1 and 5000 lie further out on both sides.
        for (zk_int32 outside : {3, -1, 5000}) EXPECT_EQ(copied.GetEntry(outside).slot, FeItemSlotKey::kNoSlot);
        EXPECT_EQ(dialog.GetCategory(), 4);
        EXPECT_TRUE(dialog.IsRedrawPending());
        EXPECT_EQ(dialog.GetListItemCount(), 3);

        // A count beyond the capacity (malformed) is cut to it.
        list->count = FeItemList::kCapacity + 10;
        dialog.SetItemList(4, *list, ItemSelectDialog::kKeepEntry, FeItemData());
        EXPECT_EQ(dialog.GetItemList().GetCount(), FeItemList::kCapacity);
        // A negative count is treated as no entries.
        list->count = -4;
        dialog.SetItemList(4, *list, ItemSelectDialog::kKeepEntry, FeItemData());
        EXPECT_EQ(dialog.GetItemList().GetCount(), 0);
    }
    // The replaced lists went back to the front end's heap.
    EXPECT_EQ(heap.LiveBlocks(), before);
}

class RecordingListener : public ItemSelectDialog::Listener {
public:
    void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts&) override { decided.push_back(entry.slot); }
    // The return value tells the dialog whether the press was dealt with; false leaves it to the
    // component's pointer action.
    bool OnItemButton800(const FeItemSlotKey& entry, const ItemCellParts&) override {
        buttons.push_back(entry.slot);
        return handleButton;
    }
    void OnListCancelled() override { ++cancels; }
    std::vector<zk_uint16> decided;
    std::vector<zk_uint16> buttons;
    bool handleButton = false;
    int cancels = 0;
};

// Counts the pointer actions, which shows whether the dialog fell back to its component.
class CountingComponent : public ItemSelectMenuComponent {
public:
    void RunPointerAction() override { ++pointerActions; }
    int pointerActions = 0;
};

TEST(ItemSelectDialogListTest, DecideButtonAndCancelReachTheListener) {
    FeJobTest::FeDynamicHeapFixture heap;
    RecordingListener listener;
    CountingComponent component;
    ItemSelectDialog dialog(nullptr, FrontendEx::ComponentPath{99992574}, FrontendEx::ComponentPath{99992900},
                            &listener, nullptr, &component, nullptr);
    auto list = std::make_unique<FeItemList>();
    list->kind = 11;
    list->count = 2;
    list->lines[0].slot = 30;
    list->lines[1].slot = 31;
    dialog.SetItemList(4, *list, ItemSelectDialog::kSelectFirst, FeItemData());

    // Drops a sound left over from the setup, so that the next number read belongs to OnDecide.
    PlayPendingCommandSound();
    // Slot 30 names no item yet: unavailable.
    dialog.OnDecide();
    EXPECT_EQ(TakePendingNumber(), 100000025);
    FeItemTest::FakeInventory inventory;
    inventory.AddStored(10, 30, 1000, 0);
    FeItemMenuContext context{nullptr, nullptr};
    SetFeItemMenuContext(&context);
    // The context is a local object, so it is set just before the decision and cleared right
    // after; left set, the pointer would outlive the test.
    dialog.OnDecide();
    SetFeItemMenuContext(nullptr);
    EXPECT_EQ(TakePendingNumber(), 2);
    // Slot 30 appears twice: the decision on the unavailable item reached the listener as well,
    // and the two differ here in their sound.
    EXPECT_EQ(listener.decided, (std::vector<zk_uint16>{30, 30}));
    // Unhandled by the listener: the component's pointer action runs; handled: it does not.
    dialog.OnButton800();
    listener.handleButton = true;
    dialog.OnButton800();
    EXPECT_EQ(listener.buttons, (std::vector<zk_uint16>{30, 30}));
    EXPECT_EQ(component.pointerActions, 1);
    dialog.OnCancel();
    EXPECT_EQ(listener.cancels, 1);
    dialog.OnClose();
    // Closing forgets the cursor last seen, with -1 as the mark for none.
    EXPECT_EQ(dialog.GetCursorSeen(), -1);
}

TEST(ItemSelectDialogListTest, CostLookAndGaugeThresholds) {
    struct Case {
        zk_int32 value;
        zk_int32 currency;
        zk_uint32 animation;
    };
    // Equality is enough to pay: 100 against 100 gives 103, and 99 gives 152. With the value
    // raised to 0, -50 against a currency of 0 is payable, but against -1 it is not.
    const Case cases[] = {
        {100, 99, 152}, {100, 100, 103}, {100, 101, 103},
        // A value below 1 counts as 0.
        {0, -1, 152}, {-50, 0, 103}, {-50, -1, 152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value * 1000 + c.currency);
        EXPECT_EQ(ItemSelectDialog::CostAnimation(c.value, c.currency), c.animation);
    }
    // A non-zero first or second field shows the cost, even a negative one such as -3.
    EXPECT_FALSE(ItemSelectDialog::IsCostShown(FeItemPrice{0, 0, 0}));
    EXPECT_TRUE(ItemSelectDialog::IsCostShown(FeItemPrice{-3, 0, 0}));
    EXPECT_TRUE(ItemSelectDialog::IsCostShown(FeItemPrice{0, 1, 0}));
    // The limit itself is still hidden; the gauge appears for values strictly above it.
    EXPECT_FALSE(ItemSelectDialog::IsGaugeShown(1.1920929e-7f));
    EXPECT_TRUE(ItemSelectDialog::IsGaugeShown(1.2e-7f));
    EXPECT_FALSE(ItemSelectDialog::IsGaugeShown(0.0f));
}

}  // namespace ItemSelectDialogListTest
