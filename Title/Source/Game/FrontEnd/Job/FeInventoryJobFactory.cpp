/*
 * Builds the jobs with which menus wait on game state, change the inventory, pay costs and show
 * messages. The inventory and currency methods check what they need and bind their arguments at
 * once, but the change happens only when the job is stepped, so bound pointers must stay valid
 * until then. An empty pointer means that the job could not be built, which differs from a job
 * that runs and ends with kFailed. Larger jobs are composed from smaller ones: PayCost joins an
 * item change and a currency change, and drops are put behind a wait for room.
 */
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"

#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"

namespace FeInventoryJobFactoryDetail {

typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;

// Treats an inventory object without an inventory behind it like a missing one, so callers need a
// single null test.
FeItemInventory* Inventory() {
    FeItemInventory* inventory = GetFeItemInventory();
    return inventory != nullptr && inventory->HasInventory() ? inventory : nullptr;
}

// The item is taken by value, so the job keeps its own copy of the reference. The bool answer
// becomes the job's result, 2 or 3.
bool DiscardThrough(FeItemReference item, zk_uint32 count) {
    return item.Discard(static_cast<zk_int32>(count), false);
}

bool DropThrough(FeItemReference item, zk_uint32 count) { return item.Drop(static_cast<zk_int32>(count), false); }

// The inventory is looked up again when the job is stepped, and if it is gone by then nothing
// happens. Being void, the call ends its job with 2 in either case.
void DiscardMany(const zk_int16* slots, zk_uint32 count) {
    if (FeItemInventory* inventory = Inventory()) inventory->DiscardItems(slots, count);
}

void DropMany(const zk_int16* slots, zk_uint32 count) {
    if (FeItemInventory* inventory = Inventory()) inventory->DropItems(slots, count);
}

void ShowEventMessageText(const zk_wchar* text) {
    if (FeManager* manager = GetFeManager()) manager->ShowEventMessage(text);
}

// Has no failure and no time limit: it keeps running for as long as there is no room.
class WaitCanDropJob : public FeBasicJob {
public:
    void Update(zk_float32, FeJobUpdateContext&) override {
        if (!HasEnded() && GetFeInventoryJobWorld()->HasDropRoom()) SetResult(kFinished);
    }
};

JobPointer AfterDropRoom(const JobPointer& job) {
    // Room is tested while the job is being built, and the wait is added only if there is none at
    // that moment. An empty job is passed through, so the caller still sees that building failed.
    if (!job || GetFeInventoryJobWorld()->HasDropRoom()) return job;
    return FeJobSequence::Sequence(FeNewDynamic<WaitCanDropJob>(), job);
}

// Applied before casts to unsigned: a cost of -1 would otherwise turn into 4294967295.
zk_int32 Positive(zk_int32 value) { return value > 0 ? value : 0; }

}  // namespace FeInventoryJobFactoryDetail

using FeInventoryJobFactoryDetail::JobPointer;

// ---- Wait jobs

void FeInventoryJobFactory::WaitCloseItemUseCheckWindowJob::Update(zk_float32, FeJobUpdateContext&) {
    if (HasEnded()) return;
    const FeManager* manager = GetFeManager();
    // A missing manager counts as idle, so a sequence holding this wait cannot hang on it. The
    // event message wait below does the same.
    if (manager == nullptr || manager->IsItemUseCheckIdle()) SetResult(kFinished);
}

void FeInventoryJobFactory::WaitEventMessageJob::Update(zk_float32, FeJobUpdateContext&) {
    if (HasEnded()) return;
    const FeManager* manager = GetFeManager();
    if (manager == nullptr || manager->IsEventMessageAtRest()) SetResult(kFinished);
}

void FeInventoryJobFactory::WaitUsingItemJob::Update(zk_float32, FeJobUpdateContext&) {
    if (HasEnded()) return;
    FeItemInventory* inventory = FeInventoryJobFactoryDetail::Inventory();
    // Ends as well when the inventory disappears during the wait.
    if (inventory == nullptr || !inventory->IsUsingItem()) SetResult(kFinished);
}

