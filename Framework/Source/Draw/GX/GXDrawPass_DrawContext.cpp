/*
 * Forwards drawing, state and matrix calls to the GXDrawCommandList given at construction, so what
 * is drawn through the context lands in that list. It keeps no state besides the list pointer and
 * never tests it, so the list must be non-null and must outlive the context. Where a bool method
 * simply answers true, that means the call was handed over, not that anything was drawn. The
 * allocating methods differ: their result tells whether memory was obtained, and callers must
 * check it before writing.
 */
#include "Framework/Source/Draw/GX/GXDrawPass_DrawContext.h"

#include "Framework/Source/Draw/GX/GXDrawCommandBuffer.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"

// This and the next three getters return references into the list's data, so they stay good only
// as long as the list keeps them.
const Matrix44& GXDrawPass_DrawContext::GetViewMatrix() const { return m_list->GetViewMatrix(); }
const Matrix44& GXDrawPass_DrawContext::GetViewProjectionMatrix() const { return m_list->GetViewProjectionMatrix(); }
const Matrix44& GXDrawPass_DrawContext::GetCameraMatrix() const { return m_list->GetCameraMatrix(); }
const Matrix44& GXDrawPass_DrawContext::GetProjectionMatrix() const { return m_list->GetProjectionMatrix(); }

void GXDrawPass_DrawContext::Clear(zk_uint32 flags, zk_uint32 colour, zk_float32 depth, zk_uint32 stencil,
                                   const RECT* rect) {
    m_list->Clear(flags, colour, depth, stencil, rect);
}

void GXDrawPass_DrawContext::ClearWithVector(zk_uint32 flags, const zk_float32* colour, zk_float32 depth,
                                             zk_uint32 stencil, const RECT* rect) {
    m_list->ClearWithVector(flags, colour, depth, stencil, rect);
}

bool GXDrawPass_DrawContext::DrawPrimitive(zk_int32 type, zk_uint32 startVertex, zk_uint32 vertexCount) {
    m_list->DrawPrimitive(type, startVertex, vertexCount);
    return true;
}

bool GXDrawPass_DrawContext::DrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, const void* vertexData,
                                             zk_uint32 stride) {
    m_list->DrawPrimitiveUP(type, vertexCount, vertexData, stride);
    return true;
}

bool GXDrawPass_DrawContext::DrawIndexedPrimitive(zk_int32 type, zk_int32 baseVertex, zk_uint32 minIndex,
                                                  zk_uint32 maxIndex, zk_uint32 startIndex, zk_uint32 indexCount) {
    m_list->DrawIndexedPrimitive(type, baseVertex, minIndex, maxIndex, startIndex, indexCount);
    return true;
}

bool GXDrawPass_DrawContext::DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                                    zk_uint32 indexCount, const void* indexData, zk_int32 indexFormat,
                                                    const void* vertexData, zk_uint32 stride) {
    // Both data pointers are untyped, so the compiler would not catch them being swapped. The
    // index format sits between them here, but directly before the stride in the allocating form.
    m_list->DrawIndexedPrimitiveUP(type, minVertex, maxVertex, indexCount, indexData, indexFormat, vertexData, stride);
    return true;
}

// The allocating forms must not hand out memory that was not reserved: they answer false then.
bool GXDrawPass_DrawContext::AllocDrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, zk_uint32 stride,
                                                  void** outData) {
    void* data = m_list->AllocDrawPrimitiveUP(type, vertexCount, stride);
    // The pointer is written on failure too, so the caller sees null rather than a stale address.
    // A null outData only skips the write.
    if (outData != nullptr) *outData = data;
    return data != nullptr;
}

bool GXDrawPass_DrawContext::AllocDrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                                         zk_uint32 indexCount, zk_int32 indexFormat, zk_uint32 stride,
                                                         void** outIndexData, void** outVertexData) {
    // The list's own answer is returned, and both out pointers go through as they are, without the
    // null test that the non-indexed form makes.
    return m_list->AllocDrawIndexedPrimitiveUP(type, minVertex, maxVertex, indexCount, indexFormat, stride,
                                               outIndexData, outVertexData);
}

void GXDrawPass_DrawContext::SetRenderState(zk_int32 index, zk_uint32 value) { m_list->SetRenderState(index, value); }
void GXDrawPass_DrawContext::SetRenderStates(const zk_uint32* pairs, zk_int32 count) {
    m_list->SetRenderStates(pairs, count);
}
void GXDrawPass_DrawContext::PushRenderState(zk_int32 index) { m_list->PushRenderState(index); }
void GXDrawPass_DrawContext::PopRenderState(zk_int32 index) { m_list->PopRenderState(index); }
void GXDrawPass_DrawContext::SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) {
    m_list->SetSamplerState(sampler, index, value);
}
void GXDrawPass_DrawContext::SetSamplerStates(zk_int32 sampler, const zk_uint32* pairs, zk_int32 count) {
    m_list->SetSamplerStates(sampler, pairs, count);
}
bool GXDrawPass_DrawContext::PushDepthStencil(ZKGR::ZKSurface* surface) {
    // The matching pop in this class is PopPassDepthStencil, which is the pass's own method and
    // not an override.
    m_list->PushDepthStencil(surface);
    return true;
}
bool GXDrawPass_DrawContext::SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) {
    m_list->SetTexture(sampler, texture);
    return true;
}
void GXDrawPass_DrawContext::SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) {
    m_list->SetVertexShaderConstantF(start, count, data);
}
void GXDrawPass_DrawContext::SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) {
    m_list->SetPixelShaderConstantF(start, count, data);
}

void* GXDrawPass_DrawContext::AllocScratch(zk_uint32 size, zk_uint32 alignment) {
    GXDrawCommandBuffer* buffer = m_list->GetBuffer();
    // Sizes above 0xFFFFFFFC are refused because adding 3 to them would wrap: 0xFFFFFFFD would
    // round to 0 and yield a block far too small. A list without a buffer also gives null.
    if (buffer == nullptr || size > 0xFFFFFFFCu) return nullptr;
    // Rounds up to a multiple of 4, so 5 becomes 8 and 8 stays 8. An alignment of 0 means 4; other
    // values are passed on unchecked.
    return buffer->GetDataAllocator().Allocate((size + 3u) & ~3u, alignment == 0 ? 4u : alignment);
}

// Not an override, so it is reached through this class's type and not through an IDrawContext
// pointer.
bool GXDrawPass_DrawContext::PushPassRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) {
    m_list->PushRenderTarget(index, surface);
    return true;
}
bool GXDrawPass_DrawContext::PopPassRenderTarget(zk_int32 index) {
    // The list's second argument is fixed at 0 here, as in PopPassDepthStencil; callers cannot
    // choose it.
    m_list->PopRenderTarget(index, 0);
    return true;
}
bool GXDrawPass_DrawContext::PopPassDepthStencil() {
    m_list->PopDepthStencil(0);
    return true;
}
