#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameTopSelect.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"

void FeGroupInGameTopSelect::OnCancel() {
    Close();
    FeManager* manager = m_warehouse != nullptr ? m_warehouse->GetManager() : nullptr;
    if (manager != nullptr) manager->RequestInGameMenuClose();
}
