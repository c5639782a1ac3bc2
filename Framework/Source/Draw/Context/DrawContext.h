// The immediate draw context: performs each operation on the draw device at once. Keeps a save
// stack of eight values per engine render state and a 2048-byte scratch buffer from the
// application's temp heap. Used by one thread at a time, under the draw system's lock.
#pragma once

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/RenderStateStack.h"

namespace ZKKR {
class ZKAllocator;
}

// What the immediate context hands the render-target pushes and the text operations to: the draw
// system and the application's font renderer install themselves here. Without one, the pushes
// answer false and the text operations do nothing.
class IDrawContextServices {
public:
    virtual ~IDrawContextServices() {}
    virtual bool PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) = 0;
    virtual bool PopRenderTarget(zk_int32 index) = 0;
    virtual bool PushDepthStencil(ZKGR::ZKSurface* surface) = 0;
    virtual bool PopDepthStencil() = 0;
};

class IDrawTextRenderer {
public:
    virtual ~IDrawTextRenderer() {}
    virtual void SetTextStyle(const DrawTextStyle* style) = 0;
    virtual void SetTransform(const Matrix44& transform) = 0;
    virtual void DrawText(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text,
                          bool tagged) = 0;
    virtual void Flush() = 0;
};

class DrawContext : public IDrawContext {
public:
    // Takes the scratch buffer from the temporary heap; a null device makes every device
    // operation answer false.
    explicit DrawContext(ZKGR::ZKDrawDevice* device);
    ~DrawContext() override;

    // What Clear and ClearWithVector do on a device; the recorded clears replay through these.
    static void ClearOnDevice(ZKGR::ZKDrawDevice* device, zk_uint32 flags, zk_uint32 colour, zk_float32 depth,
                              zk_uint32 stencil, const RECT* rect);
    static zk_uint32 PackClearColour(const zk_float32* colour);

    static void SetServices(IDrawContextServices* services);
    static IDrawContextServices* GetServices();
    static void SetTextRenderer(IDrawTextRenderer* renderer);
    static IDrawTextRenderer* GetTextRenderer();

    ZKGR::ZKDrawDevice* GetDevice() const { return m_device; }
    // Depth of a state's save stack (tests and diagnostics).
    zk_int32 GetSavedCount(zk_int32 index) const;

