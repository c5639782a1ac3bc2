// A view of an NPC's talk information: a row of "param:/NpcEventParam.param" with its size, of
// which the NPC menus read the entry flags (word 0, four bytes, byte 0 the lowest), the shop lineup
// words 1, 2, 5 and 11, the talk item (word 4), the menu title (16 bits at byte 28), the
// event-value key (signed byte 31) and the event-value index that belongs to it (the 32-bit
// little-endian word at byte 32). A row too short for a field answers as if the field were
// missing (0).
//
// Contract: the row is borrowed and must outlive the view. O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NpcTalkInfo {
public:
    static constexpr zk_size_t kKeyAt = 31;
    static constexpr zk_size_t kIndexAt = 32;
    // The event-value keys the services and the shop ask for.
    static constexpr zk_int32 kKeyService = 100;
    static constexpr zk_int32 kKeyPurchase = 1;
    static constexpr zk_int32 kKeyExchange = 8;

    NpcTalkInfo() = default;
    NpcTalkInfo(const void* row, zk_size_t size)
        : m_row(static_cast<const zk_uint8*>(row)), m_size(row ? size : 0) {}

    bool HasRow() const { return m_row != nullptr; }
    const void* GetRow() const { return m_row; }
    zk_size_t GetSize() const { return m_size; }
    // Entry flag byte 0-3.
    zk_uint8 GetFlagByte(zk_size_t index) const { return index < 4 && index < m_size ? m_row[index] : 0; }
    // Little-endian word n (bytes 4n to 4n + 3).
    zk_int32 GetWord(zk_size_t n) const;
    zk_int32 GetTalkItem() const { return GetWord(4); }
    zk_int32 GetTitleText() const;
    // The event-value index the row names for the key: 0 without a row, for another key, or for a
    // row shorter than 36 bytes (0 names no event value).
    static zk_uint32 GetEventValueIndex(const NpcTalkInfo* info, zk_int32 key);

private:
    const zk_uint8* m_row = nullptr;
    zk_size_t m_size = 0;
};
