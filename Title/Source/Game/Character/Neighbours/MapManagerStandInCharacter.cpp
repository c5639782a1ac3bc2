/*
 * Provides the runtime class of the environment-cube component, its registration, and the shared
 * ground-group tables.
 */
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
#include "Title/Source/Game/World/GameEntity.h"

ZKRF::ZKRuntimeClass* MapCubeEnvUpdateComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapCubeEnvUpdateComponent>();
}

// Gives the class its name and links it to GameEntityComponent as its base.
void RegisterCharacterStandIns() {
    ZKRF::NameClass<MapCubeEnvUpdateComponent>(ZKRF_NAMES("MapCubeEnvUpdateComponent"));
    ZKRF::LinkBaseClass<MapCubeEnvUpdateComponent, GameEntityComponent>();
}

ChrGroundGroupTables& GetChrGroundGroupTables() {
    // One instance serves all callers, so entries and lookup counts carry over until Clear is
    // called on it.
    static ChrGroundGroupTables tables;
    return tables;
}