void FeInventoryJobFactory::WaitReUsingItemJob::Update(zk_float32, FeJobUpdateContext&) {
    if (HasEnded()) return;
    FeInventoryJobWorld* world = GetFeInventoryJobWorld();
    // Without a local player there is nobody to wait for, so that case finishes instead of waiting
    // for a character.
    if (!world->HasLocalPlayer() || world->CanLocalPlayerReuseItem()) SetResult(kFinished);
}

void FeInventoryJobFactory::WaitBonfireEventJob::Update(zk_float32, FeJobUpdateContext&) {
    if (HasEnded()) return;
    const EventBonfireManager* bonfires = GetFeInventoryJobWorld()->GetBonfireManager();
    // Without a bonfire manager nothing can be busy.
    if (bonfires == nullptr || bonfires->IsIdleForMenu()) SetResult(kFinished);
}

void FeInventoryJobFactory::WaitFrameJob::Update(zk_float32, FeJobUpdateContext&) {
    if (HasEnded()) return;
    // Tested before the decrement, so a count of N finishes in step N + 1: with 1, the first step
    // lowers it to 0 and the second finishes. A count of 0 or less finishes in the first step.
    if (m_framesLeft <= 0) SetResult(kFinished);
    // The lower bound keeps the signed decrement from overflowing, whatever count was passed in.
    if (m_framesLeft > -0x7FFFFFFF) --m_framesLeft;
}

void FeInventoryJobFactory::WaitSecondJob::Update(zk_float32 elapsed, FeJobUpdateContext&) {
    if (HasEnded()) return;
    // The time of a step counts only from the next step on. With a duration of 1.0 and steps of
    // 0.5 the tests see 0, 0.5 and 1.0, so the third step finishes; a duration of 0 finishes in
    // the first.
    if (m_elapsed >= m_duration) SetResult(kFinished);
    m_elapsed += elapsed;
}

JobPointer FeInventoryJobFactory::WaitCloseItemUseCheckWindow() const {
    return FeNewDynamic<WaitCloseItemUseCheckWindowJob>();
}
JobPointer FeInventoryJobFactory::WaitEventMessage() const { return FeNewDynamic<WaitEventMessageJob>(); }
JobPointer FeInventoryJobFactory::WaitUsingItem() const { return FeNewDynamic<WaitUsingItemJob>(); }
JobPointer FeInventoryJobFactory::WaitReUsingItem() const { return FeNewDynamic<WaitReUsingItemJob>(); }
JobPointer FeInventoryJobFactory::WaitBonfireEvent() const { return FeNewDynamic<WaitBonfireEventJob>(); }
JobPointer FeInventoryJobFactory::WaitCanDrop() const {
    return FeNewDynamic<FeInventoryJobFactoryDetail::WaitCanDropJob>();
}
JobPointer FeInventoryJobFactory::WaitFrame(zk_int32 frames) const { return FeNewDynamic<WaitFrameJob>(frames); }
JobPointer FeInventoryJobFactory::WaitSecond(zk_float32 seconds) const { return FeNewDynamic<WaitSecondJob>(seconds); }

// ---- Inventory

JobPointer FeInventoryJobFactory::Repair(const FeItemReference& item) const {
    FeItemInventory* inventory = FeInventoryJobFactoryDetail::Inventory();
    if (inventory == nullptr) return JobPointer();
    typedef JOB_MEMBER_FUNCTOR_ARG2<FeItemInventory, zk_int16, zk_float32, void> Call;
    // Both the slot and the durability to write are read now. The job later writes that value into
    // that slot, even if the item there has changed in between.
    return MakeFunctorJob(Call{&FeItemInventory::SetDurability, static_cast<zk_int16>(item.GetSlot()),
                               inventory->GetItemValue(item.stored), inventory});
}

JobPointer FeInventoryJobFactory::Reinforce(const FeItemReference& item) const {
    FeItemInventory* inventory = FeInventoryJobFactoryDetail::Inventory();
    const zk_int32 level = item.GetLevel();
    // Accepts levels from 0 up to one below the highest. An item already at the highest level, or
    // one that reports a negative level, gets no job.
    if (inventory == nullptr || level >= kHighestReinforceLevel || level < 0) return JobPointer();
    typedef JOB_MEMBER_FUNCTOR_ARG2<FeItemInventory, zk_int16, EquipmentReinforceLv, void> Call;
    // The target level is fixed here, not raised when the job runs: an item at level 3 is set to
    // 4, and two jobs built before either has run would both set 4.
    return MakeFunctorJob(Call{&FeItemInventory::SetReinforceLevel, static_cast<zk_int16>(item.GetSlot()),
                               static_cast<EquipmentReinforceLv>(level + 1), inventory});
}

