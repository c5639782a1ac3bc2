// The item use: the start (status words, ladder refusal, immediate uses, categories), the state
// steps with chained uses, the speed fade, the cancel on a hit and the special effect of a
// finished use, on a character that carries its records, calculator, operator and effect control;
// the player's uses reserve, spend and release pieces of a real item inventory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "tests/Fixtures/ChrSpEffectCtrlFake.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Action/ChrItemCtrl.h"
#include "Title/Source/Game/Character/Action/ChrItemStandIns.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Game/Character/PlayerActionCtrlTestAccess.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Game/Item2/ItemTableTestSupport.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace ChrItemCtrlTest {

using Item = ChrItemCtrl;

// The two factors multiply to 1, so the use speed of an unchained use equals the item's own speed
// scale.
class TestCalculator : public ChrGameParamCalculator {
public:
    zk_float32 GetSpeedScaledRate() const override { return 2.0f; }
    zk_float32 GetEquipFactor() const override { return 0.5f; }
};

// Writes the bytes of one value into a raw row. The argument's type decides how many bytes are
// written, which is why callers spell it out, as in zk_int8{3}. Copying bytes also works at
// offsets that are not aligned for the type. The offset is not checked, so offset plus size must
// stay inside the row.
template <typename T>
void Put(std::vector<zk_uint8>& row, zk_size_t at, T value) {
    std::memcpy(row.data() + at, &value, sizeof value);
}

// An item inventory of its own catalogue (all ItemTypeParam kind 8, usable by the general check):
// the draught (one piece a use), the stone (its pending count taken by the use) and the flask
// (3 charges, effect 5200; its usage flags given), with a player present for the use checks.
constexpr zk_int32 kDraught = 1000;
constexpr zk_int32 kStone = 1001;
constexpr zk_int32 kFlask = 1002;
constexpr zk_int32 kFlaskType = 450;
constexpr zk_int32 kFlaskEffect = 5200;

// Stands for the game's view of the situation. Everything keeps its default except the player's
// presence, and a test clears present to make the use checks refuse an item that is held.
struct PlayerPresent : ItemInventory2Services {
    void GetUseSituation(ItemUseSituation& out) const override {
        out = ItemUseSituation{};
        out.playerPresent = present;
    }
    bool present = true;
};

