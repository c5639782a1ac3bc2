// The area lock table the online properties keep: at most 50 entries of (id, lock time), saved in
// the online save record; while the local entry's time runs, multiplayer is refused. And the
// multiplay penalty counter record.
//
// Contract: main thread only; every operation is O(entries) (at most 50). What the list asks of
// the online layer comes through its services (not owned); without them it answers as offline
// play does (nothing added, nothing counted down, never active).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"

// What the lock table asks of the online layer.
class IMultiplayPenaltyServices {
public:
    virtual ~IMultiplayPenaltyServices() {}
    // The game-server login holds and the base manager is online.
    virtual bool IsLoggedIn() = 0;
    virtual bool IsMultiplayIdle() = 0;
    // The local player's id, which the entries are compared with.
    virtual zk_uint32 GetLocalIdentity() = 0;
    // Tells the server of the penalty against that player.
    virtual void NotifyPenalty(zk_uint32 playerId) = 0;
    // The penalty time of the current penalty parameters (0 without a row).
    virtual zk_float32 GetPenaltyTime() = 0;
    virtual void MarkPlayerStatusChanged(zk_int32 item) = 0;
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

    void SetServices(IMultiplayPenaltyServices* services) { m_services = services; }
    void Clear() { m_entries.clear(); }
    bool Add(zk_uint32 playerId);
    Entry FindLocal() const;
    void Countdown(zk_float32 dt);
    bool IsActive() const;
    // The record is the saved online properties block; false (nothing written or read) when it
    // is too short to hold the list's places.
    bool Export(zk_uint8* record, zk_size_t recordSize) const;
    bool Import(const zk_uint8* record, zk_size_t recordSize);

    zk_uint32 GetCount() const { return m_entries.size(); }
    const Entry& GetEntry(zk_uint32 index) const;

private:
    ZKUT::ZKFixedVector<Entry, kCapacity> m_entries;
    IMultiplayPenaltyServices* m_services = nullptr;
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
