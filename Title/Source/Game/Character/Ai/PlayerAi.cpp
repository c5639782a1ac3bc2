/*
 * Turns the decisions of a computer-driven player body into calls on a command record and answers
 * the scripts' questions about that body. Data flows one way: the Post methods and the base AI's
 * flags collect wishes, and FillCommand replays them onto the record in a fixed order, where a
 * later call can overwrite an earlier one. Posting holds one request per kind, so a second post
 * before ClearRequests replaces the first. The record is borrowed and may be null, which Reset,
 * Think and FillCommand each check. The queries read status, motion and equipment data and change
 * nothing here.
 */
#include "Title/Source/Game/Character/Ai/PlayerAi.h"

#include <new>

#include "Title/Source/Game/Character/Ai/ChrAiRequestFlags.h"
#include "Title/Source/Game/Character/Ai/PlayerAiCommandRecord.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Script/PlayerOrvaneCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace PlayerAiDetail {

// Pending request slots, by request number - 1.
constexpr zk_int32 kRequest1 = 0;
constexpr zk_int32 kRequest2 = 1;
constexpr zk_int32 kRequest3 = 2;
constexpr zk_int32 kRequest4 = 3;
constexpr zk_int32 kRequest5 = 4;

// Request counters the tests read.
constexpr zk_int32 kCounterCombo = 1;
// While this counter is raised CanActNow refuses, unless one of the two release counters below is
// raised as well.
constexpr zk_int32 kCounterExtraSpeed = 20;
constexpr zk_int32 kCounterActRelease1 = 28;
constexpr zk_int32 kCounterActRelease2 = 29;
constexpr zk_int32 kCounterActBlock = 50;
// The block counters of CanAct: one-handed current hand, two-handed current hand, then the
// same for the other hand.
constexpr zk_int32 kCounterBlockFirstSame = 38;
constexpr zk_int32 kCounterBlockSecondSame = 39;
constexpr zk_int32 kCounterBlockFirstOther = 40;
constexpr zk_int32 kCounterBlockSecondOther = 41;
// Tested together with the combo counter: neither the flag nor the counter blocks CanAct alone.
constexpr zk_uint32 kControlFlagComboBlock = 0x80;

// The request-flag bits the orders take, by the order they become.
constexpr zk_uint32 kBitAction = ChrAiRequestFlags::kFirstAction;
constexpr zk_uint32 kBitFlag1A = ChrAiRequestFlags::kFirstInput6;
constexpr zk_uint32 kBitFlag1B = ChrAiRequestFlags::kFirstInput8;
constexpr zk_uint32 kBitFlag9 = ChrAiRequestFlags::kFirstHandSide;
constexpr zk_uint32 kBitFlag10 = ChrAiRequestFlags::kFirstHandNeither;
constexpr zk_uint32 kBitSide = ChrAiRequestFlags::kFirstPath;
constexpr zk_uint32 kBitSideOn = ChrAiRequestFlags::kFirstPathVariant;
constexpr zk_uint32 kBitFlag8 = ChrAiRequestFlags::kFirstInput17;
constexpr zk_uint32 kBitFlag0 = ChrAiRequestFlags::kFirstInput1;
constexpr zk_uint32 kBitAim = ChrAiRequestFlags::kFirstTurn;
constexpr zk_uint32 kBitAimOn = ChrAiRequestFlags::kFirstTurnTracking;

// An index outside the counter array reads as 0, which the tests below take as "not raised", so a
// bad index can never read past the array.
zk_int32 Counter(const ChrStatusRecord& status, zk_int32 n) {
    return n >= 0 && n < ChrStatusRecord::kRequestCounterCount ? status.requestCounters[n] : 0;
}

bool SlotActive(const ChrMotionStateRecord& motion, zk_int32 slot) {
    return ChrMotionStateRecord::IsActive(motion.GetNodeState(slot));
}

// The WeaponParam row of the hand's held weapon: flag bytes 0 to 3 and 83, category byte 54.
const zk_uint8* HandWeapon(const EquipData& equipment, zk_int32 rightHand) {
    return equipment.GetWeaponRow(rightHand != 0 ? EquipData::kSelectorRight : EquipData::kSelectorLeft);
}

// These are the same five bytes that GetWeaponClass ranks into classes 4, 5 and 6, so a present
// weapon is special here exactly when its class there is 4 to 6. Keep the two in step.
bool IsSpecial(const zk_uint8* weapon) {
    return weapon[0] != 0 || weapon[1] != 0 || weapon[2] != 0 || weapon[3] != 0 || weapon[83] != 0;
}

}  // namespace PlayerAiDetail

