/*
 * Keeps one table set, built on first call, for all callers.
 */
#include "Title/Source/Game/Map/Hit/MapGroundStandIn.h"

ChrGroundGroupTables& GetChrGroundGroupTables() {
    static ChrGroundGroupTables tables;
    return tables;
}
