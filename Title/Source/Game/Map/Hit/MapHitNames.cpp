/*
 * Reads a level number out of a part name and builds shape file paths piece by piece in the
 * caller's buffer, after checking that each name is a single path component.
 */
#include "Title/Source/Game/Map/Hit/MapHitNames.h"

zk_uint8 MapHitNames::ParseLevelNumber(const zk_wchar* partName) {
    if (partName == nullptr) return kNoLevelNumber;
    // Every index up to 5 must lie inside the name: stop at the terminator.
    for (zk_int32 i = 0; i < 6; ++i)
        if (partName[i] == 0) return kNoLevelNumber;
    if (partName[1] != u'9' || partName[2] != u'9') return kNoLevelNumber;
    const zk_wchar tens = partName[4];
    const zk_wchar ones = partName[5];
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9') return kNoLevelNumber;
    // The digits '3' and '7' give 3 * 10 + 7 = 37; the result stays within 0 to 99 and so differs
    // from kNoLevelNumber.
    return static_cast<zk_uint8>((tens - u'0') * 10 + (ones - u'0'));
}

bool MapHitNames::IsSafeComponent(const zk_wchar* name) {
    if (name == nullptr || name[0] == 0) return false;
    if (name[0] == u'.' && name[1] == 0) return false;
    for (const zk_wchar* at = name; *at != 0; ++at) {
        if (*at == u'/' || *at == u'\\' || *at == u':') return false;
        // Looking one character ahead stays inside the name, because at[0] is not the terminator
        // here.
        if (at[0] == u'.' && at[1] == u'.') return false;
    }
    return true;
}

namespace MapHitNamesDetail {

// Appends text at *length; false when it (and the terminator) would not fit.
bool Append(zk_wchar* out, zk_size_t capacity, zk_size_t* length, const zk_wchar* text) {
    for (const zk_wchar* at = text; *at != 0; ++at) {
        // The + 1 keeps a place for the terminator: a capacity of 4 takes at most three
        // characters.
        if (*length + 1 >= capacity) return false;
        out[(*length)++] = *at;
    }
    return true;
}

}  // namespace MapHitNamesDetail

bool MapHitNames::FormatShapePath(bool lowDetail, const zk_wchar* mapName, const zk_wchar* modelName, zk_wchar* out,
                                  zk_size_t capacity) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = 0;
    if (!IsSafeComponent(mapName) || !IsSafeComponent(modelName)) return false;
    zk_size_t length = 0;
    const zk_wchar low[2] = {u'l', 0};
    bool ok = MapHitNamesDetail::Append(out, capacity, &length, lowDetail ? u"lohkxbnd:/" : u"hihkxbnd:/") &&
              MapHitNamesDetail::Append(out, capacity, &length, mapName) &&
              MapHitNamesDetail::Append(out, capacity, &length, u"/");
    if (ok && lowDetail) {
        // The letter l replaces the model's first letter, so "m10" becomes "l10".
        ok = MapHitNamesDetail::Append(out, capacity, &length, low) &&
             MapHitNamesDetail::Append(out, capacity, &length, modelName + 1);
    } else if (ok) {
        ok = MapHitNamesDetail::Append(out, capacity, &length, modelName);
    }
    ok = ok && MapHitNamesDetail::Append(out, capacity, &length, u".hkx.dcx");
    // A path that did not fit is cut back to an empty string, so no partial path is left behind.
    out[ok ? length : 0] = 0;
    return ok;
}
