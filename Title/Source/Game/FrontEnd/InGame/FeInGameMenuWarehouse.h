// The in-game menu's warehouse: it owns every page group that lives as long as the in-game
// operator, finds them by group id (two tables of 27: the group table the scenes step, and the
// own-group table of the groups the warehouse made), keeps the 135 layout-object slots the menu's
// scenes and pages fill, the menu's root layout scene and the one-frame preview pair of the load
// indicator.
//
// Pages join by group id: each page's maker is listed in the warehouse's maker table (one row per
// id, FeInGameMenuPages.cpp); an id without a maker stays empty and the scenes skip it.
//
// Contract: made with the operator, main thread only. Groups made by makers are owned and deleted
// by the warehouse; the layout scenes are made on the allocator given to AttachLayout. Every
// table access outside its range is ignored or answers null. O(1) per access; the table walks
// are O(27) or O(135).
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"

namespace ZKKR {
class ZKAllocator;
}
class FeGroupBase;
class FeInGameMenuWorld;
class FeLayoutFile;
class FeLayoutSceneLinked;
class FeManager;
class FeOperatorIngame;

namespace FeInGameMenuGroupId {
inline constexpr zk_int32 kEquipTop = 5;
inline constexpr zk_int32 kStatusStatus = 14;
inline constexpr zk_int32 kSettingGame = 15;
inline constexpr zk_int32 kSettingScreen = 16;
inline constexpr zk_int32 kSettingMouse = 17;
inline constexpr zk_int32 kMessageWrite = 18;
inline constexpr zk_int32 kMessageWordSelect = 19;
inline constexpr zk_int32 kMessageReadHistory = 20;
inline constexpr zk_int32 kMessageWriteHistory = 21;
inline constexpr zk_int32 kReturnTitleCheck = 23;
inline constexpr zk_int32 kDefaultSettingCheck = 24;
inline constexpr zk_int32 kGestureTop = 25;
inline constexpr zk_int32 kGestureSelect = 26;
inline constexpr zk_int32 kCount = 27;
}  // namespace FeInGameMenuGroupId

class FeInGameMenuWarehouse;

// How a page's group is made for the warehouse: make builds it with new (the warehouse deletes
// it); ownTable: it goes into the own-group table too (the check dialogs are in the group table
// only).
struct FeInGameMenuGroupMaker {
    using Make = FeGroupBase* (*)(FeInGameMenuWarehouse& warehouse);
    Make make = nullptr;
    bool ownTable = true;
};

class FeInGameMenuWarehouse : public FeWarehouseBase {
public:
    static constexpr zk_int32 kSlotCount = 135;
    static constexpr zk_int32 kGroupCount = FeInGameMenuGroupId::kCount;
    static constexpr zk_int32 kRootSceneIndex = 1;
    static constexpr zk_int32 kRootScenePriority = 5;
    static constexpr zk_float32 kNoPreview = -1.0f;

    // op: the operator that owns the warehouse (null in tests of the warehouse alone); world: the
    // game around the menu (null: the default world). Makes the groups of the maker table, fills
    // the own-group table first, clears its ids 0-3, then copies every non-empty own entry into the
    // group table.
    FeInGameMenuWarehouse(FeOperatorIngame* op, FeManager* manager, FeInGameMenuWorld* world = nullptr);
    ~FeInGameMenuWarehouse() override;

    // The maker of a group id (an empty one for ids without a page or outside 0-26).
    static FeInGameMenuGroupMaker GetGroupMaker(zk_int32 id);

    // Zeroes the listed entries; ShowSlots plays 101 (0, 0) on each listed entry's main object.
    // Numbers outside the table are ignored.
    void ClearSlots(const zk_int32* slots, zk_int32 count) override;
    void ShowSlots(const zk_int32* slots, zk_int32 count) override;
    void ClearAllSlots();
    FeSlotEntry* GetSlot(zk_int32 index) { return GetSlotEntry(index); }

    // Stores the allocator and the layout, makes the root linked scene (index 1, priority 5) and
    // rests it at 101 (1, 0). The three further arguments of the menu's layout call are not used.
    void AttachLayout(ZKKR::ZKAllocator* allocator, const FeLayoutFile* layout);
    // A linked scene of the stored layout at the index, priority next-priority offset + 1 (the
    // offset goes back to 0), rested at 101 (1, 0); null without a layout or when the layout has no
    // such scene.
    FeLayoutSceneLinked* CreateLinkedScene(zk_int32 sceneIndex);
    // The root scene destroyed and forgotten.
    void DestroyRootScene();
    FeLayoutSceneLinked* GetRootScene() const { return m_rootScene; }
    const FeLayoutFile* GetLayout() const { return m_layout; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    void SetNextPriorityOffset(zk_int32 offset) { m_nextPriorityOffset = offset; }
    zk_int32 GetNextPriorityOffset() const { return m_nextPriorityOffset; }
    // ReleaseLayout on every group of the group table.
    void ReleaseGroupLayouts();

    // The group tables by id (null outside 0-26 or for an empty id).
    FeGroupBase* GetMenuGroup(zk_int32 id) const;
    FeGroupBase* GetOwnGroup(zk_int32 id) const;
    // Puts a group the caller keeps into the group table (a page made elsewhere, e.g. by a scene);
    // the warehouse does not delete it.
    void SetMenuGroup(zk_int32 id, FeGroupBase* group);

    // The information panel's preview for the next load-indicator update only.
    void SetLoadPreview(zk_float32 amount, zk_float32 capacity) {
        m_previewAmount = amount;
        m_previewCapacity = capacity;
    }
    zk_float32 GetPreviewAmount() const { return m_previewAmount; }
    zk_float32 GetPreviewCapacity() const { return m_previewCapacity; }
    void ClearLoadPreview() { SetLoadPreview(kNoPreview, kNoPreview); }

    FeOperatorIngame* GetOperator() const { return m_operator; }
    FeInGameMenuWorld& GetWorld() const { return *m_world; }

private:
    FeOperatorIngame* m_operator;
    FeInGameMenuWorld* m_world;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    const FeLayoutFile* m_layout = nullptr;
    FeGroupBase* m_groups[kGroupCount] = {};
    FeGroupBase* m_ownGroups[kGroupCount] = {};
    std::unique_ptr<FeGroupBase> m_made[kGroupCount];
    FeLayoutSceneLinked* m_rootScene = nullptr;
    FeSlotEntry m_slots[kSlotCount];
    zk_int32 m_nextPriorityOffset = 0;
    zk_float32 m_previewCapacity = kNoPreview;
    zk_float32 m_previewAmount = kNoPreview;
};

// The tests' seam: while set, the warehouse makes the id's group with this maker in place of its
// table's row; an empty maker gives the row back. Answers the maker it replaces. Process-wide,
// main thread only; the running game never sets it.
FeInGameMenuGroupMaker SetFeInGameMenuGroupMaker(zk_int32 id, const FeInGameMenuGroupMaker& maker);
