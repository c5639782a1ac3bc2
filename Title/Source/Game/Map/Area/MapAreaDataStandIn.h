// Stand-in for: map — area data
// The area data the map manager answers for area index 0 while its world has no areas (no world
// list, as in tests of the game manager): one area that tests script. A world with areas answers
// from its built areas' layouts.
#pragma once

#include "Title/Source/Game/Map/Area/MapAreaData.h"

MapAreaData& GetMapAreaData();
