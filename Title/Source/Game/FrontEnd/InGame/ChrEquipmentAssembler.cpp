/*
 * Builds the jobs that put an item into an equipment slot or take one out. The checks look at the
 * inventory and the player while a job is being built and add a refusal, a caution dialog or
 * nothing to its sequence; the changes themselves are functor steps that run later. An equip job
 * nests the job that takes off the slot's present item, then equips, warns about unmet
 * requirements and sends the chosen keyword to the server. The steps share m_chosenKeyword and
 * m_dialogSound.
 */
#include "Title/Source/Game/FrontEnd/InGame/ChrEquipmentAssembler.h"

#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeLocalPlayerMenuSource.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace ChrEquipmentAssemblerDetail {

constexpr zk_int32 kCautionCategory = 7;
constexpr zk_int32 kTextSameRing = 2224010;
constexpr zk_int32 kTextSameRingFamily = 2224020;
constexpr zk_int32 kTextCovenant = 2224030;
constexpr zk_int32 kTextFixed = 2224040;
constexpr zk_int32 kTextRequirement = 2224000;
// This button text is looked up in category 0, unlike the caution texts around it.
constexpr zk_int32 kTextRequirementButton = 204;
// The title's id is also the base of the entries: keyword n has the text 10 * n above it.
constexpr zk_int32 kKeywordTitle = 2230000;
constexpr zk_int32 kFirstFixedItem = 21330100;
// The range includes both ends, so it covers four ids.
constexpr zk_int32 kLastFixedItem = 21330103;
// The attribute entries the four stat requirements are compared with.
constexpr zk_int32 kFirstRequirementEntry = 8;
constexpr zk_int32 kSoundDecide = 2;

const FeStoredEntry* StoredOf(const FeItemSlotKey& item) {
    if (item.slot == FeItemSlotKey::kNoSlot) return nullptr;
    return GetFeItemInventory()->GetStoredEntry(item.slot);
}

void RequestDecideSound() {
    FeCommandSE request;
    request.number = kSoundDecide;
    RequestCommandSound(request);
}

// The manager the online checks ask; none while online play is not set up.
NetSvrManager* OnlineServer() {
    return NetIsOnlineSetUp() ? NetGetSvrManager() : nullptr;
}

// Gives 0 when there is no server manager or no keyword data. Unlike OnlineServer, it does not ask
// whether online play is set up.
zk_int32 CurrentKeyword() {
    const NetSvrManager* server = NetGetSvrManager();
    const NetSvrManager::KeywordPlayerData* data = server != nullptr ? server->GetKeywordPlayerData() : nullptr;
    return data != nullptr ? data->keyword : 0;
}

}  // namespace ChrEquipmentAssemblerDetail

FeItemSlotKey FeEquippedItemOf(ChrEquipSlot slot) {
    const zk_int32 order = ConvertEquipSlotOrder(slot);
    // A negative order means the slot has no place in the inventory's equipment order, so the
    // answer is a key that only has its kind set.
    if (order < 0) {
        FeItemSlotKey none;
        none.kind = FeItemContent::kEquipSlot;
        return none;
    }
    return FeItemEquipmentSlotKey(order);
}

zk_int32 FeItemIdOf(const FeItemSlotKey& item) {
    // Stored entries are looked up first, then secondary ones. An item found in neither has the id
    // 0, which matches none of the special ids tested in this code.
    if (const FeStoredEntry* stored = ChrEquipmentAssemblerDetail::StoredOf(item)) return stored->itemId;
    if (item.slot == FeItemSlotKey::kNoSlot) return 0;
    const FeSecondaryEntry* secondary = GetFeItemInventory()->GetSecondaryEntry(item.slot);
    return secondary != nullptr ? secondary->itemId : 0;
}

bool FeResolvesToItem(const FeItemSlotKey& item) {
    if (item.slot == FeItemSlotKey::kNoSlot) return false;
    FeItemInventory* inventory = GetFeItemInventory();
    return inventory->GetStoredEntry(item.slot) != nullptr || inventory->GetSecondaryEntry(item.slot) != nullptr;
}

