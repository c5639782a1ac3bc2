/*
 * Hands out graph-search nodes and keeps the two structures a search builds from them. A node goes
 * from a free list into a table bucket through Get, may enter and leave the open list while it is
 * there, and returns to its free list when the table is cleared. The open list only links nodes
 * the table holds. It must therefore be cleared or abandoned before the table, because Give wipes
 * the links that its Clear walks.
 */
#include "Title/Source/Game/Navigation/NvSearchWorkspace.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

NvSearchWorkspace::~NvSearchWorkspace() { Release(); }

void NvSearchWorkspace::Release() {
    ReleaseChunks();
    if (m_fixed != nullptr && m_fixedAllocator != nullptr) m_fixedAllocator->Free(m_fixed);
    m_fixed = nullptr;
    m_freeFixed = nullptr;
    m_fixedCount = 0;
    m_freeFixedCount = 0;
}

bool NvSearchWorkspace::Init(ZKKR::ZKAllocator* fixedAllocator, ZKKR::ZKAllocator* chunkAllocator,
                             zk_int32 fixedCount, zk_int32 chunkCount) {
    // The old blocks go back before the allocator members are overwritten, since Release frees
    // through those members.
    Release();
    m_fixedAllocator = fixedAllocator;
    m_chunkAllocator = chunkAllocator;
    m_chunkNodes = chunkCount > 0 ? chunkCount : kChunkNodeCount;
    if (fixedCount <= 0) return true;
    if (fixedAllocator == nullptr) return false;
    void* block = fixedAllocator->AllocateAligned(sizeof(NvSearchNode) * static_cast<zk_size_t>(fixedCount),
                                                  alignof(NvSearchNode));
    if (block == nullptr) return false;
    m_fixed = static_cast<NvSearchNode*>(block);
    m_fixedCount = fixedCount;
    // Pushing from the last index down leaves node 0 at the head: a count of 3 pushes 2, 1, 0, and
    // Take then serves 0, 1, 2.
    for (zk_int32 i = fixedCount - 1; i >= 0; --i) {
        NvSearchNode* node = new (&m_fixed[i]) NvSearchNode();
        node->state = NvSearchNode::kFixed;
        node->next = m_freeFixed;
        m_freeFixed = node;
    }
    m_freeFixedCount = fixedCount;
    return true;
}

NvSearchNode* NvSearchWorkspace::Take() {
    NvSearchNode* node = m_freeFixed;
    if (node != nullptr) {
        m_freeFixed = node->next;
        --m_freeFixedCount;
    } else {
        // A chunk is allocated only when both free lists are empty, and a failed allocation
        // returns before any member changes.
        if (m_freeChunk == nullptr) {
            if (m_chunkAllocator == nullptr) return nullptr;
            // The chunk's header is padded to the node alignment so the nodes after it stay aligned.
            const zk_size_t header = (sizeof(Chunk) + alignof(NvSearchNode) - 1) / alignof(NvSearchNode) *
                                     alignof(NvSearchNode);
            void* block = m_chunkAllocator->AllocateAligned(
                header + sizeof(NvSearchNode) * static_cast<zk_size_t>(m_chunkNodes), alignof(NvSearchNode));
            if (block == nullptr) return nullptr;
            Chunk* chunk = static_cast<Chunk*>(block);
            chunk->next = m_chunks;
            m_chunks = chunk;
            ++m_chunkCount;
            NvSearchNode* nodes = reinterpret_cast<NvSearchNode*>(static_cast<zk_uint8*>(block) + header);
            for (zk_int32 i = m_chunkNodes - 1; i >= 0; --i) {
                NvSearchNode* made = new (&nodes[i]) NvSearchNode();
                made->next = m_freeChunk;
                m_freeChunk = made;
            }
        }
        node = m_freeChunk;
        m_freeChunk = node->next;
    }
    // The origin bit is saved across the reset, because Give picks the free list from it.
    const zk_uint8 fixed = node->state & NvSearchNode::kFixed;
    *node = NvSearchNode();
    node->state = fixed;
    return node;
}

// The node must already be out of its bucket and the open list: next is reused here for the free
// list, and open-list neighbours are not relinked.
void NvSearchWorkspace::Give(NvSearchNode* node) {
    if (node == nullptr) return;
    node->key = 0xFFFFFFFFu;
    node->parent = nullptr;
    node->g = node->h = node->f = 0.0f;
    node->state &= NvSearchNode::kFixed;
    node->openNext = node->openPrevious = nullptr;
    if ((node->state & NvSearchNode::kFixed) != 0) {
        node->next = m_freeFixed;
        m_freeFixed = node;
        ++m_freeFixedCount;
    } else {
        node->next = m_freeChunk;
        m_freeChunk = node;
    }
}

