// The online services game code reaches outside the online layer: the frame-rate watch that ends
// the game-server connection, the multiplay penalty list kept with the online properties, the
// penalty counter, and the few questions put to the duel and basic managers.
//
// Contract: main thread only; every operation is O(1) except the list's (at most 50 entries).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// Watches a drawn frame rate that stays at or below a threshold for a duration.
class LowFrameRateWatch {
public:
    enum State : zk_int32 { kOff = 0, kArmed = 1, kTiming = 2, kFired = 3 };

    void Init(zk_float32 threshold, zk_float32 duration);
    void Arm();
    // Armed or timing: off, answer 0. Otherwise state - 2 (1 fired, -2 off), state kept.
    zk_int32 Disarm();
    // drawnFps: the frame timer's drawn frames per second; now: seconds of the performance clock.
    void Update(zk_float32 drawnFps, zk_float32 now);
    zk_int32 GetState() const { return m_state; }

private:
    zk_float32 m_threshold = 0.0f;
    zk_float32 m_duration = 0.0f;
    zk_int32 m_state = kOff;
    zk_float32 m_startTime = 0.0f;
};

class MultiplayPenaltyList {
public:
    static constexpr zk_uint32 kCapacity = 50;
    // Where the list lies in the saved online properties record: 50 places of (id, time).
    static constexpr zk_uint32 kRecordOffset = 664;
    static constexpr zk_uint32 kRecordBytes = kCapacity * 8;
    // The player-status item a change of the list marks.
    static constexpr zk_int32 kStatusItem = 14;

    struct Entry {
        zk_uint32 playerId;
        zk_float32 remaining;
    };

    void Clear() { m_count = 0; }
    bool Add(zk_uint32 playerId);
    Entry FindLocal() const;
    void Countdown(zk_float32 dt);
    bool IsActive() const;
    // The record is the saved online properties block; false (nothing written or read) when it
    // is too short to hold the list's places.
    bool Export(zk_uint8* record, zk_size_t recordSize) const;
    bool Import(const zk_uint8* record, zk_size_t recordSize);

    zk_uint32 GetCount() const { return m_count; }
    const Entry& GetEntry(zk_uint32 index) const;

private:
    Entry m_entries[kCapacity] = {};
    zk_uint32 m_count = 0;
};

class PenaltyCounterRecord {
public:
    void ResetCounter() { counter = 0; }
    bool IsCounterReached(zk_uint16 limit) const { return counter >= limit; }
    // A NaN timer is never forgivable.
    bool IsForgivable(zk_uint16 limit) const { return counter >= limit && timer <= 0.0f; }

    zk_uint16 counter = 0;
    zk_float32 timer = 0.0f;
};

// The duel questions; empty (null) answers false.
class DuelManagerHandle {
public:
    explicit DuelManagerHandle(void* duelManager) : m_duelManager(duelManager) {}
    bool CanStartDuel() const;

private:
    void* m_duelManager;
};

// flag non-zero: fallback. Otherwise the server manager's online state, or fallback without one.
bool QueryOnlineState(zk_int32 flag, bool fallback);
