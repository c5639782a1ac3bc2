/*
 * Turns an item slot key into the plain fact records used by the shop, service, trade and spell
 * rules. Each builder resolves the key with FeItemReference::FromSlot and returns early with a
 * mostly default record when that fails, so callers get a record in every case and no error.
 * Prices come from FeItemGetPrice, which is asked with a copy of the key whose kind selects the
 * price wanted.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuItemFacts.h"

#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireSpellBook.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemProperty.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuModify.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuShop.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemBoxMenu.h"

namespace FeNpcMenuItemFactsDetail {

// This is 65535 and not -1, so a test for a negative index does not catch it.
constexpr zk_int32 kNoIndex = 0xFFFF;
constexpr zk_uint8 kCountedFlag = 0x04;

FeNpcMenuItemKey TradeKey(const FeItemSlotKey& key, zk_int32 itemId) {
    FeNpcMenuItemKey out;
    out.kind = key.kind;
    out.flags = key.flag;
    out.item = static_cast<zk_int16>(itemId);
    out.slot = static_cast<zk_int16>(key.slot);
    return out;
}

zk_int32 IndexOf(const FeItemSlotKey& key, const FeItemReference& reference) {
    return reference.IsValid() && key.slot != FeItemSlotKey::kNoSlot ? key.slot : kNoIndex;
}

// A figure value of the resolved item, else the entry's own (a stored entry keeps some values in
// its value word).
zk_int32 ValueOf(const FeItemReference& reference, const FeItemData& data, zk_int32 id) {
    return data.IsValid() ? FeItemFigureValueI(data.figures, id) : reference.GetValueI(id);
}

// The price's count field is read as the item id and its third field as the number of items. A
// price of value 500, count 1000, third 2 gives 500 currency and 2 of item 1000; with a count of 0
// or less no items are asked for, whatever third holds.
FeCostRecord CostOf(const FeItemPrice& price) {
    FeCostRecord cost;
    cost.currency = price.value > 0 ? price.value : 0;
    cost.itemId = price.count;
    cost.itemCount = price.count > 0 ? price.third : 0;
    return cost;
}

}  // namespace FeNpcMenuItemFactsDetail

FeShopEntryFacts FeMakeShopEntryFacts(const FeItemSlotKey& key) {
    using namespace FeNpcMenuItemFactsDetail;
    FeShopEntryFacts facts;
    const FeItemReference reference = FeItemReference::FromSlot(key);
    // Set before the check so that the early return reports the entry as unavailable; a valid
    // reference overwrites it below.
    facts.unavailable = true;
    if (!reference.IsValid()) return facts;
    FeItemInventory* inventory = GetFeItemInventory();
    facts.itemId = reference.GetDisplayItemId();
    facts.key = TradeKey(key, facts.itemId);
    facts.unavailable = key.flag != 0;
    facts.limitValue = reference.GetAmountLimit();
    const zk_int32 held = reference.GetAmountHeld();
    // Clamped at zero: a limit of 99 with 95 held leaves room for 4, and holding more than the
    // limit leaves 0.
    facts.room = facts.limitValue > held ? facts.limitValue - held : 0;
    facts.heldCount = key.kind == FeItemContent::kShopPurchase ? held : inventory->GetSlotAmount(key.slot);
    if (key.kind == FeItemContent::kShopPurchase) {
        const FeSecondaryEntry* line = reference.secondary;
        // A purchase needs its secondary entry for price and stock. Without one the entry turns
        // unavailable again, though its item, room and held count stay filled in.
        if (line == nullptr) {
            facts.unavailable = true;
            return facts;
        }
        facts.unitPrice = line->firstValue > 0 ? line->firstValue : 0;
        facts.priceStat = facts.unitPrice;
        facts.exchangeItemId = line->secondValue > 0 ? line->secondValue : 0;
        // A marker of -1 sets the mark and leaves the stock figure at 0, a marker of 5 gives a
        // stock figure of 5, and a marker of 0 gives neither.
        facts.stockMark = line->marker == -1;
        facts.stockStat = line->marker > 0 ? line->marker : 0;
    } else {
        FeItemSlotKey sale = key;
        sale.kind = FeItemContent::kShopSale;
        const FeItemPrice price = FeItemGetPrice(sale);
        // Only a negative value counts as a sale price, with its sign turned: -120 sells for 120,
        // while 0 or more gives 0.
        facts.sellPrice = price.value < 0 ? -price.value : 0;
    }
    return facts;
}

FeServiceItemFacts FeMakeServiceItemFacts(const FeItemSlotKey& key) {
    using namespace FeNpcMenuItemFactsDetail;
    FeServiceItemFacts facts;
    const FeItemReference reference = FeItemReference::FromSlot(key);
    facts.unavailable = true;
    if (!reference.IsValid()) return facts;
    const FeItemData data = reference.Resolve();
    facts.index = IndexOf(key, reference);
    facts.itemId = reference.GetDisplayItemId();
    // An entry whose data does not resolve is unavailable even with a clear flag, yet the
    // remaining facts are still filled in.
    facts.unavailable = key.flag != 0 || !data.IsValid();
    facts.level = reference.GetLevel();
    facts.attribute = reference.GetInfusionKind();
    // One copy serves both price queries, so the kind must be set before each call; the caller's
    // key is left alone.
    FeItemSlotKey priced = key;
    priced.kind = FeItemContent::kRepair;
    facts.repairCost = CostOf(FeItemGetPrice(priced));
    // The reinforce price is the upgrade row's entry of the current level: what the next level costs.
    priced.kind = FeItemContent::kReinforce;
    facts.nextLevelCost = CostOf(FeItemGetPrice(priced));
    facts.stat85 = reference.GetValueI(85);
    facts.stat66 = ValueOf(reference, data, 66);
    facts.stat67 = ValueOf(reference, data, 67);
    return facts;
}

FeTradeEntry FeMakeTradeEntry(const FeItemSlotKey& key, zk_int32 itemKind) {
    using namespace FeNpcMenuItemFactsDetail;
    FeTradeEntry entry;
    const FeItemReference reference = FeItemReference::FromSlot(key);
    // Set ahead of the validity check, so even an entry that fails it carries the caller's kind.
    entry.itemKind = itemKind;
    entry.unavailable = true;
    if (!reference.IsValid()) return entry;
    entry.index = IndexOf(key, reference);
    entry.itemId = reference.GetDisplayItemId();
    entry.key = TradeKey(key, entry.itemId);
    entry.unavailable = key.flag != 0 || FeItemIsLineGreyed(key);
    entry.stacks = (reference.GetItemFlags() & kCountedFlag) != 0;
    entry.held = GetFeItemInventory()->GetSlotAmount(key.slot);
    entry.presentValue = ValueOf(reference, reference.Resolve(), 70);
    return entry;
}

FeSpellFacts FeMakeSpellFacts(const FeItemSlotKey& key) {
    using namespace FeNpcMenuItemFactsDetail;
    FeSpellFacts spell;
    const FeItemReference reference = FeItemReference::FromSlot(key);
    // A key without a slot is turned away here, while the service and trade builders go on and
    // give it kNoIndex; that is why key.slot can be used directly as the index below.
    if (!reference.IsValid() || key.slot == FeItemSlotKey::kNoSlot) return spell;
    const FeItemData data = reference.Resolve();
    spell.index = key.slot;
    spell.itemId = reference.GetDisplayItemId();
    spell.unavailable = key.flag != 0 || !data.IsValid();
    spell.uses = ValueOf(reference, data, 63);
    spell.slotNeed = ValueOf(reference, data, 64);
    return spell;
}
