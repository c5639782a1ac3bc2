// A table of values by unsigned 32-bit id with a fixed number of buckets, as the effect
// framework keeps its models, effects and textures by id. Nodes and the bucket array live on the
// table's allocator; inserting never checks for duplicates and a look-up answers the most recent
// insert of an id. Main thread only; every operation is O(bucket length).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class SfxFxResHashTable {
public:
    SfxFxResHashTable(ZKKR::ZKAllocator* allocator, zk_uint32 bucketCount)
        : m_allocator(allocator), m_bucketCount(bucketCount) {}
    SfxFxResHashTable(const SfxFxResHashTable&) = delete;
    SfxFxResHashTable& operator=(const SfxFxResHashTable&) = delete;
    virtual ~SfxFxResHashTable() { Clear(); }

    // Frees every node and the buckets, then allocates and zeroes a fresh bucket array; false when
    // it cannot be allocated (the table then holds no buckets).
    bool Reset();
    // Frees every node and the bucket array.
    void Clear();
    // A new node at the head of the id's bucket; nothing without buckets or memory.
    void Insert(zk_uint32 id, void* value);
    // Unlinks and frees the first node of the id; nothing when there is none.
    void Remove(zk_uint32 id);
    // Unlinks and frees the first node of the id that holds value, so that of two values of one
    // id the other stays found; nothing when there is none.
    void Remove(zk_uint32 id, const void* value);
    // The value of the first node of the id, else null.
    void* Find(zk_uint32 id) const;

    // (id * 137) mod the bucket count, on unsigned 32-bit values.
    zk_uint32 BucketOf(zk_uint32 id) const { return m_bucketCount != 0 ? (id * 137u) % m_bucketCount : 0; }
    zk_uint32 GetBucketCount() const { return m_bucketCount; }
    bool HasBuckets() const { return m_buckets != nullptr; }
    // The number of nodes in bucket index (0 without buckets or for an index past the count).
    zk_uint32 CountInBucket(zk_uint32 index) const;

private:
    struct Node {
        zk_uint32 id;
        void* value;
        Node* next;
    };

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_bucketCount;
    Node** m_buckets = nullptr;
};
