// Hands out blocks of one size from chunks whose size is a power of two and which the parent
// aligns to that size, so a block's chunk is found by masking the block's address: no search, no
// header. A chunk goes back to the parent as soon as its last block is released.
//
// Cost: Allocate and Free are O(1), except that taking a new chunk chains its blocks
// (O(blocks per chunk)). No lock: the owner serialises. Each chunk ends in a 24-byte trailer
// (list links, free list head and count).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

class ZKFastFixedAllocator {
public:
    // chunkSize is raised to a power of two and must leave room for dozens of blocks; alignment is
    // a power of two, at least 4. Misfits panic with the texts the class library uses for them.
    ZKFastFixedAllocator(ZKKR::ZKAllocator* parent, zk_uint32 blockSize, zk_uint32 chunkSize, zk_uint32 alignment);
    // Returns every chunk to the parent.
    ~ZKFastFixedAllocator();
    ZKFastFixedAllocator(const ZKFastFixedAllocator&) = delete;
    ZKFastFixedAllocator& operator=(const ZKFastFixedAllocator&) = delete;

    // A block, or null when the parent has no room for a new chunk.
    void* Allocate();
    // A block this allocator handed out (null: nothing).
    void Free(void* block);

    zk_uint32 GetBlockSize() const { return m_blockSize; }
    zk_uint32 GetAlignment() const { return m_alignment; }
    zk_uint32 GetChunkSize() const { return static_cast<zk_uint32>(~m_addressMask + 1); }
    zk_uint32 GetBlocksPerChunk() const { return m_blocksPerChunk; }
    zk_uint32 GetChunkCount() const { return m_chunkCount; }

private:
    struct ListLink {
        ListLink* prev;
        ListLink* next;
    };
    struct Chunk;

    unsigned char* ChunkStart(Chunk* chunk) const;
    Chunk* NewChunk();
    static void LinkFront(ListLink& sentinel, Chunk* chunk);
    static void Unlink(Chunk* chunk);
    void ReleaseList(ListLink& sentinel);
    // Makes a chunk addressable again before it goes back to the parent.
    void UnpoisonChunk(Chunk* chunk) const;

    Chunk* m_current;  // null or a chunk with free blocks
    zk_uint32 m_chunkCount;
    ListLink m_freeChunks;  // chunks with free blocks
    ListLink m_fullChunks;
    zk_uint32 m_blockSize;
    zk_uint32 m_alignment;
    zk_uint32 m_blockBytes;  // blocks per chunk x block size
    zk_uintptr m_addressMask;
    zk_uint32 m_blocksPerChunk;
    zk_uint32 m_trailerOffset;
    ZKKR::ZKAllocator* m_parent;
};
