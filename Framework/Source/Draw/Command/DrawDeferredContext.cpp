#include "Framework/Source/Draw/Command/DrawDeferredContext.h"

#include "Framework/Source/Draw/Command/DrawCommandSystem.h"

DrawDeferredContext::DrawDeferredContext(DrawCommandSystem* system, IDrawContext*)
    : m_builder(system != nullptr ? system->GetAllocator() : nullptr, system), m_system(system) {}
DrawDeferredContext::~DrawDeferredContext() {}
DrawCommandList* DrawDeferredContext::EndRecording() { return nullptr; }
void DrawDeferredContext::Clear(zk_uint32 flags, zk_uint32 colour, zk_float32 depth, zk_uint32 stencil, const RECT* rect) {}
void DrawDeferredContext::ClearWithVector(zk_uint32 flags, const zk_float32* colour, zk_float32 depth, zk_uint32 stencil, const RECT* rect) {}
bool DrawDeferredContext::DrawPrimitive(zk_int32 type, zk_uint32 startVertex, zk_uint32 vertexCount) { return false; }
bool DrawDeferredContext::DrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, const void* vertexData, zk_uint32 stride) { return false; }
bool DrawDeferredContext::DrawPrimitiveUPNoCopy(zk_int32 type, zk_uint32 vertexCount, const void* vertexData, zk_uint32 stride) { return false; }
bool DrawDeferredContext::DrawIndexedPrimitive(zk_int32 type, zk_int32 baseVertex, zk_uint32 minIndex, zk_uint32 maxIndex, zk_uint32 startIndex, zk_uint32 indexCount) { return false; }
bool DrawDeferredContext::DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount, const void* indexData, zk_int32 indexFormat, const void* vertexData, zk_uint32 stride) { return false; }
bool DrawDeferredContext::DrawIndexedPrimitiveUPNoCopy(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount, const void* indexData, zk_int32 indexFormat, const void* vertexData, zk_uint32 stride) { return false; }
bool DrawDeferredContext::AllocDrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, zk_uint32 stride, void** outData) { return false; }
bool DrawDeferredContext::AllocDrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount, zk_int32 indexFormat, zk_uint32 stride, void** outIndexData, void** outVertexData) { return false; }
bool DrawDeferredContext::StretchRectFromTexture(ZKGR::ZKTextureBase* texture, const RECT* sourceRect, ZKGR::ZKSurface* destination, const RECT* destinationRect, zk_uint32 level, zk_uint32 face, zk_int32 filter) { return false; }
bool DrawDeferredContext::StretchRect(ZKGR::ZKSurface* source, const RECT* sourceRect, ZKGR::ZKSurface* destination, const RECT* destinationRect, zk_int32 filter) { return false; }
void DrawDeferredContext::SetBlendMode(zk_int32 mode) {}
void DrawDeferredContext::SetRenderState(zk_int32 index, zk_uint32 value) {}
void DrawDeferredContext::SetRenderStates(const zk_uint32* pairs, zk_int32 count) {}
void DrawDeferredContext::PushRenderState(zk_int32 index) {}
void DrawDeferredContext::PopRenderState(zk_int32 index) {}
void DrawDeferredContext::SetSamplerDesc(zk_int32 sampler, const SamplerStateDesc* const* handle) {}
void DrawDeferredContext::SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) {}
void DrawDeferredContext::SetSamplerStates(zk_int32 sampler, const zk_uint32* pairs, zk_int32 count) {}
void DrawDeferredContext::SetViewport(zk_int32 x, zk_int32 y, zk_int32 right, zk_int32 bottom, zk_float32 minDepth, zk_float32 maxDepth) {}
bool DrawDeferredContext::PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) { return false; }
bool DrawDeferredContext::PopRenderTarget(zk_int32 index) { return false; }
bool DrawDeferredContext::PushDepthStencil(ZKGR::ZKSurface* surface) { return false; }
bool DrawDeferredContext::PopDepthStencil() { return false; }
bool DrawDeferredContext::SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) { return false; }
bool DrawDeferredContext::SetVertexDeclaration(ZKGR::ZKVertexDeclaration* declaration) { return false; }
bool DrawDeferredContext::SetStreamSource(zk_int32 stream, ZKGR::ZKVertexBuffer* buffer, zk_uint32 offset, zk_uint32 stride) { return false; }
bool DrawDeferredContext::SetIndices(ZKGR::ZKIndexBuffer* buffer) { return false; }
bool DrawDeferredContext::SetRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) { return false; }
bool DrawDeferredContext::SetDepthStencil(ZKGR::ZKSurface* surface) { return false; }
bool DrawDeferredContext::SetClipPlane(zk_int32 index, const zk_float32* plane) { return false; }
bool DrawDeferredContext::SetScissorRect(zk_int32 left, zk_int32 top, zk_int32 right, zk_int32 bottom) { return false; }
void DrawDeferredContext::SetVertexShader(ZKGR::ZKVertexShader* shader) {}
void DrawDeferredContext::SetPixelShader(ZKGR::ZKPixelShader* shader) {}
void DrawDeferredContext::SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) {}
void DrawDeferredContext::SetPixelShaderConstantFixed(zk_uint32 start, zk_uint32 count, const zk_int16* data) {}
void DrawDeferredContext::SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) {}
void DrawDeferredContext::SetPixelShaderConstantsScattered(zk_uint32 count, const zk_uint8* registers, const zk_float32* data) {}
bool DrawDeferredContext::AllocVertexShaderConstants(zk_uint32 start, zk_uint32 count, zk_float32** outData) { return false; }
bool DrawDeferredContext::BeginQuery(ZKGR::ZKQuery* query) { return false; }
bool DrawDeferredContext::EndQuery(ZKGR::ZKQuery* query) { return false; }
bool DrawDeferredContext::CopyResourceRegion(ZKGR::ZKGPUResource* resource, zk_uint32 a, zk_uint32 b, zk_uint32 c, zk_uint32 d, zk_uint32 e, zk_uint32 f, zk_uint32 g) { return false; }
bool DrawDeferredContext::PrepareResourceRegion(ZKGR::ZKGPUResource* resource, const RECT* rect) { return false; }
void DrawDeferredContext::SetTextStyle(const DrawTextStyle* style) {}
void DrawDeferredContext::SetTextTransform(const Matrix44* transform) {}
void DrawDeferredContext::ResetTextTransform() {}
void DrawDeferredContext::DrawText(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text) {}
void DrawDeferredContext::DrawTextTagged(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text) {}
void DrawDeferredContext::FlushText() {}
void DrawDeferredContext::ExecuteCommandList(DrawCommandList* list) {}
bool DrawDeferredContext::GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32* minDepth, zk_float32* maxDepth) { return false; }
bool DrawDeferredContext::GetTextureRef(zk_int32 sampler, ZKGR::ZKTextureBase** inOutReference) { return false; }
bool DrawDeferredContext::GetTexture(zk_int32 sampler, ZKGR::ZKTextureBase** outTexture) { return false; }
ZKGR::ZKSurface* DrawDeferredContext::GetRenderTarget(zk_int32 index) { return nullptr; }
ZKGR::ZKSurface* DrawDeferredContext::GetDepthStencil() { return nullptr; }
void DrawDeferredContext::CallWithDeviceContext(DeviceContextFunction function, void* userValue, void* data) {}
void* DrawDeferredContext::AllocScratch(zk_uint32 size, zk_uint32 alignment) { return nullptr; }
bool DrawDeferredContext::IsCommandMemoryLow(zk_int32 level) { return false; }
void DrawDeferredContext::CallWithDevice(DeviceFunction function, void* value) {}
void* DrawDeferredContext::Append(zk_uint32 opcode, zk_uint32 argument, zk_uint32 payloadSize, zk_uint32 alignment, bool* ok) { return nullptr; }
bool DrawDeferredContext::AppendEmpty(zk_uint32 opcode, zk_uint32 argument) { return false; }
bool DrawDeferredContext::AppendPointer(zk_uint32 opcode, zk_uint32 argument, const void* pointer) { return false; }
void DrawDeferredContext::RecordRenderState(zk_int32 index, zk_uint32 value) {}
void DrawDeferredContext::RecordSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) {}
bool DrawDeferredContext::RecordSetRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) { return false; }
bool DrawDeferredContext::RecordSetDepthStencil(ZKGR::ZKSurface* surface) { return false; }
void DrawDeferredContext::RecordWholeSurfaceViewport(ZKGR::ZKSurface* surface) {}
void DrawDeferredContext::RecordWholeSurfaceScissor(ZKGR::ZKSurface* surface) {}
bool DrawDeferredContext::RecordDrawUP(zk_int32 type, zk_uint32 vertexCount, const void* vertexData, zk_uint32 stride) { return false; }
bool DrawDeferredContext::RecordDrawIndexedUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount, const void* indexData, zk_int32 indexFormat, const void* vertexData, zk_uint32 stride) { return false; }
bool DrawDeferredContext::RecordText(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text, bool tagged) { return false; }
void DrawDeferredContext::ForgetAfterDrawFromMemory() {}
void DrawDeferredContext::ResetCache() {}
bool DrawDeferredContext::Refuse(const char* what) { return false; }
