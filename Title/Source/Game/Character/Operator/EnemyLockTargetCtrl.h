// The lock-on of an enemy-shaped character (and of bosses and the player-shaped characters the
// computer drives): the one target it is locked on, which the movement, attack and look-at
// controllers read. Each update takes, in this order, the lock toggle of the logical input (event
// bit 13: release when locked, else engage on the local player), a pending target from the
// creation record (the network id of the target its previous life was locked on), and the
// lock-target request of the character's target record; the later step wins. A character that is
// not alive lets its lock go every frame.
//
// Only a change of target is told: to the other machines through the character's network data
// and to the record of the generator that made it, so a re-created enemy locks on again. O(1) per
// update apart from refreshing the entry positions. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"

class CharacterCtrlBase;

class EnemyLockTargetCtrl : public CharacterLockTargetCtrl {
public:
    // The event bit of the logical input that toggles the lock.
    static constexpr zk_int32 kLockToggleBit = 13;

    // The pending target: a network id (0: none) locked on at the first update when it resolves.
    EnemyLockTargetCtrl(ZKKR::ZKAllocator* allocator, zk_int32 pendingTargetId);

    // Forgets the current target, then the base.
    bool SetOwner(CharacterCtrl* owner) override;
    void Update(const GameFrameRecord& frame) override;

    // The target of the last decision (null when unlocked). Compared with the next decision only;
    // the lock entries are what resolve the target from frame to frame.
    CharacterCtrlBase* GetCurrentTarget() const { return m_currentTarget; }
    zk_int32 GetPendingTargetId() const { return m_pendingTargetId; }
    // The engage request: set, the next update locks on the local player.
    void SetEngageRequest(zk_uint8 value) { m_engageRequest = value; }
    zk_uint8 GetEngageRequest() const { return m_engageRequest; }

private:
    // The local player's character while its own target is registered with the target manager;
    // else none.
    static CharacterCtrlBase* LocalPlayerTarget();
    void Decide(CharacterCtrlBase* target, zk_int32 value);

    CharacterCtrlBase* m_currentTarget = nullptr;
    zk_int32 m_pendingTargetId;
    zk_uint8 m_engageRequest = 0;
};
