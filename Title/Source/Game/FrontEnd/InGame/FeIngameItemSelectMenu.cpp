/*
 * Ties the menu's life to its one dialog. Opening sets the dialog up, fills its list and pushes it
 * as a group; each update looks for a missing top group and closes the menu; closing releases the
 * items, requests the save and closes a dialog that is still active.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeIngameItemSelectMenu.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"

// The base is built before m_dialog, which is why GetSceneProxy() and GetCommands() can be used
// here. m_world is never null afterwards.
FeIngameItemSelectMenu::FeIngameItemSelectMenu(const ItemMenuSetup& setup, ItemSelectMenuComponent* component,
                                               FeInGameMenuWorld* world)
    : FeItemSelectBaseMenu(setup, component),
      m_dialog(GetSceneProxy(),
               FrontendEx::ComponentPath{kGridPart, FrontendEx::ComponentPath::IndexPlaceholderId, kGridCellPart},
               FrontendEx::ComponentPath{kSecondPart}, this, this, component, &GetCommands()),
      m_repository(setup.repository),
      m_world(world != nullptr ? world : &FeInGameMenuWorld::GetDefault()) {}

// A virtual call in a destructor stops at this class, so a deriving page's ReleaseItems override
// does not run here. After a close this is a second release, so Teardown must bear being repeated.
FeIngameItemSelectMenu::~FeIngameItemSelectMenu() { ReleaseItems(GetFeDynamicAllocator()); }

void FeIngameItemSelectMenu::Update(zk_float32 frameTime, const FeMenuInput& input) {
    // The dialog is gone: the menu follows it. Only an open menu closes, so the save request of
    // the close is made once.
    if (GetTopGroup() == nullptr && IsActiveNext()) Close();
    FeItemSelectBaseMenu::Update(frameTime, input);
}

void FeIngameItemSelectMenu::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    m_dialog.Teardown(allocator);
    FeItemSelectBaseMenu::ReleaseItems(allocator);
}

void FeIngameItemSelectMenu::AfterInput(zk_float32) { RefreshSelection(); }

void FeIngameItemSelectMenu::OnOpen() {
    FeItemSelectBaseMenu::OnOpen();
    m_dialog.Setup(GetFeDynamicAllocator(), GetSceneProxy()->GetScene());
    // The page places the cursor itself.
    RefreshItemList(ItemSelectDialog::kSelectFirst);
    // Pushed last, once the dialog is set up and its list filled.
    PushGroup(&m_dialog);
}

void FeIngameItemSelectMenu::OnClose() {
    FeItemSelectBaseMenu::OnClose();
    ReleaseItems(GetFeDynamicAllocator());
    m_world->RequestSave(kCloseSaveCode);
    if (m_dialog.IsActiveNext()) m_dialog.Close();
}

ItemSelectDialog* FeIngameItemSelectMenu::GetActiveDialog() const {
    return m_dialog.IsActiveNext() ? const_cast<ItemSelectDialog*>(&m_dialog) : nullptr;
}

void FeIngameItemSelectMenu::OnItemDecided(const FeItemSlotKey&, const ItemCellParts&) {}
