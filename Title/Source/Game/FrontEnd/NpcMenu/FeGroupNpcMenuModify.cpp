/*
 * Turns the item decided on the repair, reinforce, attribute and spell-decrement pages into an
 * ordered plan of service steps, and previews the result on the modify pages. The handlers that
 * take a slot key gather the item's facts and pass them to an overload that only builds the plan;
 * RunPlan then makes it the page's modal job. The attribute and spell pages put a choice popup in
 * between, and their plans come from MakeChangeJob and MakeUseJob. Separately, the modify base
 * compares the cursor's entry with the last one previewed on each update and rebuilds the dialog's
 * reference item when they differ.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuModify.h"

#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeWorld.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuChoiceDialogs.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuItemFacts.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcTalkInfo.h"

namespace FeNpcMenuModifyRules {

using FeNpcMenuServices::kCategory;

FeNpcMenuStep PlainStep(FeNpcMenuStep::Kind kind, zk_int32 value = 0, zk_int32 second = 0) {
    FeNpcMenuStep step;
    step.kind = kind;
    step.value = value;
    step.second = second;
    return step;
}

// A step without a text gets category 0 as well as id 0, so the payment steps, which pass no text,
// carry an entirely empty reference.
FeNpcMenuStep CostStep(FeNpcMenuStep::Kind kind, const FeCostRecord& cost, zk_int32 text = 0) {
    FeNpcMenuStep step;
    step.kind = kind;
    step.cost = cost;
    step.text = {text != 0 ? kCategory : 0, text};
    return step;
}

FeNpcMenuStep TextStep(FeNpcMenuStep::Kind kind, zk_int32 text, zk_int32 value = 0) {
    FeNpcMenuStep step;
    step.kind = kind;
    step.text = {kCategory, text};
    step.value = value;
    return step;
}

// The owner's key-100 event value takes the currency paid; no step when the owner names none.
void AddOwnerValue(FeNpcMenuPlan& plan, const NpcTalkInfo* owner, const FeCostRecord& cost) {
    // Index 0 means that the owner has no such value. A negative currency is recorded as 0.
    const zk_uint32 index = NpcTalkInfo::GetEventValueIndex(owner, NpcTalkInfo::kKeyService);
    if (index != 0)
        plan.Add(PlainStep(FeNpcMenuStep::kEventValue, static_cast<zk_int32>(index),
                      cost.currency > 0 ? cost.currency : 0));
}

// A cost of neither currency nor items marks a service that is not offered, rather than a free
// one: the attribute list disables such an entry and the reinforce preview leaves the item
// unchanged.
bool HasCost(const FeCostRecord& cost) {
    return cost.currency > 0 || cost.itemCount > 0;
}

// Dialog order: the text (category 12) and the attribute of each entry.
constexpr zk_int32 kAttributeEntries[FeGroupNpcMenuChangeAttribute::kEntryCount][2] = {
    {59203, 2}, {59202, 1}, {59204, 3}, {59205, 4}, {59206, 5},
    {59207, 6}, {59208, 7}, {59209, 8}, {59210, 9}, {59211, 0},
};

}  // namespace FeNpcMenuModifyRules

// Plans for such an item stay empty. 0xFFFF is the empty mark for both the item id and the
// inventory index, so it must never reach a step as a real index.
bool FeNpcMenuServices::IsIgnored(const FeServiceItemFacts& item) {
    return item.unavailable || item.itemId == 0xFFFF || item.index == 0xFFFF;
}

FeNpcMenuPlan FeGroupNpcMenuRepair::OnItemDecided(const FeServiceItemFacts& item) const {
    using namespace FeNpcMenuModifyRules;
    FeNpcMenuPlan plan;
    if (FeNpcMenuServices::IsIgnored(item)) return plan;
    // Steps are added in the order check, repair, pay, so the cost is examined before the item is
    // touched. The list refresh comes last, when the repair and the payment are already behind it.
    plan.Add(CostStep(FeNpcMenuStep::kCostCheck, item.repairCost, 39302));
    plan.Add(PlainStep(FeNpcMenuStep::kRepair, item.index));
    plan.Add(CostStep(FeNpcMenuStep::kPay, item.repairCost));
    plan.Add(PlainStep(FeNpcMenuStep::kServiceFlag));
    plan.Add(PlainStep(FeNpcMenuStep::kRefreshList, 1));
    return plan;
}

FeNpcMenuPlan FeGroupNpcMenuReinforce::OnItemDecided(const FeServiceItemFacts& item) const {
    using namespace FeNpcMenuModifyRules;
    FeNpcMenuPlan plan;
    if (FeNpcMenuServices::IsIgnored(item)) return plan;
    plan.Add(CostStep(FeNpcMenuStep::kCostCheck, item.nextLevelCost, 49302));
    if (item.level <= 9) plan.Add(PlainStep(FeNpcMenuStep::kReinforce, item.index));
    plan.Add(CostStep(FeNpcMenuStep::kPay, item.nextLevelCost));
    // Uses the same cost record as the payment step, so the owner's value and the amount paid
    // cannot differ.
    AddOwnerValue(plan, m_owner, item.nextLevelCost);
    plan.Add(PlainStep(FeNpcMenuStep::kAfterReinforce, item.index));
    plan.Add(PlainStep(FeNpcMenuStep::kServiceFlag));
    return plan;
}

bool FeGroupNpcMenuReinforce::AfterReinforce(const FeServiceItemFacts& reinforced) const {
    // Only an item with stat85 at 0 that has reached the highest level goes on to the trophy.
    if (reinforced.stat85 != 0 || reinforced.level < FeInventoryJobFactory::kHighestReinforceLevel)
        return false;
    GetFeItemTradeWorld()->UnlockTrophy(kTrophy);
    return true;
}

// Fills one entry per table row and returns the row of the first enabled one, or -1 when none is
// enabled.
zk_int32 FeGroupNpcMenuChangeAttribute::BuildEntries(const FeServiceItemFacts& item, zk_uint32 currency,
                                                     Entry (&entries)[kEntryCount]) const {
    using namespace FeNpcMenuModifyRules;
    zk_int32 first = -1;
    for (zk_int32 n = 0; n < kEntryCount; ++n) {
        Entry& entry = entries[n];
        entry.text = {FeNpcMenuServices::kCategory, kAttributeEntries[n][0]};
        entry.attribute = kAttributeEntries[n][1];
        // Costs are indexed by attribute, not by row: row 0 holds attribute 2 and so reads
        // attributeCosts[2].
        entry.cost = item.attributeCosts[entry.attribute];
        // Being short of currency does not disable an entry; only a missing cost or the attribute
        // the item already has does.
        entry.enabled = HasCost(entry.cost) && entry.attribute != item.attribute;
        // Compared in 64 bits, so a large unsigned currency does not turn negative. With 500 held
        // and a cost of 800 the entry takes the short look, 152 and 99993015; with exactly 800 it
        // keeps the normal one. Missing materials do not affect the look.
        const bool short_ = static_cast<zk_int64>(currency) < entry.cost.currency;
        entry.animation = short_ ? 152 : 103;
        entry.colourPart = short_ ? 99993015 : 99993010;
        if (entry.enabled && first < 0) first = n;
    }
    return first;
}

FeNpcMenuPlan FeGroupNpcMenuChangeAttribute::MakeChangeJob(const FeServiceItemFacts& item) const {
    using namespace FeNpcMenuModifyRules;
    FeNpcMenuPlan plan;
    // m_chosen is an attribute that indexes the cost array directly, so it is checked against the
    // range first; with no valid choice the plan stays empty.
    if (FeNpcMenuServices::IsIgnored(item) || m_chosen < 0 || m_chosen >= kEntryCount) return plan;
    const FeCostRecord& cost = item.attributeCosts[m_chosen];
    plan.Add(CostStep(FeNpcMenuStep::kCostCheck, cost, 59302));
    // Carries two values, the item's inventory index and the new attribute.
    plan.Add(PlainStep(FeNpcMenuStep::kChangeAttribute, item.index, m_chosen));
    plan.Add(CostStep(FeNpcMenuStep::kPay, cost));
    AddOwnerValue(plan, m_owner, cost);
    plan.Add(PlainStep(FeNpcMenuStep::kRefreshList, 1));
    plan.Add(PlainStep(FeNpcMenuStep::kServiceFlag));
    return plan;
}

FeNpcMenuPlan FeGroupNpcMenuSpellDecrementState::OnItemDecided(const FeServiceItemFacts& item,
                                                               zk_int32 firstHeld,
                                                               zk_int32 secondHeld) const {
    using namespace FeNpcMenuModifyRules;
    FeNpcMenuPlan plan;
    if (FeNpcMenuServices::IsIgnored(item)) return plan;
    // The caution is planned only when neither consumable is held. Holding one of them, say 0 and
    // 1, leaves the plan empty and lets the caller go on to the choice.
    if (firstHeld <= 0 && secondHeld <= 0) plan.Add(TextStep(FeNpcMenuStep::kCaution, 129101, 2));
    return plan;
}

FeNpcMenuPlan FeGroupNpcMenuSpellDecrementState::MakeUseJob(const FeServiceItemFacts& item,
                                                            bool first) const {
    using namespace FeNpcMenuModifyRules;
    FeNpcMenuPlan plan;
    if (FeNpcMenuServices::IsIgnored(item)) return plan;
    // The first consumable works on stat66 and the second on stat67. A value of 10 gives only the
    // caution, while 11 goes on to the confirmation.
    if ((first ? item.stat66 : item.stat67) <= 10) {
        plan.Add(TextStep(FeNpcMenuStep::kCaution, 129103, 3));
        return plan;
    }
    // The confirmation comes before the counter and the removal, and names the same consumable
    // that is removed below.
    plan.Add(TextStep(FeNpcMenuStep::kConfirm, 129104, first ? kFirstConsumable : kSecondConsumable));
    plan.Add(PlainStep(FeNpcMenuStep::kSpellCounter, item.index, first ? 0 : 1));
    plan.Add(PlainStep(FeNpcMenuStep::kRemoveItem, first ? kFirstConsumable : kSecondConsumable, 1));
    plan.Add(PlainStep(FeNpcMenuStep::kServiceFlag));
    return plan;
}

FeItemReference FeGroupNpcMenuServicePage::GetItem(zk_int32 index) {
    // The range check comes before the narrowing cast: 65536 would otherwise turn into slot 0, a
    // different item.
    if (index < 0 || index >= 0xFFFF) return FeItemReference();
    return FeItemReference::FromStored(GetFeItemMenuContext(), static_cast<zk_uint16>(index));
}

void FeGroupNpcMenuServicePage::RefreshItemList(zk_int32 policy) {
    // The cast selects the overload that takes the enum; passing the integer on would call this
    // function again without end.
    RefreshItemList(static_cast<ItemSelectDialog::SelectionPolicy>(policy));
}

bool FeGroupNpcMenuServicePage::RunPlan(const FeNpcMenuPlan& plan) {
    const ZKUT::ZKReferencePointer<FeJob> job = FeMakeNpcMenuPlanJob(plan, *this, this);
    // With no job made, the page's current modal job stays as it was, and the caller learns that
    // nothing was started.
    if (!job) return false;
    SetModalJob(job);
    return true;
}

void FeGroupNpcMenuRepair::OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) {
    (void)parts;
    // An empty slot or a flagged entry is ignored before any facts are read.
    if (entry.slot == FeItemSlotKey::kNoSlot || entry.flag != 0) return;
    RunPlan(OnItemDecided(FeMakeServiceItemFacts(entry)));
}

void FeGroupNpcMenuReinforce::OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) {
    (void)parts;
    if (entry.slot == FeItemSlotKey::kNoSlot || entry.flag != 0) return;
    RunPlan(OnItemDecided(FeMakeServiceItemFacts(entry)));
}

// Takes the inventory index that the kAfterReinforce step carries and reads the item's facts
// afresh, so the level tested is the one after the reinforcement.
void FeGroupNpcMenuReinforce::AfterReinforce(zk_int32 index) {
    if (index < 0 || index >= 0xFFFF) return;
    FeItemSlotKey key;
    key.slot = static_cast<zk_uint16>(index);
    AfterReinforce(FeMakeServiceItemFacts(key));
}

void FeGroupNpcMenuChangeAttribute::OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) {
    (void)parts;
    if (entry.slot == FeItemSlotKey::kNoSlot || entry.flag != 0) return;
    // Without a player the popup is given a currency of 0.
    const PlayerGameData* player = GetFeInventoryJobWorld()->GetPlayerGameData();
    const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> popup = FeMakeAttributeChoiceDialog(
        *this, FeMakeServiceItemFacts(entry), player != nullptr ? player->GetCurrency() : 0u, this, *this, this,
        ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectResourceProxy>());
    if (popup) SetModalJob(ZKUT::ZKReferencePointer<FeJob>(popup.Get()));
}

void FeGroupNpcMenuSpellDecrementState::OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) {
    (void)parts;
    if (entry.slot == FeItemSlotKey::kNoSlot || entry.flag != 0) return;
    const FeServiceItemFacts item = FeMakeServiceItemFacts(entry);
    FeItemInventory* inventory = GetFeItemInventory();
    // A missing inventory counts as holding neither consumable, which leads a valid item to the
    // caution instead of the popup.
    const zk_int32 first = inventory != nullptr ? inventory->CountHeld(kFirstConsumable) : 0;
    const zk_int32 second = inventory != nullptr ? inventory->CountHeld(kSecondConsumable) : 0;
    const FeNpcMenuPlan plan = OnItemDecided(item, first, second);
    // A plan with steps holds the caution, and it runs in place of the choice popup.
    if (!plan.IsEmpty()) {
        RunPlan(plan);
        return;
    }
    const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> popup = FeMakeSpellDecrementChoiceDialog(
        *this, item, first, second, this, *this, this,
        ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectResourceProxy>());
    if (popup) SetModalJob(ZKUT::ZKReferencePointer<FeJob>(popup.Get()));
}

// ---- The preview of the modify pages

FeGroupNpcMenuModifyBase::FeGroupNpcMenuModifyBase(const ItemMenuSetup& setup) : FeGroupNpcMenuServicePage(setup) {
    GetDialog().GetDetailPanel().SetCompareMode(kPreviewByte);
}

void FeGroupNpcMenuModifyBase::Update(zk_float32 frameTime, const FeMenuInput& input) {
    // The base runs first, so a cursor move made by this frame's input is previewed in the same
    // frame.
    FeGroupNpcMenuServicePage::Update(frameTime, input);
    const FeItemSlotKey current = GetDialog().GetCurrentItem();
    // The selector is compared too, because a page's choice can change the preview while the
    // cursor stays on the same entry.
    if (!m_previewValid || current.kind != m_previewed.kind || current.slot != m_previewed.slot ||
        GetPreviewSelector() != m_previewedSelector)
        RefreshPreview();
}

void FeGroupNpcMenuModifyBase::RefreshItemList(ItemSelectDialog::SelectionPolicy policy) {
    FeGroupNpcMenuServicePage::RefreshItemList(policy);
    // A new list clears the dialog's reference: put the preview back. The caller redraws.
    UpdatePreviewData();
}

void FeGroupNpcMenuModifyBase::RefreshPreview() {
    // The data goes first, so the redraw already shows the new reference.
    UpdatePreviewData();
    RefreshView();
}

void FeGroupNpcMenuModifyBase::UpdatePreviewData() {
    const FeItemSlotKey entry = GetDialog().GetCurrentItem();
    // The entry and selector are recorded even for an empty slot; otherwise Update would refresh
    // an empty list on every frame.
    m_previewed = entry;
    m_previewedSelector = GetPreviewSelector();
    m_previewValid = true;
    if (entry.slot == FeItemSlotKey::kNoSlot) {
        // An empty item replaces the reference, so the previous entry's preview does not linger.
        GetDialog().SetReference(FeItemData());
        return;
    }
    const FeItemData data = FeItemReference::FromSlot(entry).Resolve();
    GetDialog().SetReference(MakePreview(FeMakeServiceItemFacts(entry), data));
}

FeItemData FeGroupNpcMenuRepair::MakePreview(const FeServiceItemFacts& item, const FeItemData& data) const {
    (void)item;
    return data.ApplyRepair();
}

FeItemData FeGroupNpcMenuReinforce::MakePreview(const FeServiceItemFacts& item, const FeItemData& data) const {
    // With no cost for a next level the item is previewed as it is; otherwise an item at level 3
    // is shown at level 4.
    if (!FeNpcMenuModifyRules::HasCost(item.nextLevelCost)) return data;
    return data.ApplyReinforce(item.level + 1);
}

FeItemData FeGroupNpcMenuChangeAttribute::MakePreview(const FeServiceItemFacts& item,
                                                      const FeItemData& data) const {
    (void)item;
    // Until a valid attribute is chosen the preview is the item itself. What the player can pay
    // plays no part here.
    if (m_chosen < 0 || m_chosen >= kEntryCount) return data;
    return data.ApplyAttribute(m_chosen);
}

// Builds the detail record for the chosen attribute from its cost and the amount held of the item.
// On failure it returns false and leaves the caller's record untouched.
bool FeGroupNpcMenuChangeAttribute::GetPreviewItem(const FeServiceItemFacts& item, FeItemInfoRecord& record) const {
    if (m_chosen < 0 || m_chosen >= kEntryCount || FeNpcMenuServices::IsIgnored(item)) return false;
    const FeCostRecord& cost = item.attributeCosts[m_chosen];
    FeItemSlotKey key;
    key.slot = static_cast<zk_uint16>(item.index);
    // Resets the record first, so fields not set below keep nothing from an earlier item.
    record = FeItemInfoRecord();
    record.valid = 1;
    record.showCount = 1;
    record.count = FeItemReference::FromSlot(key).GetAmountHeld();
    record.cost = cost.currency;
    record.materialId = cost.itemId;
    record.materialCount = cost.itemCount;
    return true;
}

bool FeGroupNpcMenuChangeAttribute::GetDetailOverride(FeItemInfoRecord& record) {
    // With no attribute chosen, or with the cursor on an empty slot, there is no override and the
    // record is not written.
    if (m_chosen == kNoAttribute) return false;
    const FeItemSlotKey entry = GetDialog().GetCurrentItem();
    if (entry.slot == FeItemSlotKey::kNoSlot) return false;
    return GetPreviewItem(FeMakeServiceItemFacts(entry), record);
}