// The members' own initializers have run by the time the body starts; the ClearRequests call adds
// the base AI's clearing to them. The record is only stored, never deleted here.
PlayerAi::PlayerAi(ZKKR::ZKAllocator* aiHeap, const ChrAiInitRecord* initRecord, PlayerAiCommandRecord* orders)
    : ChrAi(initRecord), m_orders(orders) {
    heap = aiHeap;
    PlayerAi::ClearRequests();
}

void PlayerAi::RequestAction(zk_int32 actionId) {
    // Example: 9 goes to the base AI, while 10 and -1 post request 1 with (0, 0), which
    // FillCommand passes on as Attack(0, 0), hand 0 with button 0.
    if ((actionId >= 0 && actionId <= kLastAiActionId) || actionId == kActionAttackChoice) {
        ChrAi::RequestAction(actionId);
        return;
    }
    PostRequest1(0, 0);
}

bool PlayerAi::IsInStateTwo() {
    const ChrStatusRecord* status = character ? character->GetStatusRecord() : nullptr;
    return status != nullptr && status->playerSyncState == 2;
}

bool PlayerAi::CanActNow() {
    using namespace PlayerAiDetail;
    const ChrStatusRecord* status = character ? character->GetStatusRecord() : nullptr;
    const ChrMotionStateRecord* motion = character ? character->GetMotionStateRecord() : nullptr;
    if (!status || !motion) return false;
    if (Counter(*status, kCounterActBlock) != 0) return false;
    const bool moving =
        SlotActive(*motion, kNodeSlotBasicMovement) || SlotActive(*motion, kNodeSlotLadderIdle);
    if (!moving || SlotActive(*motion, kNodeSlotAttack)) return false;
    // Example: counter 20 raised with 28 and 29 clear gives false; counter 20 raised with 29
    // raised gives true; counter 20 clear gives true whatever the other two hold.
    return Counter(*status, kCounterExtraSpeed) == 0 || Counter(*status, kCounterActRelease1) != 0 ||
           Counter(*status, kCounterActRelease2) != 0;
}

void PlayerAi::Reset() {
    ChrAi::Reset();
    if (m_orders) m_orders->Reset();
}

void PlayerAi::Think(const GameFrameRecord& frame) {
    // The record must be cleared before the think step, since clearing afterwards would wipe the
    // flag bits that the step had just set.
    if (m_orders) m_orders->Reset();
    ChrAi::Think(frame);
}

// Order matters because several calls share a field of the record. The action category is written
// by the requested action, then by button 1, then by button 0, so the last one pressed wins. The
// item command is written by the attack choice and then by request 4.
void PlayerAi::FillCommand() {
    using namespace PlayerAiDetail;
    if (!m_orders) return;
    PlayerAiCommandRecord& out = *m_orders;
    const zk_uint32 bits = requestFlags;

    // The object in use is the record's target each frame, with the use the AI asks of it; a
    // waiting motion request tells the controllers it is still the same object.
    const ChrAiMapObjectCtrl& mapObjects = mapObjectCtrl;
    if (const TargetCtrl* object = mapObjects.GetTarget())
        out.SetTarget(GameEntityHandle::FromEntity(object->GetEntity()), mapObjects.GetAction());
    // This has to follow SetTarget, because CheckTarget compares its handle with the one the
    // record stored last. Without a target the empty handle makes the check fail.
    if (mapObjects.IsRequestPending()) {
        const TargetCtrl* object = mapObjects.GetTarget();
        out.CheckTarget(object != nullptr ? GameEntityHandle::FromEntity(object->GetEntity()) : GameEntityHandle());
    }
    out.PressButton(4, mapObjects.FirstKindTest());
    out.PressButton(5, mapObjects.SecondKindTest());

    if ((bits & kBitAction) != 0) {
        if (requestedAction == kActionAttackChoice) {
            // The attack record's choice names the quick item, and the choice waits out its cooldown.
            const zk_int32 choice = attackRecord.PendingChoice();
            // With -1 no choice is waiting, so neither an item is used nor the cooldown started.
            if (choice != -1) {
                out.UseItem(choice);
                attackRecord.Start();
            }
        } else {
            out.SetActionCategory(requestedAction);
        }
    }

    if (m_requests[kRequest1].pending) out.Attack(m_requests[kRequest1].a, m_requests[kRequest1].b);
    // Attack and Cast write the same per-hand command, so when both name one hand the cast, coming
    // second, replaces the attack.
    if (m_requests[kRequest2].pending) out.Cast(m_requests[kRequest2].a, m_requests[kRequest2].b);
    if (m_requests[kRequest4].pending) out.UseItem(m_requests[kRequest4].a);
    if (m_requests[kRequest5].pending) out.SetCommandValue(m_requests[kRequest5].a);

    out.PressButton(1, (bits & (kBitFlag1A | kBitFlag1B)) != 0);

    if (m_handPending[0]) out.SetByteValue(0, m_handValues[0]);
    if (m_handPending[1]) out.SetByteValue(1, m_handValues[1]);
    if (m_requests[kRequest3].pending) out.PressSide(m_requests[kRequest3].a, m_requests[kRequest3].b != 0);

    // The variant bit only picks between roll (6) and back step (7). Without the path bit it has
    // no effect, since neither button is pressed.
    if ((bits & kBitSide) != 0) {
        const bool on = (bits & kBitSideOn) != 0;
        out.PressButton(6, on);
        out.PressButton(7, !on);
    }

    // Button 9 starts the guard hold and button 10 ends it. With both bits set the hold ends, as
    // 10 comes last; with neither set the record keeps the hold from earlier frames.
    out.PressButton(9, (bits & kBitFlag9) != 0);
    out.PressButton(10, (bits & kBitFlag10) != 0);
    out.PressButton(2, (flagBytes[1] & 0x01) != 0);
    out.PressButton(3, (flagBytes[2] & 0x20) != 0);
    out.PressButton(0, (bits & kBitFlag0) != 0);
    out.PressButton(8, (bits & kBitFlag8) != 0);

    if ((bits & kBitAim) != 0) out.SetPairValue((bits & kBitAimOn) != 0 ? 1 : 0, aimValue);

    // The three vectors are written on each fill, replacing the defaults that the record's Reset
    // put there. Kinds 0, 1 and 5 are the ones the record stores.
    out.SetDirection(0, moveVector);
    out.SetDirection(1, pointB);
    out.SetDirection(5, pointC);
}

