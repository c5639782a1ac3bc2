// The holder record an entity's draw context carries while it draws, and the render-state
// routines on it: each routine turns one call into a fixed sequence of draw-context calls
// (sampler blocks, sampler and render states in the renderer's own numbering, textures). During
// updates the holder's record is none and none of the routines may be called. Every routine is a
// handful of forwarded calls; the buffer factories allocate one small object each.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKGR {
class ZKDrawDevice;
class ZKIndexBuffer;
class ZKTextureBase;
class ZKVertexBuffer;
}  // namespace ZKGR
class IDrawContext;
class SfxSystemPassInterface;

// {the process-wide shader set-up object, the Sfx system, the render context's draw context}.
struct SfxShaderContextRecord {
    void* shaderSetup = nullptr;
    SfxSystemPassInterface* system = nullptr;
    IDrawContext* drawContext = nullptr;
};

struct SfxDrawHolder {
    zk_uint32 word = 0;
    SfxShaderContextRecord* record = nullptr;

    // Sampler block of the stage = the system's sampler-state handle, then the stage's texture.
    void SetTextureStage0(ZKGR::ZKTextureBase* texture);
    void SetTextureStage1(ZKGR::ZKTextureBase* texture);
    void SetTextureStage3(ZKGR::ZKTextureBase* texture);
    void SetTextures013(ZKGR::ZKTextureBase* texture0, ZKGR::ZKTextureBase* texture1, ZKGR::ZKTextureBase* texture3);
    // Stage 2 samples the system's scene texture.
    void SetSceneTextureStage2();
    // Stage 2 clamped, point-filtered: sampler states (5,1), (6,1), (4,0), (0,2), (1,2), (2,2).
    void SetTextureStage2Clamped(ZKGR::ZKTextureBase* texture);
    // The same on a draw context of the caller's (the shader context's blend set-up).
    static void SetTextureStage2Clamped(IDrawContext* context, ZKGR::ZKTextureBase* texture);
    // Stage 0 wrapped; with no texture, the system's copy of the current scene. Answers true.
    bool SetTextureStage0Wrapped(ZKGR::ZKTextureBase* texture);
    // Mode 7: additive-style states (3,0), (4,0), (5,7), (6,1), (7,3), (8,1), (25,0), (26,0);
    // any other mode the twelve pairs of the default blend.
    void SetBlendMode(zk_int32 mode);
    void SetRenderState0(zk_uint32 value);
    void SetRenderState8(zk_uint32 value);

    // Forwarders, unchanged.
    void SetRenderState(zk_int32 index, zk_uint32 value);
    bool SetStreamSource(zk_int32 stream, ZKGR::ZKVertexBuffer* buffer, zk_uint32 offset, zk_uint32 stride);
    bool SetIndices(ZKGR::ZKIndexBuffer* buffer);
    bool DrawPrimitive(zk_int32 type, zk_uint32 startVertex, zk_uint32 vertexCount);
    bool DrawIndexedPrimitive(zk_int32 type, zk_int32 baseVertex, zk_uint32 minIndex, zk_uint32 maxIndex,
                              zk_uint32 startIndex, zk_uint32 indexCount);
    bool DrawPrimitiveUp(zk_int32 type, zk_uint32 vertexCount, const void* vertexData, zk_uint32 stride);
    bool DrawIndexedPrimitiveUp(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                                const void* indexData, zk_int32 indexFormat, const void* vertexData,
                                zk_uint32 stride);
    bool GetViewportRect(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32* minDepth,
                         zk_float32* maxDepth);

private:
    void SetStageTexture(zk_int32 stage, ZKGR::ZKTextureBase* texture);
};

// The framework's buffers on the graphics device: 24 bytes of the class library's default heap,
// the buffer built on the device and that heap with one reference held by the caller; none when
// the memory is not available. The buffer has no storage until it is created.
ZKGR::ZKVertexBuffer* SfxCreateVertexBuffer(ZKGR::ZKDrawDevice* device);
ZKGR::ZKIndexBuffer* SfxCreateIndexBuffer(ZKGR::ZKDrawDevice* device);
