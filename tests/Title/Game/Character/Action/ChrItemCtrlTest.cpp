// The item use: the start (status words, ladder refusal, immediate uses, categories), the state
// steps with chained uses, the speed fade, the cancel on a hit and the special effect of a
// finished use, on a character that carries its records, calculator, operator and effect control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "tests/Fixtures/ChrSpEffectCtrlFake.h"
#include "Title/Source/Game/Character/Core/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Action/ChrItemCtrl.h"
#include "Title/Source/Game/Character/Action/ChrItemStandIns.h"
#include "Title/Source/Game/Character/Action/PlayerActionCtrl.h"
#include "Title/Game/Character/PlayerActionCtrlTestAccess.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/FrontEnd/FrontEndStandIn.h"

namespace ChrItemCtrlTest {

using Item = ChrItemCtrl;

class TestCalculator : public ChrGameParamCalculator {
public:
    zk_float32 GetSpeedScaledRate() const override { return 2.0f; }
    zk_float32 GetEquipFactor() const override { return 0.5f; }
};

template <typename T>
void Put(std::vector<zk_uint8>& row, zk_size_t at, T value) {
    std::memcpy(row.data() + at, &value, sizeof value);
}

// Type 1 is a player; the item's rows: effect 4100 of state type 3 with bytes 2 and 9, animations
// 11, 12, 13, speed scale 1.5; usage: slowest 0.4 over 0.5 s, recovery 1 s, motions 31 and 32,
// category 2.
class ItemCharacter : public ChrInputTestSupport::InputCharacter {
public:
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
        item.Initialize(this);
        item.SetSelectionSource(&source);
        item.SetFrontEnd(&frontEnd);
    }
    ~ItemCharacter() override {
        item.Finalize();
        characterOperator.SetManipulator(nullptr);
        manipulator.Detach();
        m_gameParamCalculator = nullptr;
        m_operator = nullptr;
        m_spEffectCtrl = nullptr;
    }
    zk_int32 Counter(zk_int32 n) const { return status.requestCounters[n]; }
    void Window(bool open) { status.requestCounters[Item::kCounterUseWindow] = open ? 1 : 0; }

    TestCalculator calculator;
    CharacterOperator characterOperator;
    ChrManipulator manipulator{ZKKR::GetDefaultHeap()};
    ChrSpEffectCtrlFake effects;
    ChrItemSelectionSource source;
    ChrItemAnimationRecord animation;
    ChrItemInventory inventory;
    FeManager frontEnd;
    ChrItemCtrl item;
    std::vector<zk_uint8> itemRow = std::vector<zk_uint8>(ChrItemSelection::kItemRowSize, 0);
    std::vector<zk_uint8> usageRow = std::vector<zk_uint8>(ChrItemSelection::kUsageRowSize, 0);
};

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
    ItemCharacter chr;
    chr.item.StartItemUse(Item::kKindPlain, -1, 0);
    chr.item.StartItemUse(Item::kKindPlain, -1, 0);
    EXPECT_EQ(chr.Counter(Item::kCounterAction), 1);
    chr.item.EndItemUse();
    EXPECT_EQ(chr.Counter(Item::kCounterAction), 0);

    ItemCharacter enemy(0);
    Put(enemy.usageRow, Item::kUsageCategoryAt, zk_uint8{1});
    enemy.status.itemUseCategory = 7;
    ASSERT_TRUE(enemy.item.StartItemUse(Item::kKindPlain, -1, 0));
    EXPECT_EQ(enemy.status.itemUseCategory, 7) << "only players get the mapped category";
    EXPECT_EQ(enemy.Counter(Item::kCounterAction), 0);
}

