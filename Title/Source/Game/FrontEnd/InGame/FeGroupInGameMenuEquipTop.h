// The equipment top page of the in-game menu (group 5 of its warehouse): every equipment slot of
// the player as one grid of item cells (7 columns by 5 rows, 28 used cells with button ids 22-49,
// FeEquipSlotDef.h). The cursor moves over the cells (up and down by the nearest column centre);
// beside the grid the information panel shows the focused slot's item. Deciding opens the item
// equip page of the slot and opens this page again when that page closes; 0x400 removes the
// equipped item, 0x800 cycles the panel's view, 0x4000 opens the icon help. Each refresh registers
// the used cells' button ids as warehouse slot numbers (at most 255 until they are flushed).
//
// Contract: main thread only; the warehouse outlives the page. An unknown button id panics
// "不正なボタンID(%d)!"; a 256th registered slot number panics "out of memory.". Frames are
// O(cells); a vertical move walks at most five rows of at most seven items.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/InGame/ChrEquipmentAssembler.h"
#include "Title/Source/Game/FrontEnd/InGame/FeEquipSlotDef.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameIconHelp.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuEquipInfomationStatus.h"
#include "Title/Source/Game/FrontEnd/InGame/IngameEquipMenuComponent.h"

class FeComponentBase;
class FeEquipInfoSource;
class FeInGameMenuWarehouse;

// A grid button of the top page: it looks its part up by id through the page's scene proxy each
// time it is asked (the page's layout scene comes and goes with the menu's layouts); its hit test
// asks the child part 99993600 of its part when that child exists, else the part itself.
class FexButton : public FeObjectButtonEx {
public:
    static constexpr zk_uint32 kHitChildId = 99993600;

    FexButton(zk_int32 id, zk_uint32 column, zk_uint32 row, FeGroupBase* group, FrontendEx::FexLayoutSceneProxy* scene,
              zk_uint32 partId);
    FeComponentBase* GetMainObject() const override;
    bool HitTest(zk_float32 x, zk_float32 y) const override;
    // The part's horizontal centre (left plus half the width); without a part, the column's
    // centre on a grid of 100 units.
    zk_float32 GetCentreX() const;
    zk_uint32 GetPartId() const { return m_partId; }

private:
    FrontendEx::FexLayoutSceneProxy* m_sceneProxy;
    zk_uint32 m_partId;
};

class FeGroupInGameMenuEquipTop : public FrontendEx::FexGroupList<FeGroupGrid> {
public:
    typedef FrontendEx::FexGroupList<FeGroupGrid> GridBase;
    typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;

    // The scene index of the page's own layout scene; the item equip page's.
    static constexpr zk_int32 kPageNumber = 24;
    static constexpr zk_int32 kItemPageScene = 4;
    static constexpr zk_int32 kRegisteredIdCapacity = 255;
    static constexpr zk_uint32 kButtonFlags = FeObjectButtonEx::kFlagNoPress;
    static constexpr zk_uint32 kClickBit = 0x2000;
    static constexpr zk_uint32 kHitPart = 99993600;
    static constexpr zk_int32 kSoundDecide = 2;
    static constexpr zk_int32 kSoundCancel = 3;
    static constexpr zk_int32 kSoundCycle = 100000002;
    static constexpr zk_int32 kSoundRemoved = 100000014;
    static constexpr zk_int32 kSoundRefused = 100000025;
    // The refusal's priority: one above the lowest.
    static constexpr zk_int32 kRefusalPriority = -2147483647;
    static constexpr zk_uint32 kAnimOpen = 102;
    static constexpr zk_uint32 kAnimClose = 104;
    static constexpr zk_uint32 kAnimSlot21 = 221;
    static constexpr zk_int32 kNoButton = -1;

    // source: the panel's player values (null: the running game's).
    explicit FeGroupInGameMenuEquipTop(FeInGameMenuWarehouse* warehouse, FeEquipInfoSource* source = nullptr);
    ~FeGroupInGameMenuEquipTop() override;

    // The descriptor whose button id it is; panics "不正なボタンID(%d)!" for an id no cell has.
    static const FeEquipSlotDef& GetCellByButtonId(zk_int32 buttonId);

