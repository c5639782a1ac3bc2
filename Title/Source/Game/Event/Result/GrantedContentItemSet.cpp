/*
 * Copies content-item entries one by one into a fixed array of item records, from a caller's array
 * or the process-wide list, and hands them out by index.
 */
#include "Title/Source/Game/Event/Result/GrantedContentItemSet.h"

#include "Title/Source/Game/Camera/ContentItemList.h"

static_assert(GrantedContentItemSet::kCapacity == static_cast<zk_int32>(ContentItemList::kCapacity));

GrantedContentItemSet::GrantedContentItemSet(const ContentItemEntry* entries, zk_uint32 count) {
    // A null array builds an empty set whatever the count says.
    for (zk_uint32 i = 0; entries != nullptr && i < count; ++i) Add(entries[i]);
}

GrantedContentItemSet GrantedContentItemSet::FromContentItemList() {
    GrantedContentItemSet set;
    const zk_uint32 count = ContentItemList::GetCount();
    for (zk_uint32 i = 0; i < count; ++i) set.Add(GetContentEntry(i));
    return set;
}

void GrantedContentItemSet::Add(const ContentItemEntry& entry) {
    // Entries beyond the capacity are dropped silently.
    if (m_count >= kCapacity) return;
    GrantedItemRecord& record = m_records[m_count++];
    record = GrantedItemRecord{};
    record.itemId = static_cast<zk_int32>(entry.item.itemId);
    record.count = static_cast<zk_int16>(entry.count);
}

GrantedItemRecord GrantedContentItemSet::GetElement(zk_int32 index) const {
    // An index outside the filled part yields a default record.
    return index >= 0 && index < m_count ? m_records[index] : GrantedItemRecord{};
}
