/*
 * Forwards state changes, texture bindings and draws to the record's draw context, and asks the
 * record's system for the sampler and the scene texture. The record is read on each such call
 * without a null check, so it must be in place first. No method puts an earlier state back, so
 * callers set what a draw depends on before issuing it. The two functions at the end create
 * buffers and need no record.
 */
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.inl"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/Draw/SfxSystemPassInterface.h"

namespace SfxDrawHolderDetail {

// Rows are {render state index, value}, written in table order. States 27 to 30 are absent here,
// so mode 7 leaves them at whatever was set before.
constexpr zk_uint32 kBlendMode7[][2] = {{3, 0}, {4, 0}, {5, 7}, {6, 1}, {7, 3}, {8, 1}, {25, 0}, {26, 0}};
constexpr zk_uint32 kBlendDefault[][2] = {{3, 1}, {4, 0},  {5, 4},  {6, 1},  {7, 3},  {8, 0},
                                          {25, 1}, {26, 0}, {27, 0}, {28, 0}, {29, 4}, {30, 5}};
// Rows are {sampler state index, value}. States 0 to 2 get 2 here but 1 in the stage 0 table.
constexpr zk_uint32 kStage2Clamped[][2] = {{5, 1}, {6, 1}, {4, 0}, {0, 2}, {1, 2}, {2, 2}};
constexpr zk_uint32 kStage0Wrapped[][2] = {{0, 1}, {1, 1}, {2, 1}};

template <class T>
T* NewBuffer(ZKGR::ZKDrawDevice* device) {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    T* buffer = ZKGR::NewGfxObject<T>(heap, device, heap);
    // Takes one reference on behalf of the caller, who has to release it; a failed creation
    // returns null with no reference taken.
    if (buffer != nullptr) buffer->AddRef();
    return buffer;
}

}  // namespace SfxDrawHolderDetail

void SfxDrawHolder::SetStageTexture(zk_int32 stage, ZKGR::ZKTextureBase* texture) {
    IDrawContext* context = record->drawContext;
    // A system without a sampler state (or whose table had no room) leaves the stage's states as
    // they are: no empty handle goes to the device.
    const SamplerStateDesc* const* handle = record->system->GetSamplerHandle();
    // The address of the handle is passed, not the description it points at. The texture below is
    // bound even when this step is skipped.
    if (handle != nullptr && *handle != nullptr) context->SetSamplerDesc(stage, handle);
    context->SetTexture(stage, texture);
}

void SfxDrawHolder::SetTextureStage0(ZKGR::ZKTextureBase* texture) { SetStageTexture(0, texture); }
void SfxDrawHolder::SetTextureStage1(ZKGR::ZKTextureBase* texture) { SetStageTexture(1, texture); }
void SfxDrawHolder::SetTextureStage3(ZKGR::ZKTextureBase* texture) { SetStageTexture(3, texture); }

void SfxDrawHolder::SetTextures013(ZKGR::ZKTextureBase* texture0, ZKGR::ZKTextureBase* texture1,
                                   ZKGR::ZKTextureBase* texture3) {
    SetStageTexture(0, texture0);
    SetStageTexture(1, texture1);
    SetStageTexture(3, texture3);
}

void SfxDrawHolder::SetSceneTextureStage2() { SetStageTexture(2, record->system->GetSceneTextureObject()); }

void SfxDrawHolder::SetTextureStage2Clamped(ZKGR::ZKTextureBase* texture) {
    SetTextureStage2Clamped(record->drawContext, texture);
}

// Works on the context given and never reads the record, so it can serve a context other than the
// holder's. It writes the sampler states one by one instead of using the system's sampler
// description.
void SfxDrawHolder::SetTextureStage2Clamped(IDrawContext* context, ZKGR::ZKTextureBase* texture) {
    for (const auto& pair : SfxDrawHolderDetail::kStage2Clamped)
        context->SetSamplerState(2, static_cast<zk_int32>(pair[0]), pair[1]);
    context->SetTexture(2, texture);
}

