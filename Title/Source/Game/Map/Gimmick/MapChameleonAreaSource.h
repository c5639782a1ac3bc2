#pragma once

#include "Title/Source/Game/Map/Gimmick/MapChameleonManager.h"

struct MapAreaCtrl;
class MapParamContainer;

// Offers the area's disguises: its AreaParam row (by the decimal form of its map id) and its
// chameleon objects (instance kind 34; a prefab owner by its part 0) in entity-table order. False when nothing is offered.
bool AddChameleonArea(MapChameleonManager* manager, const MapAreaCtrl& area, const MapParamContainer& params);
