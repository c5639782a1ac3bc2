// Stand-in for: area statue and gate lists
// The fog gates of each area (by map-block slot 0-41) as a recording list: gates enter it at
// their set-up and leave it at their teardown. Update runs every listed gate's pass update; the
// area control does not call it yet (tests call the gates' UpdatePass directly). Delete when the
// area's gate list lands.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapObjWhiteDoorComponent;

class MapAreaWhiteDoorCtrl {
public:
    static constexpr zk_int32 kSlotCount = 42;
    // False (not listed) for a slot outside 0-41 or a gate listed already.
    static bool Add(zk_int32 blockSlot, MapObjWhiteDoorComponent* gate);
    static void Remove(MapObjWhiteDoorComponent* gate);
    static bool Contains(const MapObjWhiteDoorComponent* gate);
    static zk_int32 GetCount(zk_int32 blockSlot);
    static void Update(zk_int32 blockSlot, zk_float32 frameTime);
    static void Clear();

private:
    static std::vector<MapObjWhiteDoorComponent*>& List(zk_int32 blockSlot);
};