JobPointer FeInventoryJobFactory::ChangeAttribute(const FeItemReference& item, EquipmentCustomAttribute attribute) const {
    FeItemInventory* inventory = FeInventoryJobFactoryDetail::Inventory();
    if (inventory == nullptr) return JobPointer();
    typedef JOB_MEMBER_FUNCTOR_ARG2<FeItemInventory, zk_int16, EquipmentCustomAttribute, void> Call;
    // Binds the slot number and not the reference, so the attribute goes to whatever the slot
    // holds when the job is stepped.
    return MakeFunctorJob(
        Call{&FeItemInventory::SetCustomAttribute, static_cast<zk_int16>(item.GetSlot()), attribute, inventory});
}

JobPointer FeInventoryJobFactory::BuyItem(const FeItemReference& item, zk_int16 count) const {
    FeItemInventory* inventory = FeInventoryJobFactoryDetail::Inventory();
    if (inventory == nullptr) return JobPointer();
    const ITEM_INVENTORY2_SHOP_MIN_DATA* line = inventory->FindShopData(static_cast<zk_int16>(item.GetSlot()));
    // Without a shop line for the slot there is nothing to buy, and no job is made.
    if (line == nullptr) return JobPointer();
    typedef JOB_MEMBER_FUNCTOR_ARG2<FeItemInventory, const ITEM_INVENTORY2_SHOP_MIN_DATA*, zk_int16, bool> Call;
    // The job keeps the pointer to the shop line, so the shop data must not be released or rebuilt
    // before the job is stepped. A false answer from BuyItem ends the job with 3.
    return MakeFunctorJob(Call{&FeItemInventory::BuyItem, line, count, inventory});
}

JobPointer FeInventoryJobFactory::ChangeItemCount(zk_int32 itemId, zk_uint32 count) const {
    // Nothing to change needs no inventory, so this test comes first. PayCost relies on it for a
    // cost whose item count is 0.
    if (count == 0) return MakeFixResultJob2();
    FeItemInventory* inventory = FeInventoryJobFactoryDetail::Inventory();
    if (inventory == nullptr) return JobPointer();
    typedef JOB_MEMBER_FUNCTOR_ARG2<FeItemInventory, zk_int32, zk_uint32, bool> Call;
    return MakeFunctorJob(Call{&FeItemInventory::ChangeItemCount, itemId, count, inventory});
}

JobPointer FeInventoryJobFactory::DiscardItem(const FeItemReference& item, zk_uint32 count) const {
    if (count == 0) return MakeFixResultJob2();
    // Only the presence of the inventory is checked here; the discard itself goes through the
    // copied item reference.
    if (FeInventoryJobFactoryDetail::Inventory() == nullptr) return JobPointer();
    typedef JOB_STATIC_FUNCTOR_ARG2<FeItemReference, zk_uint32, bool> Call;
    return MakeFunctorJob(Call{&FeInventoryJobFactoryDetail::DiscardThrough, item, count});
}

JobPointer FeInventoryJobFactory::DropItem(const FeItemReference& item, zk_uint32 count) const {
    if (FeInventoryJobFactoryDetail::Inventory() == nullptr) return JobPointer();
    typedef JOB_STATIC_FUNCTOR_ARG2<FeItemReference, zk_uint32, bool> Call;
    // If there is no room now, the returned job is a sequence that first waits for it, so the drop
    // may happen many frames later.
    return FeInventoryJobFactoryDetail::AfterDropRoom(
        MakeFunctorJob(Call{&FeInventoryJobFactoryDetail::DropThrough, item, count}));
}