void PlayerAi::ClearRequests() {
    ChrAi::ClearRequests();
    for (Request& request : m_requests) request = Request();
    m_handPending[0] = false;
    m_handPending[1] = false;
    m_handValues[0] = 0;
    m_handValues[1] = 0;
}

bool PlayerAi::CreateMachines() {
    // The size handed over must be that of the type the callback constructs, because the callback
    // builds the host in place in the block it is given.
    return MakeScriptHosts(sizeof(PlayerOrvaneCtrl),
                           [](void* block, ZKKR::ZKAllocator* hostHeap) -> ChrOrvaneCtrl* {
                               return new (block) PlayerOrvaneCtrl(hostHeap);
                           });
}

bool PlayerAi::LoadMachines() {
    if (!machine1 || !machine2) return false;
    // The second host is bound first, and its failure returns before the first host is touched.
    if (!machine2->BindPlayer(scriptResources[1], this, searchCtrl)) return false;
    return machine1->BindPlayer(scriptResources[0], this, searchCtrl);
}

void PlayerAi::PostRequest1(zk_int32 firstArgument, zk_int32 secondArgument) {
    m_requests[PlayerAiDetail::kRequest1] = {true, firstArgument, secondArgument};
}

void PlayerAi::PostHandRequest(zk_int32 hand, zk_int32 value) {
    // The hand indexes both arrays directly, so this check is what keeps a script's argument
    // inside them.
    if (hand != 0 && hand != 1) return;
    m_handPending[hand] = true;
    m_handValues[hand] = value;
}

void PlayerAi::PostRequest2(zk_int32 firstArgument, zk_int32 secondArgument) {
    m_requests[PlayerAiDetail::kRequest2] = {true, firstArgument, secondArgument};
}

void PlayerAi::PostRequest3(zk_int32 argument, bool flag) {
    // The flag is kept as 1 or 0 in b, and FillCommand turns it back into a bool for PressSide.
    m_requests[PlayerAiDetail::kRequest3] = {true, argument, flag ? 1 : 0};
}

void PlayerAi::PostRequest4(zk_int32 slot) {
    m_requests[PlayerAiDetail::kRequest4] = {true, slot, 0};
}

void PlayerAi::PostRequest5(zk_int32 slot) {
    m_requests[PlayerAiDetail::kRequest5] = {true, slot, 0};
}

const PlayerAi::Request& PlayerAi::GetRequest(zk_int32 n) const {
    // A static empty request lets the method return a reference for a bad number too; its pending
    // is false, so callers read "nothing asked".
    static const Request none;
    return n >= 1 && n <= 5 ? m_requests[n - 1] : none;
}

