/*
 * Turns an item info record into the label, value text and look of two menu lines. Each maker
 * starts from a default line and returns it untouched when the record is invalid, so label (0, 0)
 * with empty text is the blank result.
 */
#include "Title/Source/Game/FrontEnd/Item/FeCostLine.h"

#include <cstdio>

#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Item/ItemSelectDialog.h"

namespace FeCostLineDetail {

// Appends the decimal text of n (with a trailing slash when asked) at position at; answers the new
// length. Never writes past the line's buffer.
zk_int32 AppendNumber(zk_wchar (&out)[FeCostLine::kValueCapacity], zk_int32 at, zk_int32 n,
                      bool slash) {
    char digits[16];
    // The longest text, "-2147483648/", has 12 characters, so the buffer holds it and written is
    // the true length.
    const int written = std::snprintf(digits, sizeof(digits), slash ? "%d/" : "%d", n);
    // Stops one place short of the capacity so that the terminator below has room.
    for (int i = 0; i < written && at < FeCostLine::kValueCapacity - 1; ++i)
        out[at++] = static_cast<zk_wchar>(digits[i]);
    out[at] = 0;
    return at;
}

}  // namespace FeCostLineDetail

FeCostLine FeCostLine::MakeCountLine(const FeItemInfoRecord& info) {
    FeCostLine line;
    if (!info.valid) return line;
    if (info.materialId < 1) {
        line.label = FeTextId{12, 20201};
        FeCostLineDetail::AppendNumber(line.value, 0, info.count, false);
    } else {
        line.label = FeTextId{12, 70201};
    }
    return line;
}

FeCostLine FeCostLine::MakeMaterialLine(const FeItemInfoRecord& info) {
    FeCostLine line;
    if (!info.valid || info.materialId < 1) return line;
    line.label = FeTextId{8, info.materialId};
    if (info.showCount) {
        FeItemInventory* inventory = GetFeItemInventory();
        // Without an inventory the held count is 0, so a positive need gets the worse look.
        const zk_int32 held = inventory ? inventory->CountHeld(info.materialId) : 0;
        // The returned length is where the held count starts: needing 5 with 3 held writes "5/",
        // answers 2, then gives "5/3".
        const zk_int32 at = FeCostLineDetail::AppendNumber(line.value, 0, info.materialCount, true);
        FeCostLineDetail::AppendNumber(line.value, at, held, false);
        if (held < info.materialCount) {
            line.animation = 152;
            line.lookPart = 99993015;
        }
    }
    return line;
}
