/*
 * Records the binding of a cloth to the map winds: each call overwrites the stored state and
 * leaves an entry in GameCallLog.
 */
#include "Title/Source/Game/Character/Neighbours/MapWindStandInCharacter.h"

#include "Title/Source/Game/World/GameCallLog.h"

MapClothWindReactor::~MapClothWindReactor() {
    GameCallLog::Add("MapClothWindReactor", "Destroy");
}

void MapClothWindReactor::Attach(ClothModelCtrl* target) {
    cloth = target;
    GameCallLog::Add("MapClothWindReactor", "Attach");
}

void MapClothWindReactor::SetWind(zk_uint16 first, zk_uint16 second) {
    windSettings[0] = first;
    windSettings[1] = second;
    ++windWrites;
    // Both settings share one logged value, first above the low 16 bits: 1 and 2 log 65538.
    GameCallLog::AddValue("MapClothWindReactor", "SetWind", (zk_int64{first} << 16) | second);
}
