// The per-thread memory of graph searches: a fixed block of search nodes taken at start-up and,
// when a search needs more, chunks of 64 nodes from the temporary heap that live until the frame
// ends. A search keeps its nodes in a 16-way node table and orders them in an open list. One
// workspace belongs to one thread: nothing here locks.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

struct NvSearchNode {
    static constexpr zk_uint8 kOpen = 1;
    static constexpr zk_uint8 kClosed = 2;
    static constexpr zk_uint8 kFixed = 4;

    zk_uint32 key = 0xFFFFFFFFu;
    NvSearchNode* parent = nullptr;
    zk_float32 g = 0.0f;
    zk_float32 h = 0.0f;
    zk_float32 f = 0.0f;
    // The triangle crossed to reach the node in node searches; -1 when the node is first created.
    zk_int16 extra = -1;
    zk_uint8 state = 0;
    NvSearchNode* openNext = nullptr;
    NvSearchNode* openPrevious = nullptr;
    // The next node in its table bucket, or in its free list.
    NvSearchNode* next = nullptr;

    bool IsOpen() const { return (state & kOpen) != 0; }
    bool IsClosed() const { return (state & kClosed) != 0; }
};

// Take and Give are O(1); a new chunk costs one allocation from the chunk allocator.
class NvSearchWorkspace {
public:
    static constexpr zk_int32 kFixedNodeCount = 1536;
    static constexpr zk_int32 kChunkNodeCount = 64;

    NvSearchWorkspace() = default;
    ~NvSearchWorkspace();
    NvSearchWorkspace(const NvSearchWorkspace&) = delete;
    NvSearchWorkspace& operator=(const NvSearchWorkspace&) = delete;

    // Takes the fixed block from the first allocator; chunks come from the second. False when the
    // fixed block could not be had (the workspace then serves chunk nodes only).
    bool Init(ZKKR::ZKAllocator* fixedAllocator, ZKKR::ZKAllocator* chunkAllocator,
              zk_int32 fixedCount = kFixedNodeCount, zk_int32 chunkCount = kChunkNodeCount);
    // A free node, reset; null when the fixed block and the chunk allocator are exhausted.
    NvSearchNode* Take();
    // Returns a node to the list it came from.
    void Give(NvSearchNode* node);
    // Frees every chunk to its allocator: only between searches, when no chunk node is in use.
    void ReleaseChunks();

    zk_int32 GetFreeFixedCount() const { return m_freeFixedCount; }
    zk_int32 GetFixedCount() const { return m_fixedCount; }
    zk_int32 GetChunkCount() const { return m_chunkCount; }

private:
    struct Chunk {
        Chunk* next;
    };
    void Release();

    ZKKR::ZKAllocator* m_fixedAllocator = nullptr;
    ZKKR::ZKAllocator* m_chunkAllocator = nullptr;
    NvSearchNode* m_fixed = nullptr;
    zk_int32 m_fixedCount = 0;
    zk_int32 m_freeFixedCount = 0;
    zk_int32 m_chunkNodes = kChunkNodeCount;
    NvSearchNode* m_freeFixed = nullptr;
    NvSearchNode* m_freeChunk = nullptr;
    Chunk* m_chunks = nullptr;
    zk_int32 m_chunkCount = 0;
};

// The nodes of one running search by key: 16 buckets, a key's bucket being key & 15.
class NvSearchNodeTable {
public:
    static constexpr zk_uint32 kBucketCount = 16;

    explicit NvSearchNodeTable(NvSearchWorkspace* workspace) : m_workspace(workspace) {}
    ~NvSearchNodeTable() { Clear(); }
    NvSearchNodeTable(const NvSearchNodeTable&) = delete;
    NvSearchNodeTable& operator=(const NvSearchNodeTable&) = delete;

    NvSearchNode* Find(zk_uint32 key) const;
    // The key's node, made when missing (created then tells so); null when no node can be had.
    NvSearchNode* Get(zk_uint32 key, bool* created);
    // Returns every node to the workspace.
    void Clear();
    // Calls visit (node) for every node, buckets 0 to 15, each bucket's chain in order.
    template <class Visit>
    void ForEach(Visit visit) const {
        for (NvSearchNode* first : m_buckets)
            for (const NvSearchNode* node = first; node != nullptr; node = node->next) visit(*node);
    }

private:
    NvSearchWorkspace* m_workspace;
    NvSearchNode* m_buckets[kBucketCount] = {};
};

// Ordered by f ascending; equal f keeps insertion order. Insert is linear in the list, Pop O(1).
class NvSearchOpenList {
public:
    void Insert(NvSearchNode* node);
    // The head, marked closed; null when empty.
    NvSearchNode* Pop();
    // Moves an open node whose f went down towards the head.
    void Lower(NvSearchNode* node);
    // Marks every node closed and empties the list.
    void Clear();
    zk_int32 GetCount() const { return m_count; }

private:
    void Unlink(NvSearchNode* node);

    NvSearchNode* m_head = nullptr;
    NvSearchNode* m_tail = nullptr;
    zk_int32 m_count = 0;
};
