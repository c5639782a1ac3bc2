#include "GuiFramework/TGUIRangeData.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Text/ZKWideNumber.h"

namespace GuiFramework {

GUIRangeDataBase::~GUIRangeDataBase() {
    GUIRangeDataBase::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIRangeDataBase::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIRangeDataBase>();
}

namespace TGUIRangeDataDetail {

// A real truncated toward zero into [low, high]; NaN gives 0 (or low when 0 is outside).
zk_int64 TruncateInto(zk_float64 v, zk_int64 low, zk_int64 high) {
    if (std::isnan(v)) return low > 0 ? low : (high < 0 ? high : 0);
    if (v <= static_cast<zk_float64>(low)) return low;
    if (v >= static_cast<zk_float64>(high)) return high;
    return static_cast<zk_int64>(v);
}

zk_int32 SaturateInt(zk_int64 v) {
    return static_cast<zk_int32>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

template <class T>
constexpr bool kIsFloat = std::is_floating_point_v<T>;

// The parsed text as a real before any display scale; integer forms read their own way.
template <class T>
zk_float64 Parse(const zk_wchar* text, zk_int64& integer) {
    if constexpr (kIsFloat<T>) {
        integer = 0;
        return ZKTX::WideToDouble(text);
    } else if constexpr (std::is_signed_v<T>) {
        integer = ZKTX::WideToLong(text);
        return static_cast<zk_float64>(integer);
    } else {
        const zk_int64 parsed = ZKTX::WideToInt64(text);
        integer = parsed < 0 ? 0 : parsed > 4294967295LL ? 4294967295LL : parsed;
        return static_cast<zk_float64>(integer);
    }
}

}  // namespace TGUIRangeDataDetail

template <class T>
TGUIRangeData<T>::TGUIRangeData(T maximum_, T minimum_, T value_, T step_, T defaultValue_, zk_float32 displayScale_)
    : maximum(maximum_),
      minimum(minimum_),
      value(value_),
      step(step_),
      defaultValue(defaultValue_),
      displayScale(displayScale_) {
    // Written so that a NaN limit or step fails too.
    if (!(step > T(0)) || !(minimum <= maximum))
        ZK_PANIC("GUI range data needs a positive step and a minimum not above the maximum.");
}

template <class T>
TGUIRangeData<T>::~TGUIRangeData() {
    TGUIRangeData::OnDestroy();
    ClearAlive();
}

template <class T>
T TGUIRangeData<T>::Clamp(T v) const {
    // Written so that NaN ends at the minimum.
    if (!(v >= minimum)) return minimum;
    if (!(v <= maximum)) return maximum;
    return v;
}

template <class T>
zk_int32 TGUIRangeData<T>::GetStepCount() const {
    if constexpr (TGUIRangeDataDetail::kIsFloat<T>) {
        const zk_float64 n = std::ceil((static_cast<zk_float64>(maximum) - minimum) / static_cast<zk_float64>(step));
        return n >= kMaxSliderSteps ? kMaxSliderSteps : n > 0.0 ? static_cast<zk_int32>(n) : 0;
    } else {
        const zk_int64 n = (static_cast<zk_int64>(maximum) - minimum + step - 1) / static_cast<zk_int64>(step);
        return n >= kMaxSliderSteps ? kMaxSliderSteps : static_cast<zk_int32>(n);
    }
}

template <class T>
void TGUIRangeData<T>::GetSliderRange(zk_int32& low, zk_int32& high) const {
    low = 0;
    high = GetStepCount();
}

template <class T>
bool TGUIRangeData<T>::SetSliderPosition(zk_int32 position) {
    const T previous = value;
    const zk_int32 n = GetStepCount();
    if constexpr (TGUIRangeDataDetail::kIsFloat<T>) {
        const zk_float64 low = minimum;
        const zk_float64 v = n < kMaxSliderSteps ? low + static_cast<zk_float64>(position) * step
                                                 : low + (static_cast<zk_float64>(maximum) - low) * position / 65535.0;
        value = v >= maximum ? maximum : v <= minimum ? minimum : static_cast<T>(v);
        if (std::isnan(v)) value = minimum;
    } else {
        // Positions outside [0, n] end at a limit either way; keeping them inside keeps the
        // products far from the 64-bit limits.
        const zk_int64 p = position < 0 ? 0 : position > n ? n : position;
        const zk_int64 low = minimum;
        const zk_int64 v = n < kMaxSliderSteps ? low + p * static_cast<zk_int64>(step)
                                               : low + (static_cast<zk_int64>(maximum) - low) * p / 65535;
        value = v >= static_cast<zk_int64>(maximum) ? maximum : v <= low ? minimum : static_cast<T>(v);
    }
    return value != previous;
}

template <class T>
zk_int32 TGUIRangeData<T>::GetSliderPosition() const {
    using namespace TGUIRangeDataDetail;
    const zk_int32 n = GetStepCount();
    if constexpr (kIsFloat<T>) {
        const zk_float64 offset = static_cast<zk_float64>(value) - minimum;
        if (n < kMaxSliderSteps) return static_cast<zk_int32>(TruncateInto(offset / step, INT32_MIN, INT32_MAX));
        zk_float64 p = offset * 65535.0 / (static_cast<zk_float64>(maximum) - minimum);
        if (std::isnan(p)) p = 0.0;
        p = p < 0.0 ? 0.0 : p > 65535.0 ? 65535.0 : p;
        return static_cast<zk_int32>(p);
    } else {
        const zk_int64 offset = static_cast<zk_int64>(value) - minimum;
        if (n < kMaxSliderSteps) return SaturateInt(offset / static_cast<zk_int64>(step));
        return SaturateInt(offset * 65535 / (static_cast<zk_int64>(maximum) - minimum));
    }
}

template <class T>
bool TGUIRangeData<T>::SetValueFromString(const zk_wchar* text) {
    using namespace TGUIRangeDataDetail;
    const T previous = value;
    zk_int64 integer = 0;
    zk_float64 parsed = Parse<T>(text, integer);
    T v;
    if constexpr (kIsFloat<T>) {
        if (displayScale != 1.0f) parsed /= static_cast<zk_float64>(displayScale);
        // Clamped as a double first: a float conversion of a huge double would be undefined.
        v = !(parsed >= minimum) ? minimum : !(parsed <= maximum) ? maximum : static_cast<T>(parsed);
    } else {
        if (displayScale != 1.0f) {
            parsed /= static_cast<zk_float64>(displayScale);
            integer = TruncateInto(parsed, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        }
        v = Clamp(static_cast<T>(integer));
    }
    value = v;
    return value != previous;
}

template <class T>
void TGUIRangeData<T>::GetValueString(ZKTX::ZKWString& out) const {
    using namespace TGUIRangeDataDetail;
    zk_wchar text[96];
    const bool plain = displayScale == 1.0f;
    const zk_float64 scaled = static_cast<zk_float64>(value) * displayScale;
    if constexpr (kIsFloat<T>) {
        ZKTX::FormatString(text, 96, u"%.4f", plain ? static_cast<zk_float64>(value) : scaled);
    } else if constexpr (std::is_signed_v<T>) {
        const zk_int32 shown = plain ? value : static_cast<zk_int32>(TruncateInto(scaled, INT32_MIN, INT32_MAX));
        ZKTX::FormatString(text, 96, u"%d", shown);
    } else {
        const zk_int64 wide = TruncateInto(scaled, std::numeric_limits<zk_int64>::min(),
                                           std::numeric_limits<zk_int64>::max());
        const zk_uint32 shown = plain ? value : static_cast<zk_uint32>(static_cast<zk_uint64>(wide));
        ZKTX::FormatString(text, 96, u"%u", shown);
    }
    out.assign(text);
}

template <class T>
bool TGUIRangeData<T>::StepValue(zk_int32 steps, zk_uint32 fast) {
    const T previous = value;
    T next;
    if constexpr (TGUIRangeDataDetail::kIsFloat<T>) {
        // In double, clamped before it becomes a float again.
        zk_float64 wide = static_cast<zk_float64>(value) + static_cast<zk_float64>(steps) * step * (fast != 0 ? 10.0 : 1.0);
        if (steps > 0 && wide < value) wide = maximum;
        if (steps <= 0 && wide > value) wide = minimum;
        value = !(wide >= minimum) ? minimum : !(wide <= maximum) ? maximum : static_cast<T>(wide);
        return value != previous;
    } else {
        // Wrapping arithmetic, done unsigned so that it is defined for int too.
        const zk_uint32 delta = static_cast<zk_uint32>(steps) * static_cast<zk_uint32>(step) * (fast != 0 ? 10u : 1u);
        next = static_cast<T>(static_cast<zk_uint32>(value) + delta);
    }
    if (steps > 0 && next < value) next = maximum;
    if (steps <= 0 && next > value) next = minimum;
    value = Clamp(next);
    return value != previous;
}

template class TGUIRangeData<zk_float32>;
template class TGUIRangeData<zk_int32>;
template class TGUIRangeData<zk_uint32>;

}  // namespace GuiFramework
