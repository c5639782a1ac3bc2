#include "ClassLibrary/Core/Kernel/ZKFastFixedAllocator.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace {

// Room a chunk keeps besides its blocks: the trailer and its alignment.
constexpr zk_uint32 kChunkOverhead = 32;

}  // namespace

struct ZKFastFixedAllocator::Chunk {
    ListLink link;  // first, so a list link converts back to its chunk
    zk_uint32 freeHead;
    zk_uint32 freeCount;
};

ZKFastFixedAllocator::ZKFastFixedAllocator(ZKKR::ZKAllocator* parent, zk_uint32 blockSize, zk_uint32 chunkSize,
                                           zk_uint32 alignment)
    : m_current(nullptr), m_chunkCount(0), m_parent(parent) {
    if (chunkSize <= 48)
        ZK_PANIC("チャンクサイズ(%d)がアライメント調整用のサイズを下回っています。チャンクサイズはブロックが数十、数百の単位で入るサイズにしてください。",
                 static_cast<int>(chunkSize));
    if (chunkSize == 0) ZK_PANIC("faild chunkSize");
    if (chunkSize > 0x80000000u) ZK_PANIC("faild chunkSize");
    if (!ZKKR::IsPowerOfTwo(chunkSize)) chunkSize = 1u << (32 - __builtin_clz(chunkSize));
    if (!ZKKR::IsPowerOfTwo(alignment)) ZK_PANIC("ブロックのアライメント(%d)が２の累乗ではありません", static_cast<int>(alignment));
    if (alignment < 4) alignment = 4;
    // A block must at least hold its free-list link.
    if (blockSize < alignment) blockSize = alignment;
    blockSize = (blockSize + alignment - 1) & ~(alignment - 1);
    if (static_cast<zk_uint64>(blockSize) + sizeof(Chunk) > chunkSize)
        ZK_PANIC("チャンクのアライメント(%d)が小さすぎてブロック(%d)が入りません.", static_cast<int>(chunkSize),
                 static_cast<int>(blockSize));
    if (blockSize > chunkSize - kChunkOverhead)
        ZK_PANIC("チャンクのサイズ(%d)が小さすぎてブロック(%d)が入りません.", static_cast<int>(chunkSize),
                 static_cast<int>(blockSize));
    m_blockSize = blockSize;
    m_alignment = alignment;
    m_blocksPerChunk = (chunkSize - kChunkOverhead) / blockSize;
    m_blockBytes = m_blocksPerChunk * blockSize;
    m_trailerOffset = (m_blockBytes + alignof(Chunk) - 1) & ~static_cast<zk_uint32>(alignof(Chunk) - 1);
    m_addressMask = ~static_cast<zk_uintptr>(chunkSize - 1);
    m_freeChunks.prev = m_freeChunks.next = &m_freeChunks;
    m_fullChunks.prev = m_fullChunks.next = &m_fullChunks;
}

ZKFastFixedAllocator::~ZKFastFixedAllocator() {
    ReleaseList(m_freeChunks);
    ReleaseList(m_fullChunks);
    m_current = nullptr;
    m_chunkCount = 0;
}

ZK_HEAP_UNCHECKED void ZKFastFixedAllocator::ReleaseList(ListLink& sentinel) {
    ListLink* link = sentinel.next;
    while (link != &sentinel) {
        ListLink* next = link->next;
        UnpoisonChunk(reinterpret_cast<Chunk*>(link));
        m_parent->Free(ChunkStart(reinterpret_cast<Chunk*>(link)));
        link = next;
    }
    sentinel.prev = sentinel.next = &sentinel;
}

void ZKFastFixedAllocator::UnpoisonChunk(Chunk* chunk) const {
    ZKKR::ZKHeapPoison::UnpoisonRange(reinterpret_cast<zk_uintptr>(ChunkStart(chunk)),
                                reinterpret_cast<zk_uintptr>(chunk) + sizeof(Chunk));
}

unsigned char* ZKFastFixedAllocator::ChunkStart(Chunk* chunk) const {
    return reinterpret_cast<unsigned char*>(chunk) - m_trailerOffset;
}

ZK_HEAP_UNCHECKED void ZKFastFixedAllocator::LinkFront(ListLink& sentinel, Chunk* chunk) {
    chunk->link.prev = &sentinel;
    chunk->link.next = sentinel.next;
    sentinel.next->prev = &chunk->link;
    sentinel.next = &chunk->link;
}

ZK_HEAP_UNCHECKED void ZKFastFixedAllocator::Unlink(Chunk* chunk) {
    chunk->link.prev->next = chunk->link.next;
    chunk->link.next->prev = chunk->link.prev;
}

ZK_HEAP_UNCHECKED ZKFastFixedAllocator::Chunk* ZKFastFixedAllocator::NewChunk() {
    const zk_uint32 chunkSize = GetChunkSize();
    auto* start = static_cast<unsigned char*>(m_parent->AllocateAligned(m_trailerOffset + sizeof(Chunk), chunkSize));
    if (start == nullptr) return nullptr;
    Chunk* chunk = reinterpret_cast<Chunk*>(start + m_trailerOffset);
    for (zk_uint32 i = 1; i < m_blocksPerChunk; ++i)
        ZKKR::FixedBlockLink::Write(start + i * m_blockSize, i + 1 < m_blocksPerChunk ? (i + 1) * m_blockSize : ZKKR::FixedBlockLink::kNoBlock);
    chunk->freeHead = m_blocksPerChunk > 1 ? m_blockSize : ZKKR::FixedBlockLink::kNoBlock;
    chunk->freeCount = m_blocksPerChunk - 1;
    ++m_chunkCount;
    if (chunk->freeCount > 0) {
        LinkFront(m_freeChunks, chunk);
        m_current = chunk;
    } else {
        LinkFront(m_fullChunks, chunk);
    }
    // Free blocks and the trailer are the allocator's.
    ZKKR::ZKHeapPoison::PoisonRange(reinterpret_cast<zk_uintptr>(start) + m_blockSize,
                              reinterpret_cast<zk_uintptr>(chunk) + sizeof(Chunk));
    return chunk;
}

ZK_HEAP_UNCHECKED void* ZKFastFixedAllocator::Allocate() {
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
    if (--chunk->freeCount == 0) {
        Unlink(chunk);
        LinkFront(m_fullChunks, chunk);
        m_current = nullptr;
    }
    return block;
}

ZK_HEAP_UNCHECKED void ZKFastFixedAllocator::Free(void* block) {
    if (block == nullptr) return;
    auto* start = reinterpret_cast<unsigned char*>(reinterpret_cast<zk_uintptr>(block) & m_addressMask);
    Chunk* chunk = reinterpret_cast<Chunk*>(start + m_trailerOffset);
    if (chunk->freeCount + 1 == m_blocksPerChunk) {
        // Its last block: the chunk goes back at once.
        Unlink(chunk);
        if (m_current == chunk) m_current = nullptr;
        --m_chunkCount;
        UnpoisonChunk(chunk);
        m_parent->Free(start);
        return;
    }
    auto* address = static_cast<unsigned char*>(block);
    // A small-object owner may have poisoned the tail past its request, where the link may reach.
    ZKKR::ZKHeapPoison::Unpoison(address, m_blockSize);
    ZKKR::FixedBlockLink::Write(address, chunk->freeHead);
    ZKKR::ZKHeapPoison::Poison(address, m_blockSize);
    chunk->freeHead = static_cast<zk_uint32>(address - start);
    if (chunk->freeCount++ == 0) {
        Unlink(chunk);
        LinkFront(m_freeChunks, chunk);
    }
}
