/*
 * Ties the warehouse to the scene: it serves as the scene's input reader, gets its groups on the
 * attached layout and builds the job that StartMenu runs.
 */
#include "Title/Source/Game/FrontEnd/Bonfire/FeSceneTestBonfire.h"

FeSceneTestBonfire::FeSceneTestBonfire(FeManager* manager) : m_warehouse(this, manager) {
    SetInputReader(&m_warehouse);
    if (manager != nullptr) SetFrontEndManager(manager);
}

// Members are destroyed before the base class, so jobs still held by the base would outlive
// m_warehouse if they were not cleared here.
FeSceneTestBonfire::~FeSceneTestBonfire() {
    // The menu's jobs refer to the warehouse: they go before it does.
    ClearModalJob();
    ClearParallelJob();
}

bool FeSceneTestBonfire::AttachLayout(ZKKR::ZKAllocator* allocator, const FeLayoutFile* file, zk_int32 priority) {
    if (!Attach(allocator, file, 0, 0, priority)) return false;
    m_warehouse.SetupGroups(allocator, GetLayoutScene());
    return true;
}

void FeSceneTestBonfire::OnDetach(ZKKR::ZKAllocator* allocator) {
    m_warehouse.Teardown(allocator);
    FrontendEx::FexScene::OnDetach(allocator);
}

bool FeSceneTestBonfire::IsBusy() const {
    return GetModalJob() != nullptr || m_warehouse.GetTestTabs().IsActiveNext();
}

void FeSceneTestBonfire::StartMenu(zk_int32 bonfireId) { SetModalJob(m_warehouse.BuildCommandMenu(bonfireId)); }