// Picks one of four block counters from the grip and the hand, then applies the combo block.
// Example: style 4, current hand 1 and a query for hand 0 with grip 0 count as the other hand and
// read counter 40; with style 1 the same query reads counter 38.
bool PlayerAi::CanAct(zk_int32 hand, zk_int32 grip) {
    using namespace PlayerAiDetail;
    const ChrStatusRecord* status = character ? character->GetStatusRecord() : nullptr;
    if (!status) return false;
    if (status->holdByte != 0 || status->networkHoldByte != 0) return false;
    const EquipData* equipment = character->GetEquipData();
    // Without equipment the style is 0, which falls outside 4 to 6, so both hands are treated as
    // the current one.
    const zk_int32 style = equipment ? equipment->GetHoldStyle() : 0;
    const bool sameOrSingle = hand == status->handByte || (style != 4 && style != 5 && style != 6);
    const zk_int32 counter = grip == 0 ? (sameOrSingle ? kCounterBlockFirstSame : kCounterBlockFirstOther)
                                       : (sameOrSingle ? kCounterBlockSecondSame : kCounterBlockSecondOther);
    if (Counter(*status, counter) != 0) return false;
    // Grip 1 skips the combo test. A grip such as 2 reads the same block counter as grip 1 but
    // still has to pass it.
    if (grip == 1) return true;
    return !(Counter(*status, kCounterCombo) != 0 && (status->controlFlags & kControlFlagComboBlock) != 0);
}

zk_int32 PlayerAi::GetSlotWord(zk_int32 index) {
    const ChrAsmCtrl* assembly = character ? character->GetAppearance() : nullptr;
    return assembly ? assembly->GetSlotWord(index) : 0;
}

bool PlayerAi::HandHasSpecialWeapon(zk_int32 rightHand) {
    const EquipData* equipment = character ? character->GetEquipData() : nullptr;
    if (!equipment) return false;
    const zk_uint8* weapon = PlayerAiDetail::HandWeapon(*equipment, rightHand);
    // An empty hand answers true here, although GetWeaponClass gives 0 for it.
    return weapon == nullptr || PlayerAiDetail::IsSpecial(weapon);
}

bool PlayerAi::CanActOneHand(zk_int32 hand) {
    return CanAct(hand, 0);
}

// States 2 and 5 go with hand 0 and states 3 and 6 with hand 1, both needing the flag; states 1
// and 4 ignore the hand and need the flag clear. Example: state 5 with hand 0 and the flag set is
// true, and with the flag clear it is false. A missing assembly counts as state 0 and matches
// nothing.
bool PlayerAi::StateMatches(zk_int32 hand, bool flag) {
    const ChrAsmCtrl* assembly = character ? character->GetAppearance() : nullptr;
    switch (assembly ? assembly->GetEquipStateNumber() : 0) {
        case 2:
        case 5:
            return flag && hand == 0;
        case 3:
        case 6:
            return flag && hand == 1;
        case 1:
        case 4:
            return !flag;
        default:
            return false;
    }
}

bool PlayerAi::QueryAiValue15() {
    return QuerySelf(15);
}

bool PlayerAi::IsGestureActive() {
    const ChrMotionStateRecord* motion = character ? character->GetMotionStateRecord() : nullptr;
    return motion != nullptr && PlayerAiDetail::SlotActive(*motion, kNodeSlotGesture);
}

bool PlayerAi::HasItemInSlot(zk_int32 index) {
    const EquipData* equipment = character ? character->GetEquipData() : nullptr;
    // Summed in 64 bits so that no script index overflows it.
    const zk_int64 slot = static_cast<zk_int64>(index) + 20;
    // The range is checked before the slot is looked up. An index of -20 is the lowest that
    // passes, as it lands on slot 0.
    if (!equipment || slot < 0 || slot >= EquipData::kSlotCount) return false;
    return GetSetItemId(equipment, EquipSlotOfGroup20(index)) != -1;
}

zk_int32 PlayerAi::GetWeaponClass(zk_int32 rightHand) {
    const EquipData* equipment = character ? character->GetEquipData() : nullptr;
    if (!equipment) return -1;
    const zk_uint8* weapon = PlayerAiDetail::HandWeapon(*equipment, rightHand);
    if (!weapon) return 0;
    // The flag tests come before the category and in rank order. Example: a weapon with bytes 0
    // and 2 both set is class 4, not 5.
    if (weapon[0] != 0 || weapon[3] != 0) return 4;
    if (weapon[2] != 0) return 5;
    if (weapon[1] != 0 || weapon[83] != 0) return 6;
    // Reached by weapons without special flags. Example: category 24 gives 3, 27 gives 2 and 10
    // gives 1.
    const zk_uint8 category = weapon[54];
    if (category == 0) return 0;
    if (category >= 23 && category <= 25) return 3;
    if (category >= 26 && category <= 28) return 2;
    return 1;
}
