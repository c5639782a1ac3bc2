// Numbers at the start of a wide text, read the same in every locale: leading blanks (space and
// tab to carriage return), an optional sign, then the longest run that forms a number; the rest
// of the text is ignored, and a text without a leading number (or a null text) reads as 0.
// Integers saturate at their type's limits instead of wrapping. Cost: one pass over the number's
// characters, no heap.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTX {

// Decimal digits into a signed 32-bit value, saturated to [-2147483648, 2147483647].
zk_int32 WideToLong(const zk_wchar* text);
// Decimal digits into a signed 64-bit value, saturated to the 64-bit limits; a minus sign gives a
// negative result (callers wanting an unsigned value limit it themselves).
zk_int64 WideToInt64(const zk_wchar* text);
// A decimal real: digits with an optional point and an optional exponent ("1.5e-3"). Too large a
// magnitude gives an infinity of the sign, too small a zero. No hexadecimal, "inf" or "nan" forms.
zk_float64 WideToDouble(const zk_wchar* text);

}  // namespace ZKTX
