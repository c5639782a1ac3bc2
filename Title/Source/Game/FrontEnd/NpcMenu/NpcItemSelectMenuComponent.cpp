#include "Title/Source/Game/FrontEnd/NpcMenu/NpcItemSelectMenuComponent.h"

#include "Title/Source/Game/FrontEnd/Item/FeCostLine.h"

void NpcItemSelectMenuComponent::ShowInfoRecord(const FeItemInfoRecord& record) {
    m_info.SetCostLines(FeCostLine::MakeCountLine(record), FeCostLine::MakeMaterialLine(record));
}

void NpcItemSelectMenuComponent::ShowCategory(zk_uint8 category, zk_uint32 flags) {
    m_status.SetModeForItem(category == FeItemSelectBaseMenu::kNoCategory ? -1 : category, flags != 0);
}

std::unique_ptr<ItemSelectMenuComponent> FeMakeNpcItemSelectMenuComponent(FrontendEx::FexLayoutSceneProxy* scene) {
    return std::make_unique<NpcItemSelectMenuComponent>(scene);
}
