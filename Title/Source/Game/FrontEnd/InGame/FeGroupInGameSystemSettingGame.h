// The game settings page: fifteen rows over the 16 bytes of the player's game options. Every
// change is written to the option record at once, so the game reacts while the player moves a
// slider; closing writes them once more.
//
// Contract: main thread only; the host outlives the page. O(rows) per frame.
#pragma once

#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingBase.h"

class FeGroupInGameSystemSettingGame : public FeGroupInGameSystemSettingBase {
public:
    static constexpr zk_int32 kValueSize = 16;
    static constexpr zk_int32 kTitle = 2101030;  // ingamemenu
    static constexpr zk_uint32 kLayoutNumber = 16;  // of the settings layouts

    explicit FeGroupInGameSystemSettingGame(FeInGameMenuWarehouse* warehouse, FeSystemSettingHost* host = nullptr);

    // Copies the option bytes in and opens the page.
    void OnOpen() override;
    void LoadDefaults() override;
    void Apply() override;
    zk_uint8* GetValue(zk_int32 row) override;
    void OnValueChanged(zk_int32 op) override {
        (void)op;
        Apply();
    }

    const zk_uint8* GetValues() const { return m_values; }
    // The option byte row i edits (-1 beyond the rows).
    static zk_int32 ByteOfRow(zk_int32 row);

private:
    zk_uint8 m_values[kValueSize] = {};
};
