/*
 * Keeps a single area record, built on the first call and shared by reference.
 */
#include "Title/Source/Game/Map/Area/MapAreaDataStandIn.h"

MapAreaData& GetMapAreaData() {
    static MapAreaData area;
    return area;
}
