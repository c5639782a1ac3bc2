// The mouse settings page of two button rows (ids 80 and 81), of which the first carries a value
// from 0 to 10 changed by left and right; and the yes/no check asked before settings are reset.
// The value of row 1 lives in the page only: the page neither loads nor saves it.
//
// Contract: main thread only. O(1) per frame.
#pragma once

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

    explicit FeGroupIngameSystemSettingMouse(FeInGameMenuWarehouse* warehouse, FeSystemSettingHost* host = nullptr);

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
