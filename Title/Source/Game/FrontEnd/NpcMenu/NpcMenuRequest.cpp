/*
 * Turns an NPC's flag bits or one single content into the list of entries its menu offers, and
 * looks up the text of an entry. FromTalkInfo walks kFlagBits to choose the contents; kRows, read
 * through Row, then gives a content its kind, text id and result.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcMenuRequest.h"

#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace NpcMenuRequestTables {

// Indexed by EventMenuContent, so a row's position is its content number: {2, 10102, 2} is content
// 3.
const EventMenuContentRow kRows[EventMenuContentTable::kCount] = {
    {0, 0, 0},         {2, 10123, 20}, {0, 10101, 1},  {2, 10102, 2},  {2, 10103, 3},  {2, 10104, 4},
    {2, 10120, 20},    {1, 10105, 5},  {1, 10106, 6},  {2, 10107, 7},  {2, 10108, 8},  {2, 10121, 21},
    {1, 10109, 9},     {1, 10110, 10}, {1, 10111, 11}, {0, 10112, 12}, {1, 10113, 13}, {1, 10114, 14},
    {2, 10115, 15},    {0, 10119, 19}, {1, 10118, 18}, {2, 10122, 22}, {1, 10116, 16}, {2, 0, 0},
    {3, 0, 0},         {2, 0, 19},     {2, 0, 1},      {0, 10117, 17},
};

// The flag byte and bit of contents 1 to 22, in content order.
struct FlagBit {
    zk_uint8 byte;
    zk_uint8 mask;
};
// Entry i belongs to content i + 1. The order is not that of the bits: a flag word of 0x00000003
// gives content 2 (mask 0x02), then 3 (mask 0x01), then 27.
const FlagBit kFlagBits[22] = {
    {3, 0x40}, {0, 0x02}, {0, 0x01}, {0, 0x04}, {0, 0x08}, {3, 0x08}, {0, 0x10}, {0, 0x20},
    {0, 0x40}, {0, 0x80}, {3, 0x10}, {1, 0x01}, {1, 0x02}, {1, 0x04}, {1, 0x08}, {1, 0x10},
    {1, 0x20}, {1, 0x40}, {3, 0x04}, {3, 0x02}, {3, 0x20}, {3, 0x01},
};

}  // namespace NpcMenuRequestTables

const EventMenuContentRow& EventMenuContentTable::Row(EventMenuContent content) {
    return NpcMenuRequestTables::kRows[content < kCount ? content : 0];
}

const zk_wchar* EventMenuContentText::GetEntryText(EventMenuContent content) {
    return FeTextId{EventMenuContentTable::kTextCategory, EventMenuContentTable::Row(content).entryText}.GetText();
}

ZKTX::ZKWString EventMenuContentText::FormatEntryText(EventMenuContent content, zk_int32 itemId) {
    const zk_wchar* name = FeTextId{EventMenuContentTable::kItemNameCategory, itemId}.GetText();
    return FeTextId{EventMenuContentTable::kTextCategory, EventMenuContentTable::Row(content).entryText}.Format(name);
}

// The output is emptied before talk is looked at, so a missing row leaves an empty request and not
// the previous one; talk must therefore not point into out. At most 22 + 1 contents are added,
// which fits the capacity of 28.
void NpcMenuRequest::FromTalkInfo(NpcMenuRequest* out, const NpcTalkInfo* talk) {
    out->m_contents.clear();
    out->m_talk = NpcTalkInfo();
    if (talk == nullptr || !talk->HasRow()) return;
    for (zk_uint32 i = 0; i < 22; ++i) {
        const NpcMenuRequestTables::FlagBit bit = NpcMenuRequestTables::kFlagBits[i];
        if ((talk->GetFlagByte(bit.byte) & bit.mask) != 0) AddContent(&out->m_contents, static_cast<EventMenuContent>(i + 1));
    }
    AddContent(&out->m_contents, EventMenuContentTable::kLeave);
    out->m_talk = *talk;
}

void NpcMenuRequest::Single(NpcMenuRequest* out, EventMenuContent content) {
    out->m_talk = NpcTalkInfo();
    out->m_contents.clear();
    AddContent(&out->m_contents, content);
}

const NpcMenuRequest& NpcMenuRequest::GetDefault() {
    static const NpcMenuRequest kEmpty;
    return kEmpty;
}
