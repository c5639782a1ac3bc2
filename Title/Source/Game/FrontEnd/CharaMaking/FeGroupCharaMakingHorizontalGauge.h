// The character-making slider: edits one edit parameter of the main preview character with the
// left and right keys (holding one sweeps the whole range in a second) or by dragging the bar's
// knob with the pointer. Every change is written to the preview at once; decide keeps it, cancel
// puts back the value held when the page opened. The value stays inside the parameter's range; a
// range whose ends meet holds the value at its minimum and leaves the bar where it is.
//
// Contract: main thread only; built once with the warehouse and living as long as it. Every frame
// costs a few part look-ups.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingEditParam.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"

class FeCharaMakingWarehouse;
namespace FrontendEx {
class FexLayoutSceneProxy;
}

// What the gauge and the colour gauge share: the step, the drag and the knob's place.
namespace FeCharaMakingGaugeMath {
// current + amount x (max - min), clamped into [min, max].
zk_float32 Step(zk_float32 current, zk_float32 amount, zk_float32 minimum, zk_float32 maximum);
// The pointer's share of the bar, clamped to [0, 1]; 0 for a bar without width.
zk_float32 DragFraction(zk_float32 pointerX, zk_float32 barLeft, zk_float32 barWidth);
// minimum + fraction x (max - min), clamped.
zk_float32 ValueAt(zk_float32 fraction, zk_float32 minimum, zk_float32 maximum);
// The knob's place, 0-100 percent of the bar; false for an empty range (the bar stays).
bool KnobPercent(zk_float32 current, zk_float32 minimum, zk_float32 maximum, zk_float32& percent);
zk_float32 Clamp(zk_float32 value, zk_float32 minimum, zk_float32 maximum);
}  // namespace FeCharaMakingGaugeMath

class FeGroupCharaMakingHorizontalGauge : public FrontendEx::FexGroupList<FeGroupListUD> {
public:
    static constexpr zk_uint32 kFramePart = 99992555;
    static constexpr zk_uint32 kTextPart = 99992608;
    static constexpr zk_uint32 kLabelPart = 99992609;
    static constexpr zk_uint32 kBarPart = 99992544;
    static constexpr zk_uint32 kConfirmPart = 99992545;
    static constexpr zk_uint32 kBarHitPart = 99993600;
    static constexpr zk_int32 kSoundChanged = 4;

    FeGroupCharaMakingHorizontalGauge(FeCharaMakingWarehouse* warehouse, FrontendEx::FexLayoutSceneProxy* layout);

    // Texts (null: empty) and the edit parameter; takes the current value as the saved one,
    // clamps it into the range (writing it back) and places the bar.
    void SetUp(const zk_wchar* title, const zk_wchar* firstLabel, const zk_wchar* secondLabel, zk_int32 editIndex);

    void OnFirstOpen() override;
    void OnOpen() override;
    void OnClose() override;
    void OnDecide() override;
    void OnCancel() override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    // The cancel binding while the page's window holds no job; empty while it does.
    const FrontendEx::FexCommandList* GetCommandList() const override;

    // One step of amount x the range; sound 4 when the value moved.
    void StepBy(zk_float32 amount);
    zk_float32 GetCurrentValue() const { return m_current; }
    bool IsDragging() const { return m_dragging != 0; }
    FeCharaMakingEditParam& GetEditParam() { return m_param; }
    const ZKTX::ZKWString& GetTitle() const { return m_title; }
    const ZKTX::ZKWString& GetFirstLabel() const { return m_firstLabel; }
    const ZKTX::ZKWString& GetSecondLabel() const { return m_secondLabel; }
    // Always true: the cancel binding's enabled test.
    bool IsCancelEnabled() const { return true; }

private:
    FrontendEx::SceneObjProxy At(const FrontendEx::ComponentPath& path) const;
    // True when the pointer took the input.
    bool HandlePointer(const FeMenuInput& input);
    void PlaceBar();
    void WriteTexts();

    FeCharaMakingWarehouse* m_warehouse;
    FrontendEx::FexLayoutSceneProxy* m_layout;
    FeCharaMakingEditParam m_param;
    zk_float32 m_current = 0.0f;
    ZKTX::ZKWString m_title{ZKTX::GetStringSystemAllocator()};
    ZKTX::ZKWString m_firstLabel{ZKTX::GetStringSystemAllocator()};
    ZKTX::ZKWString m_secondLabel{ZKTX::GetStringSystemAllocator()};
    zk_int32 m_editIndex = 0;
    zk_uint8 m_dragging = 0;
    mutable FrontendEx::FexCommandList m_commands;
    FrontendEx::FexCommandList m_noCommands;
};