bool FeIsFixedEquipItem(const FeItemSlotKey& item) {
    const zk_int32 id = FeItemIdOf(item);
    return id >= ChrEquipmentAssemblerDetail::kFirstFixedItem && id <= ChrEquipmentAssemblerDetail::kLastFixedItem;
}

FeEquipRingConflict FeCheckRingConflict(ChrEquipSlot slot, const FeItemSlotKey& item) {
    using namespace ChrEquipmentAssemblerDetail;
    FeEquipRingConflict answer;
    const FeStoredEntry* stored = StoredOf(item);
    // Only stored items of category 2 can conflict; an empty key or a secondary entry gets the
    // default answer.
    if (stored == nullptr || FeItemCategoryOfType(stored->type) != 2) return answer;
    const zk_int32 id = stored->itemId;
    for (zk_int32 ring = kEquipSlotRings; ring < kEquipSlotRings + 4; ++ring) {
        // The ring in the target slot is about to be replaced, so it is not compared.
        if (ring == slot) continue;
        const FeItemSlotKey worn = FeEquippedItemOf(ring);
        // A worn ring with the item's own inventory slot is the very same ring, being moved from
        // another finger, and does not conflict with itself.
        if (worn.slot == FeItemSlotKey::kNoSlot || worn.slot == item.slot) continue;
        const zk_int32 wornId = FeItemIdOf(worn);
        if (wornId == id) {
            answer.conflict = true;
            answer.text = FeTextId{kCautionCategory, kTextSameRing};
            return answer;
        }
        // Dividing by 10 drops the last digit, so ids 20011 and 20012 both give 2001 and count as
        // one family. Equal ids would pass this test too, which is why they are tested first to
        // get their own text.
        if (wornId / 10 == id / 10) {
            answer.conflict = true;
            answer.text = FeTextId{kCautionCategory, kTextSameRingFamily};
            return answer;
        }
    }
    return answer;
}

bool ChrEquipmentAssembler::Equip(ChrEquipSlot slot, FeItemSlotKey item) {
    const zk_int32 order = ConvertEquipSlotOrder(slot);
    // A slot without an order changes nothing, yet the step still returns true.
    if (order >= 0) FeItemReference::FromSlot(item).Equip(order);
    return true;
}

bool ChrEquipmentAssembler::Unequip(ChrEquipSlot slot) {
    const zk_int32 order = ConvertEquipSlotOrder(slot);
    // Returns false when there is nothing in the slot to take off; callers that accept an empty
    // slot test for it beforehand.
    if (order < 0 || GetFeItemInventory()->GetEquippedEntry(order) == nullptr) return false;
    FeItemUnequipSlot(order);
    return true;
}

void ChrEquipmentAssembler::AfterEquip(ChrEquipSlot slot, FeItemSlotKey item) {
    using namespace ChrEquipmentAssemblerDetail;
    const FeLocalPlayerMenuSource* player = GetFeLocalPlayerMenuSource();
    if (player != nullptr && player->HasStatus()) {
        zk_uint16 requirements[4] = {0, 0, 0, 0};
        // The requirements are read from what the slot holds now, so this step must run after
        // Equip.
        FeItemReference::FromSlot(FeEquippedItemOf(slot)).GetRequirements(requirements);
        bool missing = false;
        // Compares entries 8 to 11 with the four requirements in order: a stat of 18 against a
        // requirement of 20 counts as missing. This only opens a notice; the item stays equipped.
        for (zk_int32 i = 0; i < 4; ++i)
            if (player->GetStat(kFirstRequirementEntry + i) < static_cast<zk_int32>(requirements[i])) missing = true;
        FeManager* manager = m_owner != nullptr ? m_owner->GetFrontEndManager() : GetFeManager();
        if (missing && manager != nullptr)
            manager->OpenCommonSelectWindow(FeTextId{kCautionCategory, kTextRequirement},
                                            FeTextId{0, kTextRequirementButton}, 1, 0);
    }
    NetSvrManager* server = NetGetSvrManager();
    // The dialog only stores the choice, and the server hears of it here, after the item has been
    // equipped. A sequence that stops earlier leaves the server's keyword as it was.
    if (FeItemIdOf(item) == ChrEquipmentItems::kKeywordItemId && server != nullptr) server->SetKeyword(m_chosenKeyword);
}

