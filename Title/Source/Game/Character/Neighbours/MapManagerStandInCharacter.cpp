#include "Title/Source/Game/Character/Neighbours/MapManagerStandInCharacter.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/ChrHandle.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/NaviGraphLocationComponent.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"

ZKRF::ZKRuntimeClass* MapCubeEnvUpdateComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapCubeEnvUpdateComponent>();
}

void RegisterCharacterStandIns() {
    ZKRF::NameClass<MapCubeEnvUpdateComponent>(ZKRF_NAMES("MapCubeEnvUpdateComponent"));
    ZKRF::LinkBaseClass<MapCubeEnvUpdateComponent, GameEntityComponent>();
}

ChrGroundGroupTables& GetChrGroundGroupTables() {
    static ChrGroundGroupTables tables;
    return tables;
}
