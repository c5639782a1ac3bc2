// The set of content items being granted, as the inventory's grant and its purge of granted items
// read it: a count and 20-byte item records whose first 32-bit field is the item id. The content
// action builds one from the content-item list (GrantedContentItemSet); the inventory only reads.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct GrantedItemRecord {
    zk_int32 itemId = 0;
    // What the grant gives of the item.
    zk_int16 count = 0;
    zk_uint8 upgradeLevel = 0;
    zk_uint8 customAttribute = 0;
    zk_uint8 rest[12] = {};
};

class GrantedItemSet {
public:
    virtual ~GrantedItemSet() = default;
    virtual zk_int32 GetElementCount() const = 0;
    // An index past the end gives an empty record.
    virtual GrantedItemRecord GetElement(zk_int32 index) const = 0;
};
