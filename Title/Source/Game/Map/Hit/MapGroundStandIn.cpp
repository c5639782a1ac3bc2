#include "Title/Source/Game/Map/Hit/MapGroundStandIn.h"

#include "Title/Source/Game/Map/MapManagerStandIn.h"

ChrGroundGroupTables& GetChrGroundGroupTables() {
    static ChrGroundGroupTables tables;
    return tables;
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
