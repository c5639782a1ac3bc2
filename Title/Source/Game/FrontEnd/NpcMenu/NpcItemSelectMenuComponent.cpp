#include "Title/Source/Game/FrontEnd/NpcMenu/NpcItemSelectMenuComponent.h"

#include "Title/Source/Game/FrontEnd/Item/FeCostLine.h"

void NpcItemSelectMenuComponent::ShowInfoRecord(const FeItemInfoRecord& record) {
    m_info.SetCostLines(FeCostLine::MakeCountLine(record), FeCostLine::MakeMaterialLine(record));
}

std::unique_ptr<ItemSelectMenuComponent> FeMakeNpcItemSelectMenuComponent(FrontendEx::FexLayoutSceneProxy* scene) {
    return std::make_unique<NpcItemSelectMenuComponent>(scene);
}