void ChrEquipmentAssembler::Finish() {
    // Another dialog sound lasts only until a sequence reaches this last step.
    m_dialogSound = kDefaultDialogSound;
}

ChrEquipmentAssembler::JobPointer ChrEquipmentAssembler::BuildEquipJob(ChrEquipSlot slot, const FeItemSlotKey& item) {
    m_dialogShown = 0;
    const FeLocalPlayerMenuSource* player = GetFeLocalPlayerMenuSource();
    // Asked while the job is built; a refusal returns the job with result 3 in place of the whole
    // sequence.
    if (player == nullptr || !player->CanChangeEquipment()) return MakeFixResultJob3();
    typedef ChrEquipmentAssembler Self;
    // The functors hold a plain pointer to this assembler, so it must outlive the job. The checks
    // stand first because the later steps change the equipment and do not repeat them.
    return JobPointer(FeJobSequence::Sequence(
                          BuildEquipChecks(slot, item),
                          MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG2<Self, ChrEquipSlot, FeItemSlotKey, bool>{
                              &Self::Equip, slot, item, this}),
                          MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG2<Self, ChrEquipSlot, FeItemSlotKey, void>{
                              &Self::AfterEquip, slot, item, this}),
                          MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Self, void>{&Self::Finish, this}))
                          .Get());
}

ChrEquipmentAssembler::JobPointer ChrEquipmentAssembler::BuildEquipChecks(ChrEquipSlot slot,
                                                                          const FeItemSlotKey& item) {
    // The slot's item is read now, not when the job runs, so a job built before another equipment
    // change would work with the old item.
    const FeItemSlotKey equipped = FeEquippedItemOf(slot);
    if (!FeResolvesToItem(item)) return MakeFixResultJob3();
    // An item already in this slot needs no change, with two exceptions. The keyword item goes on,
    // so that its dialog can pick another keyword, and a fixed item goes on to CheckUnequip, which
    // answers with its caution.
    if (equipped.slot == item.slot && FeItemIdOf(item) != ChrEquipmentItems::kKeywordItemId &&
        !FeIsFixedEquipItem(item))
        return MakeFixResultJob2();
    // A ring conflict comes before the keyword question, and both come before the present item is
    // taken off, so a refusal leaves the slot as it was.
    return JobPointer(
        FeJobSequence::Sequence(CheckSlotConflict(slot, item), BuildKeywordJob(item), BuildUnequipCurrentJob(slot))
            .Get());
}

ChrEquipmentAssembler::JobPointer ChrEquipmentAssembler::CheckSlotConflict(ChrEquipSlot slot,
                                                                           const FeItemSlotKey& item) {
    const FeEquipRingConflict conflict = FeCheckRingConflict(slot, item);
    // An empty pointer means there is no objection and no step to add; BuildKeywordJob and
    // CheckUnequip use it the same way.
    if (!conflict.conflict) return JobPointer();
    return MakeCautionJob(conflict.text);
}

