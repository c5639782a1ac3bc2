// How resource paths are compared and hashed: ASCII letters fold to lower case, nothing else does
// (the comparison of the platform's case-insensitive wide compare in its "C" locale). A null name
// counts as the empty name. Each function is one pass over the text.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ResourceName {

// 'A'..'Z' raised by 0x20; every other unit as it is.
inline zk_wchar FoldAscii(zk_wchar c) { return c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c + 0x20) : c; }

// h = h * 137 + c over the folded UTF-16 units, from 0, modulo 2^32. This is the path hash of the
// resource tables, not the archive name hash.
zk_uint32 Hash(const zk_wchar* name);

// Negative, 0 or positive as a sorts before, equals or sorts after b, ignoring ASCII case.
zk_int32 CompareNoCase(const zk_wchar* a, const zk_wchar* b);
inline bool EqualNoCase(const zk_wchar* a, const zk_wchar* b) { return CompareNoCase(a, b) == 0; }

// Units before the terminator; 0 for null.
zk_size_t Length(const zk_wchar* name);

}  // namespace ResourceName