TEST(ChrItemCtrl, StartFillsTheStatusAndAnImmediateUseEndsTheInventoryUseAtOnce) {
    ItemCharacter chr;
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
    immediate.source.selection.immediate = true;
    immediate.item.SetInventory(&immediate.inventory);
    immediate.inventory.heldQuantity = 4;
    ASSERT_TRUE(immediate.item.StartItemUse(Item::kKindQuickItem, 71, 1));
    EXPECT_EQ(immediate.status.itemAnimationWords[0], Item::kImmediateAnimation);
    EXPECT_EQ(immediate.status.itemAnimationWords[1], 12);
    EXPECT_TRUE(immediate.status.GetStatusFlag(ChrStatusFlag::ItemImmediate));
    EXPECT_EQ(immediate.status.itemCountWord, 4) << "kind 1 counts the held quantity";
    EXPECT_EQ(immediate.inventory.endUses, 1);
    EXPECT_EQ(immediate.item.GetUseState(), Item::kWaitNodeEnd);
    ASSERT_EQ(immediate.inventory.selects.size(), 1u);
    EXPECT_EQ(immediate.inventory.selects[0].itemId, 71);

    // Without an inventory an immediate use still runs its window.
    ItemCharacter plain;
    plain.source.selection.immediate = true;
    plain.manipulator.SetBit3(Item::kBitUseItem, true);
    plain.item.Update(0.1f);
    EXPECT_EQ(plain.item.GetUseState(), Item::kUsing);
    EXPECT_EQ(plain.status.itemAnimationWords[0], Item::kImmediateAnimation);
}

TEST(ChrItemCtrl, StartFailsWithoutRowsOrAnUnusableSelectionOrALadderRefusal) {
    ItemCharacter noRows;
    noRows.source.selection.animationRecord = nullptr;
    EXPECT_FALSE(noRows.item.StartItemUse(Item::kKindPlain, -1, 0));

    ItemCharacter unusable;
    unusable.item.SetInventory(&unusable.inventory);
    unusable.inventory.selectionUsable = false;
    EXPECT_FALSE(unusable.item.StartItemUse(Item::kKindTargetRecord, 5, 1));
    EXPECT_TRUE(unusable.item.StartItemUse(Item::kKindPlain, 5, 1)) << "kind 3 skips the inventory's test";

    ItemCharacter ladder;
    ladder.status.SetStatusFlag(ChrStatusFlag::LadderAttached, true);
    EXPECT_FALSE(ladder.item.StartItemUse(Item::kKindPlain, -1, 0));
    EXPECT_EQ(ladder.status.itemUseByte, 0) << "a refused start writes nothing";
    ladder.animation.flags = ChrItemAnimationRecord::kFlagLadderUse;
    ladder.motion.nodeStates[Item::kNodeLadderIdleLeft] = kNodeStateActive;
    ASSERT_TRUE(ladder.item.StartItemUse(Item::kKindPlain, -1, 0));
    EXPECT_EQ(ladder.status.itemUseMotion, 32);
    EXPECT_EQ(ladder.status.itemHandWord, 2);
    ladder.motion.nodeStates[Item::kNodeLadderIdleLeft] = 0;
    ladder.motion.nodeStates[Item::kNodeLadderIdleRight] = kNodeStateActive;
    ladder.item.StartItemUse(Item::kKindPlain, -1, 0);
    EXPECT_EQ(ladder.status.itemHandWord, 1);
    ladder.motion.nodeStates[Item::kNodeLadderIdleRight] = 0;
    ladder.Window(true);
    ladder.item.StartItemUse(Item::kKindPlain, -1, 0);
    EXPECT_EQ(ladder.status.itemHandWord, 1) << "kept while the use window is open";
    ladder.Window(false);
    ladder.item.StartItemUse(Item::kKindPlain, -1, 0);
    EXPECT_EQ(ladder.status.itemHandWord, 0);
}

