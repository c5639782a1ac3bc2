// The front of the draw device that everything that draws goes through: render and sampler
// states by the engine's numbering, textures, shaders and constants, buffers, draws, render
// targets, queries, text and callbacks, plus the camera state of the context. The defaults here
// do nothing and answer false, 0 or null, so a context overrides only what it performs; code
// written against this interface runs unchanged on the immediate, null and recording contexts.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Platform/Win32Ui/WinTypes.h"

namespace ZKGR {
class ZKDrawDevice;
class ZKQuery;
class ZKSurface;
class ZKTextureBase;
class ZKVertexBuffer;
class ZKIndexBuffer;
class ZKVertexDeclaration;
class ZKVertexShader;
class ZKPixelShader;
class ZKGPUResource;
}  // namespace ZKGR

class SamplerStateDesc;
class DrawCommandList;
struct DrawTextStyle;

// Engine numbering shared by every context.
namespace DrawContextEnums {
inline constexpr zk_int32 kRenderStateCount = 87;
inline constexpr zk_int32 kSamplerStateCount = 24;
inline constexpr zk_int32 kSamplerCount = 20;
inline constexpr zk_int32 kSaveStackDepth = 8;
inline constexpr zk_uint32 kScratchSize = 2048;
// Primitive types: 0 point list .. 5 triangle fan; 6 and 7 are invalid on this platform.
enum PrimitiveType : zk_int32 {
    kPointList = 0,
    kLineList = 1,
    kLineStrip = 2,
    kTriangleList = 3,
    kTriangleStrip = 4,
    kTriangleFan = 5,
};
// Clear flags.
inline constexpr zk_uint32 kClearTarget = 1;
inline constexpr zk_uint32 kClearDepth = 2;
inline constexpr zk_uint32 kClearStencil = 4;
}  // namespace DrawContextEnums

// The number of primitives a vertex or index count of a type draws (0 for an unknown type).
zk_uint32 PrimitiveCountOf(zk_int32 type, zk_uint32 count);

// What CallWithDeviceContext hands its function.
struct DrawDeviceRecord {
    ZKGR::ZKDrawDevice* device;
    void* data;
};

class IDrawContext {
public:
    using DeviceContextFunction = void (*)(const DrawDeviceRecord* record, void* userValue);
    using DeviceFunction = void (*)(ZKGR::ZKDrawDevice* device, void* value);

    IDrawContext();
    IDrawContext(const IDrawContext&) = delete;
    IDrawContext& operator=(const IDrawContext&) = delete;
    virtual ~IDrawContext();

    // Camera state.
    virtual const Matrix44& GetViewMatrix() const { return m_view; }
    virtual const Matrix44& GetViewProjectionMatrix() const { return m_viewProjection; }
    virtual const Matrix44& GetCameraMatrix() const { return m_camera; }
    virtual const Matrix44& GetProjectionMatrix() const { return m_projection; }

    // Clears: flags AND 7 (1 target, 2 depth, 4 stencil); rect null clears the whole target.
    virtual void Clear(zk_uint32 flags, zk_uint32 colour, zk_float32 depth, zk_uint32 stencil, const RECT* rect);
    virtual void ClearWithVector(zk_uint32 flags, const zk_float32* colour, zk_float32 depth, zk_uint32 stencil,
                                 const RECT* rect);