class HeldInventory {
public:
    // The default 0x48 sets bits 6 and 3, so the flask may be used and is kept. A test passes 0x40
    // to leave bit 3 out.
    explicit HeldInventory(zk_uint8 flaskUseFlags = 0x48) {
        using ItemTableTestSupport::Row;
        using ItemTableTestSupport::WriteItemTable;
        using T = Item2ParamContainer;
        // Logging stays off for the lifetime of the inventory, and the destructor switches it back
        // on after the inventory has gone.
        AppLog::SetEnabled(false);
        // The one type number is written as both the item type id and the usage id, so each type
        // used here needs a row in both of those tables.
        auto item = [](zk_int32 id, zk_int32 type) {
            return Row(T::kItemParam, static_cast<zk_uint32>(id))
                .Set(ItemParamRow::kItemClass, zk_uint8{8})
                .Set(ItemParamRow::kItemTypeId, type)
                .Set(ItemParamRow::kItemUsageId, type)
                .Set(ItemParamRow::kMaxCount, zk_uint16{99})
                .Set(ItemParamRow::kFlags, zk_uint8{8});  // storable
        };
        // Use flags: bit 6 permits situation 0, bit 2 makes usability 0, bit 3 keeps the piece.
        auto usage = [](zk_int32 type, zk_uint8 useFlags) {
            return Row(T::kItemUsageParam, static_cast<zk_uint32>(type))
                .Set(ItemUsageParamRow::kEventFlag, zk_int32{-1})
                .Set(ItemUsageParamRow::kCriminalFlags, zk_uint8{7})
                .Set(ItemUsageParamRow::kUseFlags, useFlags);
        };
        std::vector<ZKTest::ChrParamRow> types{Row(T::kItemTypeParam, 0)};
        for (zk_uint32 type : {9u, 10u, static_cast<zk_uint32>(kFlaskType)})
            types.push_back(Row(T::kItemTypeParam, type).Set(ItemTypeParamRow::kKind, zk_uint8{8}));
        std::vector<ZKTest::ChrParamRow> menu;
        for (zk_uint32 code : {0u, 700u})
            menu.push_back(Row(T::kMenuCategoryIconParam, code)
                               .Set(MenuCategoryIconRow::kBagList, zk_uint8{0})
                               .Set(MenuCategoryIconRow::kCofferList, zk_uint8{255})
                               .Set(MenuCategoryIconRow::kShopList, zk_uint8{255}));
        // The installs are chained, so the first one that fails skips the rest and leaves
        // installed false. The draught's usage flags are 0x40 (bit 6), the stone's 0x4C (bits 6, 3
        // and 2), and the flask's come from the constructor's argument.
        installed =
            tables.Install(T::kItemParam, WriteItemTable({Row(T::kItemParam, 0), item(kDraught, 9),
                                                          item(kStone, 10), item(kFlask, kFlaskType)})) &&
            tables.Install(T::kItemTypeParam, WriteItemTable(types)) &&
            tables.Install(T::kItemUsageParam, WriteItemTable({Row(T::kItemUsageParam, 0), usage(9, 0x40),
                                                               usage(10, 0x4C), usage(kFlaskType, flaskUseFlags)})) &&
            tables.Install(T::kMenuCategoryIconParam, WriteItemTable(menu)) &&
            tables.Install(T::kCordialFlaskMaxReinforceParam,
                           WriteItemTable({Row(T::kCordialFlaskMaxReinforceParam, 0),
                                           Row(T::kCordialFlaskMaxReinforceParam, 1)})) &&
            tables.Install(T::kCordialFlaskLvDataParam,
                           WriteItemTable({Row(T::kCordialFlaskLvDataParam, 0)
                                               .Set(CordialFlaskLvDataRow::kEffect, kFlaskEffect)
                                               .Set(CordialFlaskLvDataRow::kMaxCharges, zk_uint8{3})}));
        // The inventory is created after the tables are in the container it reads from. The
        // services go to its manager only when both the tables and the inventory came up, which
        // IsReady reports to the test.
        inventory = std::make_unique<ItemInventory2>(ZKKR::GetFallbackHeap(), &container);
        if (installed && inventory->Initialize()) inventory->GetManager()->SetServices(&services);
    }
    ~HeldInventory() {
        inventory.reset();
        AppLog::SetEnabled(true);
    }
    bool IsReady() const { return installed && inventory->IsInitialized(); }
    // Count pieces of the item into the bag; its record index.
    zk_int32 Hold(zk_int32 itemId, zk_int32 count) {
        // Returns -1 when the bag does not take the pieces, so tests that pass the result straight
        // on depend on the item fitting.
        if (!inventory->AcquireItem(itemId, count)) return -1;
        return inventory->FindEntryIndexOf(itemId);
    }
    // The entry into quick slot 0-9 (the first filled one becomes the selected quick item).
    void PutInQuickSlot(zk_int32 quickSlot, zk_int32 recordIndex) {
        // Quick slots start at equipment slot 18, so quick slot 0 is slot 18 and quick slot 9 is
        // slot 27.
        inventory->EquipEntryInSlot(18 + quickSlot, inventory->GetEntry(recordIndex));
    }
    zk_int32 Held(zk_int32 itemId) { return inventory->CountHeld(itemId, 3); }

    // The container is declared before the table installer and the inventory, since both are given
    // its address, and so it also outlives them.
    Item2ParamContainer container;
    ItemTableTestSupport::ItemTableInstaller tables{&container};
    PlayerPresent services;
    std::unique_ptr<ItemInventory2> inventory;
    bool installed = false;
};

// Type 1 is a player; the item's rows: effect 4100 of state type 3 with bytes 2 and 9, animations
// 11, 12, 13, speed scale 1.5; usage: slowest 0.4 over 0.5 s, recovery 1 s, motions 31 and 32,
// category 2.
class ItemCharacter : public ChrInputTestSupport::InputCharacter {
public:
    // Item and usage values are written into two raw rows, and the selection source points into
    // them. A test can change a value with Put at any time and the next use reads it, but the
    // vectors must not be resized, since that could move the bytes the selection points at.
    explicit ItemCharacter(zk_int8 type = 1) : InputCharacter(type) {
        m_gameParamCalculator = &calculator;
        m_operator = &characterOperator;
        m_spEffectCtrl = &effects;
        characterOperator.SetManipulator(&manipulator);
        manipulator.Attach(this);
        Put(itemRow, Item::kItemEffectAt, zk_int32{4100});
        Put(itemRow, Item::kItemAnimationAt, zk_int32{11});
        Put(itemRow, Item::kItemAnimationAt + 4, zk_int32{12});
        Put(itemRow, Item::kItemAnimationAt + 8, zk_int32{13});
        Put(itemRow, Item::kItemSpeedScaleAt, 1.5f);
        Put(itemRow, Item::kItemStateTypeAt, zk_int8{3});
        Put(itemRow, Item::kItemEffectBytesAt, zk_uint8{2});
        Put(itemRow, Item::kItemEffectBytesAt + 1, zk_uint8{9});
        Put(usageRow, Item::kUsageSlowestAt, 0.4f);
        Put(usageRow, Item::kUsageSlowTimeAt, 0.5f);
        Put(usageRow, Item::kUsageRecoveryTimeAt, 1.0f);
        Put(usageRow, Item::kUsageMotionAt, zk_int32{31});
        Put(usageRow, Item::kUsageLadderMotionAt, zk_int32{32});
        Put(usageRow, Item::kUsageCategoryAt, zk_uint8{2});
        source.selection.paramRow = itemRow.data();
        source.selection.usageRow = usageRow.data();
        source.selection.animationRecord = &animation;
        // The selection source and front end are set after Initialize. The inventory is left
        // unset, so a test that needs one supplies it, and the others run without.
        item.Initialize(this);
        item.SetSelectionSource(&source);
        item.SetFrontEnd(&frontEnd);
    }
    // The item control is finalised first, while the operator, calculator and effect control are
    // still attached to the character. The pointers are then cleared because those members are
    // destroyed before the base class.
    ~ItemCharacter() override {
        item.Finalize();
        characterOperator.SetManipulator(nullptr);
        manipulator.Detach();
        m_gameParamCalculator = nullptr;
        m_operator = nullptr;
        m_spEffectCtrl = nullptr;
    }
    zk_int32 Counter(zk_int32 n) const { return status.requestCounters[n]; }
    // The use window is just a request counter: 1 keeps a use in its using state and 0 lets it
    // move on towards its end.
    void Window(bool open) { status.requestCounters[Item::kCounterUseWindow] = open ? 1 : 0; }
    // The use reports the finished animation.
    void UseDone() {
        status.itemUseRequest = 1;
        item.ApplyItemEffect();
    }

