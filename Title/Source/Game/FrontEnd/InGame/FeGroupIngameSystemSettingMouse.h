// The mouse settings page of two button rows (ids 80 and 81), of which the first carries a value
// from 0 to 10 changed by left and right; and the yes/no check asked before settings are reset.
// The value of row 1 lives in the page only: the page neither loads nor saves it.
//
// Contract: main thread only. O(1) per frame.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/FeGroupCheckDialog.h"

class FeInGameMenuWarehouse;
class FeSystemSettingHost;

class FeGroupIngameSystemSettingMouse : public FeGroupBase {
public:
    static constexpr zk_int32 kLayoutNumber = 17;
    static constexpr zk_int32 kRowCount = 2;
    static constexpr zk_int32 kFirstButtonId = 80;
    static constexpr zk_int32 kMaxValue = 10;
    static constexpr zk_int32 kTitle = 2101032;  // ingamemenu
    static constexpr zk_int32 kExitOpen = 0;
    static constexpr zk_int32 kExitAccepted = 2;
    static constexpr zk_int32 kExitCancelled = 3;

    // The rows in the page's layout, and the parts inside a row.
    static constexpr zk_uint32 kRowIds[kRowCount] = {2010241, 2010240};
    static constexpr zk_uint32 kRowFrame = 2010253;
    static constexpr zk_uint32 kRowLabel = 2010181;
    static constexpr zk_uint32 kRowValue = 2010182;
    static constexpr zk_uint32 kRowGauge = 2010328;
    static constexpr zk_uint32 kText = 99990002;
    static constexpr zk_uint32 kAnimRowOpen = 101;
    static constexpr zk_uint32 kAnimBackdropOpen = 103;
    static constexpr zk_uint32 kAnimBackdropClose = 104;

    explicit FeGroupIngameSystemSettingMouse(FeInGameMenuWarehouse* warehouse, FeSystemSettingHost* host = nullptr);
    // The linked scene the page took from the warehouse goes with it.
    ~FeGroupIngameSystemSettingMouse() override;

    // Takes linked scene kLayoutNumber from the warehouse when the page holds none.
    void OnOpenPrepare() override;
    // The backdrop in use plays its open animation; each row plays 101 and shows its value.
    void OnOpen() override;
    // Each row's value text and gauge (row 2 shows 0); nothing without a layout scene.
    void DrawRows();

    bool IsBusy() const override { return false; }
    void OnDirectionDefault(const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override;
    void OnClose() override;
    void FocusItem(zk_int32 index) override;

    void SetOpenedFromElsewhere(bool on) { m_openedFromElsewhere = on; }
    bool IsOpenedFromElsewhere() const { return m_openedFromElsewhere; }
    zk_int32 GetExitResult() const { return m_exitResult; }
    zk_int32 GetValue(zk_int32 row) const { return row == 0 ? m_value : 0; }
    zk_int32 GetCursor() const { return m_cursor; }
    // The gauge's animation frame of the value: 11 - value x 0.1, clamped to 1..11.
    static zk_float32 GaugeFrame(zk_int32 value);
    zk_float32 GetGaugeFrame() const { return GaugeFrame(m_value); }

private:
    FeInGameMenuWarehouse* m_warehouse;
    FeSystemSettingHost* m_host;
    FeLayoutSceneLinked* m_takenScene = nullptr;
    zk_int32 m_cursor = 0;
    zk_int32 m_exitResult = kExitOpen;
    zk_int32 m_value = 0;
    bool m_openedFromElsewhere = false;
};

// Asks ingamemenu 2604000; yes resets the settings of the page that asked (its LoadDefaults
// through the callback given), no closes the dialog.
class FeGroupInGameDefaultSettingCheck : public FeGroupCheckDialog {
public:
    static constexpr zk_int32 kMessage = 2604000;

    explicit FeGroupInGameDefaultSettingCheck(FeInGameMenuWarehouse* warehouse);
    void OnDecide() override;
    void OnCancel() override;
    const zk_wchar* GetMessageText() override;
    // The page whose defaults a yes restores (none: nothing happens).
    void SetTarget(FeGroupBase* page, void (*restore)(FeGroupBase* page)) {
        m_target = page;
        m_restore = restore;
    }

private:
    FeInGameMenuWarehouse* m_warehouse;
    FeGroupBase* m_target = nullptr;
    void (*m_restore)(FeGroupBase* page) = nullptr;
};