    // ---- Group hooks
    // One button per used cell (ids from 22 while below 50, parts from the layout when given),
    // the current id 22; then the icon help's Setup.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void AfterInput(zk_float32 frameTime) override;
    void OnExtraInput(const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override;
    void OnButton400() override;
    void OnButton4000() override;
    void OnButton800() override;
    void OnOpen() override;
    void OnOpenPrepare() override;
    void OnClose() override;
    // The page's scene goes (the warehouse lets the menu's layouts go before the item equip page
    // opens): the warehouse slots that point into it are emptied, the registered numbers stay.
    void OnRelease() override;
    // The prompts: 0x400 (0, 10017) removes while the focused slot holds an item, 0x800 (0, 10003)
    // cycles the panel's view, 0x4000 (0, 10010) opens the icon help.
    const FrontendEx::FexCommandList* GetCommandList() const override { return &m_commands; }
    // Up and down walk by the nearest column centre; other directions use the grid's walk.
    FeObjectBase* FindNextItem(zk_int32 direction, zk_uint32 column, zk_uint32 row, bool clamp) override;

    // ---- Page operations
    // A click: on the current cell decides; on the panel's hit part cycles the view; on the page's
    // own hit part nothing; anywhere else but a cell cancels. False without the click bit.
    bool HandlePointer(const FeMenuInput& input);
    // The row's item whose centre is nearest the given one (from a best distance of 1000, only a
    // strictly smaller distance; the earlier item on a tie); none for an empty row.
    FeObjectBase* FindClosestInRow(zk_uint32 row, zk_float32 centre) const;
    // Appends the id to the registered slot numbers (once) and makes the part the main object of
    // the warehouse slot of that number.
    void RegisterItemId(zk_int32 id, FeComponentBase* part);
    // The menu's close: hands the registered numbers to the warehouse's slot clearing and empties
    // the list.
    void FlushRegisteredIds(FeWarehouseBase* warehouse) override;
    zk_int32 GetRegisteredIdCount() const { return static_cast<zk_int32>(m_registeredIds.size()); }
    // Registers every used cell again with its sub-parts, then the icons and the title texts.
    void RefreshGrid();
    void RefreshSlotIcons();
    // The status strip: the play time "hh:mm:ss" and the player's flag mark.
    void UpdateStatusStrip();
    // The play time text: whole seconds taken up to the next one.
    static void FormatPlayTimeText(zk_wchar* out, zk_int32 capacity, zk_float32 seconds);

    // The slot of the current button id.
    ChrEquipSlot GetFocusedSlot() const;
    // The entry equipped in the focused slot (entry id 0xFFFF for none or without an inventory).
    FeItemSlotKey GetFocusedSlotItem() const;
    bool HasFocusedSlotItem() const;
    // The decide job: hide the panels, run the item equip page of the focused slot, open again.
    JobPointer BuildDecideJob();
    void HidePagePanels();
    void OpenAgain() { Open(); }
    // The removal job of the focused slot, with OnRemoved and OnRemoveFailed as its branches.
    JobPointer BuildRemoveJob();
    void OnRemoved();
    void OnRemoveFailed();

    ChrEquipmentAssembler& GetAssembler() { return m_assembler; }
    IngameEquipMenuComponent& GetEquipComponent() { return m_component; }
    FeGroupInGameMenuEquipInfomationStatus& GetPanel() { return m_panel; }
    FeGroupInGameIconHelp& GetIconHelp() { return m_iconHelp; }
    FeInGameMenuWarehouse* GetWarehouse() const { return m_warehouse; }
    bool AreIconsReady() const { return m_iconsReady != 0; }
    bool IsRefreshPanelPending() const { return m_refreshPanel != 0; }
    zk_int32 GetLastShownButtonId() const { return m_lastShownButtonId; }
    bool IsHelpRestorePending() const { return m_helpRestore != 0; }

private:
    // The warehouse's layout as a resource (the panel makes its scene from it).
    class WarehouseLayout : public FrontendEx::FexLayoutResourceProxy {
    public:
        explicit WarehouseLayout(FeInGameMenuWarehouse* warehouse) : m_warehouse(warehouse) {}
        const FeLayoutFile* GetLayout() override;

    private:
        FeInGameMenuWarehouse* m_warehouse;
    };

    // Answers the page's own layout scene (made at the open from scene 24 of the warehouse's
    // layout), else the scene Setup was handed.
    class DynamicSceneProxy : public FrontendEx::FexLayoutSceneProxy {
    public:
        explicit DynamicSceneProxy(FeGroupInGameMenuEquipTop* page) : m_page(page) {}
        FeLayoutSceneLinked* GetScene() override;

    private:
        FeGroupInGameMenuEquipTop* m_page;
    };

    FeComponentBase* FindPart(std::initializer_list<zk_uint32> path);
    // The first of the paths that names a part, below the part of the id.
    FeComponentBase* FindBelow(zk_uint32 partId, std::initializer_list<std::initializer_list<zk_uint32>> paths);
    void SetSlotText(zk_int32 slot, const zk_wchar* text);
    void SetHelpLines(zk_int32 first, zk_int32 second);
    void ShowFocusedOnPanel();
    // On the page's layout and the operator's background scene; withRoot: on the warehouse's root
    // scene too.
    void PlayPageAnimation(zk_uint32 label, bool withRoot = false);
    // The front end's common help window is up (the icon help then stays shut).
    bool IsCommonHelpShown() const;

    FeInGameMenuWarehouse* m_warehouse;
    WarehouseLayout m_layoutSource;
    ChrEquipmentAssembler m_assembler;
    zk_uint8 m_iconsReady = 0;
    zk_uint8 m_iconsPending = 1;
    zk_uint8 m_refreshPanel = 0;
    zk_int32 m_lastShownButtonId = kNoButton;
    FeComponentBase* m_slotTitle = nullptr;
    zk_uint8 m_helpRestore = 0;
    zk_int32 m_cameraHandle = 0;
    FeLayoutSceneLinked* m_setupScene = nullptr;
    DynamicSceneProxy m_scene{this};
    FeGroupInGameIconHelp m_iconHelp;
    FeGroupInGameMenuEquipInfomationStatus m_panel;
    IngameEquipMenuComponent m_component;
    ZKUT::ZKFixedVector<zk_int32, kRegisteredIdCapacity> m_registeredIds;
    FrontendEx::FexCommandList m_commands;
};
