#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuModify.h"

#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeWorld.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcTalkInfo.h"

namespace FeNpcMenuModifyRules {

using FeNpcMenuServices::kCategory;

FeNpcMenuStep Step(FeNpcMenuStep::Kind kind, zk_int32 value = 0, zk_int32 second = 0) {
    FeNpcMenuStep step;
    step.kind = kind;
    step.value = value;
    step.second = second;
    return step;
}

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
    const zk_uint32 index = NpcTalkInfo::GetEventValueIndex(owner, NpcTalkInfo::kKeyService);
    if (index != 0)
        plan.Add(Step(FeNpcMenuStep::kEventValue, static_cast<zk_int32>(index),
                      cost.currency > 0 ? cost.currency : 0));
}

bool HasCost(const FeCostRecord& cost) {
    return cost.currency > 0 || cost.itemCount > 0;
}

// Dialog order: the text (category 12) and the attribute of each entry.
constexpr zk_int32 kAttributeEntries[FeGroupNpcMenuChangeAttribute::kEntryCount][2] = {
    {59203, 2}, {59202, 1}, {59204, 3}, {59205, 4}, {59206, 5},
    {59207, 6}, {59208, 7}, {59209, 8}, {59210, 9}, {59211, 0},
};

}  // namespace FeNpcMenuModifyRules

bool FeNpcMenuServices::IsIgnored(const FeServiceItemFacts& item) {
    return item.unavailable || item.itemId == 0xFFFF || item.index == 0xFFFF;
}

FeNpcMenuPlan FeGroupNpcMenuRepair::OnItemDecided(const FeServiceItemFacts& item) const {
    using namespace FeNpcMenuModifyRules;
    FeNpcMenuPlan plan;
    if (FeNpcMenuServices::IsIgnored(item)) return plan;
    plan.Add(CostStep(FeNpcMenuStep::kCostCheck, item.repairCost, 39302));
    plan.Add(Step(FeNpcMenuStep::kRepair, item.index));
    plan.Add(CostStep(FeNpcMenuStep::kPay, item.repairCost));
    plan.Add(Step(FeNpcMenuStep::kServiceFlag));
    plan.Add(Step(FeNpcMenuStep::kRefreshList, 1));
    return plan;
}

FeNpcMenuPlan FeGroupNpcMenuReinforce::OnItemDecided(const FeServiceItemFacts& item) const {
    using namespace FeNpcMenuModifyRules;
    FeNpcMenuPlan plan;
    if (FeNpcMenuServices::IsIgnored(item)) return plan;
    plan.Add(CostStep(FeNpcMenuStep::kCostCheck, item.nextLevelCost, 49302));
    if (item.level <= 9) plan.Add(Step(FeNpcMenuStep::kReinforce, item.index));
    plan.Add(CostStep(FeNpcMenuStep::kPay, item.nextLevelCost));
    AddOwnerValue(plan, m_owner, item.nextLevelCost);
    plan.Add(Step(FeNpcMenuStep::kAfterReinforce, item.index));
    plan.Add(Step(FeNpcMenuStep::kServiceFlag));
    return plan;
}

bool FeGroupNpcMenuReinforce::AfterReinforce(const FeServiceItemFacts& reinforced) const {
    if (reinforced.stat85 != 0 || reinforced.level < FeInventoryJobFactory::kHighestReinforceLevel)
        return false;
    GetFeItemTradeWorld()->UnlockTrophy(kTrophy);
    return true;
}

zk_int32 FeGroupNpcMenuChangeAttribute::BuildEntries(const FeServiceItemFacts& item, zk_uint32 currency,
                                                     Entry (&entries)[kEntryCount]) const {
    using namespace FeNpcMenuModifyRules;
    zk_int32 first = -1;
    for (zk_int32 n = 0; n < kEntryCount; ++n) {
        Entry& entry = entries[n];
        entry.text = {FeNpcMenuServices::kCategory, kAttributeEntries[n][0]};
        entry.attribute = kAttributeEntries[n][1];
        entry.cost = item.attributeCosts[entry.attribute];
        entry.enabled = HasCost(entry.cost) && entry.attribute != item.attribute;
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
    if (FeNpcMenuServices::IsIgnored(item) || m_chosen < 0 || m_chosen >= kEntryCount) return plan;
    const FeCostRecord& cost = item.attributeCosts[m_chosen];
    plan.Add(CostStep(FeNpcMenuStep::kCostCheck, cost, 59302));
    plan.Add(Step(FeNpcMenuStep::kChangeAttribute, item.index, m_chosen));
    plan.Add(CostStep(FeNpcMenuStep::kPay, cost));
    AddOwnerValue(plan, m_owner, cost);
    plan.Add(Step(FeNpcMenuStep::kRefreshList, 1));
    plan.Add(Step(FeNpcMenuStep::kServiceFlag));
    return plan;
}

FeNpcMenuPlan FeGroupNpcMenuSpellDecrementState::OnItemDecided(const FeServiceItemFacts& item,
                                                               zk_int32 firstHeld,
                                                               zk_int32 secondHeld) const {
    using namespace FeNpcMenuModifyRules;
    FeNpcMenuPlan plan;
    if (FeNpcMenuServices::IsIgnored(item)) return plan;
    if (firstHeld <= 0 && secondHeld <= 0) plan.Add(TextStep(FeNpcMenuStep::kCaution, 129101, 2));
    return plan;
}

FeNpcMenuPlan FeGroupNpcMenuSpellDecrementState::MakeUseJob(const FeServiceItemFacts& item,
                                                            bool first) const {
    using namespace FeNpcMenuModifyRules;
    FeNpcMenuPlan plan;
    if (FeNpcMenuServices::IsIgnored(item)) return plan;
    if ((first ? item.stat66 : item.stat67) <= 10) {
        plan.Add(TextStep(FeNpcMenuStep::kCaution, 129103, 3));
        return plan;
    }
    plan.Add(TextStep(FeNpcMenuStep::kConfirm, 129104, first ? kFirstConsumable : kSecondConsumable));
    plan.Add(Step(FeNpcMenuStep::kSpellCounter, item.index, first ? 0 : 1));
    plan.Add(Step(FeNpcMenuStep::kRemoveItem, first ? kFirstConsumable : kSecondConsumable, 1));
    plan.Add(Step(FeNpcMenuStep::kServiceFlag));
    return plan;
}
