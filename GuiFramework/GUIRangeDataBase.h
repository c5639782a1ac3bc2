// A bounded number as the debug GUI's number fields edit it: its text form, steps and slider
// positions. Subclasses hold the value and its limits (TGUIRangeData). Every operation that stores
// a value keeps it in [minimum, maximum]; a value written directly by a client is kept as written
// until the next such operation. Main thread only.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "GuiFramework/GUIObject.h"

namespace GuiFramework {

class GUIRangeDataBase : public GUIObject {
public:
    // The most slider positions a range spreads over: finer ranges map proportionally.
    static constexpr zk_int32 kMaxSliderSteps = 65535;

    GUIRangeDataBase() = default;
    ~GUIRangeDataBase() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Parses the text (divided by the display scale), clamps and stores it; true when the stored
    // value changed.
    virtual bool SetValueFromString(const zk_wchar* text) = 0;
    // The value times the display scale, in the type's own format.
    virtual void GetValueString(ZKTX::ZKWString& out) const = 0;
    // Moves by steps x step (x 10 when fast is non-zero), clamped; true when the value changed.
    virtual bool StepValue(zk_int32 steps, zk_uint32 fast) = 0;
    virtual void ResetToDefault() = 0;
    // Always low 0 and high the number of steps (at most kMaxSliderSteps).
    virtual void GetSliderRange(zk_int32& low, zk_int32& high) const = 0;
    virtual bool SetSliderPosition(zk_int32 position) = 0;
    virtual zk_int32 GetSliderPosition() const = 0;
};

}  // namespace GuiFramework
