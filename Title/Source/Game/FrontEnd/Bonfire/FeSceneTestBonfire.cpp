#include "Title/Source/Game/FrontEnd/Bonfire/FeSceneTestBonfire.h"

FeSceneTestBonfire::FeSceneTestBonfire(FeManager* manager) : m_warehouse(this, manager) {
    SetInputReader(&m_warehouse);
    if (manager != nullptr) SetFrontEndManager(manager);
}

FeSceneTestBonfire::~FeSceneTestBonfire() {
    // The menu's jobs refer to the warehouse: they go before it does.
    ClearModalJob();
    ClearParallelJob();
}

void FeSceneTestBonfire::StartMenu(zk_int32 bonfireId) { SetModalJob(m_warehouse.BuildCommandMenu(bonfireId)); }
