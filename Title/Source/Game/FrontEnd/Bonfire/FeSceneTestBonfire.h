// The scene of the bonfire menu: a toolkit scene that owns the warehouse and runs the command menu
// of the bonfire on its menu window. Busy while its window holds the menu's job or the test tab
// menu is active. The warehouse's long-lived pages are set up once the scene's layout exists and
// torn down before it goes.
//
// Contract: main thread only; made and destroyed by the bonfire operator. O(window) per frame.
#pragma once

#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireWarehouse.h"
#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeSceneTestBonfire : public FrontendEx::FexScene {
public:
    explicit FeSceneTestBonfire(FeManager* manager = nullptr);
    ~FeSceneTestBonfire() override;

    // Attach, then the warehouse's pages set up on the new layout; false when it did not attach.
    bool AttachLayout(ZKKR::ZKAllocator* allocator, const FeLayoutFile* file, zk_int32 priority);
    // The warehouse's pages torn down, then the scene's own detach.
    void OnDetach(ZKKR::ZKAllocator* allocator) override;
    // The command menu of the bonfire as the window's job.
    void StartMenu(zk_int32 bonfireId);
    bool IsBusy() const;
    // The long-lived pages are closed; the operator's unload follows.
    void CloseGroups() { m_warehouse.CloseGroups(); }

    FeTestBonfireWarehouse& GetWarehouse() { return m_warehouse; }

private:
    FeTestBonfireWarehouse m_warehouse;
};
