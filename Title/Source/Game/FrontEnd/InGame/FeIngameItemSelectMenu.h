// The item selection menu of the in-game menu: an item selection base menu that owns one item
// selection dialog and is that dialog's listener. It has no category tabs: the page that derives
// from it decides which list the dialog shows. While the menu is open the dialog is the window on
// top of its menu window; once the dialog is gone (its own cancel, or a close from outside) the
// menu closes itself in its next update, before the base menu's update runs. Closing the menu asks
// the game for save 10, whether or not anything changed.
//
// Contract: main thread only. The setup's layout source and the component outlive the menu; a frame
// is O(commands).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"
#include "Title/Source/Game/FrontEnd/Item/ItemSelectDialog.h"

class FeInGameMenuWorld;

class FeIngameItemSelectMenu : public FeItemSelectBaseMenu, public ItemSelectDialog::Listener {
public:
    static constexpr zk_int32 kCloseSaveCode = 10;
    static constexpr zk_uint32 kGridPart = 99992574;
    static constexpr zk_uint32 kGridCellPart = 99992544;
    static constexpr zk_uint32 kSecondPart = 99992900;

    // world: where the close's save request goes (null: the default world, which saves nothing).
    FeIngameItemSelectMenu(const ItemMenuSetup& setup, ItemSelectMenuComponent* component, FeInGameMenuWorld* world);
    ~FeIngameItemSelectMenu() override;

    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    void AfterInput(zk_float32 frameTime) override;
    void OnOpen() override;
    void OnClose() override;
    ItemSelectDialog* GetActiveDialog() const override;

    // ---- Listener: the deriving page decides what a decided entry does.
    void OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) override;

    ItemSelectDialog& GetDialog() { return m_dialog; }
    const FeItemDataRepository::Pointer& GetRepository() const { return m_repository; }
    FeInGameMenuWorld& GetWorld() const { return *m_world; }

private:
    ItemSelectDialog m_dialog;
    FeItemDataRepository::Pointer m_repository;
    FeInGameMenuWorld* m_world;
};
