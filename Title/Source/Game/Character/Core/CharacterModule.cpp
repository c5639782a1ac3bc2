/*
 * Registers the character classes with the runtime reflection, once per process. It first installs
 * the loader for common binders, then gives each class its name and links it to its base, and ends
 * by calling three further registration functions. Some linked bases, such as GameEntity and
 * NaviGraphLocationComponent, are not named here, so their own registration belongs to other
 * modules.
 */
#include "Title/Source/Game/Character/Core/CharacterModule.h"

#include "Framework/Source/Resource/CommonbndFileCap.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCommonResData.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/EnemyOperator.h"
#include "Title/Source/Game/Character/Physics/DemoChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Character/Core/DemoCharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Map/Environment/MapCubeEnvUpdateComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"

void RegisterTitleCharacterModule() {
    // The flag is set before the work starts, so a nested call made during registration also
    // returns at once. The test and the set are two plain steps, so calls belong on one thread.
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    // Common binders are read into the assembly's data: textures and the parts' cloth.
    CommonbndFileCap::SetLoader(&ChrAsmCommonResLoader::Get());
    // Within this list a base is named before a class links to it: CharacterCtrlBase, then
    // CharacterCtrl, then PlayerCtrl. Keep that order when adding a class.
    ZKRF::NameClass<CharacterCtrlBase>(ZKRF_NAMES("CharacterCtrlBase"));
    ZKRF::LinkBaseClass<CharacterCtrlBase, GameEntity>();
    ZKRF::NameClass<CharacterCtrl>(ZKRF_NAMES("CharacterCtrl"));
    ZKRF::LinkBaseClass<CharacterCtrl, CharacterCtrlBase>();
    ZKRF::NameClass<PlayerCtrl>(ZKRF_NAMES("PlayerCtrl"));
    ZKRF::LinkBaseClass<PlayerCtrl, CharacterCtrl>();
    ZKRF::NameClass<DemoCharacterCtrl>(ZKRF_NAMES("DemoCharacterCtrl"));
    ZKRF::LinkBaseClass<DemoCharacterCtrl, CharacterCtrlBase>();
    ZKRF::NameClass<DemoChrNaviGraphLocationComponent>(ZKRF_NAMES("DemoChrNaviGraphLocationComponent"));
    ZKRF::LinkBaseClass<DemoChrNaviGraphLocationComponent, NaviGraphLocationComponent>();
    ZKRF::NameClass<PXUserDataCharacterCtrl>(ZKRF_NAMES("PXUserDataCharacterCtrl"));
    ZKRF::LinkBaseClass<PXUserDataCharacterCtrl, PXUserDataGameEntity>();
    ZKRF::NameClass<ChrNaviGraphLocationComponent>(ZKRF_NAMES("ChrNaviGraphLocationComponent"));
    ZKRF::LinkBaseClass<ChrNaviGraphLocationComponent, NaviGraphLocationComponent>();
    // The operator has no base class.
    ZKRF::NameClass<CharacterOperator>(ZKRF_NAMES("CharacterOperator"));
    ZKRF::NameClass<EnemyOperator>(ZKRF_NAMES("EnemyOperator"));
    ZKRF::LinkBaseClass<EnemyOperator, CharacterOperator>();
    RegisterMapCubeEnvUpdateComponent();
    RegisterChrEventSubActionStandIns();
    RegisterLadderStandIns();
}
