// Stand-in for: character packets (lock-on, motion, equipment and status receivers)
#include "Title/Source/Game/Character/Network/ChrPacketReceiverStandIns.h"

#include "Title/Source/Game/World/GameCallLog.h"

namespace ChrPacketReceiverStandInsDetail {
// The base class keeps a pointer to its table and copies nothing, so these tables live at
// namespace scope with static storage. Their one-byte elements let each constructor below pass
// sizeof as the type count.
constexpr zk_uint8 kEquipTypes[] = {57, 58, 59, 60, 61, 62, 63, 64, 65};
constexpr zk_uint8 kMotionTypes[] = {55, 56};
constexpr zk_uint8 kLockOnTypes[] = {45, 46};
constexpr zk_uint8 kStatusTypes[] = {66};
}  // namespace ChrPacketReceiverStandInsDetail

ChrEquipPacketReceiver::ChrEquipPacketReceiver()
    : ChrPacketReceiver(ChrPacketReceiverStandInsDetail::kEquipTypes, sizeof(ChrPacketReceiverStandInsDetail::kEquipTypes)) {}

// Only the style reaches the call log; the character is ignored, so entries for different
// characters look alike.
void ChrEquipPacketReceiver::SendHoldStyle(const CharacterCtrl* character, zk_int32 style) {
    (void)character;
    GameCallLog::AddValue("ChrEquipPacketReceiver", "SendHoldStyle", style);
}

// Hand 0 is logged as left and any other value as right, without a range check. The weapon id is
// logged as given, including -1 for no override.
void ChrEquipPacketReceiver::SendOverrideWeapon(const CharacterCtrl* character, zk_int32 hand, zk_int32 id) {
    (void)character;
    GameCallLog::AddValue("ChrEquipPacketReceiver", hand == 0 ? "SendOverrideWeaponLeft" : "SendOverrideWeaponRight",
                          id);
}

ChrMotionPacketReceiver::ChrMotionPacketReceiver()
    : ChrPacketReceiver(ChrPacketReceiverStandInsDetail::kMotionTypes,
                        sizeof(ChrPacketReceiverStandInsDetail::kMotionTypes)) {}

ChrLockOnPacketReceiver::ChrLockOnPacketReceiver()
    : ChrPacketReceiver(ChrPacketReceiverStandInsDetail::kLockOnTypes,
                        sizeof(ChrPacketReceiverStandInsDetail::kLockOnTypes)) {}

ChrStatusPacketReceiver::ChrStatusPacketReceiver()
    : ChrPacketReceiver(ChrPacketReceiverStandInsDetail::kStatusTypes,
                        sizeof(ChrPacketReceiverStandInsDetail::kStatusTypes)) {}
