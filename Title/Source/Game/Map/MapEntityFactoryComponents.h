// Map entity components that the entity factory gives its entities and whose behaviour the map's
// action, event and gimmick code fills in: for now each is its class, its
// base link and its constructor, so that the factory's lists, look-ups by runtime class and the
// component cache see the set an entity really has.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapActionOwnershipComponent.h"
#include "Title/Source/Game/Map/MapBackreadComponent.h"
#include "Title/Source/Game/Map/MapClothComponent.h"
#include "Title/Source/Game/Map/MapEntityComponent.h"
#include "Title/Source/Game/Map/MapHitDamageComponent.h"
#include "Title/Source/Game/Map/MapObjEventStandIn.h"
#include "Title/Source/Game/Map/MapObjRopeComponent.h"
#include "Title/Source/Game/Map/MapObjStatueComponent.h"
#include "Title/Source/Game/Map/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/MapSoundComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameEntity.h"

// Names the classes above and links them to their bases.
void RegisterMapEntityFactoryComponents();