    void Clear(zk_uint32 flags, zk_uint32 colour, zk_float32 depth, zk_uint32 stencil, const RECT* rect) override;
    void ClearWithVector(zk_uint32 flags, const zk_float32* colour, zk_float32 depth, zk_uint32 stencil,
                         const RECT* rect) override;
    bool DrawPrimitive(zk_int32 type, zk_uint32 startVertex, zk_uint32 vertexCount) override;
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, const void* vertexData, zk_uint32 stride) override;
    bool DrawPrimitiveUPNoCopy(zk_int32 type, zk_uint32 vertexCount, const void* vertexData,
                               zk_uint32 stride) override;
    bool DrawIndexedPrimitive(zk_int32 type, zk_int32 baseVertex, zk_uint32 minIndex, zk_uint32 maxIndex,
                              zk_uint32 startIndex, zk_uint32 indexCount) override;
    bool DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                                const void* indexData, zk_int32 indexFormat, const void* vertexData,
                                zk_uint32 stride) override;
    bool DrawIndexedPrimitiveUPNoCopy(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                                      const void* indexData, zk_int32 indexFormat, const void* vertexData,
                                      zk_uint32 stride) override;
    bool StretchRectFromTexture(ZKGR::ZKTextureBase* texture, const RECT* sourceRect, ZKGR::ZKSurface* destination,
                                const RECT* destinationRect, zk_uint32 level, zk_uint32 face,
                                zk_int32 filter) override;
    bool StretchRect(ZKGR::ZKSurface* source, const RECT* sourceRect, ZKGR::ZKSurface* destination,
                     const RECT* destinationRect, zk_int32 filter) override;
    void SetGammaRamp(const zk_uint16* red, const zk_uint16* green, const zk_uint16* blue) override;
    void SetBlendMode(zk_int32 mode) override;
    void SetRenderState(zk_int32 index, zk_uint32 value) override;
    void SetRenderStates(const zk_uint32* pairs, zk_int32 count) override;
    void PushRenderState(zk_int32 index) override;
    void PopRenderState(zk_int32 index) override;
    void SetSamplerDesc(zk_int32 sampler, const SamplerStateDesc* const* handle) override;
    void SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) override;
    void SetSamplerStates(zk_int32 sampler, const zk_uint32* pairs, zk_int32 count) override;
    void SetViewport(zk_int32 x, zk_int32 y, zk_int32 right, zk_int32 bottom, zk_float32 minDepth,
                     zk_float32 maxDepth) override;
    bool PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) override;
    bool PopRenderTarget(zk_int32 index) override;
    bool PushDepthStencil(ZKGR::ZKSurface* surface) override;
    bool PopDepthStencil() override;
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override;
    bool SetVertexDeclaration(ZKGR::ZKVertexDeclaration* declaration) override;
    bool SetStreamSource(zk_int32 stream, ZKGR::ZKVertexBuffer* buffer, zk_uint32 offset, zk_uint32 stride) override;
    bool SetIndices(ZKGR::ZKIndexBuffer* buffer) override;
    bool SetRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) override;
    bool SetDepthStencil(ZKGR::ZKSurface* surface) override;
    bool SetRenderTargets(ZKGR::ZKSurface* target0, ZKGR::ZKSurface* target1, ZKGR::ZKSurface* target2,
                          ZKGR::ZKSurface* target3, ZKGR::ZKSurface* depth) override;
    bool SetClipPlane(zk_int32 index, const zk_float32* plane) override;
    bool SetScissorRect(zk_int32 left, zk_int32 top, zk_int32 right, zk_int32 bottom) override;
    void SetVertexShader(ZKGR::ZKVertexShader* shader) override;
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override;
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override;
    void SetVertexShaderConstantFDirect(zk_uint32 start, zk_uint32 count, const zk_float32* data) override;
    // The boolean and integer constant setters keep the interface's do-nothing defaults: the device
    // layer has no such registers, and this system's shader model 3 programs take every constant as
    // floats.
    void SetPixelShaderConstantFixed(zk_uint32 start, zk_uint32 count, const zk_int16* data) override;
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override;
    void SetPixelShaderConstantsScattered(zk_uint32 count, const zk_uint8* registers,
                                          const zk_float32* data) override;
    bool BeginQuery(ZKGR::ZKQuery* query) override;
    bool EndQuery(ZKGR::ZKQuery* query) override;
    bool CopyResourceRegion(ZKGR::ZKGPUResource* resource, zk_uint32 a, zk_uint32 b, zk_uint32 c, zk_uint32 d,
                            zk_uint32 e, zk_uint32 f, zk_uint32 g) override;
    bool PrepareResourceRegion(ZKGR::ZKGPUResource* resource, const RECT* rect) override;
    void SetTextStyle(const DrawTextStyle* style) override;
    void SetTextTransform(const Matrix44* transform) override;
    void ResetTextTransform() override;
    void DrawText(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text) override;
    void DrawTextTagged(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text) override;
    void FlushText() override;
    // Replays the list on the device at once and releases it.
    void ExecuteCommandList(DrawCommandList* list) override;
    bool GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32* minDepth,
                     zk_float32* maxDepth) override;
    bool GetTextureRef(zk_int32 sampler, ZKGR::ZKTextureBase** inOutReference) override;
    bool GetTexture(zk_int32 sampler, ZKGR::ZKTextureBase** outTexture) override;
    ZKGR::ZKSurface* GetRenderTarget(zk_int32 index) override;
    ZKGR::ZKSurface* GetDepthStencil() override;
    void CallWithDeviceContext(DeviceContextFunction function, void* userValue, void* data) override;
    void* AllocScratch(zk_uint32 size, zk_uint32 alignment) override;
    zk_uintptr GetScratchMark() override;
    void SetScratchMark(zk_uintptr mark) override;
    void CallWithDevice(DeviceFunction function, void* value) override;

    // The screen projection of the device's current viewport that the text operations use: pixel
    // (x, y, z) of the render target goes to x' = 2(x - 0.5)/R - 1, y' = 2(H - y - 0.5)/B - 1 and
    // z' = k(z + 1) with R = X + W, B = Y + H and k = 9.999e-5, so glyphs land on pixel centres.
    // A viewport whose right or bottom edge is not positive counts that edge as 1.
    static Matrix44 BuildTextProjection(ZKGR::ZKDrawDevice* device);

private:
    ZKGR::ZKDrawDevice* m_device;
    RenderStateStack m_savedStates;
    ZKKR::ZKAllocator* m_scratchAllocator = nullptr;  // the one that made m_scratchBase
    zk_uint8* m_scratchBase = nullptr;  // kScratchSize bytes, or null when the heap had none
    zk_uint8* m_scratchPosition = nullptr;
};

// Does nothing: layout code runs against it without drawing.
class DrawNullContext : public IDrawContext {
public:
    DrawNullContext() {}
    bool GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32* minDepth,
                     zk_float32* maxDepth) override;
};

// Keeps one vertex declaration built on the current draw device by counted reference.
class VertexDeclarationHolder {
public:
    VertexDeclarationHolder() {}
    ~VertexDeclarationHolder();
    VertexDeclarationHolder(const VertexDeclarationHolder&) = delete;
    VertexDeclarationHolder& operator=(const VertexDeclarationHolder&) = delete;
    // Releases the one held; false (and none held) when the device or the build fails.
    bool Create(const void* elements, zk_uint32 count);
    void Release();
    ZKGR::ZKVertexDeclaration* Get() const { return m_declaration; }

private:
    ZKGR::ZKVertexDeclaration* m_declaration = nullptr;
};
