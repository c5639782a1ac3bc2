// The in-game menu's gesture page and its return-to-title check. The gesture top grid shows the
// player's eight gesture slots (equipment slots 44 to 51): decide performs the focused slot's
// gesture and closes the menu, 0x400 performs it and keeps the menu, 0x800 opens the select grid.
// The select grid lists every gesture the player owns; decide puts the focused one into the top
// grid's focused slot (swapping it with the slot that held it), 0x400 performs it. While the
// select grid is open the top grid ignores all input. FeGroupInGameReturnTitleCheck ends the game
// and returns to the title on yes.
//
// Contract: main thread only; the warehouse and the gesture source outlive the groups. A refresh
// is O(slots) or O(owned gestures), at most 128.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/FeGroupCheckDialog.h"

class FeInGameMenuWarehouse;
class FeInGameMenuWorld;
class FeSystemSettingHost;

// The player's gestures as the gesture page sees them. The default reads the inventory: the items
// in equipment slots 44-51, the owned list of property code 900, and equips stored entries.
class FeGestureSource {
public:
    static constexpr zk_int32 kMaxOwned = 128;
    static constexpr zk_int32 kSlotCount = 8;

    struct Gesture {
        bool valid = false;
        zk_int32 entryId = 0;
        // Property 68 (the display id, also the name text), 69 (icon) and 75 (the gesture's id).
        zk_int32 displayId = 0;
        zk_int32 iconId = 0;
        zk_int32 gestureId = 0;
        // Set on gestures that sit in a slot.
        bool stateMark = false;
    };

    virtual ~FeGestureSource() = default;
    // The group may act (the local player is ready for a menu action).
    virtual bool IsReady() const;
    // The number of gesture slots (category 6's count).
    virtual zk_int32 GetSlotCount() const;
    virtual Gesture GetSlotGesture(zk_int32 slot) const;
    virtual zk_int32 GetOwnedCount() const;
    virtual Gesture GetOwnedGesture(zk_int32 index) const;
    // Equips the owned gesture of the entry id into the equipment slot.
    virtual void Equip(zk_int32 equipSlot, zk_int32 entryId);

    static FeGestureSource& GetDefault();
};

class FeGroupInGameMenuGestureSelect;

class FeGroupInGameMenuGestureTop : public FeGroupBase {
public:
    static constexpr zk_int32 kSoundEmpty = 100000025;
    static constexpr zk_int32 kSoundPerform = 2;
    static constexpr zk_int32 kFirstEquipSlot = 44;
    static constexpr zk_int32 kTitleText = 19010000;  // ingamemenu
    static constexpr zk_int32 kLayoutNumber = 20;

    // world: the gesture requests (null: the warehouse's); source: null is the default.
    FeGroupInGameMenuGestureTop(FeInGameMenuWarehouse* warehouse, FeGestureSource* source = nullptr,
                                FeInGameMenuWorld* world = nullptr);
    // The linked scene the page took from the warehouse goes with it.
    ~FeGroupInGameMenuGestureTop() override;
    // Takes linked scene kLayoutNumber of the menu's layout from the warehouse when the page holds
    // none (the warehouse's layout release takes it back; the next open takes a new one).
    void OnOpenPrepare() override;

    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void OnDirectionDefault(const FeMenuInput& input) override;
    void AfterInput(zk_float32 frameTime) override;
    void OnDecide() override;
    void OnCancel() override;
    void OnButton400() override;
    void OnButton800() override;
    void OnOpen() override;
    void OnClose() override;
    bool IsBusy() const override { return false; }

    // The select grid this page opens (the warehouse's by default).
    void SetSelectGrid(FeGroupInGameMenuGestureSelect* select) { m_select = select; }
    void SetSelectOpen(bool open) { m_selectOpen = open; }
    bool IsSelectOpen() const { return m_selectOpen; }
    void MarkRefresh() { m_refresh = true; }
    void Refresh();
    zk_int32 GetCursor() const { return m_cursor; }
    void SetCursor(zk_int32 cursor) { m_cursor = cursor; }
    zk_int32 GetCellCount() const { return m_cellCount; }
    zk_int32 GetCellIcon(zk_int32 cell) const { return cell >= 0 && cell < 8 ? m_icons[cell] : 0; }
    FeGroupInGameMenuGestureSelect* GetSelectGrid() const;
    zk_int32 GetNameText() const { return m_nameText; }
    FeGestureSource& GetSource() const { return *m_source; }
    FeInGameMenuWorld& GetWorld() const;
    // Closes the whole in-game menu (the front-end manager's close request).
    void CloseMenu();
    zk_int32 GetCloseRequestCount() const { return m_closeRequests; }
    bool IsOpenedOnce() const { return m_openedOnce; }

private:
    void Perform(bool closeAfter);

    FeInGameMenuWarehouse* m_warehouse;
    FeGestureSource* m_source;
    FeInGameMenuWorld* m_world;
    FeGroupInGameMenuGestureSelect* m_select = nullptr;
    FeLayoutSceneLinked* m_takenScene = nullptr;
    zk_int32 m_cursor = 0;
    zk_int32 m_cellCount = 0;
    zk_int32 m_icons[8] = {};
    zk_int32 m_nameText = 0;
    zk_int32 m_closeRequests = 0;
    bool m_selectOpen = false;
    bool m_refresh = true;
    bool m_openedOnce = false;
};

class FeGroupInGameMenuGestureSelect : public FeGroupBase {
public:
    static constexpr zk_int32 kColumns = 10;

    explicit FeGroupInGameMenuGestureSelect(FeGroupInGameMenuGestureTop* top);

    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void OnDirectionDefault(const FeMenuInput& input) override;
    void AfterInput(zk_float32 frameTime) override;
    void OnDecide() override;
    void OnButton400() override;
    void OnCancel() override;
    void OnOpen() override;
    void OnClose() override;
    bool IsBusy() const override { return false; }

    void Refresh();
    zk_int32 GetCursor() const { return m_cursor; }
    void SetCursor(zk_int32 cursor) { m_cursor = cursor; }
    zk_int32 GetCellCount() const { return m_cellCount; }
    zk_int32 GetCameraHandle() const { return m_cameraHandle; }
    // The input the grid steps with after the direction masking.
    FeMenuInput MaskInput(const FeMenuInput& input) const;
    // The visible cells of the grid (cursor masking compares against them).
    void SetVisibleCells(zk_int32 cells) { m_visibleCells = cells; }

private:
    FeGroupInGameMenuGestureTop* m_top;
    zk_int32 m_cameraHandle = 0;
    zk_int32 m_cursor = 0;
    zk_int32 m_cellCount = 0;
    zk_int32 m_visibleCells = 40;
    bool m_refresh = true;
};

class FeGroupInGameReturnTitleCheck : public FeGroupCheckDialog {
public:
    static constexpr zk_int32 kMessage = 2605000;  // ingamemenu

    // host: where the return goes (null: the default).
    explicit FeGroupInGameReturnTitleCheck(FeInGameMenuWarehouse* warehouse, FeSystemSettingHost* host = nullptr);
    const zk_wchar* GetMessageText() override;
    void OnDecide() override;
    void OnCancel() override;

private:
    FeInGameMenuWarehouse* m_warehouse;
    FeSystemSettingHost* m_host;
};
