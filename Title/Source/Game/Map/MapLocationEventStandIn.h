// Stand-in for: general map locations
// The operations event scripts call on the map's general locations that are not yet the kinds'
// own (damage zones), and the class test of the commands. Each keeps what it did in the fields of
// the location's kind class. Delete when the location kinds carry their own operations. Main
// thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapGeneralLocation;
class GameEntity;

// The point types whose location classes the commands ask for (a blood-message location also
// stands for the advice messages that derive from it).
enum class MapLocationClass : zk_int32 {
    kBloodMsgDisable,
    kDamage,
    kWind,
    kNavimesh,
    kBright,
    kBloodMsg,
    kBullet,
};
// Whether the location's class is or derives from the class; false for null.
bool IsMapLocationOf(const MapGeneralLocation* location, MapLocationClass cls);

// A change gives every character of the event points' inside checks that the location contains the damage parameter id
// (request bit 16 on activation, 15 on deactivation).
void SetDamageLocationActive(MapGeneralLocation* location, bool on);
