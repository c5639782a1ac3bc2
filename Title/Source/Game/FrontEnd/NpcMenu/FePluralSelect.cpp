/*
 * Builds the list of paid rows a choice menu shows, and holds the one response word its answer is
 * written to. A row passes from the table through Decode and IsListed into the parameter; a short
 * row, or one whose flag state does not match, is dropped without stopping the walk.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FePluralSelect.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/ParamTable.h"

zk_int32 FE_COMMON_RESPONSE = 0;

void SetCommonResponse(zk_int32 value) { FE_COMMON_RESPONSE = value; }
zk_int32 GetCommonResponse() { return FE_COMMON_RESPONSE; }


bool PluralSelectRow::Decode(const void* data, zk_size_t size, PluralSelectRow* out) {
    // Four words and the byte at offset 16 make 17 bytes; with 16 bytes, out stays untouched.
    if (data == nullptr || size < kSize) return false;
    const auto* at = static_cast<const zk_uint8*>(data);
    out->text = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(at));
    out->cost = ZKUT::LoadLittleEndian32(at + 4);
    out->eventValue = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(at + 8));
    out->flagId = ZKUT::LoadLittleEndian32(at + 12);
    out->showWhileClear = at[16];
    return true;
}

void MakePluralSelectParam(tag_PLURSL_SELECT_MENU_PARAM* out, zk_int32 first, zk_int32 last,
                           const ParamTable& table, bool (*flagOf)(zk_uint32 flagId)) {
    using namespace FePluralSelect;
    out->title = FeTextId{kTextCategory, kTitle};
    out->secondText[0] = FeTextId{kTextCategory, kSecondText};
    out->secondText[1] = FeTextId{};
    // Cleared before the early return, so a reused parameter keeps no old rows.
    out->rows.clear();
    const zk_uint32 from = static_cast<zk_uint32>(first);
    const zk_uint32 to = static_cast<zk_uint32>(last);
    // Ids compare unsigned: a first of -1 becomes 4294967295 and, with a last of 5, gives no rows.
    if (!table.IsLoaded() || from > to) return;
    zk_int32 index = 0;
    table.FindRowPosition(from, index);
    // The index is sorted by id: walk it from the first id's place until an id beyond the range.
    for (;; ++index) {
        const ParamRowView view = table.GetRow(index);
        if (view.IsEmpty() || view.id > to) return;
        if (view.id < from) continue;
        PluralSelectRow row;
        if (!PluralSelectRow::Decode(view.data, table.GetRowBytes(view.data), &row)) continue;
        row.id = view.id;
        // Without flagOf a flag counts as clear, so just rows with a non-zero byte 16 are listed.
        const bool flagSet = flagOf != nullptr && flagOf(row.flagId);
        if (!row.IsListed(flagSet)) continue;
        // The list holds 12 rows; a wider range leaves the rest out.
        if (out->rows.full()) return;
        out->rows.push_back(row);
    }
}
