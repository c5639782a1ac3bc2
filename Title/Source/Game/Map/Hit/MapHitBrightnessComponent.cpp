#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

// Reports the component's own class through a base pointer, for run-time type look-ups.
ZKRF::ZKRuntimeClass* MapHitBrightnessComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapHitBrightnessComponent>();
}
