/*
 * Keeps the one content list in storage that the class and GetContentEntry both reach through
 * List(). Fill appends a constant table to it, and readers see only the entries below the count.
 */
#include "Title/Source/Game/Camera/ContentItemList.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ContentItemListDetail {
struct Storage {
    ContentItemEntry entries[ContentItemList::kCapacity];
    zk_uint32 count = 0;
};

Storage& List() {
    static Storage storage;
    return storage;
}

struct Content {
    zk_uint8 category;
    zk_int32 itemId;
};
constexpr Content kContent[] = {{0, 5500000}, {1, 11800000}, {0, 5510000}, {1, 11810000}, {0, 5520000},
                                {1, 11820000}, {0, 5530000}, {1, 11830000}, {0, 5540000}, {1, 11840000}};
}  // namespace ContentItemListDetail

void ContentItemList::Append(const ContentItemEntry& entry) {
    ContentItemListDetail::Storage& list = ContentItemListDetail::List();
    // Checked before the write, so a full list is never written past its end.
    if (list.count >= kCapacity) ZK_PANIC("content item list is full.");
    list.entries[list.count++] = entry;
}

void ContentItemList::Fill() {
    // Resetting the count is enough: old entries are overwritten or lie beyond it, and a second
    // Fill gives no duplicates.
    ContentItemListDetail::List().count = 0;
    for (const ContentItemListDetail::Content& content : ContentItemListDetail::kContent) {
        ContentItemEntry entry;
        entry.item = EquipSlotRef::InitFromItem(content.category, content.itemId);
        entry.count = 1;
        Append(entry);
    }
}

zk_uint32 ContentItemList::GetCount() { return ContentItemListDetail::List().count; }

ContentItemEntry GetContentEntry(zk_uint32 index) {
    const ContentItemListDetail::Storage& list = ContentItemListDetail::List();
    // The index is unsigned, so a negative value passed in becomes huge and takes the fallback.
    if (index < list.count) return list.entries[index];
    ContentItemEntry none;
    none.item = EquipSlotRef::Init(255, 0);
    return none;
}
