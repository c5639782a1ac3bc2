// Stand-in for: map — event reset object sets
// The event system's per-block set of map objects (by event id) whose items are reset when their
// area is built again instead of being restored from the area's saved states. Until the event
// system keeps these sets, ids are marked here and nothing in the running game marks any, so
// every block's set is empty there. Delete when the event system's sets land.
// Main thread only.
#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ResetObjectSet {
public:
    // The set of the block of the map id as it stands now.
    static ResetObjectSet Create(zk_int32 mapId) {
        ResetObjectSet set;
        const auto found = Marks().find(mapId);
        if (found != Marks().end()) set.m_ids = found->second;
        return set;
    }
    bool Contains(zk_uint32 eventId) const {
        return std::find(m_ids.begin(), m_ids.end(), eventId) != m_ids.end();
    }
    bool IsEmpty() const { return m_ids.empty(); }

    // The object of the event id in the block is reset at the block's next build.
    static void Mark(zk_int32 mapId, zk_uint32 eventId) { Marks()[mapId].push_back(eventId); }
    static void ClearMarks() { Marks().clear(); }

private:
    static std::map<zk_int32, std::vector<zk_uint32>>& Marks() {
        static std::map<zk_int32, std::vector<zk_uint32>> marks;
        return marks;
    }
    std::vector<zk_uint32> m_ids;
};
