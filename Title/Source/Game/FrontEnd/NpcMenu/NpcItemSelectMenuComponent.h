// The panels beside an NPC item menu: the status panel and the cost panel, both on the menu's
// scene. Opening and closing the menu opens and closes them; the menu's info record of the entry
// under the cursor becomes the cost panel's two lines; the current category sets the status
// panel's mode.
//
// Contract: main thread only; the scene is borrowed for the component's life. O(1) per call.
#pragma once

#include "Title/Source/Game/FrontEnd/Item/FeCostLine.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuInfo.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuStatus.h"

class NpcItemSelectMenuComponent : public ItemSelectMenuComponent {
public:
    explicit NpcItemSelectMenuComponent(FrontendEx::FexLayoutSceneProxy* scene) : m_status(scene), m_info(scene) {}

    void OpenStatus() override { m_status.Open(); }
    void CloseStatus() override { m_status.Close(); }
    void OpenInfo() override {
        m_shown = false;
        m_info.Open();
    }
    void CloseInfo() override { m_info.Close(); }
    // The count line and the material line of the record; lines the panel shows already (the
    // menus give the record every frame) are left as they are, animations and all.
    void ShowInfoRecord(const FeItemInfoRecord& record) override;
    // The status panel takes the mode of the category (255: no item); flags not 0 reset its page.
    void ShowCategory(zk_uint8 category, zk_uint32 flags) override;

    FeGroupNpcMenuStatus& GetStatus() { return m_status; }
    FeGroupNpcMenuInfo& GetInfo() { return m_info; }

private:
    FeGroupNpcMenuStatus m_status;
    FeGroupNpcMenuInfo m_info;
    FeCostLine m_lines[2];
    bool m_shown = false;
};
