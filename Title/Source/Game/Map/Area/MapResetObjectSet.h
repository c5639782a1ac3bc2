// The event ids of one map block whose objects have their items reset, instead of restored from
// the block's saved states, when the block is built again. The state-act manager keeps one set per
// block that has marks and builds a block's set from them when the block is restored. Tests are
// O(ids). Main thread only.
#pragma once

#include <algorithm>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ResetObjectSet {
public:
    explicit ResetObjectSet(zk_int32 mapId = -1) : m_mapId(mapId) {}

    // The set of the block among the kept sets: a copy of the one of the map id, else an empty set
    // of the block.
    static ResetObjectSet Create(const std::vector<ResetObjectSet>& sets, zk_int32 mapId) {
        for (const ResetObjectSet& set : sets)
            if (set.m_mapId == mapId) return set;
        return ResetObjectSet(mapId);
    }
    zk_int32 GetMapId() const { return m_mapId; }
    bool Contains(zk_uint32 eventId) const {
        return std::find(m_ids.begin(), m_ids.end(), eventId) != m_ids.end();
    }
    bool IsEmpty() const { return m_ids.empty(); }
    // An id is held once; event id 0 names no object and is not held.
    void Add(zk_uint32 eventId) {
        if (eventId != 0 && !Contains(eventId)) m_ids.push_back(eventId);
    }

private:
    zk_int32 m_mapId;
    std::vector<zk_uint32> m_ids;
};
