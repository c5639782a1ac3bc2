// The screen settings page: four rows over the 4 bytes of the player's screen options, written to
// the option record at every change and on close.
//
// Contract: main thread only; the host outlives the page. O(rows) per frame.
#pragma once

#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingBase.h"

class FeGroupInGameSystemSettingScreen : public FeGroupInGameSystemSettingBase {
public:
    static constexpr zk_int32 kValueSize = 4;
    static constexpr zk_int32 kTitle = 2101031;      // ingamemenu
    static constexpr zk_uint32 kLayoutNumber = 19;  // of the settings layouts
    static constexpr zk_int32 kHelpLabel = 2602000;  // ingamemenu

    explicit FeGroupInGameSystemSettingScreen(FeInGameMenuWarehouse* warehouse, FeSystemSettingHost* host = nullptr);

    void OnOpen() override;
    void LoadDefaults() override;
    void Apply() override;
    zk_uint8* GetValue(zk_int32 row) override;
    void OnValueChanged(zk_int32 op) override {
        (void)op;
        Apply();
    }

    const zk_uint8* GetValues() const { return m_values; }

private:
    zk_uint8 m_values[kValueSize] = {};
};
