// An interning table of GUI strings: equal texts share one body. 53 buckets hashed over at most
// the first 32 characters (h = h * 109 + c); strings are never removed, only released when the
// table is destroyed.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUIString.h"

namespace GuiFramework {

template <class C>
class TGUIStringStorage {
public:
    static constexpr zk_uint32 kBucketCount = 53;
    static constexpr zk_uint32 kHashLength = 32;
    typedef ZKUT::ZKVector<GUIString> Bucket;

    // Bucket storage on GUIContainerAllocator, taken when the first text is added.
    TGUIStringStorage();
    virtual ~TGUIStringStorage();
    TGUIStringStorage(const TGUIStringStorage&) = delete;
    TGUIStringStorage& operator=(const TGUIStringStorage&) = delete;

    // A string sharing the stored body of an equal text (added first when new); null text: the
    // null string.
    GUIString Intern(const C* text);

    static zk_uint32 Hash(const C* text);
    static zk_uint32 BucketOf(const C* text) { return Hash(text) % kBucketCount; }
    zk_uint32 GetAddedCount(zk_uint32 bucket) const { return m_added[bucket]; }
    zk_size_t GetBucketSize(zk_uint32 bucket) const { return m_buckets[bucket] != nullptr ? m_buckets[bucket]->size() : 0; }

private:
    Bucket* m_buckets[kBucketCount];
    zk_uint32 m_added[kBucketCount];
};

extern template class TGUIStringStorage<zk_wchar>;

}  // namespace GuiFramework
