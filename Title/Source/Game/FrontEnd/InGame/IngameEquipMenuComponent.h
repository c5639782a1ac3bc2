// The component both equipment pages embed: it holds the page's icon help group and the equipment
// information panel and answers the menu's panel operations. Show and hide do nothing while it is
// suppressed. The top page and the item page call it; its panel and icon help belong to the page.
//
// Contract: main thread only; O(1) per operation but the icon-help copy (at most 64 entries).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"

class FeWarehouseBase;
class FeGroupInGameIconHelp;
class FeGroupInGameMenuEquipInfomationStatus;

class IngameEquipMenuComponent : public ItemSelectMenuComponent {
public:
    static constexpr zk_int32 kCycleSound = 100000002;

    IngameEquipMenuComponent(FeWarehouseBase* warehouse, FeGroupInGameIconHelp* iconHelp,
                             FeGroupInGameMenuEquipInfomationStatus* panel)
        : m_warehouse(warehouse), m_iconHelp(iconHelp), m_panel(panel) {}

    // Show and hide the panel (unless suppressed).
    void OpenStatus() override;
    void CloseStatus() override;
    // Sound 100000002, the panel's next view, then the icon help is told.
    virtual void CycleView();

    void SetSuppressed(bool suppressed) { m_suppressed = suppressed ? 1 : 0; }
    bool IsSuppressed() const { return m_suppressed != 0; }
    FeWarehouseBase* GetWarehouse() const { return m_warehouse; }
    FeGroupInGameIconHelp* GetIconHelp() const { return m_iconHelp; }
    FeGroupInGameMenuEquipInfomationStatus* GetPanel() const { return m_panel; }
    void SetIconHelp(FeGroupInGameIconHelp* iconHelp) { m_iconHelp = iconHelp; }
    void SetPanel(FeGroupInGameMenuEquipInfomationStatus* panel) { m_panel = panel; }

private:
    zk_uint8 m_suppressed = 0;
    FeWarehouseBase* m_warehouse;
    FeGroupInGameIconHelp* m_iconHelp;
    FeGroupInGameMenuEquipInfomationStatus* m_panel;
};
