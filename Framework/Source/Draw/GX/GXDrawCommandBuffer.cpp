/*
 * Records commands into chunks chained by jumps and files keyed commands under sort keys in
 * batches. AppendCommand and AllocateData draw on separate chunk allocators over one linear
 * allocator; AddKeyEntry fills the open batch, and CloseBatch sorts it and links it behind the
 * closed ones. FlushKeys has to follow the last entry, because the owner knows nothing of entries
 * added since the previous flush. A failed allocation raises m_dropped and returns null or false.
 */
#include "Framework/Source/Draw/GX/GXDrawCommandBuffer.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"

GXDrawCommandBuffer::GXDrawCommandBuffer(GXDrawSceneManager* owner, ZKKR::ZKAllocator* linearAllocator)
    : m_owner(owner), m_linearAllocator(linearAllocator) {
    m_commands.Init(linearAllocator, kCommandChunkSize);
    m_data.Init(linearAllocator, kDataChunkSize);
}

GXDrawCommand::Header* GXDrawCommandBuffer::AppendCommand(zk_uint8 opcode, zk_uint32 payloadSize,
                                                         zk_uint32 alignment) {
    using namespace GXDrawCommand;
    if (alignment < 4) alignment = 4;
    // The alignment share covers both the 4-byte header and the largest fill, since headers start
    // on multiples of 4: a payload of 10 at alignment 16 takes 16 + 12 = 28 bytes.
    const zk_uint32 size = alignment + ((payloadSize + 3u) & ~3u);
    // The size field is 16 bits; nothing records a command it cannot describe.
    if (size > 0xFFFFu || alignment > 255u) {
        ++m_dropped;
        return nullptr;
    }
    // Every chunk keeps room for a jump, so a chain can always continue into the next chunk.
    Header* jump = nullptr;
    if (m_commands.GetChunkStart() != 0 && m_commands.Remaining(4) < size + kJumpSize) {
        jump = static_cast<Header*>(m_commands.Allocate(kJumpSize, 4));
        jump->opcode = kJump;
        jump->fill = 0;
        jump->size = kJumpSize;
        // The target stays null until the next header exists, so if the allocation below fails the
        // chain ends here.
        Store<void*>(jump->Payload(), nullptr);
    }
    auto* header = static_cast<Header*>(m_commands.Allocate(size + kJumpSize, 4));
    if (header == nullptr) {
        ++m_dropped;
        return nullptr;
    }
    // The jump room was only reserved: give it back to the chunk's free space.
    m_commands.GiveBack(kJumpSize);
    const zk_uintptr address = reinterpret_cast<zk_uintptr>(header) + 4;
    header->opcode = opcode;
    header->size = static_cast<zk_uint16>(size);
    // With alignment 16 and an address ending in 0xC the fill is 4; the outer modulo turns a full
    // 16 into 0 when the address is already aligned.
    header->fill = static_cast<zk_uint8>((alignment - address % alignment) % alignment);
    if (jump != nullptr) Store<void*>(jump->Payload(), header);
    return header;
}

void* GXDrawCommandBuffer::AllocateData(zk_uint32 size, zk_uint32 alignment) {
    void* data = m_data.Allocate((size + 3u) & ~3u, alignment < 4 ? 4 : alignment);
    if (data == nullptr) ++m_dropped;
    return data;
}

// Leaves m_batch and m_count as they are, so the caller must replace or clear them before the next
// close, or the same link would enter the chain twice.
void GXDrawCommandBuffer::CloseBatch() {
    if (m_batch == nullptr || m_count == 0) return;
    GXDrawKeyEntry scratch[kBatchEntries];
    GXSortKeyEntries(m_batch, m_count, scratch);
    m_batchLink->batch = GXDrawKeyBatch{m_batch, m_count};
    m_batchLink->next = nullptr;
    if (m_lastClosed != nullptr) {
        m_lastClosed->next = m_batchLink;
    } else {
        m_firstClosed = m_batchLink;
    }
    m_lastClosed = m_batchLink;
}

namespace GXDrawCommandBufferBlock {
// A batch's link sits in front of its entries, in the same allocation.
constexpr zk_size_t kEntriesOffset = (sizeof(GXDrawKeyBatchLink) + 7u) & ~zk_size_t(7u);
}  // namespace GXDrawCommandBufferBlock

bool GXDrawCommandBuffer::AddKeyEntry(zk_uint32 key, GXDrawCommand::Header* command) {
    if (m_count >= m_capacity) {
        CloseBatch();
        using GXDrawCommandBufferBlock::kEntriesOffset;
        auto* block = static_cast<zk_uint8*>(
            m_linearAllocator->AllocateAligned(kEntriesOffset + kBatchEntries * sizeof(GXDrawKeyEntry), 8));
        m_batchLink = reinterpret_cast<GXDrawKeyBatchLink*>(block);
        m_batch = block != nullptr ? reinterpret_cast<GXDrawKeyEntry*>(block + kEntriesOffset) : nullptr;
        m_count = 0;
        // Capacity 0 after a failure sends the next call through this branch again to try for a
        // new block.
        m_capacity = m_batch != nullptr ? kBatchEntries : 0;
        if (m_batch == nullptr) {
            ++m_dropped;
            return false;
        }
    }
    m_batch[m_count++] = GXDrawKeyEntry{key, command};
    return true;
}

void GXDrawCommandBuffer::FlushKeys() {
    CloseBatch();
    if (m_owner != nullptr && m_firstClosed != nullptr) m_owner->SubmitBatches(m_firstClosed, m_recorder);
    m_firstClosed = m_lastClosed = nullptr;
    m_batchLink = nullptr;
    // Passes on only the difference, so no drop is reported twice: 5 dropped with 3 already
    // reported adds 2.
    if (m_owner != nullptr) m_owner->AddDroppedCommands(m_dropped - m_reported);
    m_reported = m_dropped;
    m_batch = nullptr;
    m_capacity = m_count = 0;
}
