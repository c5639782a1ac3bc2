/*
 * Runs the buying and the selling page of an NPC shop: a decided entry becomes a sequence of jobs
 * that asks for a count, confirms the price, makes the trade and sets the menu's service flag. On
 * both pages OnItemDecided reads the entry's facts and prepares the count dialog before the
 * sequence is made, because the maker asks the dialog's maximum whether to show it. The later
 * steps take the decided entry and the window from the page's members, so the page has to outlive
 * its sequence. Buying pays first and refunds when the inventory refuses; selling discards first
 * and pays after.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuShop.h"

#include <memory>

#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuItemFacts.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcTalkInfo.h"

namespace FeNpcMenuShopRules {

constexpr zk_int32 kCategory = FeGroupNpcMenuShopBuy::kCategory;

// Takes 64-bit values so that the comparison comes before the narrowing: 3,000,000,000 affordable
// units against room for 5 gives 5, where narrowing first would compare a wrong number. The
// smaller value itself has to fit 32 bits.
zk_int32 Smaller(zk_int64 a, zk_int64 b) {
    return static_cast<zk_int32>(a < b ? a : b);
}

void WriteOwnerValue(const NpcTalkInfo* owner, zk_int32 key, zk_int32 value) {
    const zk_uint32 index = NpcTalkInfo::GetEventValueIndex(owner, key);
    // Index 0 stands for no event value under this key, so nothing is written then.
    if (index != 0) GetFeInventoryJobWorld()->SetEventValue(index, value);
}

// The NPC menu's service flag (something was traded), on the window's manager.
ZKUT::ZKReferencePointer<FeJob> MakeServiceFlagJob(FrontendEx::FexMenuWindow* window) {
    FeManager* manager = window != nullptr ? window->GetFrontEndManager() : nullptr;
    // The window's own manager comes first; the global one steps in for a missing window or a
    // window without a manager. With neither, the answer is an empty pointer.
    if (manager == nullptr) manager = GetFeManager();
    if (manager == nullptr) return ZKUT::ZKReferencePointer<FeJob>();
    return MakeFunctorJob(
        JOB_MEMBER_FUNCTOR_ARG1<FeManager, zk_int32, void>{&FeManager::SetNpcMenuParam, 1, manager});
}

// The setup with the page's own title.
ItemMenuSetup WithTitle(const ItemMenuSetup& setup, const FeTextId& title) {
    ItemMenuSetup out = setup;
    out.title = title;
    return out;
}

// The setup with the record's title, listing the record's lineup unless it brings its list.
ItemMenuSetup WithLineup(const ItemMenuSetup& setup, const FeShopRecord& record) {
    // The record's title replaces one the setup brings, while a repository in the setup is kept.
    ItemMenuSetup out = WithTitle(setup, record.title);
    if (!out.repository) out.repository = FeItemDataRepository::CreateShopPurchase(record.lineupStart, record.lineupEnd);
    return out;
}

// The item description box closes once a shop sequence runs: its text is the decided entry's
// and would otherwise stay over the count and confirmation dialogs.
void CloseItemInfo(FrontendEx::FexMenuWindow* window) {
    FeManager* manager = window != nullptr ? window->GetFrontEndManager() : nullptr;
    if (manager == nullptr) manager = GetFeManager();
    FeOperatorCommonBase* common = manager != nullptr ? manager->GetCommonOperator() : nullptr;
    if (common != nullptr) common->CloseItemInfoWindow();
}

// The count dialog sits at the centre of the decided cell, in layout variant 1.
void PlaceCountDialog(FeGroupNpcMenuNumSelect& dialog, const ItemCellParts& parts) {
    const FrontendEx::FexVector2 position = parts.cell.Position.Get();
    const FrontendEx::FexVector2 size = parts.cell.Size.Get();
    // Half the size is added to the cell's position: a cell at (100, 40) sized 60 by 20 puts the
    // dialog at (130, 50).
    dialog.SetPlacement(1, position.x + size.x * 0.5f, position.y + size.y * 0.5f);
}

}  // namespace FeNpcMenuShopRules

// The record of a shop that sells for currency. The lineup bounds are stored as given, without a
// check, and later select what the page's repository lists.
FeShopRecord FeMakeShopRecord(zk_int32 lineupStart, zk_int32 lineupEnd) {
    using FeNpcMenuShopRules::kCategory;
    FeShopRecord record;
    record.listText = {kCategory, 20101};
    record.title = {kCategory, 29001};
    record.secondTitle = {kCategory, 29101};
    record.confirmation = {kCategory, 29302};
    record.currencyShort = {kCategory, 29401};
    record.countCaption = {kCategory, 29301};
    record.lineupStart = lineupStart;
    record.lineupEnd = lineupEnd;
    record.exchange = 0;
    return record;
}

// The counterpart for a shop that trades against items: the same fields with their own texts, and
// the exchange mark set to 1. Whether a single entry takes an exchange item is decided by its
// facts, not by this mark.
FeShopRecord FeMakeExchangeRecord(zk_int32 lineupStart, zk_int32 lineupEnd) {
    using FeNpcMenuShopRules::kCategory;
    FeShopRecord record;
    record.listText = {kCategory, 70101};
    record.title = {kCategory, 79001};
    record.secondTitle = {kCategory, 79101};
    record.confirmation = {kCategory, 79302};
    record.currencyShort = {kCategory, 79401};
    // The same text id that the selling page uses as the caption of its count dialog.
    record.countCaption = {kCategory, 69401};
    record.lineupStart = lineupStart;
    record.lineupEnd = lineupEnd;
    record.exchange = 1;
    return record;
}

// Only the title is set here and no repository is made from the record's lineup; the constructor
// that takes a setup does that.
FeGroupNpcMenuShopBuy::FeGroupNpcMenuShopBuy(const FeShopRecord& record, const NpcTalkInfo* owner)
    : FeItemSelectMenu(FeNpcMenuShopRules::WithTitle(ItemMenuSetup{}, record.title)),
      m_record(record),
      m_owner(owner),
      m_countDialog(nullptr, record.countCaption, {kCategory, 29303}, 0) {}

FeGroupNpcMenuShopBuy::FeGroupNpcMenuShopBuy(const FeShopRecord& record, const NpcTalkInfo* owner,
                                             const ItemMenuSetup& setup)
    : FeItemSelectMenu(FeNpcMenuShopRules::WithLineup(setup, record)),
      m_record(record),
      m_owner(owner),
      m_countDialog(nullptr, record.countCaption, {kCategory, 29303}, 0) {}

FeGroupNpcMenuShopBuy::~FeGroupNpcMenuShopBuy() = default;

FrontendEx::FexMenuWindow* FeGroupNpcMenuShopBuy::GetJobMenuWindow() const {
    // A page whose sequence was started on another window answers with that window, and with
    // itself before the first sequence. The cast is needed because a const method hands out a
    // window that can be changed.
    return m_window != nullptr ? m_window : const_cast<FeGroupNpcMenuShopBuy*>(this);
}

void FeGroupNpcMenuShopBuy::OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) {
    // An empty cell or a flagged entry ends here, before the count dialog is moved or prepared.
    if (entry.slot == FeItemSlotKey::kNoSlot || entry.flag != 0) return;
    FeNpcMenuShopRules::PlaceCountDialog(m_countDialog, parts);
    const FeShopEntryFacts facts = FeMakeShopEntryFacts(entry);
    // Has to run before MakeBuyJob: it prepares the count dialog for this entry, and MakeBuyJob
    // reads the maximum from there. Otherwise the maximum of the entry decided before would still
    // apply.
    const Decision decision = OnItemDecided(facts);
    ZKUT::ZKReferencePointer<FeJob> job;
    if (decision.kind == Decision::kCaution)
        job = FrontendEx::MakeCautionMessageJob(this, decision.caution, FeJob::kFinished, 0);
    else if (decision.kind != Decision::kIgnored)
        job = MakeBuyJob(facts, this);
    if (job) SetModalJob(job);
}

// The cost panel's record for one unit, whatever count may be chosen later; an exchange therefore
// shows a material count of 1.
FeItemInfoRecord FeGroupNpcMenuShopBuy::GetPreviewCost(const FeShopEntryFacts& entry) {
    FeItemInfoRecord record;
    record.showCount = 1;
    // Both conditions are needed for a blank panel. An unavailable entry that still has an item id
    // keeps its price and held count on show.
    if (entry.unavailable && entry.itemId == 0) return record;
    record.valid = 1;
    record.count = entry.heldCount;
    record.cost = entry.unitPrice;
    record.materialId = entry.exchangeItemId;
    record.materialCount = entry.exchangeItemId != 0 ? 1 : 0;
    return record;
}

bool FeGroupNpcMenuShopBuy::GetDetailOverride(FeItemInfoRecord& record) {
    const FeItemSlotKey entry = GetDialog().GetCurrentItem();
    // Without an entry under the cursor or an active dialog the record is left untouched and false
    // is answered.
    if (entry.slot == FeItemSlotKey::kNoSlot || GetActiveDialog() == nullptr) return false;
    record = GetPreviewCost(FeMakeShopEntryFacts(entry));
    return true;
}

// The largest count on offer is the lowest of several limits: room, currency, exchange items held,
// stock and kMaxCount. With currency 1000, a priceStat of 300, room for 5, no exchange item and
// the stock mark set, 1000 / 300 gives 3, and 3 is below 5, so 3 remains before the kMaxCount cap.
// Holding 2 of a needed exchange item would lower it to 2.
zk_int32 FeGroupNpcMenuShopBuy::GetMaxBuyCount(const FeShopEntryFacts& entry, zk_uint32 currency,
                                               zk_int32 exchangeHeld) {
    using FeNpcMenuShopRules::Smaller;
    // Negative room means no limit of its own, so the general maximum takes its place; room 0
    // stays 0.
    const zk_int32 room = entry.room < 0 ? kMaxCount : entry.room;
    // A price of 0 or less cannot be divided by and counts as one affordable unit, so such an
    // entry never reaches the count dialog.
    const zk_int64 affordable = entry.priceStat > 0 ? static_cast<zk_int64>(currency) / entry.priceStat : 1;
    zk_int32 count = Smaller(room, affordable);
    if (entry.exchangeItemId != 0) count = Smaller(count, exchangeHeld > 0 ? exchangeHeld : 0);
    // The stock figure limits the count only while the mark is not set.
    if (!entry.stockMark) count = Smaller(count, entry.stockStat);
    count = Smaller(count, kMaxCount);
    // A negative limit, such as a stock figure below 0, ends as 0.
    return count > 0 ? count : 0;
}

// Sorts the entry into ignored, caution, count choice or plain confirmation, and prepares the
// count dialog for the last two. A decision left at its defaults is the ignored case.
FeGroupNpcMenuShopBuy::Decision FeGroupNpcMenuShopBuy::OnItemDecided(const FeShopEntryFacts& entry) {
    Decision decision;
    if (entry.unavailable || entry.itemId == 0) return decision;
    // Only exactly 0 is a full inventory here; a negative value passes on as unlimited. The
    // caution's text depends on whether the entry's limit is more than one.
    if (entry.room == 0) {
        decision.kind = Decision::kCaution;
        decision.caution = {kCategory, entry.limitValue > 1 ? 29404 : 29403};
        return decision;
    }
    const PlayerGameData* player = GetFeInventoryJobWorld()->GetPlayerGameData();
    FeItemInventory* inventory = GetFeItemInventory();
    const zk_int32 held =
        entry.exchangeItemId != 0 && inventory != nullptr ? inventory->CountHeld(entry.exchangeItemId) : 0;
    decision.maxCount = GetMaxBuyCount(entry, player != nullptr ? player->GetCurrency() : 0u, held);
    m_countDialog.Prepare(entry.key, decision.maxCount);
    // A maximum of 0 takes the same way as 1, without a count dialog. The check step of the
    // sequence then gives the caution when currency or exchange items are short.
    decision.kind = decision.maxCount >= 2 ? Decision::kCountChoice : Decision::kConfirm;
    return decision;
}

// Answers the caution to show, or a text with id 0 when the purchase can be paid. It runs twice,
// in the check step and again in Purchase, so that the trade rests on the currency and items held
// at that moment.
FeTextId FeGroupNpcMenuShopBuy::CheckPurchase(const FeShopEntryFacts& entry, zk_int32 count) const {
    const PlayerGameData* player = GetFeInventoryJobWorld()->GetPlayerGameData();
    const zk_int64 currency = player != nullptr ? player->GetCurrency() : 0;
    // The whole purchase has to be affordable, not one unit of it.
    const zk_int64 total = static_cast<zk_int64>(count > 1 ? count : 1) * entry.unitPrice;
    // A count of 0 is priced as one unit, so a player who cannot afford a single one still gets
    // the shortage text: count 0 at price 500 with currency 300 compares 500 with 300 and fails.
    const bool currencyFine = total <= currency;
    bool exchangeFine = true;
    if (entry.exchangeItemId != 0) {
        FeItemInventory* inventory = GetFeItemInventory();
        const zk_int32 held = inventory != nullptr ? inventory->CountHeld(entry.exchangeItemId) : 0;
        // The test for more than 0 matters for count 0, which the second comparison alone would
        // let through with nothing held.
        exchangeFine = held > 0 && held >= count;
    }
    // Each shortage has its own text: exchange items alone, currency alone (taken from the record,
    // so it differs between shop and exchange), and both together.
    if (currencyFine && exchangeFine) return FeTextId{};
    if (currencyFine) return {kCategory, 79404};
    if (exchangeFine) return m_record.currencyShort;
    return {kCategory, 79405};
}

FeTextId FeGroupNpcMenuShopBuy::GetConfirmText() const {
    return GetDecidedCount() > 0 ? m_record.confirmation : FeTextId{};
}

// Makes the trade and answers whether it took place. All checks come before the first change, so a
// false answer from them leaves currency and inventory as they were.
bool FeGroupNpcMenuShopBuy::Purchase(const FeShopEntryFacts& entry, zk_int32 count) {
    using FeNpcMenuShopRules::WriteOwnerValue;
    if (count < 1 || count > kMaxCount || entry.itemId == 0) return false;
    if (CheckPurchase(entry, count).id != 0) return false;
    PlayerGameData* player = GetFeInventoryJobWorld()->GetPlayerGameData();
    FeItemInventory* inventory = GetFeItemInventory();
    if (player == nullptr || inventory == nullptr) return false;
    const zk_int64 total64 = static_cast<zk_int64>(count) * entry.unitPrice;
    // Keeps the narrowing to 32 bits below correct: 99 units at 50,000,000 make 4,950,000,000,
    // which an unsigned 32-bit value cannot hold. A negative total is refused too, as it would
    // turn into a huge price.
    if (total64 < 0 || total64 > static_cast<zk_int64>(PlayerGameData::kMaxCurrency)) return false;
    const zk_uint32 total = static_cast<zk_uint32>(total64);

    // A line that no longer sells the decided item is not bought from at its price.
    const ITEM_INVENTORY2_SHOP_MIN_DATA* line =
        inventory->FindShopData(static_cast<zk_int16>(entry.key.slot));
    if (line == nullptr || line->itemId != entry.itemId) return false;
    // The currency is taken before the item is handed over; when BuyItem refuses, the same total
    // goes back, so a failed purchase costs nothing.
    player->SubtractCurrency(total);
    if (!inventory->BuyItem(line, static_cast<zk_int16>(count))) {
        player->RefundCurrency(total);
        return false;
    }
    // The owner learns of an exchange only that it took place, as the value 1. Any other purchase
    // writes the currency spent, for example 750 for 3 units at 250.
    if (entry.exchangeItemId != 0) {
        inventory->ChangeItemCount(entry.exchangeItemId, static_cast<zk_uint32>(count));
        WriteOwnerValue(m_owner, NpcTalkInfo::kKeyExchange, 1);
    } else {
        WriteOwnerValue(m_owner, NpcTalkInfo::kKeyPurchase, static_cast<zk_int32>(total));
    }
    // Left for the report step, which sends these values and treats a count of 0 as no purchase.
    m_boughtTotal = total;
    m_boughtCount = count;
    return true;
}

// Builds the buying sequence: count dialog where there is a choice, check, confirmation, purchase.
// Expects the count dialog to have been prepared for this entry. Answers an empty pointer for a
// missing window, an entry without an item or an unavailable one.
ZKUT::ZKReferencePointer<FeJob> FeGroupNpcMenuShopBuy::MakeBuyJob(const FeShopEntryFacts& entry,
                                                                  FrontendEx::FexMenuWindow* window) {
    typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;
    typedef JOB_CREATOR_MEMFUN_ARG0<FeGroupNpcMenuShopBuy, JobPointer> Maker;
    if (window == nullptr || entry.itemId == 0 || entry.unavailable) return JobPointer();
    // Copied into the page because the steps run after this call has returned and its arguments
    // may be gone.
    m_decidedEntry = entry;
    m_window = window;
    ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeNewDynamic<FixOrderJobSequence>();
    if (!sequence) return JobPointer();
    if (m_countDialog.GetMaxCount() >= 2)
        sequence->Add(FeNewDynamic<FrontendEx::FexGroupExecJob>(window, &m_countDialog));
    // These steps are added as creators and not as finished jobs because each depends on what came
    // before: the check and the confirmation need the count chosen in the dialog, which is not
    // known yet at this point.
    sequence->AddCreator(MakeFunctorJobCreator(Maker{&FeGroupNpcMenuShopBuy::MakeCheckJob, this}));
    sequence->AddCreator(MakeFunctorJobCreator(Maker{&FeGroupNpcMenuShopBuy::MakeConfirmJob, this}));
    sequence->AddCreator(MakeFunctorJobCreator(Maker{&FeGroupNpcMenuShopBuy::MakePurchaseJob, this}));
    FeNpcMenuShopRules::CloseItemInfo(window);
    return JobPointer(sequence.Get());
}

// Checks the decided count. A caution ends with kFailed here, unlike the cautions shown directly
// on deciding an item, which end with kFinished, because this one stands in front of the
// confirmation and the purchase.
ZKUT::ZKReferencePointer<FeJob> FeGroupNpcMenuShopBuy::MakeCheckJob() {
    const FeTextId caution = CheckPurchase(m_decidedEntry, GetDecidedCount());
    if (caution.id == 0) return MakeFixResultJob2();
    return FrontendEx::MakeCautionMessageJob(m_window, caution, FeJob::kFailed, 0);
}

ZKUT::ZKReferencePointer<FeJob> FeGroupNpcMenuShopBuy::MakeConfirmJob() {
    const FeTextId text = GetConfirmText();
    // No text means that no count was decided, so there is nothing to ask and a fixed result takes
    // the dialog's place.
    if (text.id == 0) return MakeFixResultJob3();
    const zk_int64 total = static_cast<zk_int64>(GetDecidedCount()) * m_decidedEntry.unitPrice;
    // The number put into the text is the whole price, 750 for 3 units at 250. The formatted text
    // is kept in the page so that the pointer passed on stays valid after this method returns.
    m_confirmText = text.FormatNumber(total);
    return FrontendEx::MakeConfirmMessageJobText(m_window, m_confirmText.c_str(), 0);
}

ZKUT::ZKReferencePointer<FeJob> FeGroupNpcMenuShopBuy::MakePurchaseJob() {
    typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;
    ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeNewDynamic<FixOrderJobSequence>();
    if (!sequence) return JobPointer();
    // Cleared before every purchase, so that the report cannot send the figures of an earlier one.
    m_boughtTotal = 0;
    m_boughtCount = 0;
    sequence->Add(MakeFunctorJob(
        JOB_MEMBER_FUNCTOR_ARG0<FeGroupNpcMenuShopBuy, bool>{&FeGroupNpcMenuShopBuy::PurchaseDecided, this}));
    // A creator again: the report's contents exist only once the purchase before it has run.
    sequence->AddCreator(MakeFunctorJobCreator(
        JOB_CREATOR_MEMFUN_ARG0<FeGroupNpcMenuShopBuy, JobPointer>{&FeGroupNpcMenuShopBuy::MakeReportJob, this}));
    sequence->Add(FeNpcMenuShopRules::MakeServiceFlagJob(m_window));
    return JobPointer(sequence.Get());
}

ZKUT::ZKReferencePointer<FeJob> FeGroupNpcMenuShopBuy::MakeReportJob() {
    // Reached only after a purchase; the report is never waited for, and no report is no fault.
    ZKUT::ZKReferencePointer<FeJob> report =
        m_boughtCount > 0 ? SendBoughtItemIdToServer(m_shopId, static_cast<zk_uint32>(m_decidedEntry.itemId),
                                                     m_boughtTotal, static_cast<zk_uint32>(m_boughtCount))
                          : ZKUT::ZKReferencePointer<FeJob>();
    return report ? report : MakeFixResultJob2();
}

FeGroupNpcMenuShopSell::FeGroupNpcMenuShopSell(const ItemMenuSetup& setup)
    : FeItemSelectMenu(FeNpcMenuShopRules::WithTitle(setup, {FeGroupNpcMenuShopBuy::kCategory, kTitle})),
      m_countDialog(nullptr, {FeGroupNpcMenuShopBuy::kCategory, 69401}, {FeGroupNpcMenuShopBuy::kCategory, 69402},
                    0) {}

FeGroupNpcMenuShopSell::~FeGroupNpcMenuShopSell() = default;

// Builds the current tab's list through the repository, then keeps only the slot numbers in a list
// of the page's own kind, whose entries work out their sale flag when asked. An empty tab still
// sets an empty list, so the former entries disappear.
void FeGroupNpcMenuShopSell::RefreshItemList(ItemSelectDialog::SelectionPolicy policy) {
    // Without a repository the dialog keeps the list it has.
    if (!GetRepository()) return;
    std::unique_ptr<FeItemList> list = std::make_unique<FeItemList>();
    GetRepository()->BuildList(GetTabs().GetCursor(), *list);
    // Lines beyond the list's capacity are dropped, and a negative count is treated as empty.
    const zk_int32 count = list->count < 0 ? 0
                           : list->count > ShopSellItemList::kCapacity ? ShopSellItemList::kCapacity
                                                                       : list->count;
    std::unique_ptr<zk_uint16[]> indexes = std::make_unique<zk_uint16[]>(count > 0 ? count : 1);
    for (zk_int32 i = 0; i < count; ++i) indexes[i] = list->lines[i].slot;
    GetDialog().SetItemList(
        GetCurrentCategory(),
        ZKUT::ZKReferencePointer<ItemSelectDialog::ItemList>(FeNewDynamic<ShopSellItemList>(indexes.get(), count).Get()),
        policy, FeItemData());
}

// The refresh callback handed to MakeSellJob. The context must have been passed as a pointer to
// this very class, since a cast from void* does not adjust a pointer to one of its bases.
void FeGroupNpcMenuShopSell::RefreshKeepingEntry(void* page) {
    static_cast<FeGroupNpcMenuShopSell*>(page)->RefreshItemList(ItemSelectDialog::kKeepEntry);
}

void FeGroupNpcMenuShopSell::OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) {
    if (entry.slot == FeItemSlotKey::kNoSlot) return;
    FeNpcMenuShopRules::PlaceCountDialog(m_countDialog, parts);
    FeItemSlotKey key = entry;
    // The facts are read with a clean flag; the flag of the entry itself is looked at separately
    // below.
    key.flag = 0;
    const FeShopEntryFacts facts = FeMakeShopEntryFacts(key);
    // A flagged entry with a price is one that is unavailable or that the inventory refuses to
    // discard, and it is passed over silently. A flagged entry with price 0 goes on, so that the
    // player gets the caution that it has no price.
    if (entry.flag != 0 && facts.sellPrice > 0) return;
    const FeGroupNpcMenuShopBuy::Decision decision = OnItemDecided(facts);
    ZKUT::ZKReferencePointer<FeJob> job;
    if (decision.kind == FeGroupNpcMenuShopBuy::Decision::kCaution)
        job = FrontendEx::MakeCautionMessageJob(this, decision.caution, FeJob::kFinished, 0);
    else if (decision.kind != FeGroupNpcMenuShopBuy::Decision::kIgnored)
        job = MakeSellJob(facts, this, &FeGroupNpcMenuShopSell::RefreshKeepingEntry, this);
    if (job) SetModalJob(job);
}

bool FeGroupNpcMenuShopSell::IsUnsellable(const FeShopEntryFacts& entry) {
    return entry.sellPrice <= 0 || entry.unavailable;
}

// The selling side of the decision. An entry without an item or an unavailable one is ignored
// before its price is looked at, so the no-price caution appears only for real entries.
FeGroupNpcMenuShopBuy::Decision FeGroupNpcMenuShopSell::OnItemDecided(const FeShopEntryFacts& entry) {
    FeGroupNpcMenuShopBuy::Decision decision;
    if (entry.itemId == 0 || entry.unavailable) return decision;
    if (entry.sellPrice <= 0) {
        decision.kind = FeGroupNpcMenuShopBuy::Decision::kCaution;
        decision.caution = {FeGroupNpcMenuShopBuy::kCategory, kNoPriceText};
        return decision;
    }
    // The whole held count can be sold: 5 held opens the count dialog up to 5, while 1 goes
    // straight to the confirmation.
    decision.maxCount = entry.heldCount > 0 ? entry.heldCount : 0;
    m_countDialog.Prepare(entry.key, decision.maxCount);
    decision.kind = decision.maxCount > 1 ? FeGroupNpcMenuShopBuy::Decision::kCountChoice
                                          : FeGroupNpcMenuShopBuy::Decision::kConfirm;
    return decision;
}

// Sells count units from the entry's slot. The count is measured against the held count in the
// facts, which was read when the entry was decided.
bool FeGroupNpcMenuShopSell::Sell(const FeShopEntryFacts& entry, zk_int32 count) {
    if (count < 1 || count > entry.heldCount || IsUnsellable(entry)) return false;
    PlayerGameData* player = GetFeInventoryJobWorld()->GetPlayerGameData();
    FeItemInventory* inventory = GetFeItemInventory();
    if (player == nullptr || inventory == nullptr) return false;
    // The discard comes first and ends the sale when refused, so currency is paid only for items
    // that have left the inventory.
    if (!inventory->Discard(entry.key.slot, count, false)) return false;
    const zk_int64 total = static_cast<zk_int64>(count) * entry.sellPrice;
    // The product is formed in 64 bits and capped at the currency limit before narrowing, so a
    // very large sale pays the limit and not a wrapped number.
    player->AddCurrency(
        static_cast<zk_uint32>(total < PlayerGameData::kMaxCurrency ? total : PlayerGameData::kMaxCurrency));
    return true;
}

// Builds the selling sequence: count dialog for more than one unit, confirmation, sale, list
// refresh, service flag. The refresh function and its context are stored and used later, so the
// context has to live until that step.
ZKUT::ZKReferencePointer<FeJob> FeGroupNpcMenuShopSell::MakeSellJob(const FeShopEntryFacts& entry,
                                                                    FrontendEx::FexMenuWindow* window,
                                                                    void (*refresh)(void*), void* refreshContext) {
    typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;
    typedef JOB_CREATOR_MEMFUN_ARG0<FeGroupNpcMenuShopSell, JobPointer> Maker;
    if (window == nullptr || entry.itemId == 0 || IsUnsellable(entry)) return JobPointer();
    m_decidedEntry = entry;
    m_window = window;
    m_refresh = refresh;
    m_refreshContext = refreshContext;
    ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeNewDynamic<FixOrderJobSequence>();
    if (!sequence) return JobPointer();
    if (m_countDialog.GetMaxCount() > 1)
        sequence->Add(FeNewDynamic<FrontendEx::FexGroupExecJob>(window, &m_countDialog));
    sequence->AddCreator(MakeFunctorJobCreator(Maker{&FeGroupNpcMenuShopSell::MakeConfirmJob, this}));
    sequence->AddCreator(MakeFunctorJobCreator(Maker{&FeGroupNpcMenuShopSell::MakeSaleJob, this}));
    // Placed after the sale so that the rebuilt list shows the counts that remain.
    sequence->Add(MakeFunctorJob(
        JOB_MEMBER_FUNCTOR_ARG0<FeGroupNpcMenuShopSell, void>{&FeGroupNpcMenuShopSell::RefreshList, this}));
    sequence->Add(FeNpcMenuShopRules::MakeServiceFlagJob(m_window));
    FeNpcMenuShopRules::CloseItemInfo(window);
    return JobPointer(sequence.Get());
}

ZKUT::ZKReferencePointer<FeJob> FeGroupNpcMenuShopSell::MakeConfirmJob() {
    // Count 0 gets a fixed result and no question, as on the buying page.
    if (GetDecidedCount() < 1) return MakeFixResultJob3();
    const zk_int64 total = static_cast<zk_int64>(GetDecidedCount()) * m_decidedEntry.sellPrice;
    m_confirmText = FeTextId{FeGroupNpcMenuShopBuy::kCategory, kConfirmText}.FormatNumber(total);
    return FrontendEx::MakeConfirmMessageJobText(m_window, m_confirmText.c_str(), 0);
}

ZKUT::ZKReferencePointer<FeJob> FeGroupNpcMenuShopSell::MakeSaleJob() {
    return MakeFunctorJob(
        JOB_MEMBER_FUNCTOR_ARG0<FeGroupNpcMenuShopSell, bool>{&FeGroupNpcMenuShopSell::SellDecided, this});
}

FeGroupNpcMenuShopSell::ShopSellItemList::ShopSellItemList(const zk_uint16* indexes, zk_int32 count) {
    // A null array or a negative count gives an empty list, and anything above the capacity is
    // cut, so the copy below stays inside both arrays.
    m_count = indexes == nullptr || count < 0 ? 0 : count < kCapacity ? count : kCapacity;
    for (zk_int32 n = 0; n < m_count; ++n) m_indexes[n] = indexes[n];
}

FeItemSlotKey FeGroupNpcMenuShopSell::ShopSellItemList::GetEntry(zk_int32 index) const {
    FeItemSlotKey key;
    key.kind = FeItemContent::kShopSale;
    // Outside the list the key has its kind set but no slot from the list.
    if (index < 0 || index >= m_count) return key;
    key.slot = m_indexes[index];
    const FeShopEntryFacts facts = FeMakeShopEntryFacts(key);
    // Asks the inventory about discarding a single unit, with true as the last argument where the
    // actual sale passes false. The answer is taken anew on each call and not stored with the
    // list.
    const bool refused = !GetFeItemInventory()->Discard(key.slot, 1, true);
    // One flag covers all three reasons; the page's OnItemDecided tells the missing price apart
    // from the other two by reading the facts again.
    if (facts.sellPrice <= 0 || facts.unavailable || refused) key.flag = 1;
    return key;
}
