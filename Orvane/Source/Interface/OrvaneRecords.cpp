/*
 * Looks up maps, states and conditions in a loaded script block, answering null, false or -1 for a
 * miss. Reference slots hold offsets, so lookups need the block they count from; the script
 * handle's lookups build on the project record's.
 */
#include "Orvane/Source/Interface/OrvaneRecords.h"

#include "Orvane/Source/Interface/OrvaneScriptHandle.h"

namespace Orvane {

const OrvaneConditionRecord* OrvaneConditionRecord::GetSubCondition(const void* block, zk_uint32 index) const {
    if (index >= subConditionCount || subConditions.IsNull()) return nullptr;
    // Two steps: the first Get finds the array of slots, the second turns the chosen slot's own
    // offset into the condition.
    return subConditions.Get(block)[index].Get(block);
}

const OrvaneConditionRecord* OrvaneStateRecord::GetCondition(const void* block, zk_uint32 index) const {
    if (index >= conditionCount || conditions.IsNull()) return nullptr;
    return conditions.Get(block)[index].Get(block);
}

const OrvaneMapRecord* OrvaneProjectRecord::FindMap(zk_int32 mapId) const {
    const OrvaneMapRecord* all = GetMaps();
    if (all == nullptr) return nullptr;
    for (zk_uint32 i = 0; i < mapCount; ++i) {
        if (all[i].mapId == mapId) return &all[i];
    }
    return nullptr;
}

zk_int32 IndexOfState(const void* block, const OrvaneMapRecord& map, const void* state) {
    const OrvaneStateRecord* states = map.GetStates(block);
    if (state == nullptr || states == nullptr) return -1;
    for (zk_uint32 i = 0; i < map.stateCount; ++i) {
        // Compared by address, not by stateId: a state 72 bytes into the array has index 2, and
        // another map's state gives -1.
        if (static_cast<const void*>(&states[i]) == state) return static_cast<zk_int32>(i);
    }
    return -1;
}

bool OrvaneScriptHandle::HasMap(zk_int32 mapId) const {
    // A project record decides alone; the provider is asked only without one.
    if (project != nullptr) return project->FindMap(mapId) != nullptr;
    if (codeGenerated != nullptr && codeGenerated->provider != nullptr) {
        return codeGenerated->provider->FindMap(mapId) != nullptr;
    }
    return false;
}

const OrvaneMapRecord* OrvaneScriptHandle::FindMap(zk_int32 mapId) const {
    return project != nullptr ? project->FindMap(mapId) : nullptr;
}

}  // namespace Orvane
