#include "ClassLibrary/Core/Kernel/ZKFixedAllocator.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

struct ZKFixedAllocator::Chunk {
    ListLink link;  // first, so a list link converts back to its chunk
    ZKMapBase::Node node;
    zk_uint32 freeHead;
    zk_uint32 freeCount;
};

ZKFixedAllocator::ZKFixedAllocator(ZKKR::ZKAllocator* parent, zk_uint32 blockSize, zk_uint32 chunkSize,
                                   zk_uint32 alignment)
    : m_parent(parent) {
    if (!ZKKR::IsPowerOfTwo(alignment)) ZK_PANIC("align must be 2^n.(align = %d)", static_cast<int>(alignment));
    if (blockSize < 4) blockSize = 4;
    blockSize = (blockSize + alignment - 1) & ~(alignment - 1);
    if (static_cast<zk_uint64>(chunkSize) < 2ull * blockSize)
        ZK_PANIC("chunk size is too small. ( chunk %d block %d)", static_cast<int>(chunkSize), static_cast<int>(blockSize));
    m_blockSize = blockSize;
    m_alignment = alignment;
    m_blocksPerChunk = chunkSize / blockSize;
    const zk_uint32 blockBytes = m_blocksPerChunk * blockSize;
    m_trailerOffset = (blockBytes + alignof(Chunk) - 1) & ~static_cast<zk_uint32>(alignof(Chunk) - 1);
    m_chunkAllocationSize = m_trailerOffset + static_cast<zk_uint32>(sizeof(Chunk));
    ResetState();
}

ZKFixedAllocator::~ZKFixedAllocator() { Clear(); }

void ZKFixedAllocator::ResetState() {
    m_current = nullptr;
    m_lastFreed = nullptr;
    m_freeBlocks = 0;
    m_chunkCount = 0;
    m_freeChunks.prev = &m_freeChunks;
    m_freeChunks.next = &m_freeChunks;
    m_tree = nullptr;
}

unsigned char* ZKFixedAllocator::ChunkStart(Chunk* chunk) const {
    return reinterpret_cast<unsigned char*>(chunk) - m_trailerOffset;
}

ZKFixedAllocator::Chunk* ZKFixedAllocator::ChunkOfNode(ZKMapBase::Node* node) const {
    return reinterpret_cast<Chunk*>(reinterpret_cast<unsigned char*>(node) - offsetof(Chunk, node));
}

bool ZKFixedAllocator::Holds(Chunk* chunk, const void* block) const {
    const unsigned char* start = ChunkStart(chunk);
    const auto* address = static_cast<const unsigned char*>(block);
    return address >= start && address < start + static_cast<zk_size_t>(m_blocksPerChunk) * m_blockSize;
}

ZKFixedAllocator::Chunk* ZKFixedAllocator::FindChunk(const void* block) const {
    if (m_lastFreed != nullptr && Holds(m_lastFreed, block)) return m_lastFreed;
    const auto address = reinterpret_cast<zk_uintptr>(block);
    ZKMapBase::Node* node = m_tree;
    while (node != nullptr) {
        Chunk* chunk = ChunkOfNode(node);
        if (address < reinterpret_cast<zk_uintptr>(ChunkStart(chunk)))
            node = node->left;
        else if (Holds(chunk, block))
            return chunk;
        else
            node = node->right;
    }
    return nullptr;
}

ZK_HEAP_UNCHECKED void ZKFixedAllocator::LinkFront(Chunk* chunk) {
    chunk->link.prev = &m_freeChunks;
    chunk->link.next = m_freeChunks.next;
    m_freeChunks.next->prev = &chunk->link;
    m_freeChunks.next = &chunk->link;
}

ZK_HEAP_UNCHECKED void ZKFixedAllocator::Unlink(Chunk* chunk) {
    chunk->link.prev->next = chunk->link.next;
    chunk->link.next->prev = chunk->link.prev;
    chunk->link.prev = nullptr;
    chunk->link.next = nullptr;
}

ZK_HEAP_UNCHECKED ZKFixedAllocator::Chunk* ZKFixedAllocator::NewChunk() {
    const zk_uint32 alignment = m_alignment > alignof(Chunk) ? m_alignment : static_cast<zk_uint32>(alignof(Chunk));
    auto* start = static_cast<unsigned char*>(m_parent->AllocateAligned(m_chunkAllocationSize, alignment));
    if (start == nullptr) return nullptr;
    Chunk* chunk = reinterpret_cast<Chunk*>(start + m_trailerOffset);
    // Block 0 is handed out by the caller; blocks 1..n-1 form the free list in address order.
    for (zk_uint32 i = 1; i < m_blocksPerChunk; ++i)
        ZKKR::FixedBlockLink::Write(start + i * m_blockSize, i + 1 < m_blocksPerChunk ? (i + 1) * m_blockSize : ZKKR::FixedBlockLink::kNoBlock);
    chunk->freeHead = m_blockSize;
    chunk->freeCount = m_blocksPerChunk - 1;
    m_freeBlocks += chunk->freeCount;
    ++m_chunkCount;

    // File the chunk in the address tree.
    ZKMapBase::Node** link = &m_tree;
    ZKMapBase::Node* parent = nullptr;
    while (*link != nullptr) {
        parent = *link;
        link = reinterpret_cast<zk_uintptr>(&chunk->node) < reinterpret_cast<zk_uintptr>(parent) ? &parent->left
                                                                                           : &parent->right;
    }
    *link = &chunk->node;
    ZKMapBase::InsertRebalance(&m_tree, &chunk->node, parent);
    LinkFront(chunk);
    m_current = chunk;
    // Free blocks and the trailer are the allocator's; the tree node stays addressable, as the
    // shared tree code walks and rebalances the nodes of every chunk.
    ZKKR::ZKHeapPoison::PoisonRange(reinterpret_cast<zk_uintptr>(start) + m_blockSize,
                              reinterpret_cast<zk_uintptr>(chunk) + sizeof(Chunk));
    ZKKR::ZKHeapPoison::Unpoison(&chunk->node, sizeof(chunk->node));
    return chunk;
}

