// Stand-in for: enemy generator dead counter and packets
// What the generator records ask of the dead counter and of the generator packets until they
// land: per block slot and generator id a death count (saturating at 255) and the two item-pack
// state words; the alert-cleared (77) and respawn (78) packets, which the stand-in logs to the
// game call log ("EnemyGeneratorPacketCtrl.SendAlertCleared <index>", "... .SendRespawn <index>")
// instead of sending. The manager owns one of each. Delete when the dead counter and the
// generator packets land.
//
// Main thread only.
#pragma once

#include <map>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapItemPackLink;

class EnemyGeneratorDeadCounter {
public:
    EnemyGeneratorDeadCounter() = default;
    virtual ~EnemyGeneratorDeadCounter() = default;
    EnemyGeneratorDeadCounter(const EnemyGeneratorDeadCounter&) = delete;
    EnemyGeneratorDeadCounter& operator=(const EnemyGeneratorDeadCounter&) = delete;

    void Increment(zk_int32 slot, zk_int32 id);
    void ResetCount(zk_int32 slot, zk_int32 id);
    zk_int32 GetCount(zk_int32 slot, zk_int32 id) const;
    // Copies words A and B of the entry into the link.
    void ReadEntry(zk_int32 slot, zk_int32 id, MapItemPackLink* link);
    // Points the link at the entry's two words (they stay where they are until ResetAll).
    void BindEntry(zk_int32 slot, zk_int32 id, MapItemPackLink* link);
    // Every count and word 0 (the entries stay, so bound links stay valid).
    void ResetAll() {
        for (auto& kept : m_entries) kept.second = Entry();
    }

private:
    struct Entry {
        zk_uint8 count = 0;
        zk_uint32 wordA = 0;
        zk_uint32 wordB = 0;
    };
    static zk_int64 Key(zk_int32 slot, zk_int32 id) {
        return (static_cast<zk_int64>(slot) << 32) | static_cast<zk_int64>(id & 0xFFFF);
    }
    std::map<zk_int64, Entry> m_entries;
};

class EnemyGeneratorPacketCtrl {
public:
    // Packet 77: the record of the generator index gave up its alert.
    void SendAlertCleared(zk_uint8 index);
    // Packet 78: the record of the generator index respawned by its timer.
    void SendRespawn(zk_uint8 index);
    // Packet 79: a spawn request made with the send flag (position, yaw, generator index, spawn
    // flags, spawn part handle word, reset).
    void SendSpawn(const zk_float32 (&position)[3], zk_float32 yaw, zk_uint8 index, zk_uint8 spawnFlags,
                   zk_int32 spawnPart, bool reset);
    // Packet 80: the generator's character died or was removed.
    void SendDeath(zk_uint8 index, bool deathFlag);
    // Packet 81: the record was reset to its spawn point by request.
    void SendResetToSpawn(zk_uint8 index);
};
