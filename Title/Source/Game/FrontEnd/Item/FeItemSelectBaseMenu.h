// The item selection menus: every menu in which the player picks an item is built on this family.
// FeItemSelectBaseMenu is a horizontal list group with a table of commands bound to buttons, a help
// line and an item-explanation mode; FeNpcItemSelectBaseMenu adds a row of category tabs fed by
// the menu's repository; FeItemSelectMenu adds one item dialog listing the current category.
//
// Command dispatch walks the table and its chained tables in order; the first entry whose key
// matches decides: it runs when its test passes, and a failing test hides every later entry of
// the same key. A page may put its own entries into the setup's command list before the menu adds
// its eight, so a page entry for a base key wins over the base one.
//
// Contract: main thread only. The setup's layout source, the component and the repository's
// inventory outlive the menu. Every frame step is O(commands + tabs).
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/Item/ItemSelectDialog.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

// The keys of the shared key table the item menus bind (indexes for FexKeyGuideKey::At).
namespace FeItemMenuKey {
inline constexpr zk_int32 kSwitchList = 2;
inline constexpr zk_int32 kSwitchListSecond = 3;
inline constexpr zk_int32 kDecide = 7;
inline constexpr zk_int32 kCancel = 10;
inline constexpr zk_int32 kExtraA = 11;
inline constexpr zk_int32 kExplanationOn = 13;
inline constexpr zk_int32 kExplanationOff = 14;
inline constexpr zk_int32 kExplanationOnSpells = 15;
inline constexpr zk_int32 kExplanationOffSpells = 16;
inline constexpr zk_int32 kExtraB = 20;
inline constexpr zk_int32 kIconHelp = 21;
inline constexpr zk_int32 kCommandList = 23;
}  // namespace FeItemMenuKey

// What every item menu is constructed from (copied into the menu).
struct ItemMenuSetup {
    FrontendEx::FexLayoutResourceProxy* layoutSource = nullptr;
    zk_uint32 layoutIndex = 0;
    FeItemDataRepository::Pointer repository;
    FeTextId title{0, 0};
    // Help for items whose equipment kind is not 5, and for spells.
    FeTextId helpA{12, 29001};
    FeTextId helpB{12, 29101};
    // The page's own commands; the menu appends its table behind them.
    FrontendEx::FexCommandList commands;
};

// The panels beside an item menu, by operation.
class ItemSelectMenuComponent {
public:
    virtual ~ItemSelectMenuComponent() = default;
    virtual void OpenStatus() {}
    virtual void CloseStatus() {}
    virtual void OpenInfo() {}
    virtual void CloseInfo() {}
    virtual void ShowCategory(zk_uint8 category, zk_uint32 flags) {
        (void)category;
        (void)flags;
    }
    virtual void RunPointerAction() {}
    virtual bool HasHelpContent() const { return false; }
    // The info record of the entry under the cursor, for the cost panel.
    virtual void ShowInfoRecord(const FeItemInfoRecord& record) { (void)record; }
};

// The NPC menus' component: the status panel and the cost panel on the menu's scene (made in
// NpcMenu/).
std::unique_ptr<ItemSelectMenuComponent> FeMakeNpcItemSelectMenuComponent(FrontendEx::FexLayoutSceneProxy* scene);

class FeItemSelectBaseMenu : public FrontendEx::FexGroupList<FeGroupListLR> {
public:
    using ListGroup = FrontendEx::FexGroupList<FeGroupListLR>;
    static constexpr zk_uint8 kSpellCategory = 5;
    static constexpr zk_uint8 kNoCategory = 255;
    static constexpr zk_int32 kSoundEmpty = 100000025;
    static constexpr zk_int32 kSoundDecide = 2;
    static constexpr zk_uint32 kAnimOpen = 102;
    static constexpr zk_uint32 kAnimClose = 104;

    FeItemSelectBaseMenu(const ItemMenuSetup& setup, ItemSelectMenuComponent* component);
    ~FeItemSelectBaseMenu() override;

    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    void OnDirectionDefault(const FeMenuInput& input) override;
    void OnCancel() override;
    void OnOpen() override;
    void OnClose() override;