ZK_HEAP_UNCHECKED void* ZKFixedAllocator::Allocate() {
    Chunk* chunk = m_current;
    if (chunk == nullptr && m_freeChunks.next != &m_freeChunks) {
        chunk = reinterpret_cast<Chunk*>(m_freeChunks.next);
        m_current = chunk;
    }
    if (chunk == nullptr) {
        chunk = NewChunk();
        return chunk != nullptr ? ChunkStart(chunk) : nullptr;
    }
    unsigned char* block = ChunkStart(chunk) + chunk->freeHead;
    ZKKR::ZKHeapPoison::Unpoison(block, m_blockSize);
    chunk->freeHead = ZKKR::FixedBlockLink::Read(block);
    --chunk->freeCount;
    --m_freeBlocks;
    if (chunk->freeCount == 0) {
        Unlink(chunk);
        m_current = nullptr;
    }
    return block;
}

ZK_HEAP_UNCHECKED void ZKFixedAllocator::ReleaseChunk(Chunk* chunk) {
    if (chunk->link.next != nullptr) Unlink(chunk);
    ZKMapBase::EraseNode(&m_tree, &chunk->node);
    m_freeBlocks -= chunk->freeCount;
    --m_chunkCount;
    if (m_current == chunk) m_current = nullptr;
    if (m_lastFreed == chunk) m_lastFreed = nullptr;
    UnpoisonChunk(chunk);
    m_parent->Free(ChunkStart(chunk));
}

ZK_HEAP_UNCHECKED void ZKFixedAllocator::Free(void* block) {
    if (block == nullptr) return;
    Chunk* chunk = FindChunk(block);
    if (chunk == nullptr) ZK_PANIC("failed to find chunk to deallocate.");
    // The last used block of its chunk: give the chunk back unless it is the only reserve.
    if (chunk->freeCount + 1 == m_blocksPerChunk && m_freeBlocks + 1 >= 2 * m_blocksPerChunk) {
        ReleaseChunk(chunk);
        return;
    }
    auto* address = static_cast<unsigned char*>(block);
    // A small-object owner may have poisoned the tail past its request, where the link may reach.
    ZKKR::ZKHeapPoison::Unpoison(address, m_blockSize);
    ZKKR::FixedBlockLink::Write(address, chunk->freeHead);
    ZKKR::ZKHeapPoison::Poison(address, m_blockSize);
    chunk->freeHead = static_cast<zk_uint32>(address - ChunkStart(chunk));
    if (chunk->freeCount++ == 0) LinkFront(chunk);
    ++m_freeBlocks;
    m_lastFreed = chunk;
}

ZK_HEAP_UNCHECKED void ZKFixedAllocator::ReleaseFreeChunks() {
    ListLink* link = m_freeChunks.next;
    while (link != &m_freeChunks) {
        ListLink* next = link->next;
        Chunk* chunk = reinterpret_cast<Chunk*>(link);
        if (chunk->freeCount == m_blocksPerChunk) ReleaseChunk(chunk);
        link = next;
    }
}

void ZKFixedAllocator::FreeSubtree(ZKMapBase::Node* node) {
    while (node != nullptr) {
        FreeSubtree(node->right);
        ZKMapBase::Node* left = node->left;
        UnpoisonChunk(ChunkOfNode(node));
        m_parent->Free(ChunkStart(ChunkOfNode(node)));
        node = left;
    }
}

void ZKFixedAllocator::UnpoisonChunk(Chunk* chunk) const {
    ZKKR::ZKHeapPoison::UnpoisonRange(reinterpret_cast<zk_uintptr>(ChunkStart(chunk)),
                                reinterpret_cast<zk_uintptr>(chunk) + sizeof(Chunk));
}

void ZKFixedAllocator::Clear() {
    FreeSubtree(m_tree);
    ResetState();
}

ZK_HEAP_UNCHECKED void ZKFixedAllocator::Swap(ZKFixedAllocator& other) {
    std::swap(m_current, other.m_current);
    std::swap(m_lastFreed, other.m_lastFreed);
    std::swap(m_blockSize, other.m_blockSize);
    std::swap(m_chunkAllocationSize, other.m_chunkAllocationSize);
    std::swap(m_trailerOffset, other.m_trailerOffset);
    std::swap(m_alignment, other.m_alignment);
    std::swap(m_blocksPerChunk, other.m_blocksPerChunk);
    std::swap(m_freeBlocks, other.m_freeBlocks);
    std::swap(m_chunkCount, other.m_chunkCount);
    std::swap(m_parent, other.m_parent);
    std::swap(m_freeChunks, other.m_freeChunks);
    std::swap(m_tree, other.m_tree);
    // The first and last chunks of each list still point at the other allocator's sentinel.
    for (ZKFixedAllocator* self : {this, &other}) {
        ListLink& sentinel = self->m_freeChunks;
        ZKFixedAllocator* peer = self == this ? &other : this;
        if (sentinel.next == &peer->m_freeChunks) {
            sentinel.next = &sentinel;
            sentinel.prev = &sentinel;
        } else {
            sentinel.next->prev = &sentinel;
            sentinel.prev->next = &sentinel;
        }
    }
}
