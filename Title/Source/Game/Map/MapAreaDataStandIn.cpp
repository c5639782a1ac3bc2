/*
 * Hands every caller the same area, built on first use.
 */
#include "Title/Source/Game/Map/MapAreaDataStandIn.h"

MapAreaData& GetMapAreaData() {
    static MapAreaData area;
    return area;
}
