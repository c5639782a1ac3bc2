// Case folding for binder entry names: ASCII for 8-bit names, simple one-to-one folding of the
// common alphabets for UTF-16 names. Names are compared without regard to case, and a binder has
// no locale of its own, so the folding is fixed.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
namespace ZKBinderNameFold {

inline char FoldNarrow(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// ASCII, Latin-1, Latin Extended-A pairs, Greek, Cyrillic and full-width Latin capitals to small.
inline zk_wchar FoldWide(zk_wchar c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<zk_wchar>(c + 0x20) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<zk_wchar>(c + 0x20);
    // 0x130 (capital I with dot) has no one-to-one small letter: 0x131 is the dotless i.
    if (c >= 0x100 && c <= 0x137 && (c & 1) == 0 && c != 0x130) return static_cast<zk_wchar>(c + 1);
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<zk_wchar>(c + 0x20);
    if (c >= 0x410 && c <= 0x42F) return static_cast<zk_wchar>(c + 0x20);
    if (c >= 0x400 && c <= 0x40F) return static_cast<zk_wchar>(c + 0x50);
    if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<zk_wchar>(c + 0x20);
    return c;
}

}  // namespace ZKBinderNameFold
}  // namespace ZKIO