    virtual bool DrawPrimitive(zk_int32 type, zk_uint32 startVertex, zk_uint32 vertexCount);
    virtual bool DrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, const void* vertexData, zk_uint32 stride);
    virtual bool DrawPrimitiveUPNoCopy(zk_int32 type, zk_uint32 vertexCount, const void* vertexData, zk_uint32 stride);
    virtual bool DrawIndexedPrimitive(zk_int32 type, zk_int32 baseVertex, zk_uint32 minIndex, zk_uint32 maxIndex,
                                      zk_uint32 startIndex, zk_uint32 indexCount);
    virtual bool DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                                        const void* indexData, zk_int32 indexFormat, const void* vertexData,
                                        zk_uint32 stride);
    virtual bool DrawIndexedPrimitiveUPNoCopy(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                              zk_uint32 indexCount, const void* indexData, zk_int32 indexFormat,
                                              const void* vertexData, zk_uint32 stride);
    virtual bool AllocDrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, zk_uint32 stride, void** outData);
    virtual bool CanAllocDrawPrimitiveUP();
    virtual bool AllocDrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                             zk_uint32 indexCount, zk_int32 indexFormat, zk_uint32 stride,
                                             void** outIndexData, void** outVertexData);
    virtual bool CanAllocDrawIndexedPrimitiveUP();
    virtual bool StretchRectFromTexture(ZKGR::ZKTextureBase* texture, const RECT* sourceRect,
                                        ZKGR::ZKSurface* destination, const RECT* destinationRect, zk_uint32 level,
                                        zk_uint32 face, zk_int32 filter);
    virtual bool StretchRect(ZKGR::ZKSurface* source, const RECT* sourceRect, ZKGR::ZKSurface* destination,
                             const RECT* destinationRect, zk_int32 filter);
    virtual void SetGammaRamp(const zk_uint16* red, const zk_uint16* green, const zk_uint16* blue);
    virtual void SetBlendMode(zk_int32 mode);
    virtual void SetRenderState(zk_int32 index, zk_uint32 value);
    virtual void SetRenderStates(const zk_uint32* pairs, zk_int32 count);
    virtual void PushRenderState(zk_int32 index);
    virtual void PopRenderState(zk_int32 index);
    // handle: the address of a sampler-state table handle; a null address or handle does nothing.
    virtual void SetSamplerDesc(zk_int32 sampler, const SamplerStateDesc* const* handle);
    virtual void SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value);
    virtual void SetSamplerStates(zk_int32 sampler, const zk_uint32* pairs, zk_int32 count);
    virtual void Reserved28(zk_uint32 a, zk_uint32 b);
    virtual void SetViewport(zk_int32 x, zk_int32 y, zk_int32 right, zk_int32 bottom, zk_float32 minDepth,
                             zk_float32 maxDepth);
    virtual bool PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface);
    virtual bool PopRenderTarget(zk_int32 index);
    virtual bool PushDepthStencil(ZKGR::ZKSurface* surface);
    virtual bool PopDepthStencil();
    virtual bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture);
    virtual bool SetVertexDeclaration(ZKGR::ZKVertexDeclaration* declaration);
    virtual bool SetStreamSource(zk_int32 stream, ZKGR::ZKVertexBuffer* buffer, zk_uint32 offset, zk_uint32 stride);
    virtual bool SetIndices(ZKGR::ZKIndexBuffer* buffer);
    virtual bool SetRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface);
    virtual bool SetDepthStencil(ZKGR::ZKSurface* surface);
    virtual bool SetRenderTargets(ZKGR::ZKSurface* target0, ZKGR::ZKSurface* target1, ZKGR::ZKSurface* target2,
                                  ZKGR::ZKSurface* target3, ZKGR::ZKSurface* depth);
    virtual bool SetClipPlane(zk_int32 index, const zk_float32* plane);
    virtual bool SetScissorRect(zk_int32 left, zk_int32 top, zk_int32 right, zk_int32 bottom);
    virtual bool Reserved43();
    virtual bool Reserved44();
    virtual void SetVertexShader(ZKGR::ZKVertexShader* shader);
    virtual void SetPixelShader(ZKGR::ZKPixelShader* shader);
    virtual void BeginMarker(zk_uint32 a, zk_uint32 b);
    virtual void EndMarker();
    virtual void Reserved49(zk_uint32 a);
    virtual void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data);
    virtual void SetVertexShaderConstantFDirect(zk_uint32 start, zk_uint32 count, const zk_float32* data);
    virtual void SetVertexShaderConstantB(zk_uint32 start, zk_uint32 count, const zk_int32* data);
    virtual void SetVertexShaderConstantI(zk_uint32 start, zk_uint32 count, const zk_int32* data);
    virtual void SetVertexShaderConstantIDirect(zk_uint32 start, zk_uint32 count, const zk_int32* data);
    // Four signed 16-bit values per register, each / 1024.
    virtual void SetPixelShaderConstantFixed(zk_uint32 start, zk_uint32 count, const zk_int16* data);
    virtual void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data);
    virtual void SetPixelShaderConstantsScattered(zk_uint32 count, const zk_uint8* registers, const zk_float32* data);
    virtual void SetPixelShaderConstantB(zk_uint32 start, zk_uint32 count, const zk_int32* data);
    virtual void SetPixelShaderConstantI(zk_uint32 start, zk_uint32 count, const zk_int32* data);
    virtual void SetPixelShaderConstantIDirect(zk_uint32 start, zk_uint32 count, const zk_int32* data);
    virtual bool AllocVertexShaderConstants(zk_uint32 start, zk_uint32 count, zk_float32** outData);
    virtual bool CanAllocVertexShaderConstants();
    virtual bool IsRecording();
    virtual bool BeginQuery(ZKGR::ZKQuery* query);
    virtual bool EndQuery(ZKGR::ZKQuery* query);
    virtual void Reserved66(zk_uint32 a);
    virtual bool CopyResourceRegion(ZKGR::ZKGPUResource* resource, zk_uint32 a, zk_uint32 b, zk_uint32 c, zk_uint32 d,
                                    zk_uint32 e, zk_uint32 f, zk_uint32 g);
    virtual bool PrepareResourceRegion(ZKGR::ZKGPUResource* resource, const RECT* rect);
    virtual void Reserved69(zk_uint32 a, zk_uint32 b);
    virtual void SetTextStyle(const DrawTextStyle* style);
    virtual void SetTextTransform(const Matrix44* transform);
    virtual void ResetTextTransform();
    virtual void DrawText(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text);
    virtual void DrawTextTagged(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text);
    virtual void FlushText();
    // Replays a recorded list on the device; comes with the recording context.
    virtual void ExecuteCommandList(DrawCommandList* list);
    virtual bool GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32* minDepth,
                             zk_float32* maxDepth);
    virtual bool GetTextureRef(zk_int32 sampler, ZKGR::ZKTextureBase** inOutReference);
    virtual bool GetTexture(zk_int32 sampler, ZKGR::ZKTextureBase** outTexture);
    virtual ZKGR::ZKSurface* GetRenderTarget(zk_int32 index);
    virtual ZKGR::ZKSurface* GetDepthStencil();
    virtual void CallWithDeviceContext(DeviceContextFunction function, void* userValue, void* data);
    virtual void* AllocScratch(zk_uint32 size, zk_uint32 alignment);
    virtual zk_uintptr GetScratchMark();
    virtual void SetScratchMark(zk_uintptr mark);
    virtual bool IsCommandMemoryLow(zk_int32 level);
    virtual void CallWithDevice(DeviceFunction function, void* value);
    virtual void Reserved88();
    virtual void Reserved89();

    // CallWithDeviceContext with a copy of size bytes of block as its data. A recording context
    // copies the block into the list's data (16-byte aligned), so the callback reads at replay
    // what the caller had when recording, never objects the main thread changes meanwhile; the
    // immediate context hands the block over as it is. False (nothing recorded) when the copy
    // cannot be had.
    bool CallWithDeviceContextCopy(DeviceContextFunction function, void* userValue, const void* block,
                                   zk_uint32 size);

    // Stores the matrices and derives the camera matrix, the view-projection matrix, the depth
    // scale and the frustum planes (view space, then world space).
    void SetViewMatrices(const Matrix44& view, const Matrix44& projection, zk_int32 viewportWidth,
                         zk_int32 viewportHeight, zk_float32 fieldOfView, zk_float32 defaultFieldOfView);
    zk_int32 GetViewportWidth() const { return m_viewportWidth; }
    zk_int32 GetViewportHeight() const { return m_viewportHeight; }
    const Vector4& GetDepthScale() const { return m_depthScale; }
    zk_float32 GetFieldOfView() const { return m_fieldOfView; }
    const Vector4* GetWorldFrustumPlanes() const { return m_worldPlanes; }
    const Vector4* GetViewFrustumPlanes() const { return m_viewPlanes; }
    const void* GetViewParam() const { return m_viewParam; }
    void SetViewParam(const void* viewParam) { m_viewParam = viewParam; }

