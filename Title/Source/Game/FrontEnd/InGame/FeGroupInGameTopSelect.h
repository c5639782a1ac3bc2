// The in-game menu's top select: six tabs, and under the current tab a column of commands.
// Deciding a command runs its page as a job on the top select's own menu window (an inline page
// of the warehouse, or a page its own factory makes for one opening; the settings pages load
// binder 42 first). While a page runs the columns are hidden and the tabs still switch: a tab
// change closes the page and opens the new tab's column, and a tab without cells (the equipment
// and inventory tabs) runs its command at once. Left, right and the tab keys never reach the
// page or the column while the top select handles them.
//
// Contract: made with the in-game scene and alive as long as the operator; main thread only. The
// warehouse and the layout source are borrowed. A frame is O(tabs + items).
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeGroupCell.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameGroupSelect.h"

class FeGroupInGameMenuInventory2;
class FeInGameMenuWarehouse;
class FeItemInventory;

class FeGroupInGameTopSelect : public FrontendEx::FexGroupList<FeGroupGrid>, public FrontendEx::FeGroupFactory {
public:
    static constexpr zk_int32 kTabCount = 6;
    static constexpr zk_int32 kSettingsBinder = 42;
    static constexpr zk_int32 kScenePriority = 8;
    static constexpr zk_int32 kTextCategory = 7;
    static constexpr zk_int32 kKeyTextCategory = 22;
    static constexpr zk_int32 kSoundOpen = 100000006;
    static constexpr zk_int32 kSoundCancel = 100000007;
    static constexpr zk_int32 kSoundDisabled = 100000025;
    static constexpr zk_int32 kSoundDecide = 2;
    static constexpr zk_int32 kSoundTab = 1;
    // Factory kinds: the live local player's status information, the saved one's, then the
    // settings pages (game, screen, keyboard, graphic, keyboard).
    static constexpr zk_int32 kKindLiveStatusInfo = 0;
    static constexpr zk_int32 kKindSavedStatusInfo = 1;

    // layout: the source of the menu's binder-2 layout (null: none, the top select has no scene).
    explicit FeGroupInGameTopSelect(FeInGameMenuWarehouse* warehouse,
                                    FrontendEx::FexLayoutResourceProxy* layout = nullptr);
    ~FeGroupInGameTopSelect() override;

    void OnFirstOpen() override;
    void OnOpen() override;
    void OnClose() override;
    // Sound 100000007; the top select closes and asks the front end to close the menu.
    void OnCancel() override;
    void OnDecide() override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void AfterInput(zk_float32 frameTime) override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    FeGroupBase* CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 kind) override;

    void RunCommand(zk_int32 command);
    // The binder-42 load (when it needs one), then the job.
    void RunWithLayout(const ZKUT::ZKReferencePointer<FeJob>& job);
    // Closes every group above the top select, then opens the current tab's column.
    void SwitchColumn();
    // The tab the input asks for: the clicked tab (not the current one), the previous (0x40000)
    // or next (0x80000) tab with wrap; else -1.
    zk_int32 TargetTab(const FeMenuInput& input) const;
    void SetColumnsVisible(bool visible);
    void SetRowTexts();
    // A page (or its start) runs on the top select's window.
    bool IsPageRunning() const { return GetModalJob() != nullptr; }

    zk_int32 GetCurrentTab() const { return m_tab; }
    void SetCurrentTab(zk_int32 tab) { m_tab = tab; }
    FeGroupInGameGroupSelect& GetColumn(zk_int32 tab) { return *m_columns[tab]; }
    FrontendEx::FexLayoutSceneProxy& GetScene() { return m_scene; }
    FeInGameMenuWarehouse* GetWarehouse() const { return m_warehouse; }
    // Runs the inventory page job on the top select's window with its inventory page (made at the
    // first call, kept as long as the top select so its marks and cursors stay). False when no job
    // could be made (no front-end dynamic heap).
    bool StartInventoryPageJob();
    // The inventory page (null before the first inventory command).
    FeGroupInGameMenuInventory2* GetInventoryPage() const { return m_inventoryPage.get(); }
    // The items the inventory page shows; null (the default) is the game's inventory. Takes effect
    // for a page made afterwards.
    void SetInventory(FeItemInventory* inventory) { m_inventory = inventory; }

private:
    FrontendEx::SceneObjProxy TabCell(zk_int32 tab);
    FrontendEx::SceneObjProxy TabMarker(zk_int32 tab);
    FeGroupBase* CreateSettingsPage(ZKKR::ZKAllocator* allocator, zk_int32 kind);
    FeGroupBase* CreateStatusInfoPage(ZKKR::ZKAllocator* allocator, zk_int32 kind);

    FeInGameMenuWarehouse* m_warehouse;
    FrontendEx::FexLayoutResourceProxy* m_layout;
    FeItemInventory* m_inventory = nullptr;
    FrontendEx::FexLayoutBndResourceProxy m_settingsBinder;
    FrontendEx::FexDynamicLayoutScene m_scene;
    FeGroupInGameGroupSelect* m_columns[kTabCount] = {};
    zk_int32 m_tab = 0;
    std::unique_ptr<FeGroupInGameMenuInventory2> m_inventoryPage;
};