void NvSearchWorkspace::ReleaseChunks() {
    while (m_chunks != nullptr) {
        Chunk* chunk = m_chunks;
        m_chunks = chunk->next;
        m_chunkAllocator->Free(chunk);
    }
    // The free chunk nodes lie inside the blocks just freed, so their list is dropped whole; the
    // fixed list is untouched.
    m_freeChunk = nullptr;
    m_chunkCount = 0;
}

NvSearchNode* NvSearchNodeTable::Find(zk_uint32 key) const {
    for (NvSearchNode* node = m_buckets[key & (kBucketCount - 1)]; node != nullptr; node = node->next)
        if (node->key == key) return node;
    return nullptr;
}

NvSearchNode* NvSearchNodeTable::Get(zk_uint32 key, bool* created) {
    if (created != nullptr) *created = false;
    if (NvSearchNode* found = Find(key)) return found;
    NvSearchNode* node = m_workspace != nullptr ? m_workspace->Take() : nullptr;
    if (node == nullptr) return nullptr;
    node->key = key;
    node->extra = -1;
    // Keys 19 and 35 share bucket 3 (35 & 15 = 3). The newest node goes to the front of the chain.
    NvSearchNode*& bucket = m_buckets[key & (kBucketCount - 1)];
    node->next = bucket;
    bucket = node;
    if (created != nullptr) *created = true;
    return node;
}

void NvSearchNodeTable::Clear() {
    for (NvSearchNode*& bucket : m_buckets) {
        NvSearchNode* node = bucket;
        bucket = nullptr;
        while (node != nullptr) {
            NvSearchNode* next = node->next;
            m_workspace->Give(node);
            node = next;
        }
    }
}

// f must be set before the call and the node must not be in the list. The walk passes every f that
// is not greater, so a new 5 in 2, 5, 7 lands behind the old 5.
void NvSearchOpenList::Insert(NvSearchNode* node) {
    node->state = static_cast<zk_uint8>((node->state & ~NvSearchNode::kClosed) | NvSearchNode::kOpen);
    NvSearchNode* after = m_head;
    while (after != nullptr && !(after->f > node->f)) after = after->openNext;
    node->openNext = after;
    node->openPrevious = after != nullptr ? after->openPrevious : m_tail;
    if (node->openPrevious != nullptr)
        node->openPrevious->openNext = node;
    else
        m_head = node;
    if (after != nullptr)
        after->openPrevious = node;
    else
        m_tail = node;
    ++m_count;
}

// Leaves m_count and the state bits alone, so Lower can relink the node without touching them.
void NvSearchOpenList::Unlink(NvSearchNode* node) {
    if (node->openPrevious != nullptr)
        node->openPrevious->openNext = node->openNext;
    else
        m_head = node->openNext;
    if (node->openNext != nullptr)
        node->openNext->openPrevious = node->openPrevious;
    else
        m_tail = node->openPrevious;
    node->openNext = node->openPrevious = nullptr;
}

NvSearchNode* NvSearchOpenList::Pop() {
    NvSearchNode* node = m_head;
    if (node == nullptr) return nullptr;
    Unlink(node);
    --m_count;
    node->state = static_cast<zk_uint8>((node->state & ~NvSearchNode::kOpen) | NvSearchNode::kClosed);
    return node;
}

// Call it after f has been reduced on a node still in the list. With 2, 5, 7, 9 and the 9 lowered
// to 3, the walk back stops at 5 and gives 2, 3, 5, 7. Nodes of equal f stay in front.
void NvSearchOpenList::Lower(NvSearchNode* node) {
    NvSearchNode* before = node->openPrevious;
    if (before == nullptr || !(before->f > node->f)) return;
    Unlink(node);
    while (before->openPrevious != nullptr && before->openPrevious->f > node->f) before = before->openPrevious;
    // Insert in front of `before`.
    node->openNext = before;
    node->openPrevious = before->openPrevious;
    if (before->openPrevious != nullptr)
        before->openPrevious->openNext = node;
    else
        m_head = node;
    before->openPrevious = node;
}

void NvSearchOpenList::Clear() {
    NvSearchNode* node = m_head;
    while (node != nullptr) {
        NvSearchNode* next = node->openNext;
        node->openNext = node->openPrevious = nullptr;
        node->state = static_cast<zk_uint8>((node->state & ~NvSearchNode::kOpen) | NvSearchNode::kClosed);
        node = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
}