bool SfxDrawHolder::SetTextureStage0Wrapped(ZKGR::ZKTextureBase* texture) {
    IDrawContext* context = record->drawContext;
    for (const auto& pair : SfxDrawHolderDetail::kStage0Wrapped)
        context->SetSamplerState(0, static_cast<zk_int32>(pair[0]), pair[1]);
    // Null selects the scene texture, resolved for this context; SetStageTexture instead passes a
    // null on unchanged.
    if (texture == nullptr) texture = record->system->ResolveSceneTextureFor(context);
    context->SetTexture(0, texture);
    return true;
}

// Only 7 is told apart; every other value, negative ones included, gets the default table. Both
// tables write state 8 (1 for mode 7, otherwise 0), so a SetRenderState8 meant to last must follow
// this call: SetRenderState8(1) and then mode 2 ends with state 8 at 0.
void SfxDrawHolder::SetBlendMode(zk_int32 mode) {
    IDrawContext* context = record->drawContext;
    if (mode == 7) {
        for (const auto& pair : SfxDrawHolderDetail::kBlendMode7)
            context->SetRenderState(static_cast<zk_int32>(pair[0]), pair[1]);
        return;
    }
    for (const auto& pair : SfxDrawHolderDetail::kBlendDefault)
        context->SetRenderState(static_cast<zk_int32>(pair[0]), pair[1]);
}

void SfxDrawHolder::SetRenderState0(zk_uint32 value) { record->drawContext->SetRenderState(0, value); }
void SfxDrawHolder::SetRenderState8(zk_uint32 value) { record->drawContext->SetRenderState(8, value); }

void SfxDrawHolder::SetRenderState(zk_int32 index, zk_uint32 value) {
    record->drawContext->SetRenderState(index, value);
}

bool SfxDrawHolder::SetStreamSource(zk_int32 stream, ZKGR::ZKVertexBuffer* buffer, zk_uint32 offset,
                                    zk_uint32 stride) {
    return record->drawContext->SetStreamSource(stream, buffer, offset, stride);
}

bool SfxDrawHolder::SetIndices(ZKGR::ZKIndexBuffer* buffer) { return record->drawContext->SetIndices(buffer); }

bool SfxDrawHolder::DrawPrimitive(zk_int32 type, zk_uint32 startVertex, zk_uint32 vertexCount) {
    return record->drawContext->DrawPrimitive(type, startVertex, vertexCount);
}

bool SfxDrawHolder::DrawIndexedPrimitive(zk_int32 type, zk_int32 baseVertex, zk_uint32 minIndex, zk_uint32 maxIndex,
                                         zk_uint32 startIndex, zk_uint32 indexCount) {
    return record->drawContext->DrawIndexedPrimitive(type, baseVertex, minIndex, maxIndex, startIndex, indexCount);
}

// The vertex pointer is handed on as it is: no copy is made here, and neither the count nor the
// stride is checked.
bool SfxDrawHolder::DrawPrimitiveUp(zk_int32 type, zk_uint32 vertexCount, const void* vertexData, zk_uint32 stride) {
    return record->drawContext->DrawPrimitiveUP(type, vertexCount, vertexData, stride);
}

bool SfxDrawHolder::DrawIndexedPrimitiveUp(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                           zk_uint32 indexCount, const void* indexData, zk_int32 indexFormat,
                                           const void* vertexData, zk_uint32 stride) {
    return record->drawContext->DrawIndexedPrimitiveUP(type, minVertex, maxVertex, indexCount, indexData, indexFormat,
                                                       vertexData, stride);
}

bool SfxDrawHolder::GetViewportRect(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32* minDepth,
                                    zk_float32* maxDepth) {
    return record->drawContext->GetViewport(x, y, right, bottom, minDepth, maxDepth);
}

ZKGR::ZKVertexBuffer* SfxCreateVertexBuffer(ZKGR::ZKDrawDevice* device) {
    return SfxDrawHolderDetail::NewBuffer<ZKGR::ZKVertexBuffer>(device);
}

ZKGR::ZKIndexBuffer* SfxCreateIndexBuffer(ZKGR::ZKDrawDevice* device) {
    return SfxDrawHolderDetail::NewBuffer<ZKGR::ZKIndexBuffer>(device);
}