JobPointer FeInventoryJobFactory::DiscardItems(const zk_int16* slots, zk_uint32 count) const {
    if (FeInventoryJobFactoryDetail::Inventory() == nullptr) return JobPointer();
    typedef JOB_STATIC_FUNCTOR_ARG2<const zk_int16*, zk_uint32, void> Call;
    // Only the pointer to the slots is stored, not the slots themselves. The caller must keep the
    // array alive and unchanged until the job has been stepped.
    return MakeFunctorJob(Call{&FeInventoryJobFactoryDetail::DiscardMany, slots, count});
}

JobPointer FeInventoryJobFactory::DropItems(const zk_int16* slots, zk_uint32 count) const {
    if (FeInventoryJobFactoryDetail::Inventory() == nullptr) return JobPointer();
    typedef JOB_STATIC_FUNCTOR_ARG2<const zk_int16*, zk_uint32, void> Call;
    // The slot array has to live even longer than for DiscardItems, because the wait for drop room
    // may come before the call that reads it.
    return FeInventoryJobFactoryDetail::AfterDropRoom(
        MakeFunctorJob(Call{&FeInventoryJobFactoryDetail::DropMany, slots, count}));
}

JobPointer FeInventoryJobFactory::UseItem(zk_int16 slot, zk_int16 count) const {
    FeItemInventory* inventory = FeInventoryJobFactoryDetail::Inventory();
    FeManager* manager = GetFeManager();
    if (inventory == nullptr || manager == nullptr) return JobPointer();
    // Whether an item is in use is read once, here, and frozen into a fixed result: 3 if one is, 2
    // if not. A use that starts or ends before the job is stepped does not change the branch
    // taken.
    const JobPointer idle = FeNewDynamic<FeFixResultJob>(inventory->IsUsingItem() ? FeJob::kFailed : FeJob::kFinished);
    typedef JOB_MEMBER_FUNCTOR_ARG2<FeManager, zk_int32, zk_int32, void> Call;
    const JobPointer check = MakeFunctorJob(Call{&FeManager::ShowItemUseCheckDialog, slot, count, manager});
    return FeJobSequence::IfElseBuilder(FeJobSequence::ConditionRef(idle, 1), check).ElseFinish();
}

// ---- Front end and player data

JobPointer FeInventoryJobFactory::SetMenuFlag() const {
    FeManager* manager = GetFeManager();
    if (manager == nullptr) return JobPointer();
    typedef JOB_MEMBER_FUNCTOR_ARG1<FeManager, zk_int32, void> Call;
    return MakeFunctorJob(Call{&FeManager::SetNpcMenuParam, 1, manager});
}

JobPointer FeInventoryJobFactory::ShowEventMessage(const zk_wchar* text) const {
    typedef JOB_STATIC_FUNCTOR_ARG1<const zk_wchar*, void> Call;
    // The text is not copied, so it must stay valid until the first job has shown it. The
    // one-frame wait gives the message time to start; without it the last wait could find the
    // message still at rest and finish too early.
    return FeJobSequence::Sequence(MakeFunctorJob(Call{&FeInventoryJobFactoryDetail::ShowEventMessageText, text}),
                                   WaitFrame(1), WaitEventMessage());
}

JobPointer FeInventoryJobFactory::SubtractCurrency(zk_uint32 amount) const {
    // An amount of 0 succeeds even without player data, which lets PayCost handle costs paid in
    // items alone.
    if (amount == 0) return MakeFixResultJob2();
    PlayerGameData* data = GetFeInventoryJobWorld()->GetPlayerGameData();
    if (data == nullptr) return JobPointer();
    typedef JOB_MEMBER_FUNCTOR_ARG1<PlayerGameData, zk_uint32, void> Call;
    return MakeFunctorJob(Call{&PlayerGameData::SubtractCurrency, amount, data});
}

// Has no shortcut for 0, unlike SubtractCurrency: without player data the result is empty for any
// amount.
JobPointer FeInventoryJobFactory::AddCurrency(zk_uint32 amount) const {
    PlayerGameData* data = GetFeInventoryJobWorld()->GetPlayerGameData();
    if (data == nullptr) return JobPointer();
    typedef JOB_MEMBER_FUNCTOR_ARG1<PlayerGameData, zk_uint32, void> Call;
    return MakeFunctorJob(Call{&PlayerGameData::AddCurrency, amount, data});
}

