// The scene of the bonfire menu: a toolkit scene that owns the warehouse and runs the command menu
// of the bonfire on its menu window. Busy while its window holds the menu's job.
//
// Contract: main thread only; made and destroyed by the bonfire operator. O(window) per frame.
#pragma once

#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireWarehouse.h"
#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeSceneTestBonfire : public FrontendEx::FexScene {
public:
    explicit FeSceneTestBonfire(FeManager* manager = nullptr);
    ~FeSceneTestBonfire() override;

    // The command menu of the bonfire as the window's job.
    void StartMenu(zk_int32 bonfireId);
    bool IsBusy() const { return GetModalJob() != nullptr; }

    FeTestBonfireWarehouse& GetWarehouse() { return m_warehouse; }

private:
    FeTestBonfireWarehouse m_warehouse;
};
