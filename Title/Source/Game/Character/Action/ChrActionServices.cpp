/*
 * Turns gesture requests into writes on the character's status record, next to small null-tolerant
 * helpers for status flags, request counters and the manipulator lookup. The manipulator's request
 * needs only its bit and an index of 0 or more, while both menu requests must first pass a shared
 * test of the motion state and the position fix. Accepted requests end in one writer, which stores
 * the id and raises the flag together. The request counters are counts, not switches, so several
 * holders can raise the same one and each has to lower it again.
 */
#include "Title/Source/Game/Character/Action/ChrActionServices.h"

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Action/ChrActionUtilityServices.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace ChrActionServicesDetail {
// The character must not be null here; the callers check that first. Without a status record
// nothing is written and the request counts as refused.
bool WriteGesture(CharacterCtrl* character, zk_int32 gesture) {
    ChrStatusRecord* status = character->GetStatusRecord();
    if (!status) return false;
    status->gestureId = gesture;
    status->SetStatusFlag(ChrStatusFlag::Gesture, true);
    return true;
}
bool MenuGestureAllowed(const CharacterCtrl* character) {
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    if (!motion) return false;
    const zk_uint8 state = motion->GetNodeState(ChrActionServices::kGestureSlot);
    if (!ChrMotionStateRecord::IsActive(state)) return false;
    // Refuses only when all the block bits are set together: 0x0A alone passes this test, 0x1A or
    // 0x1B does not.
    if ((state & ChrActionServices::kGestureBlockBits) == ChrActionServices::kGestureBlockBits) return false;
    const CharacterActionCtrl* action = character->GetActionCtrl();
    const ChrPositionFixCtrl* fix = action ? action->GetPositionFixCtrl() : nullptr;
    // A missing action control or position fix counts as not moving, so it does not hold the
    // gesture back.
    return !(fix && fix->GetState() == ChrPositionFixCtrl::kStateMoving);
}
}  // namespace ChrActionServicesDetail

bool ChrActionServices::RequestManipulatorGesture(CharacterCtrl* character) {
    const ChrManipulator* manipulator = GetCharacterManipulator(character);
    // The lookup answers null for a null character, so a manipulator found here also proves the
    // character that WriteGesture dereferences.
    if (!manipulator || !manipulator->TestBit2(0)) return false;
    const zk_int32 index = manipulator->GetNetworkIndex();
    if (index < 0) return false;
    return ChrActionServicesDetail::WriteGesture(character, index);
}

bool ChrActionServices::RequestMenuGesture(CharacterCtrl* character, zk_int32 gestureId) {
    if (!character || gestureId < 0 || !ChrActionServicesDetail::MenuGestureAllowed(character)) return false;
    return ChrActionServicesDetail::WriteGesture(character, gestureId);
}

bool ChrActionServices::RequestMenuGestureByIndex(CharacterCtrl* character, zk_int32 index) {
    if (!character || !ChrActionServicesDetail::MenuGestureAllowed(character)) return false;
    // The equipment's gesture list: the set's gesture slots, in menu order.
    const zk_int32 gesture = index >= 0 && index < kEquipSlotCount - kEquipSlotGestures
                                 ? GetSetItemId(character->GetEquipData(), EquipSlotOfGroup44(index))
                                 : -1;
    // An index outside the menu's range was turned into -1 above, so it is refused here in the
    // same way as a slot whose item id is negative.
    if (gesture < 0) return false;
    return ChrActionServicesDetail::WriteGesture(character, gesture);
}

void SetStatusRecordFlag(ChrStatusRecord* status, ChrStatusFlag flag, bool value) {
    if (status) status->SetStatusFlag(flag, value);
}

void RaiseStatusCounter(ChrStatusRecord* status, zk_int32 counter) {
    if (status && counter >= 0 && counter < ChrStatusRecord::kRequestCounterCount)
        ++status->requestCounters[counter];
}

// Stops at 0, so a lower without a matching raise cannot take the counter negative.
void LowerStatusCounter(ChrStatusRecord* status, zk_int32 counter) {
    if (status && counter >= 0 && counter < ChrStatusRecord::kRequestCounterCount &&
        status->requestCounters[counter] > 0)
        --status->requestCounters[counter];
}

ChrManipulator* GetCharacterManipulator(const CharacterCtrl* character) {
    const CharacterOperator* op = character ? character->GetOperator() : nullptr;
    return op ? op->GetManipulator() : nullptr;
}
