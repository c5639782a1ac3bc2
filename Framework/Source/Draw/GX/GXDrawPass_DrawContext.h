// A draw context whose drawing goes into a draw pass's command list instead of the device, so
// code written against IDrawContext draws into a pass unchanged. Only the operations a pass can
// replay are recorded; the others keep the interface's do-nothing defaults.
#pragma once

#include "Framework/Source/Draw/Context/IDrawContext.h"

class GXDrawCommandList;

class GXDrawPass_DrawContext : public IDrawContext {
public:
    explicit GXDrawPass_DrawContext(GXDrawCommandList* list) : m_list(list) {}

    const Matrix44& GetViewMatrix() const override;
    const Matrix44& GetViewProjectionMatrix() const override;
    const Matrix44& GetCameraMatrix() const override;
    const Matrix44& GetProjectionMatrix() const override;

    void Clear(zk_uint32 flags, zk_uint32 colour, zk_float32 depth, zk_uint32 stencil, const RECT* rect) override;
    void ClearWithVector(zk_uint32 flags, const zk_float32* colour, zk_float32 depth, zk_uint32 stencil,
                         const RECT* rect) override;
    bool DrawPrimitive(zk_int32 type, zk_uint32 startVertex, zk_uint32 vertexCount) override;
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, const void* vertexData, zk_uint32 stride) override;
    bool DrawIndexedPrimitive(zk_int32 type, zk_int32 baseVertex, zk_uint32 minIndex, zk_uint32 maxIndex,
                              zk_uint32 startIndex, zk_uint32 indexCount) override;
    bool DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                                const void* indexData, zk_int32 indexFormat, const void* vertexData,
                                zk_uint32 stride) override;
    bool AllocDrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, zk_uint32 stride, void** outData) override;
    bool CanAllocDrawPrimitiveUP() override { return true; }
    bool AllocDrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                                     zk_int32 indexFormat, zk_uint32 stride, void** outIndexData,
                                     void** outVertexData) override;
    bool CanAllocDrawIndexedPrimitiveUP() override { return true; }
    void SetRenderState(zk_int32 index, zk_uint32 value) override;
    void SetRenderStates(const zk_uint32* pairs, zk_int32 count) override;
    void PushRenderState(zk_int32 index) override;
    void PopRenderState(zk_int32 index) override;
    void SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) override;
    void SetSamplerStates(zk_int32 sampler, const zk_uint32* pairs, zk_int32 count) override;
    bool PushDepthStencil(ZKGR::ZKSurface* surface) override;
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override;
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override;
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override;
    // Size raised to a multiple of 4 from the pass's data chunks; lives until the frame's reset.
    void* AllocScratch(zk_uint32 size, zk_uint32 alignment) override;
    zk_uintptr GetScratchMark() override { return 1; }

    // The pass's own render-target operations (the interface's stay unrecorded).
    virtual bool PushPassRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface);
    virtual bool PopPassRenderTarget(zk_int32 index);
    virtual bool PopPassDepthStencil();

private:
    GXDrawCommandList* m_list;
};
