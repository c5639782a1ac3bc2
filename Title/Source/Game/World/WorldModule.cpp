/*
 * Gives the world's runtime classes their names and links each to its base, in a single function
 * that does its work once. Halfway through it calls the registration functions of related parts
 * such as the enemy generator, sign guide, item packs and events, and near the end that of the map
 * module. The last step asks for the placeholder entity, after GameEntity and the classes above
 * have been registered. Within the function a class is named before it is linked to its base.
 */
#include "Title/Source/Game/World/WorldModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/EventModule.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Sign/SignKeyGuideCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Manager/ModelTestScene.h"
#include "Title/Source/Game/World/Entity/NaviGraphLocationComponent.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"

void RegisterTitleWorldModule() {
    static bool s_registered = false;
    if (s_registered) return;
    // Set before the work starts, so a call that comes back here from one of the nested
    // registrations returns at once. Test and set are separate steps without a lock, so calls must
    // not run at the same time on several threads.
    s_registered = true;
    RegisterModelTestSceneClass();
    // The type and its name are given separately, so a renamed class needs both changed.
    ZKRF::NameClass<GameEntity>(ZKRF_NAMES("GameEntity"));
    // Named early because the interfaces below link to it as their base.
    ZKRF::NameClass<GameEntityComponent>(ZKRF_NAMES("GameEntityComponent"));
    ZKRF::NameClass<GameEntityDamageInterface>(ZKRF_NAMES("GameEntityDamageInterface"));
    ZKRF::LinkBaseClass<GameEntityDamageInterface, GameEntityComponent>();
    ZKRF::NameClass<GameEntityCollideNotifyInterface>(ZKRF_NAMES("GameEntityCollideNotifyInterface"));
    ZKRF::LinkBaseClass<GameEntityCollideNotifyInterface, GameEntityComponent>();
    ZKRF::NameClass<GameEntitySupportNotifyInterface>(ZKRF_NAMES("GameEntitySupportNotifyInterface"));
    ZKRF::LinkBaseClass<GameEntitySupportNotifyInterface, GameEntityComponent>();
    ZKRF::NameClass<GameEntityHitNotifyInterface>(ZKRF_NAMES("GameEntityHitNotifyInterface"));
    ZKRF::LinkBaseClass<GameEntityHitNotifyInterface, GameEntityComponent>();
    ZKRF::NameClass<GameEntityPhantomEventNotifyInterface>(ZKRF_NAMES("GameEntityPhantomEventNotifyInterface"));
    ZKRF::LinkBaseClass<GameEntityPhantomEventNotifyInterface, GameEntityComponent>();
    ZKRF::NameClass<ChrCollideNotifyComponent>(ZKRF_NAMES("ChrCollideNotifyComponent"));
    // This link makes a two-step chain: the component leads to the collide interface, which was
    // linked to GameEntityComponent above.
    ZKRF::LinkBaseClass<ChrCollideNotifyComponent, GameEntityCollideNotifyInterface>();
    ZKRF::NameClass<NaviGraphLocationComponent>(ZKRF_NAMES("NaviGraphLocationComponent"));
    ZKRF::LinkBaseClass<NaviGraphLocationComponent, GameEntityComponent>();
    RegisterMapComponentStandIns();
    RegisterEnemyGeneratorCtrl();
    RegisterSignKeyGuideEntity();
    RegisterMapItemPackClasses();
    RegisterTitleEventModule();
    // BulletObjectBase is not reflected: BulletObject links to GameEntity.
    ZKRF::NameClass<BulletObject>(ZKRF_NAMES("BulletObject"));
    ZKRF::LinkBaseClass<BulletObject, GameEntity>();
    ZKRF::NameClass<PXUserDataBulletObject>(ZKRF_NAMES("PXUserDataBulletObject"));
    // This function links to PXUserDataGameEntity, and to MapEntityComponent below, without naming
    // either of them itself.
    ZKRF::LinkBaseClass<PXUserDataBulletObject, PXUserDataGameEntity>();
    ZKRF::NameClass<MapBulletSlotComponent>(ZKRF_NAMES("MapBulletSlotComponent"));
    ZKRF::LinkBaseClass<MapBulletSlotComponent, MapEntityComponent>();
    ZKRF::NameClass<PrefabOwnerComponent>(ZKRF_NAMES("PrefabOwnerComponent"));
    ZKRF::LinkBaseClass<PrefabOwnerComponent, MapEntityComponent>();
    ZKRF::NameClass<PrefabPartsComponent>(ZKRF_NAMES("PrefabPartsComponent"));
    ZKRF::LinkBaseClass<PrefabPartsComponent, MapEntityComponent>();
    // Map entities are game entities: their module registers with the world's.
    RegisterTitleMapModule();
    // The empty entity that enemy generators and target controls stand on from the first frame.
    GetPlaceholderGameEntity();
}
