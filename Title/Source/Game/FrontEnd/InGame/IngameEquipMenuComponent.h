// The component both equipment pages embed: it holds the page's icon help group and the equipment
// information panel, answers the menu's panel operations (show and hide do nothing while it is
// suppressed) and is the icon help's owner window (button 0x800 cycles the panel's view while it is
// shown; the icon help's listener refreshes the panel's icon-help entries).
//
// Contract: main thread only; the warehouse, icon help and panel outlive it. O(1) per operation but
// the icon-help collection (at most 64 entries).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameIconHelp.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"

class FeWarehouseBase;
class FeGroupInGameMenuEquipInfomationStatus;

class IngameEquipMenuComponent : public ItemSelectMenuComponent, public FeGroupInGameIconHelp::OwnerWindow {
public:
    static constexpr zk_int32 kCycleSound = 100000002;
    static constexpr zk_int32 kMaxIconHelpEntries = FeGroupInGameIconHelp::kMaxEntries;

    IngameEquipMenuComponent(FeWarehouseBase* warehouse, FeGroupInGameIconHelp* iconHelp,
                             FeGroupInGameMenuEquipInfomationStatus* panel)
        : m_warehouse(warehouse), m_iconHelp(iconHelp), m_panel(panel) {}

    // Show and hide the panel (unless suppressed).
    void OpenStatus() override;
    void CloseStatus() override;
    // The panel's next view (with its sound 100000002), then the icon help's listener is told.
    virtual void CycleView();
    // Appends to the list (count entries held, room for 64) every entry of the icon help whose
    // text id is set and whose part is bound; answers the new count.
    zk_int32 CollectIconHelpEntries(FeGroupInGameIconHelp::Entry* list, zk_int32 count) const;

    // ---- As the icon help's owner window
    bool CycleInfoView() override;
    void RefreshIconHelpEntries(zk_int32 keepCount) override;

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
