#include "Orvane/Source/Interface/OrvaneFormatCheck.h"

namespace Orvane {

namespace OrvaneFormatCheckDetail {

// Reads a decimal field; false when it passes the bound.
bool ReadBoundedNumber(const zk_wchar*& cursor) {
    zk_int32 value = 0;
    while (*cursor >= u'0' && *cursor <= u'9') {
        value = value * 10 + (*cursor - u'0');
        if (value > OrvaneFormatCheck::kMaxFormatWidth) return false;
        ++cursor;
    }
    return true;
}

}  // namespace OrvaneFormatCheckDetail

bool OrvaneFormatCheck::IsSafe(const zk_wchar* format, const OrvaneFormatArgument* arguments, zk_int32 count) {
    if (format == nullptr) return false;
    zk_int32 used = 0;
    for (const zk_wchar* cursor = format; *cursor != 0; ++cursor) {
        if (*cursor != u'%') continue;
        ++cursor;
        if (*cursor == u'%') continue;
        while (*cursor == u' ' || *cursor == u'#' || *cursor == u'+' || *cursor == u'-' || *cursor == u'0') ++cursor;
        if (!OrvaneFormatCheckDetail::ReadBoundedNumber(cursor)) return false;
        if (*cursor == u'.') {
            ++cursor;
            if (!OrvaneFormatCheckDetail::ReadBoundedNumber(cursor)) return false;
        }
        // Only the modifiers that keep a 32-bit integer or a wide string are allowed; "h" would
        // make %S narrow and the 64-bit ones would read two words.
        if (*cursor == u'l' || *cursor == u'w') ++cursor;
        OrvaneFormatArgument wanted;
        switch (*cursor) {
            case u'd': case u'i': case u'u': case u'o': case u'x': case u'X': case u'b': case u'c':
                wanted = OrvaneFormatArgument::Integer;
                break;
            case u's': case u'S':
                wanted = OrvaneFormatArgument::WideString;
                break;
            default:
                // "%n", floats, pointers, "*", the end of the text and unknown letters.
                return false;
        }
        if (used >= count || arguments[used] != wanted) return false;
        ++used;
    }
    return true;
}

}  // namespace Orvane
