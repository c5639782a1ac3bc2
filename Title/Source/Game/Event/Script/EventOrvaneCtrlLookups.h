// The look-ups the event script's command families share: the game's map and enemy generator
// managers, the generator entry (and its record) that an id names in a map's block, the
// event point of an id in a map, and how many arguments a command carries. Each answers null when
// anything on the way is missing. O(1) apart from the point manager's search; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class EnemyGeneratorChrRecord;
class EnemyGeneratorCtrl;
class EnemyGeneratorManager;
class ItemInventory2;
class MapEntity;
class MapManager;
class MapGeneralLocation;
namespace Orvane {
class OrvaneEvent;
}

namespace EventOrvaneCtrlLookups {

MapManager* Maps();
EnemyGeneratorManager* Generators();
// The entry of the id in the generator block of the map index; null for an index outside the
// blocks.
EnemyGeneratorCtrl* FindGeneratorEntry(zk_int32 mapIndex, zk_int32 id);
EnemyGeneratorChrRecord* FindGeneratorRecord(zk_int32 mapIndex, zk_int32 id);
// The map entity with the event id in the loaded area that holds the map.
MapEntity* FindMapEntityByEventId(zk_int32 mapId, zk_int32 eventId);
// The event point of the id in the map, of whatever location class.
const MapGeneralLocation* FindEventPoint(zk_int32 mapId, zk_int32 pointId);
// The item inventory the game data manager holds.
ItemInventory2* GetGameDataInventory();
// The number of arguments the script gave (the id cell not counted).
zk_int32 ArgumentCount(const Orvane::OrvaneEvent& event);

}  // namespace EventOrvaneCtrlLookups