TEST(ChrItemCtrl, AUseRunsItsWindowChainsFromTheTargetRecordAndEndsWithItsCountersLowered) {
    ItemCharacter chr;
    chr.manipulator.SetBit3(Item::kBitUseItem, true);
    chr.Window(true);
    chr.item.Update(0.1f);
    EXPECT_EQ(chr.item.GetUseState(), Item::kUsing);
    EXPECT_EQ(chr.item.GetUseKind(), Item::kKindPlain);
    EXPECT_EQ(chr.Counter(Item::kCounterItem), 1);
    EXPECT_EQ(chr.Counter(Item::kCounterAction), 1);
    chr.manipulator.SetBit3(Item::kBitUseItem, false);

    // A chained use from the target record, with the chain flag.
    chr.target.requestFlags |= ChrTargetRecord::kRequestItem;
    chr.target.itemRequestId = 88;
    chr.target.itemRequestQuantity = 2;
    chr.manipulator.SetBit2(Item::kBitChainFlag, true);
    chr.item.Update(0.1f);
    EXPECT_TRUE(chr.item.IsChained());
    EXPECT_EQ(chr.item.GetUseKind(), Item::kKindTargetRecord);
    EXPECT_EQ(chr.item.GetItemId(), 88);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::ItemHold));
    EXPECT_EQ(chr.item.GetUseState(), Item::kUsing);
    chr.target.requestFlags = 0;
    chr.item.Update(0.1f);
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeed, 1.0f) << "a chained use runs at 1";

    // A closed window clears the animation words and the item's effect slot.
    chr.status.SetStatusFlag(ChrStatusFlag::Falling, true);
    chr.item.Update(0.1f);
    EXPECT_EQ(chr.status.itemAnimationWords[0], 0);

    chr.Window(false);
    chr.motion.nodeStates[Item::kNodeItemUse] = kNodeStateActive;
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
    EXPECT_EQ(chr.Counter(Item::kCounterItem), 0);
    EXPECT_EQ(chr.Counter(Item::kCounterAction), 0);
    EXPECT_EQ(chr.item.GetParamRow(), nullptr);
}

TEST(ChrItemCtrl, PlayersQuickItemGoesToTheFrontEndAndBit10AdvancesTheQuickSlot) {
    const bool wasEnabled = GameCallLog::IsEnabled();
    GameCallLog::SetEnabled(true);
    GameCallLog::Clear();
    ItemCharacter chr;
    chr.item.SetInventory(&chr.inventory);
    chr.inventory.currentQuickItem = 71;
    chr.manipulator.SetBit2(Item::kBitUseQuickItem, true);
    chr.manipulator.SetBit2(Item::kBitAdvanceQuickSlot, true);
    chr.item.Update(0.1f);
    EXPECT_EQ(chr.item.GetUseState(), Item::kIdle) << "the front end asks for the use itself";
    const auto& lines = GameCallLog::Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FeManager.NotifyItemUse 711"), lines.end());
    EXPECT_EQ(chr.inventory.quickSlotAdvances, 1);
    GameCallLog::Clear();
    GameCallLog::SetEnabled(wasEnabled);

    ItemCharacter enemy(0);
    enemy.manipulator.SetBit2(Item::kBitUseQuickItem, true);
    enemy.item.Update(0.1f);
    EXPECT_EQ(enemy.item.GetUseKind(), Item::kKindQuickItem);
    EXPECT_EQ(enemy.item.GetUseState(), Item::kUsing);
}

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
    EXPECT_FLOAT_EQ(chr.item.GetFadeAmount(), 0.6f);
    chr.item.Update(0.5f);
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeedFactor, 0.7f);
    chr.item.Update(1.0f);
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeedFactor, 1.0f);
    EXPECT_EQ(chr.item.GetFadeState(), Item::kFadeNone);

    // A recovery time of 0 recovers at once, also when nothing was lost (no 0 / 0).
    ItemCharacter still;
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
    EXPECT_EQ(still.status.itemUseSpeedFactor, 1.0f);
    EXPECT_EQ(still.item.GetFadeState(), Item::kFadeNone);

    // Slowing over 0.5 s, then a hit.
    Put(chr.usageRow, Item::kUsageSlowTimeAt, 0.5f);
    chr.status.requestCounters[Item::kCounterSlowEffect] = 1;
    chr.item.Update(0.25f);
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeedFactor, 0.7f);
    chr.item.CancelItemUse();
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeedFactor, 1.0f);
    EXPECT_EQ(chr.item.GetUseState(), Item::kIdle);
    EXPECT_EQ(chr.Counter(Item::kCounterItem), 0);
}