    TestCalculator calculator;
    CharacterOperator characterOperator;
    ChrManipulator manipulator{ZKKR::GetDefaultHeap()};
    ChrSpEffectCtrlFake effects;
    ChrItemSelectionSource source;
    ChrItemAnimationRecord animation;
    FeManager frontEnd;
    ChrItemCtrl item;
    std::vector<zk_uint8> itemRow = std::vector<zk_uint8>(ChrItemSelection::kItemRowSize, 0);
    std::vector<zk_uint8> usageRow = std::vector<zk_uint8>(ChrItemSelection::kUsageRowSize, 0);
};

// For players the row's category is mapped: 1 stays 1, 2 becomes 3, 3 becomes 0 and anything else
// becomes 2. The row's own number is still kept in itemCategoryWord, so both forms can be read
// after a start.
TEST(ChrItemCtrl, UseCategoriesMapForPlayersAndRaiseTheActionCounterOnce) {
    const zk_int32 cases[][2] = {{1, 1}, {2, 3}, {3, 0}, {0, 2}, {4, 2}, {255, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(Item::MapUseCategory(c[0]), c[1]) << c[0];
        ItemCharacter chr;
        Put(chr.usageRow, Item::kUsageCategoryAt, static_cast<zk_uint8>(c[0]));
        ASSERT_TRUE(chr.item.StartItemUse(Item::kKindPlain, -1, 0));
        EXPECT_EQ(chr.status.itemUseCategory, c[1]) << c[0];
        EXPECT_EQ(chr.status.itemCategoryWord, c[0]);
    }
    // A second start while the first is running must not raise the action counter again, because
    // the single EndItemUse lowers it once.
    ItemCharacter chr;
    chr.item.StartItemUse(Item::kKindPlain, -1, 0);
    chr.item.StartItemUse(Item::kKindPlain, -1, 0);
    EXPECT_EQ(chr.Counter(Item::kCounterAction), 1);
    chr.item.EndItemUse();
    EXPECT_EQ(chr.Counter(Item::kCounterAction), 0);

    ItemCharacter enemy(0);
    Put(enemy.usageRow, Item::kUsageCategoryAt, zk_uint8{1});
    // A value no mapping produces is put in first, so it is clear that the start left the word
    // alone.
    enemy.status.itemUseCategory = 7;
    ASSERT_TRUE(enemy.item.StartItemUse(Item::kKindPlain, -1, 0));
    EXPECT_EQ(enemy.status.itemUseCategory, 7) << "only players get the mapped category";
    EXPECT_EQ(enemy.Counter(Item::kCounterAction), 0);
}

TEST(ChrItemCtrl, StartFillsTheStatusAndAnImmediateUseEndsTheInventoryUseAtOnce) {
    ItemCharacter chr;
    // An extra word other than 0 in the selection is what the ItemExtraWord flag reports.
    chr.source.selection.extraWord = 5;
    ASSERT_TRUE(chr.item.StartItemUse(Item::kKindPlain, -1, 0));
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeed, 1.5f) << "2 × 0.5 × 1.5";
    EXPECT_EQ(chr.status.itemAnimationWords[0], 11);
    EXPECT_EQ(chr.status.itemAnimationWords[2], 13);
    EXPECT_EQ(chr.status.itemUseMotion, 31);
    EXPECT_EQ(chr.status.itemUseByte, 1);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::ItemExtraWord));
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::ItemImmediate));

    ItemCharacter immediate;
    HeldInventory held;
    ASSERT_TRUE(held.IsReady());
    immediate.source.selection.immediate = true;
    immediate.item.SetInventory(held.inventory.get());
    // The first filled quick slot becomes the selected one, and a use of the quick item kind needs
    // such a selection.
    held.PutInQuickSlot(0, held.Hold(kDraught, 4));
    ASSERT_TRUE(immediate.item.StartItemUse(Item::kKindQuickItem, kDraught, 1));
    // Only the first animation word is replaced for an immediate use. The second still comes from
    // the item's row.
    EXPECT_EQ(immediate.status.itemAnimationWords[0], Item::kImmediateAnimation);
    EXPECT_EQ(immediate.status.itemAnimationWords[1], 12);
    EXPECT_TRUE(immediate.status.GetStatusFlag(ChrStatusFlag::ItemImmediate));
    EXPECT_EQ(immediate.status.itemCountWord, 4) << "kind 1 counts the quick item's pieces";
    EXPECT_FALSE(held.inventory->HasPendingItem()) << "the inventory's use ends at once";
    EXPECT_EQ(immediate.item.GetUseState(), Item::kWaitNodeEnd);
    // The reservation is already gone when the animation reports its end, so no effect is added
    // and all four pieces stay in the bag.
    immediate.UseDone();
    EXPECT_TRUE(immediate.effects.addedRequests.empty());
    EXPECT_EQ(held.Held(kDraught), 4) << "an ended use spends nothing";

    // Without an inventory an immediate use still runs its window.
    ItemCharacter plain;
    plain.source.selection.immediate = true;
    plain.manipulator.SetBit3(Item::kBitUseItem, true);
    // Here the use is started by the manipulator's bit through Update. With no inventory use to
    // end, it enters the normal using state and not the wait for the node.
    plain.item.Update(0.1f);
    EXPECT_EQ(plain.item.GetUseState(), Item::kUsing);
    EXPECT_EQ(plain.status.itemAnimationWords[0], Item::kImmediateAnimation);
}

