// Stand-in for: granted content item set — the set of content items being granted
// The set of content items being granted: a count and 20-byte item records whose first 32-bit
// field is the item id. Nothing builds one yet; the bag's purge reads it through this interface.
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
