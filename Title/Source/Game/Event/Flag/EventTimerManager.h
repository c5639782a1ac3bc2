// The event timers: sets of eight stopwatches, one global set (owner 0, lives as long as the
// manager) and one per active map (owner = its map id, from OnAreaActivated to OnAreaDeactivated).
// Each frame advances every value whose stop bit is clear. The owner look-up keeps a one-entry
// cache, so repeated calls for one owner are O(1), others O(timers). Owned by the event manager.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}

class EventAreaTimer {
public:
    static constexpr zk_int32 kValueCount = 8;
    static constexpr zk_uint32 kAllStopped = 0xFFFFFFFFu;

    // All values 0, all stopped.
    explicit EventAreaTimer(zk_int32 owner) : m_owner(owner) {}
    virtual ~EventAreaTimer() = default;

    zk_int32 GetOwner() const { return m_owner; }
    // 0.0 outside 0-7.
    zk_float32 GetValue(zk_int32 index) const;
    // True outside 0-7.
    bool IsStopped(zk_int32 index) const;
    // Indices outside 0-7 change nothing.
    void Start(zk_int32 index);
    void Stop(zk_int32 index);
    void Resume(zk_int32 index);
    void Reset(zk_int32 index);
    void ResetAll();
    void SetValue(zk_int32 index, zk_float32 value);
    // value + frameTime for each running value, summed in double precision.
    void Advance(zk_float32 frameTime);

private:
    zk_float32 m_values[kValueCount] = {};
    zk_int32 m_owner;
    zk_uint32 m_stopBits = kAllStopped;
};

class EventTimerManager {
public:
    static constexpr zk_int32 kGlobalOwner = 0;
    // The global timer's eight values in the event save block (the stop bits are not saved).
    static constexpr zk_size_t kSaveTimerOffset = 8616;
    static constexpr zk_size_t kSaveBytes = kSaveTimerOffset + EventAreaTimer::kValueCount * 4;

    // Creates the global timer; the list empty, not active.
    explicit EventTimerManager(ZKKR::ZKAllocator* allocator);
    virtual ~EventTimerManager();
    EventTimerManager(const EventTimerManager&) = delete;
    EventTimerManager& operator=(const EventTimerManager&) = delete;

    // The global timer first in the list, the cache on it, active.
    void OnMapEnter();
    // A timer of the map appended to the list.
    void OnAreaActivated(zk_int32 mapId);
    // Advances every timer of the list (the event manager calls it while active).
    void Update(zk_float32 frameTime);
    // Deletes the first timer of the map from the list.
    void OnAreaDeactivated(zk_int32 mapId);
    // Not active; the global timer reset and stopped, every other timer deleted, the list empty.
    void OnMapLeave();
    bool IsActive() const { return m_active != 0; }

    // By owner (0 the global timer) and index 0-7: 0.0 / false without such a timer.
    zk_float32 GetTimer(zk_int32 owner, zk_int32 index);
    // False without such a timer; true for an index above 7 when it exists.
    bool IsTimerStopped(zk_int32 owner, zk_int32 index);
    // The global timer reads also between OnMapLeave and OnMapEnter (all 0, stopped); these four
    // change only the timers of the list.
    void StartTimer(zk_int32 owner, zk_int32 index);
    void StopTimer(zk_int32 owner, zk_int32 index);
    void ResumeTimer(zk_int32 owner, zk_int32 index);
    void ResetTimer(zk_int32 owner, zk_int32 index);
    // Every timer of the list and the global timer: all 0 and stopped.
    void ResetAllTimers();

    // The global timer's values at 8616 (at least kSaveBytes; false otherwise).
    bool SaveTimers(zk_uint8* block, zk_size_t size) const;
    bool LoadTimers(const zk_uint8* block, zk_size_t size);

    EventAreaTimer* GetGlobalTimer() const { return m_globalTimer; }
    zk_size_t GetTimerCount() const { return m_timers.size(); }

private:
    // The cache when it holds the owner, else the first timer of the list with that owner (now
    // cached); null when none.
    EventAreaTimer* Find(zk_int32 owner);
    // Find, or for owner 0 the global timer also while it is out of the list.
    const EventAreaTimer* FindForRead(zk_int32 owner);
    // False (the list as it was) when the list cannot grow.
    bool TryAppend(EventAreaTimer* timer);

    ZKKR::ZKAllocator* m_allocator;
    EventAreaTimer* m_cache = nullptr;
    EventAreaTimer* m_globalTimer = nullptr;
    ZKUT::PODVector<EventAreaTimer*> m_timers;
    zk_uint8 m_active = 0;
};