// Each refusal is set up with everything else in order, so it can be put down to one cause. After
// a refusal neither the status words nor the inventory may show traces of the attempt.
TEST(ChrItemCtrl, StartFailsWithoutRowsOrAnUnusableSelectionOrALadderRefusal) {
    ItemCharacter noRows;
    noRows.source.selection.animationRecord = nullptr;
    EXPECT_FALSE(noRows.item.StartItemUse(Item::kKindPlain, -1, 0));

    ItemCharacter unusable;
    HeldInventory held;
    ASSERT_TRUE(held.IsReady());
    unusable.item.SetInventory(held.inventory.get());
    // One draught is held and no quick slot is filled. The stone, a count of two and a quick item
    // use therefore each fail for a reason of their own.
    held.Hold(kDraught, 1);
    EXPECT_FALSE(unusable.item.StartItemUse(Item::kKindTargetRecord, kStone, 1)) << "not held";
    EXPECT_FALSE(unusable.item.StartItemUse(Item::kKindTargetRecord, kDraught, 2))
        << "fewer pieces than asked for";
    EXPECT_FALSE(unusable.item.StartItemUse(Item::kKindQuickItem, kDraught, 1)) << "no quick item selected";
    ASSERT_TRUE(unusable.item.StartItemUse(Item::kKindTargetRecord, kDraught, 1));
    // Ending the use gives its reservation back, so the refusal that follows is due to the missing
    // player and not to a use still pending.
    unusable.item.EndItemUse();
    held.services.present = false;
    EXPECT_FALSE(unusable.item.StartItemUse(Item::kKindTargetRecord, kDraught, 1)) << "the use checks refuse";
    EXPECT_FALSE(held.inventory->HasPendingItem());
    EXPECT_TRUE(unusable.item.StartItemUse(Item::kKindPlain, kDraught, 1))
        << "kind 3 skips the inventory's test";

    ItemCharacter ladder;
    ladder.status.SetStatusFlag(ChrStatusFlag::LadderAttached, true);
    EXPECT_FALSE(ladder.item.StartItemUse(Item::kKindPlain, -1, 0));
    EXPECT_EQ(ladder.status.itemUseByte, 0) << "a refused start writes nothing";
    ladder.animation.flags = ChrItemAnimationRecord::kFlagLadderUse;
    // On a ladder two things are needed: the animation's ladder flag and, for the hand, one of the
    // two ladder idle nodes. The left node gives hand word 2 and the right node 1, and the motion
    // then comes from the row's ladder entry, 32 in place of 31.
    ladder.motion.nodeStates[Item::kNodeLadderIdleLeft] = kNodeStateActive;
    ASSERT_TRUE(ladder.item.StartItemUse(Item::kKindPlain, -1, 0));
    EXPECT_EQ(ladder.status.itemUseMotion, 32);
    EXPECT_EQ(ladder.status.itemHandWord, 2);
    ladder.motion.nodeStates[Item::kNodeLadderIdleLeft] = 0;
    ladder.motion.nodeStates[Item::kNodeLadderIdleRight] = kNodeStateActive;
    ladder.item.StartItemUse(Item::kKindPlain, -1, 0);
    EXPECT_EQ(ladder.status.itemHandWord, 1);
    ladder.motion.nodeStates[Item::kNodeLadderIdleRight] = 0;
    // With neither idle node active the hand word would become 0. An open window means a use is
    // already under way, so the hand it began with is kept.
    ladder.Window(true);
    ladder.item.StartItemUse(Item::kKindPlain, -1, 0);
    EXPECT_EQ(ladder.status.itemHandWord, 1) << "kept while the use window is open";
    ladder.Window(false);
    ladder.item.StartItemUse(Item::kKindPlain, -1, 0);
    EXPECT_EQ(ladder.status.itemHandWord, 0);
}

