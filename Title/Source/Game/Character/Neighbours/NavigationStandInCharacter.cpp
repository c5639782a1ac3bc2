/*
 * Answers where a cut-scene character stands for the navigation graph, asking the character at
 * each call instead of keeping a copy.
 */
#include "Title/Source/Game/Character/Neighbours/NavigationStandInCharacter.h"

#include <map>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/NaviGraphLocationComponent.h"

ZKRF::ZKRuntimeClass* DemoChrNaviGraphLocationComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<DemoChrNaviGraphLocationComponent>();
}

void DemoChrNaviGraphLocationComponent::GetLocationPosition(Vector4* out) const {
    if (!out) return;
    // With no character the location is the origin, with w 1 as for a point.
    if (m_character)
        m_character->GetPosition(out);
    else
        *out = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}
