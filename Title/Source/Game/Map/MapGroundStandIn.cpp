/*
 * Answers the ground queries with fixed values: no observer entity, no line blocked, material and
 * kind 0, and one shared table set.
 */
#include "Title/Source/Game/Map/MapGroundStandIn.h"

ChrGroundGroupTables& GetChrGroundGroupTables() {
    static ChrGroundGroupTables tables;
    return tables;
}

MapEntity* MapGetObserverEntity() {
    return nullptr;
}

bool MapIsLineBlocked(const Vector4&, const Vector4&) {
    return false;
}

zk_int32 MapGroundMaterialOf(CharacterCtrl*) {
    return 0;
}

zk_int32 MapGroundKindOf(CharacterCtrl*) {
    return 0;
}