JobPointer FeInventoryJobFactory::PayCost(const FeCostRecord& cost) const {
    using FeInventoryJobFactoryDetail::Positive;
    // An item id below 1 means that the cost has no item part. For item id 0 and currency 500,
    // this half is a job with a fixed result and only the 500 is subtracted.
    const JobPointer items = cost.itemId < 1 ? MakeFixResultJob2()
                                             : ChangeItemCount(cost.itemId, static_cast<zk_uint32>(Positive(cost.itemCount)));
    const JobPointer currency = SubtractCurrency(static_cast<zk_uint32>(Positive(cost.currency)));
    // Half a payment is no payment: without the inventory or the player data nothing is taken.
    if (!items || !currency) return JobPointer();
    // The item change comes first: its call can answer false, while the currency call is void and
    // cannot report a failure.
    return FeJobSequence::Sequence(items, currency);
}

JobPointer FeInventoryJobFactory::ConfirmCost(const FeCostRecord& cost, const FeTextId& question) const {
    using FeInventoryJobFactoryDetail::Positive;
    const PlayerGameData* data = GetFeInventoryJobWorld()->GetPlayerGameData();
    // Missing player data counts as holding 0, so a positive currency cost is then reported as
    // missing while a free one still passes.
    const zk_uint32 currencyHeld = data != nullptr ? data->GetCurrency() : 0;
    const zk_uint32 currencyNeeded = static_cast<zk_uint32>(Positive(cost.currency));
    const zk_int32 itemsNeeded = cost.itemId < 1 ? 0 : Positive(cost.itemCount);
    FeItemInventory* inventory = GetFeItemInventory();
    // The inventory is asked only if items are needed. A missing inventory counts as 0 held, which
    // is too few for any positive need.
    const zk_int32 itemsHeld = itemsNeeded > 0 && inventory != nullptr ? inventory->CountHeld(cost.itemId) : 0;
    const bool enoughCurrency = currencyNeeded <= currencyHeld;
    const bool enoughItems = itemsNeeded <= itemsHeld;
    zk_wchar text[512];
    // Message texts come from data files: each takes only the one number it is meant to show.
    if (enoughCurrency && enoughItems) {
        FormatTextWithNumber(text, 512, question.GetText(), currencyNeeded);
        return FrontendEx::NewConfirmMessageJob(GetJobMenuWindow(), text);
    }
    // Needing 3 items and 500 currency while holding 2 and 800 gives kMissingItemsText; holding 2
    // and 100 gives kMissingBothText; holding 3 and 100 gives kMissingCurrencyText.
    const zk_int32 id = !enoughItems ? (enoughCurrency ? kMissingItemsText : kMissingBothText) : kMissingCurrencyText;
    FormatTextWithNumber(text, 512, FeTextId{kCostCautionCategory, id}.GetText(), itemsNeeded);
    // Passes kFailed as the result, so that a refused cost can be told from a confirmed one.
    return FrontendEx::NewCautionMessageJob(GetJobMenuWindow(), text, FeJob::kFailed);
}

JobPointer FeInventoryJobFactory::AddEquipCounterA(EquipmentParamID id) const {
    GameDataPlayerInfo* info = GetFeInventoryJobWorld()->GetPlayerInfo();
    if (info == nullptr) return JobPointer();
    typedef JOB_MEMBER_FUNCTOR_ARG2<GameDataPlayerInfo, EquipmentParamID, zk_uint8, void> Call;
    // The player info is bound as a bare pointer and must outlive the job. Each job counts the
    // equipment once, when it is stepped, not when it is built.
    return MakeFunctorJob(Call{&GameDataPlayerInfo::AddEquipCounterA, id, 1, info});
}

JobPointer FeInventoryJobFactory::AddEquipCounterB(EquipmentParamID id) const {
    GameDataPlayerInfo* info = GetFeInventoryJobWorld()->GetPlayerInfo();
    if (info == nullptr) return JobPointer();
    typedef JOB_MEMBER_FUNCTOR_ARG2<GameDataPlayerInfo, EquipmentParamID, zk_uint8, void> Call;
    return MakeFunctorJob(Call{&GameDataPlayerInfo::AddEquipCounterB, id, 1, info});
}
