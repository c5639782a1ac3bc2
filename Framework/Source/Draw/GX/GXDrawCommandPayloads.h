// The payload records of the draw-pass opcodes, packed to 4 bytes as they lie in the stream.
// Pointers are 8 bytes here, so records that hold one are wider than 32-bit pointers would make them.
#pragma once

#include "Framework/Source/Draw/GX/GXCommandRunner.h"

namespace ZKGR {
class ZKTextureBase;
}

namespace GXDrawCommandPayloads {
#pragma pack(push, 4)
struct RenderState {
    zk_int32 index;
    zk_uint32 value;
};
struct SamplerState {
    zk_int32 sampler;
    zk_int32 index;
    zk_uint32 value;
};
struct LayerStage {
    zk_uint16 layer;
    zk_uint16 stage;
};
struct DrawItem {
    GXDrawItem* item;
    zk_uint32 words[2];
};
struct Texture {
    zk_int32 sampler;
    ZKGR::ZKTextureBase* texture;
};
struct Constants {
    zk_uint16 start;
    zk_uint16 count;
    const zk_float32* data;
};
struct Primitive {
    zk_int32 type;
    zk_uint32 startVertex;
    zk_uint32 vertexCount;
};
struct PrimitiveUP {
    zk_int32 type;
    zk_uint32 vertexCount;
    const void* data;
    zk_uint32 stride;
};
struct IndexedPrimitive {
    zk_int32 type;
    zk_int32 baseVertex;
    zk_uint32 minIndex;
    zk_uint32 maxIndex;
    zk_uint32 startIndex;
    zk_uint32 indexCount;
};
struct IndexedPrimitiveUP {
    zk_int32 type;
    zk_uint32 minVertex;
    zk_uint32 maxVertex;
    zk_uint32 indexCount;
    const void* indexData;
    zk_int32 indexFormat;
    const void* vertexData;
    zk_uint32 stride;
};
struct Call {
    GXCommandRunner::Function function;
    zk_uintptr userValue;
};
struct Call2 {
    GXCommandRunner::Function2 function;
    zk_uintptr a;
    zk_uintptr b;
};
#pragma pack(pop)
static_assert(sizeof(DrawItem) == 16 && sizeof(Texture) == 12 && sizeof(Constants) == 12);
static_assert(sizeof(PrimitiveUP) == 20 && sizeof(IndexedPrimitiveUP) == 40);
static_assert(sizeof(Call) == 16 && sizeof(Call2) == 24);
}  // namespace GXDrawCommandPayloads
