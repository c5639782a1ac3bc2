/*
 * Registers the runtime classes of the map's entity components in one call, so it has to run
 * before code looks those classes up by name or walks their base links. Two components are named
 * and linked here directly; the others go through Register functions of their own.
 */
#include "Title/Source/Game/Map/MapEntityFactoryComponents.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/MapObjSvrEventTreasureBoxComponent.h"
#include "Title/Source/Game/Map/MapObjTreasureBoxComponent.h"
#include "Title/Source/Game/Map/MapPartsNaviGraphLocationComponent.h"

void RegisterMapEntityFactoryComponents() {
    RegisterMapObjSupportComponents();
    // Only the direct base, MapEntityComponent, is linked here; the step from there to
    // GameEntityComponent is not part of this function.
    ZKRF::NameClass<MapClothComponent>(ZKRF_NAMES("MapClothComponent"));
    ZKRF::LinkBaseClass<MapClothComponent, MapEntityComponent>();
    RegisterMapSoundComponent();
    ZKRF::NameClass<MapActionOwnershipComponent>(ZKRF_NAMES("MapActionOwnershipComponent"));
    ZKRF::LinkBaseClass<MapActionOwnershipComponent, MapEntityComponent>();
    RegisterMapObjGimmickComponents();
    RegisterMapObjItemDropComponent();
    RegisterMapObjTreasureBoxComponent();
    RegisterMapObjSvrEventTreasureBoxComponent();
    RegisterMapHitDamageComponent();
    RegisterMapPartsNaviGraphLocationComponents();
}
