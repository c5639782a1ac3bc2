// The paid choice an event script opens: up to 12 rows of "param:/PluralSelectParam.param" (Fe
// table slot 7), each shown while its event flag is in the state its byte 16 names, with a cost in
// the player's currency. The menu answers through the process-wide FE_COMMON_RESPONSE word
// (0 none or declined, 1 paid, 5 cancelled; 3 when the menu was closed from outside).
//
// Contract: main thread only. MakePluralSelectParam walks the table's index from the first id on:
// O(log rows + rows in the range), never the whole id range.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class ParamTable;

// Written by the NPC menus, read by the event side (EventWindowManager::GetPluralSelectAnswer).
extern zk_int32 FE_COMMON_RESPONSE;
void SetCommonResponse(zk_int32 value);
zk_int32 GetCommonResponse();

// A decoded row; rows shorter than kSize bytes are never listed.
struct PluralSelectRow {
    static constexpr zk_size_t kSize = 17;
    static constexpr zk_int32 kTextCategory = 13;

    zk_uint32 id = 0;
    // Word 0, category 13.
    zk_int32 text = 0;
    // Word 1.
    zk_uint32 cost = 0;
    // Word 2: handed to the event side when paid (0: nothing).
    zk_int32 eventValue = 0;
    // Word 3.
    zk_uint32 flagId = 0;
    // Byte 16: 0 shows the row while the flag is set, anything else while it is clear.
    zk_uint8 showWhileClear = 0;

    // False for a row shorter than kSize.
    static bool Decode(const void* data, zk_size_t size, PluralSelectRow* out);
    bool IsListed(bool flagSet) const { return flagSet ? showWhileClear == 0 : showWhileClear != 0; }
};

struct tag_PLURSL_SELECT_MENU_PARAM {
    static constexpr zk_uint32 kCapacity = 12;

    FeTextId title;
    // The secondary text of every command, and the empty pair behind it.
    FeTextId secondText[2];
    ZKUT::ZKFixedVector<PluralSelectRow, kCapacity> rows;
};

namespace FePluralSelect {
inline constexpr zk_int32 kTextCategory = 12;
inline constexpr zk_int32 kTitle = 80000;
inline constexpr zk_int32 kSecondText = 89901;
inline constexpr zk_int32 kQuestion = 89101;
inline constexpr zk_int32 kShortCaution = 89102;
inline constexpr zk_int32 kResponseNone = 0;
inline constexpr zk_int32 kResponsePaid = 1;
inline constexpr zk_int32 kResponseClosed = 3;
inline constexpr zk_int32 kResponseCancelled = 5;
inline constexpr zk_float32 kPaidWaitSeconds = 3.0f;
}  // namespace FePluralSelect

// Fills the parameter: title (12, 80000), second text (12, 89901), then the rows with ids from first
// to last inclusive that exist, are long enough and whose flag state matches, at most 12 (the rows
// behind the twelfth are left out). flagOf answers an event flag (false for none).
void MakePluralSelectParam(tag_PLURSL_SELECT_MENU_PARAM* out, zk_int32 first, zk_int32 last,
                           const ParamTable& table, bool (*flagOf)(zk_uint32 flagId));
// The same over the front-end manager's table and the game's event flags.
void MakePluralSelectParam(tag_PLURSL_SELECT_MENU_PARAM* out, zk_int32 first, zk_int32 last);
