/*
 * Turns file name stems into numeric animation ids by reading digits at fixed places.
 * IsHavokAnimationName is the loose test and ParseHavokAnimationId the strict one, so a stem can
 * pass the first and still have no id, such as "a1b". Cut-scene names take a separate path through
 * wide-character patterns.
 */
#include "Title/Source/Graphics/Animation/File/HavokAnimationNames.h"

#include <cstring>

#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"

namespace HavokAnimationNamesDetail {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at the given positions read as one decimal number; −1 when a position is past the
// end or holds a non-digit.
zk_int32 DigitsAt(const char* stem, zk_size_t length, const zk_int32* positions, zk_int32 count) {
    // Summed in 64 bits so that the range test at the end sees the true value; the callers here
    // pass at most nine positions.
    zk_int64 id = 0;
    for (zk_int32 i = 0; i < count; ++i) {
        if (static_cast<zk_size_t>(positions[i]) >= length || !IsDigit(stem[positions[i]])) return -1;
        id = id * 10 + (stem[positions[i]] - '0');
    }
    return id > 0x7FFFFFFF ? -1 : static_cast<zk_int32>(id);
}

}  // namespace HavokAnimationNamesDetail

bool IsHavokAnimationName(const char* stem) {
    using HavokAnimationNamesDetail::IsDigit;
    if (stem == nullptr) return false;
    zk_size_t length = std::strlen(stem);
    if (length >= 2 && stem[0] == 'a' && IsDigit(stem[1])) {
        if (length >= 4 && stem[3] == '_') return IsDigit(stem[2]);
        return true;
    }
    return length >= 4 && std::strncmp(stem, "cam", 3) == 0 && IsDigit(stem[3]);
}

zk_int32 ParseHavokAnimationId(const char* stem) {
    using namespace HavokAnimationNamesDetail;
    if (!IsHavokAnimationName(stem)) return -1;
    zk_size_t length = std::strlen(stem);
    if (stem[0] == 'c') {
        // Skips the separators without checking them: "cam01_02_0003_4" reads 010200034, which is
        // 10200034.
        static const zk_int32 kCam[] = {3, 4, 6, 7, 9, 10, 11, 12, 14};
        return DigitsAt(stem, length, kCam, 9);
    }
    if (length >= 4 && stem[3] == '_') {
        // A second "_" at position 6 selects the long form: "a01_02_0030" gives 1020030, while
        // "a12_3456" gives 123456.
        if (length >= 7 && stem[6] == '_') {
            static const zk_int32 kLong[] = {1, 2, 4, 5, 7, 8, 9, 10};
            return DigitsAt(stem, length, kLong, 8);
        }
        static const zk_int32 kShort[] = {1, 2, 4, 5, 6, 7};
        return DigitsAt(stem, length, kShort, 6);
    }
    zk_int64 id = 0;
    for (zk_size_t i = 1; i < length; ++i) {
        if (!IsDigit(stem[i])) return -1;
        id = id * 10 + (stem[i] - '0');
        // Tested after each digit, so a digit run of any length stops before the 64-bit sum can
        // overflow.
        if (id > 0x7FFFFFFF) return -1;
    }
    return static_cast<zk_int32>(id);
}

zk_int32 ParseCutsceneAnimationId(const zk_wchar* name) {
    zk_int32 offset;
    if (MatchNamePattern(name, u"cut????_a????"))
        offset = 0;
    else if (MatchNamePattern(name, u"cut????_d????"))
        offset = 100000000;
    else
        return -1;
    // "cut0102_d0030" gives 102 × 10000 + 30 + 100000000 = 101020030. Four-digit numbers reach at
    // most 99999999 without the offset, so the two kinds stay apart.
    zk_int32 a = 0;
    zk_int32 b = 0;
    for (zk_int32 i = 3; i <= 6; ++i) a = a * 10 + (name[i] - u'0');
    for (zk_int32 i = 9; i <= 12; ++i) b = b * 10 + (name[i] - u'0');
    return a * 10000 + b + offset;
}