// Follows one use through its states: using while the window is open, waiting for the node, ending
// and idle. A second use is chained in on the way, and both counters must still come back to 0 at
// the end.
TEST(ChrItemCtrl, AUseRunsItsWindowChainsFromTheTargetRecordAndEndsWithItsCountersLowered) {
    ItemCharacter chr;
    chr.manipulator.SetBit3(Item::kBitUseItem, true);
    // The window is opened before the first update so that the use stays in its using state
    // instead of moving on to its end.
    chr.Window(true);
    chr.item.Update(0.1f);
    EXPECT_EQ(chr.item.GetUseState(), Item::kUsing);
    EXPECT_EQ(chr.item.GetUseKind(), Item::kKindPlain);
    EXPECT_EQ(chr.Counter(Item::kCounterItem), 1);
    EXPECT_EQ(chr.Counter(Item::kCounterAction), 1);
    // The start bit is dropped so that the following updates do not ask for the plain use again.
    chr.manipulator.SetBit3(Item::kBitUseItem, false);

    // A chained use from the target record, with the chain flag.
    chr.target.requestFlags |= ChrTargetRecord::kRequestItem;
    // The id would be cut short in a 16-bit field, so reading it back unchanged shows that it is
    // carried in full.
    chr.target.itemRequestId = 40510000;  // beyond 16 bits, as item ids are
    chr.target.itemRequestQuantity = 2;
    chr.manipulator.SetBit2(Item::kBitChainFlag, true);
    chr.item.Update(0.1f);
    EXPECT_TRUE(chr.item.IsChained());
    EXPECT_EQ(chr.item.GetUseKind(), Item::kKindTargetRecord);
    EXPECT_EQ(chr.item.GetItemId(), 40510000);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::ItemHold));
    EXPECT_EQ(chr.item.GetUseState(), Item::kUsing);
    // The request is withdrawn once it has been taken, so the next update continues the chained
    // use and does not start another.
    chr.target.requestFlags = 0;
    chr.item.Update(0.1f);
    // Without the chain this would be 2 × 0.5 × 1.5 = 1.5, as the row's speed scale is still in
    // place.
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeed, 1.0f) << "a chained use runs at 1";

    // A closed window clears the animation words and the item's effect slot.
    chr.status.SetStatusFlag(ChrStatusFlag::Falling, true);
    chr.item.Update(0.1f);
    EXPECT_EQ(chr.status.itemAnimationWords[0], 0);

    chr.Window(false);
    chr.motion.nodeStates[Item::kNodeItemUse] = kNodeStateActive;
    // Two updates run with the window closed, and the state stays at the wait because the node is
    // still active. After the node ends, ending and idle take one update each.
    chr.item.Update(0.1f);
    chr.item.Update(0.1f);
    EXPECT_EQ(chr.item.GetUseState(), Item::kWaitNodeEnd) << "waits for the item-use node to end";
    EXPECT_EQ(chr.status.itemUsePhase, Item::kWaitNodeEnd) << "the animation reads the phase";
    chr.motion.nodeStates[Item::kNodeItemUse] = 0;
    chr.item.Update(0.1f);
    EXPECT_EQ(chr.item.GetUseState(), Item::kEnding);
    EXPECT_EQ(chr.status.itemUsePhase, Item::kEnding);
    chr.item.Update(0.1f);
    EXPECT_EQ(chr.item.GetUseState(), Item::kIdle);
    EXPECT_EQ(chr.status.itemUsePhase, Item::kIdle);
    // The chained start did not raise the counters a second time for good: one end is enough to
    // bring both to 0.
    EXPECT_EQ(chr.Counter(Item::kCounterItem), 0);
    EXPECT_EQ(chr.Counter(Item::kCounterAction), 0);
    // An idle control keeps no row, so readers of GetParamRow have to expect null between uses.
    EXPECT_EQ(chr.item.GetParamRow(), nullptr);
}

