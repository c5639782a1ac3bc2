// The summon slots of the area the host stands in: listens to the player watcher for slot set
// changes and applies a requested change once per frame (in its own update), refusing
// reservations in between. The multiplay flows reserve, confirm and release slots here; the NPC
// phantoms take theirs through the local reservation handle.
//
// Contract: main thread only; O(1) per operation. Before Start (or after Stop) there is no slot
// control: every query answers false, reservations fail and releases do nothing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetAreaEventLisnter.h"
#include "Title/Source/Network/Session/NetSummonSlots.h"

namespace ZKKR {
class ZKAllocator;
}
class NetPlayerWatcher;

// The area manager's slot set progress: previous, current and requested set (14 at start).
struct SlotSetState {
    NetSummonSlotCtrl* slots = nullptr;
    zk_int32 previousSet = NetSummonSlots::kDefaultSet;
    zk_int32 currentSet = NetSummonSlots::kDefaultSet;
    zk_int32 requestedSet = NetSummonSlots::kDefaultSet;
    bool IsChangePending() const { return currentSet != requestedSet; }
};

// The local reservation: a slot the game takes for itself (no remote member holds it).
class NetSummonSlotHandle {
public:
    NetSummonSlotHandle(NetSummonSlotCtrl* slots, SlotSetState* state) : m_slots(slots), m_state(state) {}
    // (0, -1) while a set change is pending or when the slot control refuses.
    NetSummonSlotKey ReserveLocal(zk_int32 type);
    void ReleaseLocal(zk_int32 type, NetSummonSlotKey key);

private:
    NetSummonSlotCtrl* m_slots;
    SlotSetState* m_state;
};

class NetSummonSlotAreaManager : public NetAreaEventLisnter {
public:
    // The allocator the slot control, the state and the handle are made on (null: the default
    // heap).
    explicit NetSummonSlotAreaManager(ZKKR::ZKAllocator* allocator = nullptr);
    ~NetSummonSlotAreaManager() override;
    NetSummonSlotAreaManager(const NetSummonSlotAreaManager&) = delete;
    NetSummonSlotAreaManager& operator=(const NetSummonSlotAreaManager&) = delete;

    // Makes the slot control, the state (sets 14, 14, 14) and the handle and listens to the
    // watcher (may be null). False when an allocation fails (nothing is kept then). A second
    // Start without Stop changes nothing and answers true.
    bool Start(NetPlayerWatcher* watcher);
    // Stops listening and frees what Start made.
    void Stop(NetPlayerWatcher* watcher);
    bool IsStarted() const { return m_slots != nullptr; }

    // Operation 1: the watcher selected a new slot set.
    void OnSlotSetChanged(zk_int32 oldSet, zk_int32 newSet) override;
    // Once per frame: applies the requested set.
    void Update();

    bool CanReserveSlot(zk_int32 type) const;
    bool ReserveSlot(zk_int32 type, zk_uint32 keyA);
    bool ConfirmSlot(zk_int32 type, zk_uint32 keyA);
    void ReleaseSlot(zk_int32 type, zk_uint32 keyA);
    bool IsKindInUse(zk_int32 type) const;
    // The type would fit counting taken slots only.
    bool CanTakeSlot(zk_int32 type) const;
    // CanReserveSlot's slot-control check for the multiplay type of an event entity; false when
    // the entity has no type (or no game answers).
    bool CanReserveForEntity(zk_int32 eventEntityId) const;

    // Null before Start.
    NetSummonSlotHandle* GetLocalHandle() const { return m_handle; }
    NetSummonSlotCtrl* GetSlotCtrl() const { return m_slots; }
    const SlotSetState* GetSetState() const { return m_state; }

private:
    ZKKR::ZKAllocator* m_allocator;
    NetSummonSlotCtrl* m_slots = nullptr;
    NetSummonSlotHandle* m_handle = nullptr;
    SlotSetState* m_state = nullptr;
};
