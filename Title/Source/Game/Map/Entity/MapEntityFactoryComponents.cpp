/*
 * Gives the runtime class system the names and base links of map entity components, directly for
 * two classes and through the components' own registration functions for the others.
 */
#include "Title/Source/Game/Map/Entity/MapEntityFactoryComponents.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjSvrEventTreasureBoxComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTreasureBoxComponent.h"
#include "Title/Source/Game/Map/Navigation/MapPartsNaviGraphLocationComponent.h"

void RegisterMapEntityFactoryComponents() {
    RegisterMapObjSupportComponents();
    // Cloth is registered in place with a pair of calls: one names the class, the other records
    // MapEntityComponent as its base.
    ZKRF::NameClass<MapClothComponent>(ZKRF_NAMES("MapClothComponent"));
    ZKRF::LinkBaseClass<MapClothComponent, MapEntityComponent>();
    RegisterMapSoundComponent();
    // Same pair as for cloth; a class added in place here needs both calls, since naming it does
    // not state its base.
    ZKRF::NameClass<MapActionOwnershipComponent>(ZKRF_NAMES("MapActionOwnershipComponent"));
    ZKRF::LinkBaseClass<MapActionOwnershipComponent, MapEntityComponent>();
    RegisterMapObjGimmickComponents();
    RegisterMapObjItemDropComponent();
    RegisterMapObjTreasureBoxComponent();
    RegisterMapObjSvrEventTreasureBoxComponent();
    RegisterMapHitDamageComponent();
    RegisterMapPartsNaviGraphLocationComponents();
}
