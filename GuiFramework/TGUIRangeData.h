// A bounded value of type T (float, int or unsigned int; the only instances): maximum, minimum,
// value, step, the default that ResetToDefault restores and a display scale (1 shows the value
// itself; 100 shows 0.5 as 50). Integers step with wrapping arithmetic and end at the limit they
// ran past; their positions are computed in 64 bits, the float's in double precision. The text
// forms are "%d", "%u" and "%.4f"; parsing is locale-independent and reads 0 from a text without
// a leading number. A step that is not positive or a minimum above the maximum is a programming
// error and stops at construction. Reports the GUIRangeDataBase runtime class.
#pragma once

#include "GuiFramework/GUIRangeDataBase.h"

namespace GuiFramework {

template <class T>
class TGUIRangeData : public GUIRangeDataBase {
public:
    TGUIRangeData(T maximum, T minimum, T value, T step, T defaultValue, zk_float32 displayScale);
    ~TGUIRangeData() override;

    bool SetValueFromString(const zk_wchar* text) override;
    void GetValueString(ZKTX::ZKWString& out) const override;
    bool StepValue(zk_int32 steps, zk_uint32 fast) override;
    void ResetToDefault() override { value = defaultValue; }
    void GetSliderRange(zk_int32& low, zk_int32& high) const override;
    bool SetSliderPosition(zk_int32 position) override;
    zk_int32 GetSliderPosition() const override;

    // The number of slider steps: the ceiling of the range over the step, at most 65535.
    zk_int32 GetStepCount() const;
    T Clamp(T v) const;

    // The fields, in their order (the maximum comes first). Clients write `value` directly.
    T maximum;
    T minimum;
    T value;
    T step;
    T defaultValue;
    zk_float32 displayScale;
};

extern template class TGUIRangeData<zk_float32>;
extern template class TGUIRangeData<zk_int32>;
extern template class TGUIRangeData<zk_uint32>;

}  // namespace GuiFramework
