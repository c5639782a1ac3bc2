// Stand-in for: player game data — the player information's per-equipment counters
// The player information's equipment table as the front end's jobs change it: per equipment id
// (1 or more) two byte counters, the entry made (both 0) the first time an id is counted; ids below
// 1 are ignored and a counter stops at 255. The game data does not hold one yet, so the running game
// has none; tests make their own. Delete when the player information lands.
//
// Contract: main thread. O(log entries).
#pragma once

#include <map>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

using EquipmentParamID = zk_int32;

class GameDataPlayerInfo {
public:
    struct Counters {
        zk_uint8 a = 0;
        zk_uint8 b = 0;
    };

    void AddEquipCounterA(EquipmentParamID id, zk_uint8 amount) { Add(id, amount, true); }
    void AddEquipCounterB(EquipmentParamID id, zk_uint8 amount) { Add(id, amount, false); }
    // The entry of the id (both 0 when there is none).
    Counters GetCounters(EquipmentParamID id) const {
        const auto it = m_entries.find(id);
        return it != m_entries.end() ? it->second : Counters();
    }

private:
    void Add(EquipmentParamID id, zk_uint8 amount, bool first) {
        if (id < 1) return;
        Counters& entry = m_entries[id];
        zk_uint8& counter = first ? entry.a : entry.b;
        const zk_uint32 sum = static_cast<zk_uint32>(counter) + amount;
        counter = static_cast<zk_uint8>(sum > 255u ? 255u : sum);
    }

    std::map<EquipmentParamID, Counters> m_entries;
};
