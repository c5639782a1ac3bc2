// The equipment pages' builder of equip and removal jobs. An equip runs in order: the checks (ring
// conflicts, a removal check of the item the slot holds, the keyword choice of the one item that
// takes a keyword), the removal of that item, the equip itself, and the follow-up (the
// stat-requirement warning and the keyword report to the online service). Every refusal ends the
// whole sequence with 3; the dialog-shown flag tells the page whether a caution already spoke, so
// that it plays the refusal sound only when none did.
//
// Items are slot keys of the inventory (an entry id of 0xFFFF: none); slots are the 52 equipment
// slot indexes, mapped to the inventory's order of equipped items where an item is read or moved.
// A missing inventory reads as empty slots; a missing online service manager skips the keyword
// default, the covenant checks and the keyword report.
//
// Contract: main thread only; the jobs are made on the front end's dynamic heap (empty while it does
// not exist) and hold the assembler and its owner window, which must outlive them. O(1) per
// builder but the ring check (four slots).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FrontendEx {
class FexMenuWindow;
class FexCommandSelectJob;
}

// An equipment slot index (0-51).
typedef zk_int32 ChrEquipSlot;

namespace NetSvrKeywords {
// The keyword a player chooses for the keyword item: 1-10, 0 none.
typedef zk_int32 Keyword;
}  // namespace NetSvrKeywords

namespace ChrEquipmentItems {
// The item that takes a keyword when it is equipped.
inline constexpr zk_int32 kKeywordItemId = 40450000;
inline constexpr zk_int32 kKeywordCount = 10;
// Covenant items whose removal the online service must allow, with the condition number it checks.
struct CovenantCondition {
    zk_int32 itemId;
    zk_int32 condition;
};
inline constexpr CovenantCondition kCovenantConditions[3] = {{40700000, 12}, {40710000, 11}, {40720000, 5}};
}  // namespace ChrEquipmentItems

// What the ring check answers: a conflict and the caution's text ((0, 0) without one).
struct FeEquipRingConflict {
    bool conflict = false;
    FeTextId text;
};

// The entry equipped in the slot (entry id 0xFFFF when none, the slot has no place in the
// inventory's order, or there is no inventory).
FeItemSlotKey FeEquippedItemOf(ChrEquipSlot slot);
// The item id (parameter row id) of the entry; 0 when it resolves to nothing.
zk_int32 FeItemIdOf(const FeItemSlotKey& item);
// Whether the entry resolves to an inventory entry or a row.
bool FeResolvesToItem(const FeItemSlotKey& item);
// Items that can never be taken off: 21330100-21330103.
bool FeIsFixedEquipItem(const FeItemSlotKey& item);
// Only for rings (slots 16-19): another ring slot holding a different entry of the same item id
// gives (7, 2224010), of the same id divided by 10 gives (7, 2224020); the first in slot order.
FeEquipRingConflict FeCheckRingConflict(ChrEquipSlot slot, const FeItemSlotKey& item);

class ChrEquipmentAssembler {
public:
    typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;

    static constexpr zk_int32 kDefaultDialogSound = 2;
    static constexpr zk_int32 kFailResult = 3;

    explicit ChrEquipmentAssembler(FrontendEx::FexMenuWindow* owner = nullptr, ChrEquipSlot slot = 0)
        : m_owner(owner), m_slot(slot) {}

    // ---- Members the jobs call
    // Equips the entry in the slot; always true.
    bool Equip(ChrEquipSlot slot, FeItemSlotKey item);
    // Takes the slot's item off: true when it held one (false without an inventory).
    bool Unequip(ChrEquipSlot slot);
    // The stat-requirement warning (the equip stays) and the keyword report.
    void AfterEquip(ChrEquipSlot slot, FeItemSlotKey item);
    // The dialog sound goes back to 2.
    void Finish();
    void SetChosenKeyword(NetSvrKeywords::Keyword keyword) { m_chosenKeyword = keyword; }
    void ClearChosenKeyword() { m_chosenKeyword = 0; }
    bool HasChosenKeyword() { return m_chosenKeyword != 0; }

    // ---- Job builders (none answers an empty job but while the dynamic heap does not exist)
    JobPointer BuildEquipJob(ChrEquipSlot slot, const FeItemSlotKey& item);
    JobPointer BuildEquipChecks(ChrEquipSlot slot, const FeItemSlotKey& item);
    // Empty without a conflict.
    JobPointer CheckSlotConflict(ChrEquipSlot slot, const FeItemSlotKey& item);
    // Empty but for the keyword item.
    JobPointer BuildKeywordJob(const FeItemSlotKey& item);
    // The keyword dialog on the owner window: title (7, 2230000), choice n (1-10) with text
    // (7, 2230000 + 10 n) sets the chosen keyword to n; the cursor starts on the current keyword.
    ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> BuildKeywordDialog();
    JobPointer BuildUnequipCurrentJob(ChrEquipSlot slot);
    JobPointer BuildUnequipJob(ChrEquipSlot slot, const FeItemSlotKey& item);
    // Empty when the removal is allowed.
    JobPointer CheckUnequip(ChrEquipSlot slot, const FeItemSlotKey& item);
    // A caution with the text on the owner window that reports 3; sets the dialog-shown flag.
    JobPointer MakeCautionJob(const FeTextId& text);

    FrontendEx::FexMenuWindow* GetOwner() const { return m_owner; }
    void SetOwner(FrontendEx::FexMenuWindow* owner) { m_owner = owner; }
    bool WasDialogShown() const { return m_dialogShown != 0; }
    NetSvrKeywords::Keyword GetChosenKeyword() const { return m_chosenKeyword; }
    zk_int32 GetDialogSound() const { return m_dialogSound; }
    void SetDialogSound(zk_int32 sound) { m_dialogSound = sound; }
    ChrEquipSlot GetSlot() const { return m_slot; }
    void SetSlot(ChrEquipSlot slot) { m_slot = slot; }

private:
    FrontendEx::FexMenuWindow* m_owner;
    zk_uint8 m_dialogShown = 0;
    NetSvrKeywords::Keyword m_chosenKeyword = 0;
    zk_int32 m_dialogSound = kDefaultDialogSound;
    ChrEquipSlot m_slot;
};
