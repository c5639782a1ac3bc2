/*
 * Answers the questions the containers share about item kinds, record indexes, property codes and
 * pool room. Kind lookups go through the shared cursor and leave it on the item asked about, while
 * the numbering functions are static and touch no state. List counts are dropped through this
 * class because it is the lists' friend.
 */
#include "Title/Source/Game/Item2/List/ItemInventory2ListBase.h"

#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"

void ItemInventory2ListBase::DropListCount(ItemInventory2EachList* list) {
    if (list != nullptr) list->DropCount();
}

// An exact fit also gives 0: 10 asked of 10 free looks the same as 11 asked.
zk_int32 ItemInventory2ListBase::GetRoomLeft(zk_int32 n) {
    return n > m_freeCount ? 0 : m_freeCount - n;
}

zk_int32 ItemInventory2ListBase::KindOf(zk_int32 itemId) const {
    if (m_cursor == nullptr) return 0;
    m_cursor->SelectItem(itemId);
    const void* type = m_cursor->TypeRow();
    return type != nullptr ? ReadRow(type, ItemTypeParamRow::kKind) : 0;
}

bool ItemInventory2ListBase::IsStackableKind(zk_int32 itemId) const {
    const zk_int32 kind = KindOf(itemId);
    return kind == 2 || kind == 8 || kind == 9;
}

zk_uint16 ItemInventory2ListBase::RecordIndexSpace(zk_int32 recordIndex) {
    if (recordIndex >= 0 && recordIndex < 3840) return 0;
    if (recordIndex >= 3840 && recordIndex < 4096) return 1;
    if (recordIndex >= 4096 && recordIndex < 4160) return 3;
    return 0xFFFF;
}

zk_int32 ItemInventory2ListBase::FirstSlotOfCode(zk_int32 code) {
    if (IsWeaponCode(code)) return kFirstWeaponSlot;
    if (IsArmorCode(code)) return kFirstArmorSlot;
    if (IsRingCode(code)) return kFirstRingSlot;
    if (IsArrowCode(code)) return kFirstArrowSlot;
    if (IsItemCode(code)) return kFirstQuickSlot;
    if (IsSpellCode(code)) return kFirstSpellSlot;
    if (IsGestureCode(code)) return kFirstGestureSlot;
    // Gaps between the ranges, such as 399 and 499, end here.
    return -1;
}
