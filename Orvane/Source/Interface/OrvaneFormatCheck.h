// The guard in front of the wide format engine for formats that come from script byte code. The
// engine reads its arguments as the format says, so a format is only handed to it when every
// conversion matches the value that will be passed for it: a wide string for %s / %S / %ls / %ws,
// a 32-bit integer for d i u o x X b c. Anything else is refused: "%n", floats and pointers (no
// script value is passed as one), "*" widths, 64-bit or narrow modifiers, widths or precisions
// over kMaxFormatWidth, and more conversions than arguments. Cost: one pass over the format.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Orvane {

enum class OrvaneFormatArgument : zk_uint8 { Integer, WideString };

class OrvaneFormatCheck {
public:
    static constexpr zk_int32 kMaxFormatWidth = 256;

    // True when the zero-terminated format may be formatted with the arguments in this order.
    static bool IsSafe(const zk_wchar* format, const OrvaneFormatArgument* arguments, zk_int32 count);
};

}  // namespace Orvane
