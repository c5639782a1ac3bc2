#include "SfxFramework/Source/Resource/SfxFxResHashTable.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

bool SfxFxResHashTable::Reset() {
    Clear();
    if (m_allocator == nullptr || m_bucketCount == 0) return false;
    void* block = m_allocator->AllocateAligned(sizeof(Node*) * m_bucketCount, alignof(Node*));
    if (block == nullptr) return false;
    m_buckets = static_cast<Node**>(block);
    for (zk_uint32 i = 0; i < m_bucketCount; ++i) m_buckets[i] = nullptr;
    return true;
}

void SfxFxResHashTable::Clear() {
    if (m_buckets == nullptr) return;
    for (zk_uint32 i = 0; i < m_bucketCount; ++i) {
        Node* node = m_buckets[i];
        while (node != nullptr) {
            Node* next = node->next;
            m_allocator->Free(node);
            node = next;
        }
    }
    m_allocator->Free(m_buckets);
    m_buckets = nullptr;
}

void SfxFxResHashTable::Insert(zk_uint32 id, void* value) {
    if (m_buckets == nullptr) return;
    void* block = m_allocator->AllocateAligned(sizeof(Node), alignof(Node));
    if (block == nullptr) return;
    Node* node = static_cast<Node*>(block);
    Node*& head = m_buckets[BucketOf(id)];
    node->id = id;
    node->value = value;
    node->next = head;
    head = node;
}

void SfxFxResHashTable::Remove(zk_uint32 id) {
    if (m_buckets == nullptr) return;
    for (Node** link = &m_buckets[BucketOf(id)]; *link != nullptr; link = &(*link)->next) {
        Node* node = *link;
        if (node->id != id) continue;
        *link = node->next;
        m_allocator->Free(node);
        return;
    }
}

void SfxFxResHashTable::Remove(zk_uint32 id, const void* value) {
    if (m_buckets == nullptr) return;
    for (Node** link = &m_buckets[BucketOf(id)]; *link != nullptr; link = &(*link)->next) {
        Node* node = *link;
        if (node->id != id || node->value != value) continue;
        *link = node->next;
        m_allocator->Free(node);
        return;
    }
}

void* SfxFxResHashTable::Find(zk_uint32 id) const {
    if (m_buckets == nullptr) return nullptr;
    for (const Node* node = m_buckets[BucketOf(id)]; node != nullptr; node = node->next)
        if (node->id == id) return node->value;
    return nullptr;
}

zk_uint32 SfxFxResHashTable::CountInBucket(zk_uint32 index) const {
    if (m_buckets == nullptr || index >= m_bucketCount) return 0;
    zk_uint32 count = 0;
    for (const Node* node = m_buckets[index]; node != nullptr; node = node->next) ++count;
    return count;
}