TEST(ChrItemCtrl, PlayersQuickItemGoesToTheFrontEndAndBit10AdvancesTheQuickSlot) {
    // The call log's switch is shared by the whole process, so its previous setting is kept and
    // put back below.
    const bool wasEnabled = GameCallLog::IsEnabled();
    GameCallLog::SetEnabled(true);
    GameCallLog::Clear();
    ItemCharacter chr;
    HeldInventory held;
    ASSERT_TRUE(held.IsReady());
    chr.item.SetInventory(held.inventory.get());
    held.PutInQuickSlot(0, held.Hold(kDraught, 2));
    // Quick slots 1 and 2 stay empty, so moving the selection on has to skip them to reach the
    // stone in slot 3.
    held.PutInQuickSlot(3, held.Hold(kStone, 1));
    chr.manipulator.SetBit2(Item::kBitUseQuickItem, true);
    chr.manipulator.SetBit2(Item::kBitAdvanceQuickSlot, true);
    chr.item.Update(0.1f);
    EXPECT_EQ(chr.item.GetUseState(), Item::kIdle) << "the front end asks for the use itself";
    // The item use check took it (its flags are up); without a local player it goes no further.
    EXPECT_EQ(chr.frontEnd.GetWindowFlags(), 0x1000001u);
    EXPECT_EQ(held.inventory->GetSelectedQuickItemUseId(), kStone) << "bit 10 moved the selection on";
    GameCallLog::Clear();
    GameCallLog::SetEnabled(wasEnabled);

    // A character that is not a player has no front end step: the same bit starts the use
    // directly, in the same update.
    ItemCharacter enemy(0);
    enemy.manipulator.SetBit2(Item::kBitUseQuickItem, true);
    enemy.item.Update(0.1f);
    EXPECT_EQ(enemy.item.GetUseKind(), Item::kKindQuickItem);
    EXPECT_EQ(enemy.item.GetUseState(), Item::kUsing);
}

// The speed factor runs between 1 and the row's slowest value. These steps go through an immediate
// drop, the wait before recovery, a recovery over time, one of no length and a hit in the middle
// of slowing.
TEST(ChrItemCtrl, SpeedFadesWhileSlowedRecoversAfterwardsAndAHitResetsItAtOnce) {
    ItemCharacter chr;
    Put(chr.usageRow, Item::kUsageSlowTimeAt, 0.0f);
    chr.manipulator.SetBit3(Item::kBitUseItem, true);
    chr.Window(true);
    chr.item.Update(0.1f);
    chr.status.requestCounters[Item::kCounterSlowEffect] = 1;
    chr.item.Update(0.1f);
    EXPECT_EQ(chr.item.GetFadeState(), Item::kFadeSlowing);
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeedFactor, 0.4f) << "a slow-down time of 0 drops at once";
    chr.status.requestCounters[Item::kCounterSlowEffect] = 0;
    chr.item.Update(0.1f);
    EXPECT_EQ(chr.item.GetFadeState(), Item::kFadeSlowing) << "the effect must be gone two frames";
    chr.item.Update(0.1f);
    EXPECT_EQ(chr.item.GetFadeState(), Item::kFadeRecovering);
    // The amount lost is 1 - 0.4 = 0.6, and the recovery gives it back over the row's 1 s.
    EXPECT_FLOAT_EQ(chr.item.GetFadeAmount(), 0.6f);
    // Half of the recovery time gives back half of the loss: 0.4 + 0.3 = 0.7. The next update runs
    // past the end, and the factor stops at 1.
    chr.item.Update(0.5f);
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeedFactor, 0.7f);
    chr.item.Update(1.0f);
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeedFactor, 1.0f);
    EXPECT_EQ(chr.item.GetFadeState(), Item::kFadeNone);

    // A recovery time of 0 recovers at once, also when nothing was lost (no 0 / 0).
    ItemCharacter still;
    // With a slowest value of 1 nothing is ever lost, and with a recovery time of 0 a plain
    // division would be 0 / 0.
    Put(still.usageRow, Item::kUsageSlowestAt, 1.0f);
    Put(still.usageRow, Item::kUsageRecoveryTimeAt, 0.0f);
    still.manipulator.SetBit3(Item::kBitUseItem, true);
    still.Window(true);
    still.item.Update(0.1f);
    still.status.requestCounters[Item::kCounterSlowEffect] = 1;
    still.item.Update(0.1f);
    still.status.requestCounters[Item::kCounterSlowEffect] = 0;
    still.item.Update(0.1f);
    still.item.Update(0.1f);
    ASSERT_EQ(still.item.GetFadeState(), Item::kFadeRecovering);
    still.item.Update(0.1f);
    // The exact comparison also fails for a result that is not a number, since such a value equals
    // nothing.
    EXPECT_EQ(still.status.itemUseSpeedFactor, 1.0f);
    EXPECT_EQ(still.item.GetFadeState(), Item::kFadeNone);

    // Slowing over 0.5 s, then a hit.
    Put(chr.usageRow, Item::kUsageSlowTimeAt, 0.5f);
    chr.status.requestCounters[Item::kCounterSlowEffect] = 1;
    chr.item.Update(0.25f);
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeedFactor, 0.7f);
    // A hit does not go through the 1 s recovery: the factor is back at 1 and the use is idle
    // without a further update.
    chr.item.CancelItemUse();
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeedFactor, 1.0f);
    EXPECT_EQ(chr.item.GetUseState(), Item::kIdle);
    EXPECT_EQ(chr.Counter(Item::kCounterItem), 0);
}

