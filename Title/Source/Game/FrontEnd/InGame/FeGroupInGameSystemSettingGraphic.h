// The graphics settings page: a display and a detail category over the 20-byte graphics menu
// form. Changing a detail turns the preset to its custom entry; a change of screen mode or
// resolution is applied when the page is left and must be confirmed within 10 seconds, else the
// saved form is written back.
//
// Contract: main thread only; the host outlives the page. O(rows) per frame.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingBase.h"

namespace FrontendEx {
class FexCommandSelectJob;
}

class FeGroupInGameSystemSettingGraphic : public FeGroupInGameSystemSettingCategoryBase {
public:
    static constexpr zk_int32 kFormSize = FeSystemSettingHost::kGraphicsFormSize;
    static constexpr zk_int32 kTitle = 40301;               // win32OnlyMessage
    static constexpr zk_int32 kNoticeText = 20402;          // win32OnlyMessage
    static constexpr zk_int32 kDisplayQuestion = 20400;     // win32OnlyMessage
    static constexpr zk_float32 kDisplayLimitSeconds = 10.0f;
    static constexpr zk_int32 kSizeSeparator = 20202;       // win32OnlyMessage
    static constexpr zk_int32 kCustomLevel = 5;

    explicit FeGroupInGameSystemSettingGraphic(FeInGameMenuWarehouse* warehouse, FeSystemSettingHost* host = nullptr);

    void OnOpen() override;
    void OnDecide() override;
    void LoadDefaults() override;
    void Apply() override {}
    zk_uint8* GetValue(zk_int32 row) override;
    void OnValueChanged(zk_int32 op) override;
    void OnCellRefreshed(zk_int32 row, Cell& cell) override;

    // The resolution window's choice (index modulo the mode count).
    void ChooseResolution(zk_int32 index);
    // The resolution window over the page's popup window: titled with the row's label, one entry
    // per display mode of the current screen mode, the cursor on the current one; each entry
    // chooses its index. Empty without display modes or without the front end's dynamic heap.
    ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> BuildResolutionWindow();
    // The resolution text "%d%s%d" of a mode of the current screen mode (empty: no such mode).
    ZKTX::ZKWString ResolutionText(zk_int32 index) const;

    const zk_uint8* GetWorking() const { return m_working; }
    const zk_uint8* GetSaved() const { return m_saved; }
    bool IsNoticePending() const { return m_notice; }
    bool IsDisplayChanged() const { return m_displayChanged; }
    // The menu byte of a configuration level in the preset's list, and back.
    static zk_int32 PresetByteOfLevel(zk_int32 level);
    static zk_int32 LevelOfPresetByte(zk_int32 byte);

protected:
    void LeavePage() override;
    void OnAnswer(zk_int32 tag, bool yes) override;

private:
    static constexpr zk_int32 kQuestionDisplay = 10;
    bool IsFullScreen() const { return m_working[0] != 0; }
    zk_uint8& ResolutionByte() { return m_working[IsFullScreen() ? 1 : 2]; }

    zk_uint8 m_working[kFormSize] = {};
    zk_uint8 m_saved[kFormSize] = {};
    bool m_notice = false;
    bool m_displayChanged = false;
};
