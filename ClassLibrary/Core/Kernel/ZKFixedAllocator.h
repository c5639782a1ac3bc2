// Hands out blocks of one size, carved from chunks taken from a parent heap. A released block's
// chunk is found through a red-black tree of the chunks ordered by address (with the chunk of the
// previous release cached), so blocks need no header. One completely free chunk is kept in reserve
// and returned only when the allocator holds two chunks' worth of free blocks.
//
// Cost: Allocate is O(1) except when a new chunk is taken (O(blocks per chunk) to chain it, plus
// O(log chunks) to file it); Free is O(1) on the cached chunk, else O(log chunks). No lock: the
// owner serialises. Each chunk carries a trailer after its blocks (list links, tree node, free
// list head and count: 48 bytes here).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKMapBase.h"

class ZKFixedAllocator {
public:
    // Panics "align must be 2^n.(align = %d)" for an alignment that is not a power of two and
    // "chunk size is too small. ( chunk %d block %d)" when a chunk cannot hold two blocks. The block
    // size is raised to at least 4 and to a multiple of the alignment. No chunk is taken yet.
    ZKFixedAllocator(ZKKR::ZKAllocator* parent, zk_uint32 blockSize, zk_uint32 chunkSize, zk_uint32 alignment);
    // Returns every chunk to the parent.
    ~ZKFixedAllocator();
    ZKFixedAllocator(const ZKFixedAllocator&) = delete;
    ZKFixedAllocator& operator=(const ZKFixedAllocator&) = delete;

    // A block, or null when the parent has no room for a new chunk.
    void* Allocate();
    // Null: nothing. A block no chunk holds panics "failed to find chunk to deallocate.".
    void Free(void* block);
    // Returns every completely free chunk to the parent.
    void ReleaseFreeChunks();
    // Returns every chunk to the parent; every block handed out is gone.
    void Clear();
    void Swap(ZKFixedAllocator& other);

    zk_uint32 GetBlockSize() const { return m_blockSize; }
    zk_uint32 GetAlignment() const { return m_alignment; }
    zk_uint32 GetBlocksPerChunk() const { return m_blocksPerChunk; }
    zk_uint32 GetChunkCount() const { return m_chunkCount; }
    zk_uint32 GetFreeBlockCount() const { return m_freeBlocks; }
    ZKKR::ZKAllocator* GetParent() const { return m_parent; }

private:
    struct ListLink {
        ListLink* prev;
        ListLink* next;
    };
    struct Chunk;  // the trailer that follows a chunk's blocks

    unsigned char* ChunkStart(Chunk* chunk) const;
    Chunk* ChunkOfNode(ZKMapBase::Node* node) const;
    bool Holds(Chunk* chunk, const void* block) const;
    Chunk* FindChunk(const void* block) const;
    Chunk* NewChunk();
    void LinkFront(Chunk* chunk);
    static void Unlink(Chunk* chunk);
    void ReleaseChunk(Chunk* chunk);
    // Makes a chunk addressable again before it goes back to the parent.
    void UnpoisonChunk(Chunk* chunk) const;
    void FreeSubtree(ZKMapBase::Node* node);
    void ResetState();

    Chunk* m_current;    // the chunk allocations come from; null or one with free blocks
    Chunk* m_lastFreed;  // the chunk of the latest release
    zk_uint32 m_blockSize;
    zk_uint32 m_chunkAllocationSize;
    zk_uint32 m_trailerOffset;
    zk_uint32 m_alignment;
    zk_uint32 m_blocksPerChunk;
    zk_uint32 m_freeBlocks;
    zk_uint32 m_chunkCount;
    ZKKR::ZKAllocator* m_parent;
    ListLink m_freeChunks;    // sentinel of the chunks that have free blocks
    ZKMapBase::Node* m_tree;  // every chunk, by address
};
