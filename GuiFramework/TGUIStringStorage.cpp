#include "GuiFramework/TGUIStringStorage.h"

#include "GuiFramework/GUIAllocators.h"

namespace GuiFramework {

template <class C>
TGUIStringStorage<C>::TGUIStringStorage() {
    for (zk_uint32 i = 0; i < kBucketCount; ++i) {
        m_buckets[i] = nullptr;
        m_added[i] = 0;
    }
}

template <class C>
TGUIStringStorage<C>::~TGUIStringStorage() {
    for (Bucket*& bucket : m_buckets) {
        if (bucket == nullptr) continue;
        ZKKR::ZKAllocator* heap = bucket->get_allocator().GetHeap();
        ZKKR::DeleteObject(bucket, heap);
        bucket = nullptr;
    }
}

template <class C>
zk_uint32 TGUIStringStorage<C>::Hash(const C* text) {
    zk_uint32 h = 0;
    for (zk_uint32 i = 0; i < kHashLength && text[i] != 0; ++i) h = h * 109u + static_cast<zk_uint32>(text[i]);
    return h;
}

template <class C>
GUIString TGUIStringStorage<C>::Intern(const C* text) {
    if (text == nullptr) return GUIString();
    const zk_uint32 index = BucketOf(text);
    Bucket*& bucket = m_buckets[index];
    if (bucket != nullptr) {
        for (const GUIString& stored : *bucket)
            if (stored.Equals(text)) return stored;
    } else {
        bucket = new (GUIContainerAllocator) Bucket(GUIContainerAllocator);
    }
    GUIString made(text);
    if (bucket == nullptr) return made;
    bucket->push_back(made);
    ++m_added[index];
    return made;
}

template class TGUIStringStorage<zk_wchar>;

}  // namespace GuiFramework