    // The category of the tab under the cursor; 255 when there is none.
    virtual zk_uint8 GetCurrentCategory() const = 0;
    virtual void RefreshItemList(ItemSelectDialog::SelectionPolicy policy) = 0;
    virtual void RefreshView() = 0;
    virtual FeGroupBase* GetActiveGroup() const { return GetActiveDialog(); }
    virtual ItemSelectDialog* GetActiveDialog() const = 0;
    // Requests sound 2 and decides.
    virtual void EnterItemList();

    void RefreshSelection();
    void ShowItemHelp(ItemSelectDialog* dialog);
    // The active dialog is in a sub-state, or it is not what the group stack shows on top.
    bool IsDialogOutOfControl() const;
    // The same key as the category's stored one stores its negation; another key takes the stored
    // key's sign. Then the list is rebuilt keeping the entry.
    void OnSortKeyChosen(zk_int32 key);

    // ---- Menu window
    const FrontendEx::FexCommandList* GetCommandList() const override { return &m_setup.commands; }
    // The enabled commands of the table, one per key, while the active dialog (if any) has control
    // and is on top; nothing otherwise.
    void GetKeyGuide(FrontendEx::FexKeyGuideList& list) const override;
    // The title part gets the text; each help part its text unless that one is empty.
    void SetTitle(const FeTextId& text);
    void SetHelp(const FeTextId& first, const FeTextId& second);

    // ---- Command actions and tests
    void TurnExplanationOn() { m_explanation = 1; }
    void TurnExplanationOff() { m_explanation = 0; }
    void RunPointerAction();
    void OpenIconHelp();
    bool CanTurnExplanationOn() const;
    bool CanTurnExplanationOff() const;
    bool CanTurnSpellExplanationOn() const;
    bool CanTurnSpellExplanationOff() const;
    bool CanOpenIconHelp() const;

    bool IsExplanationOn() const { return m_explanation != 0; }
    const ItemMenuSetup& GetSetup() const { return m_setup; }
    FrontendEx::FexCommandList& GetCommands() { return m_setup.commands; }
    ItemSelectMenuComponent* GetComponent() const { return m_component; }
    FrontendEx::FexLayoutSceneProxy* GetSceneProxy() { return &m_scene; }
    const FeTextId& GetTitleText() const { return m_titleText; }
    const FeTextId& GetHelpText(zk_int32 which) const { return m_helpText[which & 1]; }

protected:
    void SetComponent(ItemSelectMenuComponent* component) { m_component = component; }

private:
    void AddBaseCommands();

    FrontendEx::FexDynamicLayoutScene m_scene;
    ItemMenuSetup m_setup;
    FeTextId m_titleText{0, 0};
    FeTextId m_helpText[2] = {{0, 0}, {0, 0}};
    zk_uint8 m_explanation = 0;
    ItemSelectMenuComponent* m_component;
};

// The row of category tabs: one cell per repository category.
class CategoryListCtrl : public FrontendEx::FexGridControl {
public:
    static constexpr zk_uint32 kAnimEmpty = 122;
    static constexpr zk_uint32 kAnimFilled = 112;
    static constexpr zk_int32 kMaxTabs = FeItemDataRepository::kMaxTabs;

    class CategoryList {
    public:
        virtual ~CategoryList() = default;
        virtual zk_int32 GetCount() const = 0;
        virtual FeTextId GetText(zk_int32 index) const = 0;
        virtual bool IsEmpty(zk_int32 index) const = 0;
    };

    // The tab parts; only row 0 exists.
    class CategoryLayoutProxy : public FrontendEx::FexGridControl::LayoutProxy {
    public:
        explicit CategoryLayoutProxy(FrontendEx::FexLayoutSceneProxy* scene) : m_scene(scene) {}
        FrontendEx::SceneObjProxy GetCell(zk_int32 column, zk_int32 row) override;
        FrontendEx::SceneObjProxy GetCellPart(zk_int32 column, zk_int32 row) override;
        FrontendEx::SceneObjProxy GetListRoot(zk_int32 rowCount) override;
        FrontendEx::SceneObjProxy GetCellHitArea(zk_int32 column, zk_int32 row) override;
        FrontendEx::SceneObjProxy GetCellAbove(zk_int32 column) override;
        FrontendEx::SceneObjProxy GetCellBelow(zk_int32 column) override;
        FrontendEx::SceneObjProxy GetCellLeft() override;
        FrontendEx::SceneObjProxy GetCellRight() override;
        FrontendEx::SceneObjProxy GetHitArea() override;