TEST(ChrItemCtrl, AFinishedUseAddsTheItemsEffectOrTheInventorysReplacement) {
    ItemCharacter chr;
    HeldInventory held;
    ASSERT_TRUE(held.IsReady());
    chr.item.SetInventory(held.inventory.get());
    held.Hold(kStone, 5);
    // Three of the five stones are reserved. The count word shows the five held and not the three
    // asked for, while the effect request below carries the three.
    ASSERT_TRUE(chr.item.StartItemUse(Item::kKindTargetRecord, kStone, 3));
    EXPECT_EQ(chr.status.itemCountWord, 5);
    chr.UseDone();
    EXPECT_EQ(chr.status.itemUseRequest, 0);
    EXPECT_TRUE(chr.item.IsChained());
    ASSERT_EQ(chr.effects.addedRequests.size(), 1u);
    const SpEffectRequest& own = chr.effects.addedRequests[0];
    EXPECT_EQ(own.effectId, 4100);
    EXPECT_EQ(own.count, 3);
    EXPECT_EQ(own.key, -1.0f);
    EXPECT_EQ(own.stateTypeIndex, SpEffect::GetStateTypeIndex(3));
    // The two bytes from the item's row end up here: the first, 2, as the overlap mode and the
    // second, 9, as the carried byte.
    EXPECT_EQ(own.overlapMode, 2);
    EXPECT_EQ(own.carriedByte, 9);
    EXPECT_EQ(own.flags & SpEffectRequest::kFlagPermanent, 0);
    EXPECT_EQ(held.Held(kStone), 2) << "the stone's use takes the pieces it reserved";
    // The first report used up the reservation, so reporting the end again adds no effect and
    // takes no stones.
    chr.UseDone();
    EXPECT_EQ(chr.effects.addedRequests.size(), 1u) << "nothing more is reserved";

    // The draught goes one piece a use.
    held.Hold(kDraught, 2);
    ASSERT_TRUE(chr.item.StartItemUse(Item::kKindTargetRecord, kDraught, 1));
    chr.UseDone();
    ASSERT_EQ(chr.effects.addedRequests.size(), 2u);
    EXPECT_EQ(chr.effects.addedRequests[1].count, 1);
    EXPECT_EQ(held.Held(kDraught), 1);

    // The flask gives its level's effect in place of its row's and spends a charge, not itself.
    held.Hold(kFlask, 1);
    // The character's one row stands in for every item, so it has to be given the flask's type
    // before the use for the flask's rule to apply.
    Put(chr.itemRow, ItemParamRow::kItemTypeId.offset, kFlaskType);
    ASSERT_TRUE(chr.item.StartItemUse(Item::kKindTargetRecord, kFlask, 1));
    chr.UseDone();
    ASSERT_EQ(chr.effects.addedRequests.size(), 3u);
    const SpEffectRequest& replaced = chr.effects.addedRequests[2];
    EXPECT_EQ(replaced.effectId, kFlaskEffect);
    EXPECT_EQ(replaced.count, 1);
    // A replaced effect takes nothing from the row: the state type is 0, not 3, the overlap mode
    // 1, not 2, and the carried byte 0, not 9.
    EXPECT_EQ(replaced.stateTypeIndex, SpEffect::GetStateTypeIndex(0));
    EXPECT_EQ(replaced.overlapMode, 1);
    EXPECT_EQ(replaced.carriedByte, 0);
    EXPECT_EQ(held.Held(kFlask), 1);
    // The level row allows 3 charges, and this use has spent one.
    EXPECT_EQ(held.inventory->GetManager()->GetBag().GetFlaskCharges(), 2);

    // None for kind 3, or without an inventory for a type with column 3 set.
    ItemCharacter plain(0);
    plain.item.StartItemUse(Item::kKindPlain, -1, 0);
    plain.status.itemUseRequest = 1;
    plain.item.ApplyItemEffect();
    ItemCharacter player(1);
    player.item.StartItemUse(Item::kKindTargetRecord, 5, 1);
    player.status.itemUseRequest = 1;
    player.item.ApplyItemEffect();
    EXPECT_TRUE(plain.effects.addedRequests.empty());
    EXPECT_TRUE(player.effects.addedRequests.empty()) << "without an inventory only column-3-free types";
    ItemCharacter enemy(0);
    enemy.item.StartItemUse(Item::kKindTargetRecord, 5, 1);
    enemy.status.itemUseRequest = 1;
    enemy.item.ApplyItemEffect();
    ASSERT_EQ(enemy.effects.addedRequests.size(), 1u);
    EXPECT_EQ(enemy.effects.addedRequests[0].count, 1);
}

