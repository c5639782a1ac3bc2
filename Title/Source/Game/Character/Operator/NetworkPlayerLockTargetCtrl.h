// The lock-on of a player who plays on another machine: the lock comes from the network (a
// request handed over at creation, then the lock-on notices the character's target record
// receives) instead of a search. O(1) per update apart from refreshing the record positions.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"

class NetworkPlayerLockTargetCtrl : public CharacterLockTargetCtrl {
public:
    static constexpr zk_int32 kRequestPending = 1;

    // The pending request: kind (1 pending), the target's network id and the extra value.
    NetworkPlayerLockTargetCtrl(ZKKR::ZKAllocator* allocator, zk_int32 kind, zk_int32 networkId, zk_int32 extra);
    // The creator's form: the kind and the network id as two little-endian words.
    NetworkPlayerLockTargetCtrl(ZKKR::ZKAllocator* allocator, const zk_uint8 (&bytes)[8], zk_int32 extra);

    void Update(const GameFrameRecord& frame) override;

    zk_int32 GetPendingKind() const { return m_pendingKind; }
    zk_int32 GetPendingId() const { return m_pendingId; }
    zk_int32 GetPendingExtra() const { return m_pendingExtra; }

private:
    zk_int32 m_pendingKind;
    zk_int32 m_pendingId;
    zk_int32 m_pendingExtra;
};