ChrEquipmentAssembler::JobPointer ChrEquipmentAssembler::MakeCautionJob(const FeTextId& text) {
    m_dialogShown = 1;
    // The dialog job is given the fail result, so a caution counts as a refusal.
    return FrontendEx::MakeCautionMessageJob(m_owner, text, kFailResult, m_dialogSound);
}

ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> ChrEquipmentAssembler::BuildKeywordDialog() {
    using namespace ChrEquipmentAssemblerDetail;
    typedef ChrEquipmentAssembler Self;
    FrontendEx::FexCommandSelectSetup setup(m_owner, FrontendEx::FexMenuMode());
    // Keywords count from 1 and the cursor from 0: keyword 3 starts on entry 2. Without a keyword
    // the cursor is -1.
    setup.GetSettings().initialCursor = CurrentKeyword() - 1;
    setup.SetTitleId(FeTextId{kCautionCategory, kKeywordTitle});
    // Entry n stores n through SetChosenKeyword when it is picked; the text of keyword 3 is
    // 2230030.
    for (zk_int32 n = 1; n <= ChrEquipmentItems::kKeywordCount; ++n)
        setup.AddCommandId(FeTextId{kCautionCategory, kKeywordTitle + 10 * n},
                           MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG1<Self, void, NetSvrKeywords::Keyword>{
                               &Self::SetChosenKeyword, this, n}));
    return setup.Build();
}

ChrEquipmentAssembler::JobPointer ChrEquipmentAssembler::BuildKeywordJob(const FeItemSlotKey& item) {
    using namespace ChrEquipmentAssemblerDetail;
    if (FeItemIdOf(item) != ChrEquipmentItems::kKeywordItemId) return JobPointer();
    typedef ChrEquipmentAssembler Self;
    // The old choice is cleared before the dialog opens. Otherwise the closing HasChosenKeyword
    // step could accept a keyword left from an earlier run when the player picks none.
    return JobPointer(
        FeJobSequence::Sequence(MakeFunctorJob(JOB_STATIC_FUNCTOR_ARG0<void>{&RequestDecideSound}),
                                MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Self, void>{&Self::ClearChosenKeyword, this}),
                                JobPointer(BuildKeywordDialog().Get()),
                                MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Self, bool>{&Self::HasChosenKeyword, this}))
            .Get());
}

ChrEquipmentAssembler::JobPointer ChrEquipmentAssembler::BuildUnequipCurrentJob(ChrEquipSlot slot) {
    const FeItemSlotKey equipped = FeEquippedItemOf(slot);
    // An empty slot gives result 2, not the refusal's 3, because equipping into it must still go
    // ahead.
    if (equipped.slot == FeItemSlotKey::kNoSlot) return MakeFixResultJob2();
    return BuildUnequipJob(slot, equipped);
}

ChrEquipmentAssembler::JobPointer ChrEquipmentAssembler::BuildUnequipJob(ChrEquipSlot slot,
                                                                         const FeItemSlotKey& item) {
    m_dialogShown = 0;
    typedef ChrEquipmentAssembler Self;
    // CheckUnequip is evaluated as the sequence is put together; only Unequip and Finish wait for
    // the job to run.
    return JobPointer(
        FeJobSequence::Sequence(CheckUnequip(slot, item),
                                MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG1<Self, ChrEquipSlot, bool>{&Self::Unequip, slot, this}),
                                MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Self, void>{&Self::Finish, this}))
            .Get());
}

ChrEquipmentAssembler::JobPointer ChrEquipmentAssembler::CheckUnequip(ChrEquipSlot slot, const FeItemSlotKey& item) {
    using namespace ChrEquipmentAssemblerDetail;
    (void)slot;
    const FeLocalPlayerMenuSource* player = GetFeLocalPlayerMenuSource();
    // BuildUnequipJob does not ask this itself, so the test is needed here as well as in
    // BuildEquipJob.
    if (player == nullptr || !player->CanChangeEquipment()) return MakeFixResultJob3();
    if (FeIsFixedEquipItem(item)) return MakeCautionJob(FeTextId{kCautionCategory, kTextFixed});
    // Covenant conditions are checked only while online play is set up; without it these items
    // come off like others.
    if (NetSvrManager* server = OnlineServer()) {
        const zk_int32 id = FeItemIdOf(item);
        for (const ChrEquipmentItems::CovenantCondition& covenant : ChrEquipmentItems::kCovenantConditions)
            if (id == covenant.itemId && !server->CheckCondition(covenant.condition))
                return MakeCautionJob(FeTextId{kCautionCategory, kTextCovenant});
    }
    return JobPointer();
}
