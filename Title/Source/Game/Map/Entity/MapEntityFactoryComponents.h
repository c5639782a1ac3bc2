// Map entity components that the entity factory gives its entities and whose behaviour the map's
// action, event and gimmick code fills in: for now each is its class, its
// base link and its constructor, so that the factory's lists, look-ups by runtime class and the
// component cache see the set an entity really has.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Object/MapActionOwnershipComponent.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Model/MapClothComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitDamageComponent.h"
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"
#include "Title/Source/Game/Map/Gimmick/MapObjRopeComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjStatueComponent.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/Object/MapSoundComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

// Names the classes above and links them to their bases.
void RegisterMapEntityFactoryComponents();
