#include "Title/Source/Game/Character/Neighbours/MapManagerStandInCharacter.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/Character/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"

ChrGroundGroupTables& GetChrGroundGroupTables() {
    static ChrGroundGroupTables tables;
    return tables;
}

ZKRF::ZKRuntimeClass* DemoChrNaviGraphLocationComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<DemoChrNaviGraphLocationComponent>();
}

void DemoChrNaviGraphLocationComponent::GetLocationPosition(Vector4* out) const {
    if (!out) return;
    if (m_character)
        m_character->GetPosition(out);
    else
        *out = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

bool ChrEquipWeaponCtrl::Initialize(CharacterCtrlBase* owner) {
    character = owner;
    return !ChrStandInSetupFails("ChrEquipWeaponCtrl");
}
