/*
 * Turns lock requests that arrive from the network into LockOn calls on the base controller.
 * Update first tries the request given at construction, then drops the lock if the owner has no
 * vital left, then applies the request in the owner's target record and refreshes the positions. A
 * later step can replace the lock an earlier one set in the same update.
 */
#include "Title/Source/Game/Character/Operator/NetworkPlayerLockTargetCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"

namespace NetworkPlayerLockTargetCtrlDetail {
zk_int32 Word(const zk_uint8* bytes) {
    // Widening to unsigned before the shift keeps a top byte of 0x80 or more from overflowing a
    // signed int. Bytes 2C 01 00 00 give 300.
    return static_cast<zk_int32>(static_cast<zk_uint32>(bytes[0]) | static_cast<zk_uint32>(bytes[1]) << 8 |
                                 static_cast<zk_uint32>(bytes[2]) << 16 | static_cast<zk_uint32>(bytes[3]) << 24);
}
}  // namespace NetworkPlayerLockTargetCtrlDetail

NetworkPlayerLockTargetCtrl::NetworkPlayerLockTargetCtrl(ZKKR::ZKAllocator* allocator, zk_int32 kind,
                                                         zk_int32 networkId, zk_int32 extra)
    : CharacterLockTargetCtrl(allocator), m_pendingKind(kind), m_pendingId(networkId), m_pendingExtra(extra) {}

NetworkPlayerLockTargetCtrl::NetworkPlayerLockTargetCtrl(ZKKR::ZKAllocator* allocator, const zk_uint8 (&bytes)[8],
                                                         zk_int32 extra)
    : NetworkPlayerLockTargetCtrl(allocator, NetworkPlayerLockTargetCtrlDetail::Word(bytes),
                                  NetworkPlayerLockTargetCtrlDetail::Word(bytes + 4), extra) {}

void NetworkPlayerLockTargetCtrl::Update(const GameFrameRecord& frame) {
    (void)frame;
    if (m_owner == nullptr) return;
    if (m_pendingKind == kRequestPending && m_pendingId != 0) {
        // While the id resolves to no character the request stays pending and is tried again next
        // update; clearing it on success keeps it from locking twice.
        if (CharacterCtrl* target = CharacterCtrl::CastFrom(NetGetEntityByRef(m_pendingId))) {
            LockOn(target, m_pendingExtra);
            m_pendingKind = 0;
            m_pendingId = 0;
            m_pendingExtra = 0;
        }
    }
    if (!m_owner->IsVitalAboveZero()) {
        if (m_hasTarget != 0) LockOn(nullptr, 0);
        return;
    }
    const ChrTargetRecord* request = m_owner->GetTargetRecord();
    if (request != nullptr && (request->requestFlags & ChrTargetRecord::kRequestLockOnTarget) != 0)
        LockOn(request->lockOnTarget.GetCharacter(), request->targetWord);
    RefreshPositions();
}
