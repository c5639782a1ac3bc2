// The bank pack's table from event name to event entry: a fixed number of entries, a third of
// them bucket heads, each head carrying a chain of the names below it and one of the names above
// it. Names are the caller's and must outlive the table.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKLY {

class LYNameTable {
public:
    LYNameTable();
    ~LYNameTable();
    LYNameTable(const LYNameTable&) = delete;
    LYNameTable& operator=(const LYNameTable&) = delete;

    // Capacity n but at least 3, a third of it buckets; every entry empty. False for n of 0.
    bool Init(zk_uint32 n);
    // False when the table is full, the name is already held (the old value stays) or no free
    // entry is found.
    bool Insert(const char* name, void* value);
    // The value of the name; null when the table does not hold it.
    void* Find(const char* name);
    // Over the name's bytes as signed characters: h = (c + h * 256) mod buckets.
    zk_uint32 Hash(const char* name) const;

    zk_uint32 GetCount() const { return count; }
    zk_uint32 GetBucketCount() const { return buckets; }
    zk_uint32 GetCapacity() const { return capacity; }

private:
    struct Entry {
        Entry* lesser;
        Entry* greater;
        const char* name;
        void* value;
    };
    // Byte by byte as unsigned values, up to the first difference or the terminating zero.
    static zk_int32 Compare(const char* a, const char* b);

    zk_uint32 count;
    zk_uint32 buckets;
    zk_uint32 capacity;
    zk_uint32 cursor;
    std::vector<Entry> entries;
    ZKKR::ZKPlainLightMutex lock;
};

}  // namespace ZKLY