TEST(ChrItemCtrl, AFlaskWithoutTheReusableBitSpendsAChargeAndStaysHeld) {
    ItemCharacter chr;
    // 0x40 leaves out bit 3, the one that keeps a piece after its use. The flask must stay in the
    // bag all the same, because its charges are spent in place of the piece.
    HeldInventory held(0x40);
    ASSERT_TRUE(held.IsReady());
    chr.item.SetInventory(held.inventory.get());
    held.Hold(kFlask, 1);
    Put(chr.itemRow, ItemParamRow::kItemTypeId.offset, kFlaskType);
    for (zk_int32 use = 1; use <= 2; ++use) {
        ASSERT_TRUE(chr.item.StartItemUse(Item::kKindTargetRecord, kFlask, 1)) << use;
        chr.UseDone();
        // Each use is ended before the next starts, so the second one makes a reservation of its
        // own.
        chr.item.EndItemUse();
        ASSERT_EQ(chr.effects.addedRequests.size(), static_cast<zk_size_t>(use));
        EXPECT_EQ(chr.effects.addedRequests.back().effectId, kFlaskEffect) << use;
        EXPECT_EQ(held.Held(kFlask), 1) << use;
        // Starting from 3 charges, the first use leaves 2 and the second leaves 1.
        EXPECT_EQ(held.inventory->GetManager()->GetBag().GetFlaskCharges(), 3 - use);
    }
}

TEST(ChrItemCtrl, ARefusedUseWithoutInventoryBookkeepingKeepsTheRunningUsesReservation) {
    ItemCharacter chr;
    HeldInventory held;
    ASSERT_TRUE(held.IsReady());
    chr.item.SetInventory(held.inventory.get());
    held.Hold(kDraught, 2);
    ASSERT_TRUE(chr.item.StartItemUse(Item::kKindTargetRecord, kDraught, 1));
    // Taking away the animation record makes the next start fail, while the use that is already
    // running keeps the draught it reserved.
    chr.source.selection.animationRecord = nullptr;
    EXPECT_FALSE(chr.item.StartItemUse(Item::kKindPlain, -1, 0));
    EXPECT_TRUE(held.inventory->HasPendingItem()) << "kind 3 touches no inventory bookkeeping";
    // The running use finishes as if the refused start had not happened: it adds its one effect
    // and takes one of the two draughts.
    chr.UseDone();
    EXPECT_EQ(chr.effects.addedRequests.size(), 1u);
    EXPECT_EQ(held.Held(kDraught), 1);
}

// Uses the item control inside the player's action control, not the character's own item member,
// so the hit has to reach it through OnReceiveHit.
TEST(ChrItemCtrl, ThePlayersActionControlCancelsTheUseOnAHit) {
    ItemCharacter chr;
    PlayerActionCtrl action(&chr);
    PlayerActionCtrlTestAccess::ReadyForHits(action, 5);
    chr.GetGaugeRecord()->hitPoints = 1;
    ChrItemCtrl& item = action.GetItemCtrl();
    ASSERT_TRUE(item.Initialize(&chr));
    item.SetSelectionSource(&chr.source);
    chr.manipulator.SetBit3(Item::kBitUseItem, true);
    chr.Window(true);
    item.Update(0.1f);
    ASSERT_EQ(item.GetUseState(), Item::kUsing);
    // The factor is lowered by hand, since a factor already at 1 could not show that the cancel
    // resets it.
    chr.status.itemUseSpeedFactor = 0.5f;
    ChrReceivedHitRecord record;
    action.OnReceiveHit(nullptr, &record);
    EXPECT_EQ(item.GetUseState(), Item::kIdle);
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeedFactor, 1.0f);
    EXPECT_EQ(chr.Counter(Item::kCounterItem), 0);
}

}  // namespace ChrItemCtrlTest
