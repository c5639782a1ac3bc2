// The item library's hash map from an object's address to a value: a fixed number of buckets, an
// address going to bucket (address >> 4) mod the bucket count, each bucket keeping its keys and
// values in two parallel lists in insertion order. Entries are also reachable by index, over the
// buckets in order and within a bucket in list order; an index lookup walks the buckets.
#pragma once

#include <cstdint>
#include <new>

#include "KWLibBin/Allocation.h"

namespace KWLibBin {

template <class V>
class CAddressMap {
public:
    explicit CAddressMap(std::int32_t bucketCount) {
        void* raw = bucketCount > 0 ? AllocateOrNull(sizeof(Bucket) * static_cast<std::size_t>(bucketCount)) : nullptr;
        if (!raw) return;
        buckets = static_cast<Bucket*>(raw);
        for (std::int32_t i = 0; i < bucketCount; ++i) new (&buckets[i]) Bucket;
        count = bucketCount;
    }
    CAddressMap(const CAddressMap&) = delete;
    CAddressMap& operator=(const CAddressMap&) = delete;
    ~CAddressMap() {
        for (std::int32_t i = 0; i < count; ++i) buckets[i].~Bucket();
        Release(buckets);
    }

    // Adds the entry, or gives an existing key the new value; false when no memory is left.
    bool Set(const void* key, V value) {
        Bucket* bucket = BucketOf(key);
        if (!bucket) return false;
        const std::int32_t at = bucket->IndexOf(key);
        if (at >= 0) {
            bucket->values[at] = value;
            return true;
        }
        try {
            bucket->keys.Append(key);
        } catch (...) {
            return false;
        }
        try {
            bucket->values.Append(value);
        } catch (...) {
            bucket->keys.RemoveAt(bucket->keys.GetLength() - 1);
            return false;
        }
        ++entries;
        return true;
    }
    bool Find(const void* key, V& value) const {
        const Bucket* bucket = BucketOf(key);
        const std::int32_t at = bucket ? bucket->IndexOf(key) : -1;
        if (at < 0) return false;
        value = bucket->values[at];
        return true;
    }
    bool Contains(const void* key) const {
        V ignored;
        return Find(key, ignored);
    }
    bool Remove(const void* key) {
        Bucket* bucket = BucketOf(key);
        const std::int32_t at = bucket ? bucket->IndexOf(key) : -1;
        if (at < 0) return false;
        bucket->keys.RemoveAt(at);
        bucket->values.RemoveAt(at);
        --entries;
        return true;
    }

    std::int32_t GetCount() const { return entries; }
    // The entry at an index below GetCount.
    const void* GetKeyAt(std::int32_t index) const {
        std::int32_t at = 0;
        const Bucket* bucket = Locate(index, at);
        return bucket ? bucket->keys[at] : nullptr;
    }
    V GetValueAt(std::int32_t index) const {
        std::int32_t at = 0;
        const Bucket* bucket = Locate(index, at);
        return bucket ? bucket->values[at] : V();
    }

private:
    struct Bucket {
        std::int32_t IndexOf(const void* key) const {
            for (std::int32_t i = 0; i < keys.GetLength(); ++i)
                if (keys[i] == key) return i;
            return -1;
        }
        KWList<const void*> keys;
        KWList<V> values;
    };

    Bucket* BucketOf(const void* key) const {
        if (count == 0) return nullptr;
        return &buckets[(reinterpret_cast<std::uintptr_t>(key) >> 4) % static_cast<std::uintptr_t>(count)];
    }
    const Bucket* Locate(std::int32_t index, std::int32_t& at) const {
        if (index < 0) return nullptr;
        for (std::int32_t i = 0; i < count; ++i) {
            if (index < buckets[i].keys.GetLength()) {
                at = index;
                return &buckets[i];
            }
            index -= buckets[i].keys.GetLength();
        }
        return nullptr;
    }

    Bucket* buckets = nullptr;
    std::int32_t count = 0;
    std::int32_t entries = 0;
};

}  // namespace KWLibBin