    private:
        FrontendEx::SceneObjProxy Find(const FrontendEx::ComponentPath& path) const;
        FrontendEx::FexLayoutSceneProxy* m_scene;
    };

    CategoryListCtrl(FrontendEx::FexLayoutSceneProxy* scene, CategoryList* list);

    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    // Item count from the list, grid setup, cursor 0, redraw.
    void SetupTabs(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout);
    // Every visible tab gets its category text and plays 122 when the category is empty, else 112.
    void Redraw();
    void Invalidate() { m_refreshPending = 1; }
    bool IsRefreshPending() const { return m_refreshPending != 0; }
    // The part of a visible tab that shows its text and look.
    static constexpr zk_uint32 kTabTextId = 99992545;
    void HoldCursor() { m_cursorHeld = 1; }
    void ReleaseCursor() { m_cursorHeld = 0; }
    bool IsCursorHeld() const { return m_cursorHeld != 0; }

private:
    FrontendEx::FexLayoutSceneProxy* m_scene;
    CategoryList* m_list;
    zk_uint8 m_refreshPending = 0;
    zk_uint8 m_cursorHeld = 0;
};

class FeNpcItemSelectBaseMenu : public FeItemSelectBaseMenu {
public:
    static constexpr zk_uint32 kDownBit = FeInputBit::kDown;

    class CategoryListAdapter : public CategoryListCtrl::CategoryList {
    public:
        explicit CategoryListAdapter(FeNpcItemSelectBaseMenu* menu) : m_menu(menu) {}
        zk_int32 GetCount() const override;
        FeTextId GetText(zk_int32 index) const override;
        bool IsEmpty(zk_int32 index) const override;

    private:
        FeNpcItemSelectBaseMenu* m_menu;
    };

    explicit FeNpcItemSelectBaseMenu(const ItemMenuSetup& setup);
    ~FeNpcItemSelectBaseMenu() override;

    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void AfterInput(zk_float32 frameTime) override;
    void OnDirectionDefault(const FeMenuInput& input) override;
    void OnOpen() override;
    void OnClose() override;
    zk_uint8 GetCurrentCategory() const override;
    void EnterItemList() override;
    virtual bool IsCategoryEmpty(zk_int32 index) const;

    CategoryListCtrl& GetTabs() { return m_tabs; }
    const FeItemDataRepository* GetRepository() const { return m_repository.Get(); }
    zk_int32 GetCategoryCount() const;

protected:
    // The first item type of the category whose list is shown; -1 before the first list.
    zk_int32 GetShownFirstType() const { return m_shownFirstType; }
    void RefreshCategoryIfChanged();

private:
    std::unique_ptr<ItemSelectMenuComponent> m_ownComponent;
    CategoryListAdapter m_adapter;
    CategoryListCtrl m_tabs;
    FeItemDataRepository::Pointer m_repository;
    zk_int32 m_shownFirstType = -1;
};

class FeItemSelectMenu : public FeNpcItemSelectBaseMenu, public ItemSelectDialog::Listener {
public:
    explicit FeItemSelectMenu(const ItemMenuSetup& setup);
    ~FeItemSelectMenu() override;

    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    void OnDecide() override;
    void OnOpen() override;
    void OnClose() override;
    void RefreshItemList(ItemSelectDialog::SelectionPolicy policy) override;
    void RefreshView() override;
    ItemSelectDialog* GetActiveDialog() const override;
    // The record the status panel gets with the item; the base is empty.
    virtual FeItemInfoRecord GetStatusInfo(const FeItemSlotKey& item) const;

    // ---- Listener
    bool OnItemButton800(const FeItemSlotKey& entry, const ItemCellParts& parts) override;
    void OnListCancelled() override {}
    bool GetDetailOverride(FeItemInfoRecord& record) override;

    ItemSelectDialog& GetDialog() { return m_dialog; }
    const FeItemInfoRecord& GetInfoRecord() const { return m_info; }

    static constexpr zk_uint32 kPointerMovedBit = 0x10000;  // in the held word
    static constexpr zk_uint32 kClickBit = 0x2000;
    static constexpr zk_uint32 kAnimCellAtRest = 103;

private:
    // The pointer over the tabs, the arrows and the cells; true when it acted.
    bool HandlePointer(const FeMenuInput& input);
    // While the dialog is not active its cells come to rest, unfocused.
    void SettleDialogCells();

    ItemSelectDialog m_dialog;
    FeItemInfoRecord m_info;
};
