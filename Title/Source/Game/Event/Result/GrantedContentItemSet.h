// The content items being granted, built from content-item records: one item record per entry, in
// order (its item id and count; no upgrade level or attribute), at most the content-item list's
// 256; no records build an empty set. The set is a copy, so the list may change under it. Building
// costs one pass over the records; every read is O(1). Main thread only.
#pragma once

#include "Title/Source/Game/Item2/GrantedItemSet.h"

struct ContentItemEntry;

class GrantedContentItemSet : public GrantedItemSet {
public:
    static constexpr zk_int32 kCapacity = 256;

    GrantedContentItemSet(const ContentItemEntry* entries, zk_uint32 count);
    // The process-wide content-item list as it stands.
    static GrantedContentItemSet FromContentItemList();

    zk_int32 GetElementCount() const override { return m_count; }
    GrantedItemRecord GetElement(zk_int32 index) const override;

private:
    GrantedContentItemSet() = default;
    void Add(const ContentItemEntry& entry);

    GrantedItemRecord m_records[kCapacity];
    zk_int32 m_count = 0;
};
