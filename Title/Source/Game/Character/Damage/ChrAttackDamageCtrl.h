// The character component through which everything that makes a character attack passes: attack
// requests (hit volumes, carried out by CharacterDamageCtrl) and bullet requests (emitters, kept
// by ChrBulletEmitterList) are queued, started in the character's next update after the
// animation has placed the model, and ended by the serial each got. Ten prepared attack slots and
// ten bullet slots can be filled once and fired by index.
//
// Contract: main thread only. Slots, queues and requests draw serials from one counter, so two
// serials never collide. At most 4 attacks and 4 bullets wait per frame (more are dropped, yet
// get a serial), 16 requests run (a 17th ends the oldest) and 16 end requests wait. All lists are
// fixed; nothing here allocates after Initialize.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Damage/ChrAttackRequests.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class CharacterDamageCtrl;
class ChrBulletEmitterList;

struct RunningAttack {
    zk_int32 serial = 0;
    // The bullet emitter id (0 for attacks) and the hit controller's serial (0 for bullets).
    zk_uint32 emitterId = 0;
    zk_int32 attackSerial = 0;
};

class ChrAttackDamageCtrl {
public:
    static constexpr zk_uint32 kRunningCapacity = 16;
    static constexpr zk_uint32 kEndRequestCapacity = 16;
    static constexpr zk_uint32 kQueueCapacity = 4;
    static constexpr zk_int32 kSlotCount = 10;
    static constexpr zk_uint32 kReservedEmitters = 4;
    // Request counters of the status record that block firing attack and bullet slots.
    static constexpr zk_int32 kAttackSlotBlockCounter = 62;
    static constexpr zk_int32 kBulletSlotBlockCounter = 63;

    struct QueuedAttack {
        zk_int32 serial = 0;
        AttackRequest request;
    };
    struct QueuedBullet {
        zk_int32 serial = 0;
        ChrBulletRequest request;
    };

    explicit ChrAttackDamageCtrl(ZKKR::ZKAllocator* allocator);
    // Finalize.
    virtual ~ChrAttackDamageCtrl();
    ChrAttackDamageCtrl(const ChrAttackDamageCtrl&) = delete;
    ChrAttackDamageCtrl& operator=(const ChrAttackDamageCtrl&) = delete;

    // Makes the bullet emitter list (with room for 4) and the hit controller for the character;
    // false, neither kept, when either cannot be made.
    bool Initialize(CharacterCtrl* character);
    // The same for any owner (the owner outlives the component).
    bool Initialize(ChrAttackOwner* owner);
    // Ends every running request at once, empties every list and destroys both sub-objects.
    void Finalize();

    // The serial of the request (the given one when non-zero, else a new one); 0 for a request
    // without a damage id. A full queue drops the request but still answers the serial.
    zk_int32 QueueAttack(const AttackRequest& request, zk_int32 serial);
    // The same for bullets; 0 unless both the bullet and the damage id are non-zero.
    zk_int32 QueueBullet(const ChrBulletRequest& request, zk_int32 serial);
    // Ends the serial at the next ProcessEndRequests (dropped when 16 wait).
    void RequestEnd(zk_int32 serial);
    void ProcessEndRequests();
    // The first running entry, the first queued bullet and the first queued attack of the serial.
    void EndBySerial(zk_int32 serial);
    // Once a frame after the animation: queued bullets, then queued attacks start; the volumes move.
    void Update();

    // ---- Slots 0-9 (any other index fails and does nothing). Set answers the slot's new serial.
    zk_int32 SetAttackSlot(zk_int32 index, const AttackRequest& request, zk_int32 userValue);
    zk_int32 SetBulletSlot(zk_int32 index, const ChrBulletRequest& request, zk_int32 userValue);
    bool GetAttackSlot(zk_int32 index, AttackRequest* request, zk_int32* userValue) const;
    bool GetBulletSlot(zk_int32 index, ChrBulletRequest* request, zk_int32* userValue) const;
    void ClearAttackSlot(zk_int32 index);
    void ClearBulletSlot(zk_int32 index);
    void ClearAttackSlots();
    void ClearBulletSlots();
    // The slot's request queued under the slot's serial; 0 while blocked, for a bad index or an
    // empty slot.
    zk_int32 FireAttackSlot(zk_int32 index);
    zk_int32 FireBulletSlot(zk_int32 index);

    // Written by the character, read by its TimeAct damage track (values 1-3).
    zk_uint8 GetHandSelector() const { return m_handSelector; }
    void SetHandSelector(zk_uint8 value) { m_handSelector = value; }

    // ---- Inspection.
    ChrAttackOwner* GetOwner() const { return m_owner; }
    CharacterDamageCtrl* GetHitCtrl() const { return m_hits; }
    ChrBulletEmitterList* GetBulletList() const { return m_bullets; }
    zk_int32 GetSerialCounter() const { return m_serialCounter; }
    const ZKUT::ZKFixedVector<RunningAttack, kRunningCapacity>& GetRunning() const { return m_running; }
    const ZKUT::ZKFixedVector<QueuedAttack, kQueueCapacity>& GetAttackQueue() const { return m_attackQueue; }
    const ZKUT::ZKFixedVector<QueuedBullet, kQueueCapacity>& GetBulletQueue() const { return m_bulletQueue; }
    const ZKUT::ZKFixedVector<zk_int32, kEndRequestCapacity>& GetEndRequests() const { return m_endRequests; }

private:
    struct AttackSlot {
        AttackRequest request;
        zk_int32 userValue = 0;
        zk_int32 serial = 0;
    };
    struct BulletSlot {
        ChrBulletRequest request;
        zk_int32 userValue = 0;
        zk_int32 serial = 0;
    };

    zk_int32 NewSerial() { return ++m_serialCounter; }
    void StartQueuedBullet(const QueuedBullet& queued);
    void StartQueuedAttack(const QueuedAttack& queued);
    void PruneRunning();
    void EndRunning(zk_uint32 index);
    void AppendRunning(const RunningAttack& entry);
    void DestroyParts();
    static bool ValidIndex(zk_int32 index) { return index >= 0 && index < kSlotCount; }

    ZKKR::ZKAllocator* m_allocator;
    ChrAttackOwner* m_owner = nullptr;
    ChrBulletEmitterList* m_bullets = nullptr;
    CharacterDamageCtrl* m_hits = nullptr;
    zk_int32 m_serialCounter = 1;
    ZKUT::ZKFixedVector<RunningAttack, kRunningCapacity> m_running;
    ZKUT::ZKFixedVector<zk_int32, kEndRequestCapacity> m_endRequests;
    ZKUT::ZKFixedVector<QueuedBullet, kQueueCapacity> m_bulletQueue;
    ZKUT::ZKFixedVector<QueuedAttack, kQueueCapacity> m_attackQueue;
    BulletSlot m_bulletSlots[kSlotCount];
    AttackSlot m_attackSlots[kSlotCount];
    zk_uint8 m_handSelector = 0;
    // The owner view of a character given to Initialize.
    CharacterAttackOwner m_characterOwner;
};
