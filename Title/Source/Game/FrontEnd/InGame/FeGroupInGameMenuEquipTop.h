// The equipment top page of the in-game menu: every equipment slot of the player as one grid of
// item cells (7 columns by 5 rows, 28 used cells with button ids 22-49, FeEquipSlotDef.h). The
// cursor moves over the cells (up and down by the nearest column centre); beside the grid the
// information panel shows the focused slot's item. Deciding opens the item list of the slot,
// 0x400 removes the equipped item, 0x800 cycles the panel's view, 0x4000 opens the icon help.
// Each refresh registers the filled cells' button ids as warehouse slot numbers (at most 255).
//
// Contract: main thread only. An unknown button id panics "不正なボタンID(%d)!"; a 256th
// registered slot number panics "out of memory.". Frames are O(cells); a vertical move walks at
// most five rows of at most seven items.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/InGame/ChrEquipmentAssembler.h"
#include "Title/Source/Game/FrontEnd/InGame/FeEquipSlotDef.h"

class FeComponentBase;
class FeWarehouseBase;
class IngameEquipMenuComponent;

// A grid button of the top page: its hit test asks the child part 99993600 of its part when that
// child exists, else the part itself.
class FexButton : public FeObjectButtonEx {
public:
    static constexpr zk_int32 kHitChildId = 99993600;

    FexButton(zk_int32 id, zk_uint32 column, zk_uint32 row, FeGroupBase* group, FeComponentBase* part);
    bool HitTest(zk_float32 x, zk_float32 y) const override;
    FeComponentBase* GetPart() const { return GetMainObject(); }
    // The part's horizontal centre (left plus half the width); the column times 100 without a part.
    zk_float32 GetCentreX() const;
};

class FeGroupInGameMenuEquipTop : public FrontendEx::FexGroupList<FeGroupGrid> {
public:
    typedef FrontendEx::FexGroupList<FeGroupGrid> GridBase;
    typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;

    static constexpr zk_int32 kPageNumber = 24;
    static constexpr zk_int32 kRegisteredIdCapacity = 255;
    static constexpr zk_uint32 kButtonFlags = 0x40;
    static constexpr zk_int32 kSoundCycle = 100000002;
    static constexpr zk_int32 kSoundRemoved = 100000014;
    static constexpr zk_int32 kSoundRefused = 100000025;
    // The refusal's priority: one above the lowest.
    static constexpr zk_int32 kRefusalPriority = -2147483647;
    // Animations of the page layout and the background.
    static constexpr zk_uint32 kAnimShow = 221;
    static constexpr zk_uint32 kAnimHide = 104;
    // Text ids of the page.
    static constexpr zk_int32 kTitleTextId = 80030101;
    static constexpr zk_int32 kHelpLine1 = 2209000;
    static constexpr zk_int32 kHelpLine2 = 2209001;
    static constexpr zk_int32 kIconHelpLine1 = 2209010;
    static constexpr zk_int32 kIconHelpLine2 = 2209011;

    FeGroupInGameMenuEquipTop(FeWarehouseBase* warehouse, IngameEquipMenuComponent* component);
    ~FeGroupInGameMenuEquipTop() override;

    // The descriptor whose button id it is; panics "不正なボタンID(%d)!" for an id no cell has.
    static const FeEquipSlotDef& GetCellByButtonId(zk_int32 buttonId);

    // ---- Group hooks
    // One button per used cell (ids from 22 while below 50), parts from the layout when given;
    // the current id becomes 22.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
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
    // Up and down walk by the nearest column centre; other directions use the grid's walk.
    FeObjectBase* FindNextItem(zk_int32 direction, zk_uint32 column, zk_uint32 row, bool clamp) override;

    // ---- Page operations
    // The row's item whose centre is nearest the given one (from a best distance of 1000, only a
    // strictly smaller distance; the earlier item on a tie); none for an empty row.
    FeObjectBase* FindClosestInRow(zk_uint32 row, zk_float32 centre) const;
    // Appends the id to the registered slot numbers and makes the part the main object of the
    // warehouse slot of that number.
    void RegisterItemId(zk_int32 id, FeComponentBase* part);
    // Hands the registered numbers to the warehouse's slot clearing and empties the list.
    void FlushRegisteredIds(FeWarehouseBase* warehouse);
    zk_int32 GetRegisteredIdCount() const { return static_cast<zk_int32>(m_registeredIds.size()); }
    // Registers every used cell again, refreshes the icons and the title texts.
    void RefreshGrid();
    void RefreshSlotIcons();

    // The slot of the current button id.
    ChrEquipSlot GetFocusedSlot() const;
    // The entry equipped in the focused slot (entry id 0xFFFF for none or without an inventory).
    FeItemSlotKey GetFocusedSlotItem() const;
    bool HasFocusedSlotItem() const;
    // The removal job of the focused slot, with OnRemoved and OnRemoveFailed as its branches.
    JobPointer BuildRemoveJob();
    void OnRemoved();
    void OnRemoveFailed();
    // The status strip's play time text "hh:mm:ss" (seconds taken up to the next whole one).
    static void FormatPlayTimeText(zk_wchar* out, zk_int32 capacity, zk_float32 seconds);

    ChrEquipmentAssembler& GetAssembler() { return m_assembler; }
    IngameEquipMenuComponent* GetComponent() const { return m_component; }
    FeWarehouseBase* GetWarehouse() const { return m_warehouse; }
    bool AreIconsReady() const { return m_iconsReady != 0; }
    bool IsRefreshPanelPending() const { return m_refreshPanel != 0; }
    zk_int32 GetLastShownButtonId() const { return m_lastShownButtonId; }
    bool IsHelpRestorePending() const { return m_helpRestore != 0; }

private:
    zk_float32 CentreOf(const FeObjectBase* item) const;

    FeWarehouseBase* m_warehouse;
    IngameEquipMenuComponent* m_component;
    ChrEquipmentAssembler m_assembler;
    zk_uint8 m_iconsReady = 0;
    zk_uint8 m_iconsPending = 1;
    zk_uint8 m_refreshPanel = 0;
    zk_int32 m_lastShownButtonId = -1;
    zk_uint8 m_helpRestore = 0;
    FeLayoutSceneLinked* m_layout = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    ZKUT::ZKFixedVector<zk_int32, kRegisteredIdCapacity> m_registeredIds;
};