protected:
    Matrix44 m_view;
    Matrix44 m_camera;
    Matrix44 m_projection;
    Matrix44 m_viewProjection;
    zk_int32 m_viewportWidth = 0;
    zk_int32 m_viewportHeight = 0;
    Vector4 m_depthScale{};
    zk_float32 m_fieldOfView = 0.0f;
    Vector4 m_worldPlanes[6]{};
    Vector4 m_viewPlanes[6]{};
    const void* m_viewParam = nullptr;
};

// Pushes a render state on construction and pops it on destruction.
class RenderStateScope {
public:
    RenderStateScope(IDrawContext* context, zk_int32 index) : m_context(context), m_index(index) {
        m_context->PushRenderState(m_index);
    }
    ~RenderStateScope() { m_context->PopRenderState(m_index); }
    RenderStateScope(const RenderStateScope&) = delete;
    RenderStateScope& operator=(const RenderStateScope&) = delete;

private:
    IDrawContext* m_context;
    zk_int32 m_index;
};

// Brackets a stretch of drawing with BeginMarker/EndMarker.
class MarkerScope {
public:
    MarkerScope(IDrawContext* context, zk_uint32 a, zk_uint32 b) : m_context(context) { m_context->BeginMarker(a, b); }
    ~MarkerScope() { m_context->EndMarker(); }
    MarkerScope(const MarkerScope&) = delete;
    MarkerScope& operator=(const MarkerScope&) = delete;

private:
    IDrawContext* m_context;
};
