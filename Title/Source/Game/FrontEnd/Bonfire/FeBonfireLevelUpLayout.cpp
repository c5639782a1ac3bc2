/*
 * Turns a part of the level-up page into the path of component ids that leads to it from the
 * layout root. FindPart checks the index and column, then builds the path from fixed ids plus an
 * offset; TextPath and ColourChildPath lengthen such a path by one child. An index out of range
 * gives the none path, which both of them hand on unchanged, so the calls can be chained without a
 * check in between. Nothing here holds state.
 */
#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireLevelUpLayout.h"

namespace FeBonfireLevelUpLayoutDetail {

using FrontendEx::ComponentPath;

constexpr zk_uint32 kListRoot = 99992544;
constexpr zk_uint32 kDerivedRoot = 99992545;

// Cells number as row + 13 × column: column 1, row 0 is 13, and the last cell, column 2, row 12,
// is 12 + 26 = 38.
bool IsDerivedCell(zk_int32 row, zk_int32 column) {
    return column >= 0 && column <= 2 && row >= 0 && row <= 12 && row + 13 * column <= 38;
}

ComponentPath RowPart(zk_int32 row, zk_uint32 child) {
    if (row < 0 || row > 9) return ComponentPath::None();
    return ComponentPath{kListRoot, kListRoot + static_cast<zk_uint32>(row), child};
}

// Columns start 32 ids apart and hold 13 rows, so no two cells share an id: column 1, row 2 gives
// 99992000 + 32 + 2 = 99992034.
ComponentPath DerivedPart(zk_int32 row, zk_int32 column, zk_uint32 child) {
    if (!IsDerivedCell(row, column)) return ComponentPath::None();
    return ComponentPath{kDerivedRoot, 99992000u + 32u * static_cast<zk_uint32>(column) + static_cast<zk_uint32>(row),
                         child};
}

bool IsItem(zk_int32 n) { return n >= 0 && n <= 8; }

}  // namespace FeBonfireLevelUpLayoutDetail

FrontendEx::ComponentPath FeBonfireLevelUpLayout::FindPart(Part part, zk_int32 index, zk_int32 column) {
    using namespace FeBonfireLevelUpLayoutDetail;
    // A negative index wraps to a huge value here, so n may be used only after the case has
    // checked index.
    const zk_uint32 n = static_cast<zk_uint32>(index);
    switch (part) {
        case kCaption: {
            if (index < 0 || index >= kCaptionCount) return ComponentPath::None();
            if (index < 2) return ComponentPath{kListRoot, 99992555u + n, 99992608};
            // Captions 2-5 lie under the derived root and their ids don't rise in step with the
            // index, so a table maps them: index 3 reads kLower[1], 99992546.
            constexpr zk_uint32 kLower[4] = {99992544, 99992546, 99992545, 99992547};
            return ComponentPath{kDerivedRoot, kLower[index - 2], 99992608};
        }
        case kConfirmButton:
            return ComponentPath{kListRoot, 99992557};
        case kConfirmLabel:
            return ComponentPath{kListRoot, 99992557, 99992608};
        case kRowName:
            return RowPart(index, 99992800);
        case kRowCurrent:
            return RowPart(index, 99992805);
        case kRowArrow:
            return RowPart(index, 99992815);
        case kRowNew:
            return RowPart(index, 99992810);
        case kRowButton:
            return IsItem(index) ? ComponentPath{kListRoot, 99992001u + n} : ComponentPath::None();
        case kIncreaseArrow:
            // Both arrows of an item share the container 99992033 + n and differ only in the last
            // child; for item 8 it is 99992041.
            return IsItem(index) ? ComponentPath{kListRoot, 99992033u + n, 99992544} : ComponentPath::None();
        case kDecreaseArrow:
            return IsItem(index) ? ComponentPath{kListRoot, 99992033u + n, 99992545} : ComponentPath::None();
        case kCurrencyLine1:
            return ComponentPath{kListRoot, 99992608};
        case kCurrencyLine2:
            return ComponentPath{kListRoot, 99992609};
        case kTitle:
            return ComponentPath{99992700, 99992705, 99992705};
        case kDerivedMarker:
            return DerivedPart(index, column, 99992544);
        case kDerivedName:
            return DerivedPart(index, column, 99992800);
        case kDerivedCurrent:
            return DerivedPart(index, column, 99992805);
        case kDerivedArrow:
            return DerivedPart(index, column, 99992815);
        case kDerivedNew:
            return DerivedPart(index, column, 99992810);
    }
    // Reached only by a value that is no enumerator, since every case above returns.
    return ComponentPath::None();
}

FrontendEx::ComponentPath FeBonfireLevelUpLayout::TextPath(const FrontendEx::ComponentPath& part) {
    if (FrontendEx::ComponentPath::IsNone(part)) return part;
    return FrontendEx::ComponentPath::Append(part, kTextChild);
}

FrontendEx::ComponentPath FeBonfireLevelUpLayout::ColourChildPath(const FrontendEx::ComponentPath& part,
                                                                 zk_int32 colour) {
    if (FrontendEx::ComponentPath::IsNone(part)) return part;
    switch (colour) {
        case 103:
            return FrontendEx::ComponentPath::Append(part, 99992608);
        case 152:
            return FrontendEx::ComponentPath::Append(part, 99992609);
        case 153:
            return FrontendEx::ComponentPath::Append(part, 99992610);
        default:
            // Another colour gives none rather than the container's own path, so the caller must
            // expect none even for a valid part.
            return FrontendEx::ComponentPath::None();
    }
}

bool FeBonfireLevelUpLayout::HasColourChild(Part part) {
    switch (part) {
        case kRowCurrent:
        case kRowNew:
        case kCurrencyLine1:
        case kCurrencyLine2:
        case kDerivedCurrent:
        case kDerivedNew:
            return true;
        default:
            return false;
    }
}

FeTextId FeBonfireLevelUpLayout::CaptionText(zk_int32 n) {
    if (n < 0 || n >= kCaptionCount) return FeTextId{};
    return {kBofire, 20100 + n};
}
