// The keyed draw-pass command format: 32-bit sort keys, key entries, command headers and opcodes.
// Commands of one entry form a chain (jumps between chunks, op 255 at its end); entries replay in
// ascending key order.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Vector4;

namespace GXDrawCommand {

// Key: layer (bits 28-31), stage (22-27), pass (16-21), sub-key (0-15).
constexpr zk_uint32 MakeKey(zk_uint32 layer, zk_uint32 stage, zk_uint32 pass, zk_uint32 subKey) {
    return ((layer & 15u) << 28) | ((stage & 63u) << 22) | ((pass & 63u) << 16) | (subKey & 0xFFFFu);
}
constexpr zk_uint32 StageOf(zk_uint32 key) { return (key >> 22) & 63u; }
constexpr zk_uint32 PassOf(zk_uint32 key) { return (key >> 16) & 63u; }
constexpr zk_uint32 SubKeyOf(zk_uint32 key) { return key & 0xFFFFu; }

// The depth sub-key of a view-space depth: 10..65525 across [-0.1 far, far]; NaN gives 0.
zk_uint32 DepthSubKey(zk_float32 viewDepth, zk_float32 farDistance, zk_float32 bias);

enum Opcode : zk_uint8 {
    kSetRenderState = 0,
    kSetSamplerState = 1,
    kSetLayerStage = 2,
    kSetView = 3,
    kDrawItem = 4,
    kSetTexture = 5,
    kSetPixelShaderConstantF = 6,
    kSetVertexShaderConstantF = 7,
    kDrawPrimitive = 8,
    kDrawPrimitiveUP = 9,
    kDrawIndexedPrimitive = 10,
    kDrawIndexedPrimitiveUP = 11,
    kCall = 12,
    kCall2 = 13,
    kFirstCustom = 14,
    kJump = 254,
    kEnd = 255,
};

// 4 bytes: opcode, fill (bytes between header and payload), size (whole command).
struct Header {
    zk_uint8 opcode;
    zk_uint8 fill;
    zk_uint16 size;
    void* Payload() { return reinterpret_cast<zk_uint8*>(this) + 4 + fill; }
    zk_uint32 PayloadSize() const { return zk_uint32(size) - fill - 4u; }
};
static_assert(sizeof(Header) == 4);

// A jump holds an 8-byte address after its header: 12 bytes, and the room every chunk keeps free.
constexpr zk_uint32 kJumpSize = 12;
constexpr zk_uint32 kEndSize = 4;

// Payloads hold pointers at 4-byte offsets, so fields are read and written by copy.
template <class T>
inline T Load(const void* payload) {
    T value;
    std::memcpy(&value, payload, sizeof(T));
    return value;
}
template <class T>
inline void Store(void* payload, const T& value) {
    std::memcpy(payload, &value, sizeof(T));
}

}  // namespace GXDrawCommand

// Key entry: the key and the first command of the entry's chain (null for a marker).
struct GXDrawKeyEntry {
    zk_uint32 key;
    GXDrawCommand::Header* command;
};

// A run of key entries: a submitted batch or a stage group of the merged frame.
struct GXDrawKeyBatch {
    GXDrawKeyEntry* entries;
    zk_uint32 count;
};

// A recording thread's batches in the order it filled them, handed to the scene manager at once.
struct GXDrawKeyBatchLink {
    GXDrawKeyBatch batch;
    GXDrawKeyBatchLink* next;
};

// Stable ascending sort by key: runs of 32 by insertion, then merges through scratch (count/2+1
// entries at least, or count when merging needs it). The scratch must hold count entries.
void GXSortKeyEntries(GXDrawKeyEntry* entries, zk_uint32 count, GXDrawKeyEntry* scratch);
