// What a collision part's names give: its level number (from the part name) and the paths of its
// model's high- and low-detail shape files (from the map and model names). Names come from the
// layout file, so both are checked before use.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapHitNames {
public:
    // The level number of a part that names none.
    static constexpr zk_uint8 kNoLevelNumber = 100;
    // The room a shape file path needs at most, terminator included.
    static constexpr zk_size_t kPathCapacity = 260;

    // When the characters at indices 1 and 2 are both '9', the two-digit number at indices 4 and
    // 5; otherwise 100. A null name, one shorter than 6 characters, or non-digits there: 100.
    static zk_uint8 ParseLevelNumber(const zk_wchar* partName);

    // "hihkxbnd:/<map>/<model>.hkx.dcx" for high detail, "lohkxbnd:/<map>/l<model from its second
    // letter>.hkx.dcx" for low detail, terminated, into out. False (out empty when it has room)
    // when either name is null, empty or ".", holds a path separator, ':' or "..", or the path does
    // not fit the capacity.
    static bool FormatShapePath(bool lowDetail, const zk_wchar* mapName, const zk_wchar* modelName, zk_wchar* out,
                                zk_size_t capacity);

    // A name that may stand as one path component: non-empty, not ".", no '/', '\\', ':' or "..".
    static bool IsSafeComponent(const zk_wchar* name);
};
