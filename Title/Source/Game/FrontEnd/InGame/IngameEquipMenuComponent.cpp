#include "Title/Source/Game/FrontEnd/InGame/IngameEquipMenuComponent.h"

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"

void IngameEquipMenuComponent::OpenStatus() {
    if (m_suppressed != 0 || m_panel == nullptr) return;
}

void IngameEquipMenuComponent::CloseStatus() {
    if (m_suppressed != 0 || m_panel == nullptr) return;
}

void IngameEquipMenuComponent::CycleView() {
    PlaySoundNumber(kCycleSound);
}
