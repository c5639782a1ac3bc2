// The staging pair of the effect draws: a draw routine takes its vertex block (and, for an
// indexed draw, a block of 16-bit indices) from an allocator, fills them, and hands them to the
// draw, which draws from that memory and gives both blocks back at once. Both routines take the
// same eight arguments so that a draw routine passes one list to both; neither keeps state.
//
// Calling order: set both slots to none; AllocateDrawBuffers; on false draw nothing; on true fill
// the vertex block (and the index block when indexCount is not 0); DrawAndReleaseDrawBuffers with
// the same arguments. A routine that took a 16-byte aligned vertex block from the same allocator
// itself may hand it to DrawAndReleaseDrawBuffers with indexCount 0 and no index slot.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
struct SfxDrawHolder;

// vertexCount × stride bytes for the vertex slot, then (indexCount not 0) indexCount × 2 bytes
// for the index slot, both aligned to 16. False when a block is refused: a refused vertex block
// leaves the index slot as it was; a refused index block frees the vertex block and clears its
// slot. With indexCount 0 the index slot is neither read nor written and may be null. draw and
// primitiveType are not used here.
bool AllocateDrawBuffers(SfxDrawHolder* draw, zk_int32 primitiveType, zk_int32 indexCount, zk_int32 vertexCount,
                         zk_int32 vertexStride, void** indexBlock, void** vertexBlock, ZKKR::ZKAllocator* allocator);

// indexCount 0: DrawPrimitiveUp of the vertex block; otherwise DrawIndexedPrimitiveUp over vertex
// indices 0 .. vertexCount - 1 with 16-bit indices (format 0). The draw's answer is not looked
// at; the index block is freed first, then the vertex block, and each slot that held one is
// cleared. Every draw context draws, copies or drops the data before it returns, so the blocks
// may go back at once.
void DrawAndReleaseDrawBuffers(SfxDrawHolder* draw, zk_int32 primitiveType, zk_int32 indexCount, zk_int32 vertexCount,
                               zk_int32 vertexStride, void** indexBlock, void** vertexBlock,
                               ZKKR::ZKAllocator* allocator);
