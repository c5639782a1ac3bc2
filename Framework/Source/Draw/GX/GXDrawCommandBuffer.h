// One recording thread's share of a frame: commands and their data bump-allocated in chunks from
// the frame's linear allocator, and the key entries collected in sorted batches of 64 that go to
// the draw scene manager together when the keys are flushed (one lock for the thread's whole
// share, not one per batch). Owned and touched by one thread only; AppendCommand is O(1).
#pragma once

#include "Framework/Source/Draw/GX/GXDrawChunkAllocator.h"
#include "Framework/Source/Draw/GX/GXDrawCommand.h"

class GXDrawSceneManager;
namespace ZKKR {
class ZKAllocator;
}

class GXDrawCommandBuffer {
public:
    static constexpr zk_uint32 kCommandChunkSize = 2048;
    static constexpr zk_uint32 kDataChunkSize = 0x8000;
    static constexpr zk_uint32 kBatchEntries = 64;

    GXDrawCommandBuffer(GXDrawSceneManager* owner, ZKKR::ZKAllocator* linearAllocator);
    GXDrawCommandBuffer(const GXDrawCommandBuffer&) = delete;
    GXDrawCommandBuffer& operator=(const GXDrawCommandBuffer&) = delete;

    // Null when the chunks cannot supply memory (the command is then counted as dropped).
    GXDrawCommand::Header* AppendCommand(zk_uint8 opcode, zk_uint32 payloadSize, zk_uint32 alignment);
    // Size raised to a multiple of 4; null when exhausted.
    void* AllocateData(zk_uint32 size, zk_uint32 alignment);
    // False when no batch could be had: the entry is dropped and counted.
    bool AddKeyEntry(zk_uint32 key, GXDrawCommand::Header* command);
    // Hands every batch not yet handed over (the partial one last) to the owner and reports the
    // drops not yet reported.
    void FlushKeys();

    // Commands and entries dropped for want of memory since construction; the recorder of the
    // frame reports it once.
    zk_uint32 GetDroppedCount() const { return m_dropped; }
    void CountDropped() { ++m_dropped; }
    GXDrawChunkAllocator& GetDataAllocator() { return m_data; }
    GXDrawChunkAllocator& GetCommandAllocator() { return m_commands; }
    // Where the chunks and batches come from: what else the recording thread writes with every
    // command belongs there too, away from the other threads' lines.
    ZKKR::ZKAllocator* GetSourceAllocator() const { return m_linearAllocator; }
    // The recording thread's index the batches are handed over with (see GXDrawSceneManager).
    void SetRecorder(zk_uint8 recorder) { m_recorder = recorder; }

private:
    // Sorts the current batch and puts it at the end of the batches to hand over.
    void CloseBatch();

    GXDrawSceneManager* m_owner;
    GXDrawChunkAllocator m_commands;
    GXDrawChunkAllocator m_data;
    ZKKR::ZKAllocator* m_linearAllocator;
    GXDrawKeyEntry* m_batch = nullptr;
    GXDrawKeyBatchLink* m_batchLink = nullptr;  // the current batch's place in the chain
    GXDrawKeyBatchLink* m_firstClosed = nullptr;
    GXDrawKeyBatchLink* m_lastClosed = nullptr;
    zk_uint32 m_capacity = 0;
    zk_uint32 m_count = 0;
    zk_uint32 m_dropped = 0;
    zk_uint32 m_reported = 0;
    zk_uint8 m_recorder = 0;  // the calling thread's own buffer counts as 0, the index it runs tasks under
};