TEST(ChrItemCtrl, AFinishedUseAddsTheItemsEffectOrTheInventorysReplacement) {
    ItemCharacter chr;
    chr.item.SetInventory(&chr.inventory);
    chr.inventory.selectedQuantity = 3;
    ASSERT_TRUE(chr.item.StartItemUse(Item::kKindTargetRecord, 5, 3));
    chr.status.itemUseRequest = 1;
    chr.item.ApplyItemEffect();
    EXPECT_EQ(chr.status.itemUseRequest, 0);
    EXPECT_TRUE(chr.item.IsChained());
    ASSERT_EQ(chr.effects.addedRequests.size(), 1u);
    const SpEffectRequest& own = chr.effects.addedRequests[0];
    EXPECT_EQ(own.effectId, 4100);
    EXPECT_EQ(own.count, 3);
    EXPECT_EQ(own.key, -1.0f);
    EXPECT_EQ(own.stateTypeIndex, SpEffect::GetStateTypeIndex(3));
    EXPECT_EQ(own.overlapMode, 2);
    EXPECT_EQ(own.carriedByte, 9);
    EXPECT_EQ(own.flags & SpEffectRequest::kFlagPermanent, 0);

    chr.inventory.hasReplacement = true;
    chr.inventory.replacementEffect = 5200;
    chr.status.itemUseRequest = 1;
    chr.item.ApplyItemEffect();
    ASSERT_EQ(chr.effects.addedRequests.size(), 2u);
    const SpEffectRequest& replaced = chr.effects.addedRequests[1];
    EXPECT_EQ(replaced.effectId, 5200);
    EXPECT_EQ(replaced.count, 1);
    EXPECT_EQ(replaced.stateTypeIndex, SpEffect::GetStateTypeIndex(0));
    EXPECT_EQ(replaced.overlapMode, 1);
    EXPECT_EQ(replaced.carriedByte, 0);

    // None for a quantity under 1, for kind 3, or for a type with column 3 set.
    chr.inventory.selectedQuantity = 0;
    chr.status.itemUseRequest = 1;
    chr.item.ApplyItemEffect();
    ItemCharacter plain(0);
    plain.item.StartItemUse(Item::kKindPlain, -1, 0);
    plain.status.itemUseRequest = 1;
    plain.item.ApplyItemEffect();
    ItemCharacter player(1);
    player.item.StartItemUse(Item::kKindTargetRecord, 5, 1);
    player.status.itemUseRequest = 1;
    player.item.ApplyItemEffect();
    EXPECT_EQ(chr.effects.addedRequests.size(), 2u);
    EXPECT_TRUE(plain.effects.addedRequests.empty());
    EXPECT_TRUE(player.effects.addedRequests.empty()) << "without an inventory only column-3-free types";
    ItemCharacter enemy(0);
    enemy.item.StartItemUse(Item::kKindTargetRecord, 5, 1);
    enemy.status.itemUseRequest = 1;
    enemy.item.ApplyItemEffect();
    ASSERT_EQ(enemy.effects.addedRequests.size(), 1u);
    EXPECT_EQ(enemy.effects.addedRequests[0].count, 1);
}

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
    chr.status.itemUseSpeedFactor = 0.5f;
    ChrReceivedHitRecord record;
    action.OnReceiveHit(nullptr, &record);
    EXPECT_EQ(item.GetUseState(), Item::kIdle);
    EXPECT_FLOAT_EQ(chr.status.itemUseSpeedFactor, 1.0f);
    EXPECT_EQ(chr.Counter(Item::kCounterItem), 0);
}

}  // namespace ChrItemCtrlTest
