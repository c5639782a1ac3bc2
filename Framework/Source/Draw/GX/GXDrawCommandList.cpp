/*
 * Turns the draw operations of a pass into a stream of commands for later replay. SetCommandKey
 * opens a command, the first successful AppendCommand files the key with its header, further ones
 * extend the same run, and CloseCommand finishes it with an end mark. Begin comes first, since
 * nothing is recorded without a buffer. Some operations have their own opcode; the others record a
 * callback to a Replay function that applies them to the exec context. Arrays, rectangles and
 * matrices are copied while recording, but surfaces, textures, items and resources are kept as
 * pointers and must live until replay.
 */
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"

#include <cstddef>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Framework/Source/Draw/GX/GXDrawCommandBuffer.h"
#include "Framework/Source/Draw/GX/GXDrawCommandPayloads.h"

namespace GXDrawCommandListOps {
using namespace GXDrawCommand;
namespace P = GXDrawCommandPayloads;

const Matrix44 kListIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

#pragma pack(push, 4)
// Packed to 4 because the copy in the data area is only 4-byte aligned. With 8-byte pointers
// surface sits at offset 4, so replay copies the record into a local instead of reading it in
// place.
struct TargetRecord {
    zk_int32 index;
    ZKGR::ZKSurface* surface;
};
struct ClearRecord {
    zk_uint32 flags;
    zk_uint32 colour;
    zk_float32 depth;
    zk_uint32 stencil;
    // Tells a clear without a rectangle from one whose rectangle is all zeros; replay passes a
    // null pointer when it is 0.
    zk_uint32 hasRect;
    RECT rect;
};
struct ClearVectorRecord {
    zk_uint32 flags;
    zk_float32 colour[4];
    zk_float32 depth;
    zk_uint32 stencil;
    zk_uint32 hasRect;
    RECT rect;
};
#pragma pack(pop)
// Index and plane, the plane 16-byte aligned: 32 bytes.
struct ClipPlaneRecord {
    zk_int32 index;
    // Moves plane to offset 16, which keeps it 16-byte aligned whenever the record itself is.
    zk_int32 unused[3];
    zk_float32 plane[4];
};
static_assert(sizeof(ClipPlaneRecord) == 32);

void ReplayPushRenderTarget(GXDrawExecContext* c, zk_uintptr a, zk_uintptr) {
    TargetRecord r;
    std::memcpy(&r, reinterpret_cast<const void*>(a), sizeof(r));
    c->drawContext->PushRenderTarget(r.index, r.surface);
}
void ReplayPopRenderTarget(GXDrawExecContext* c, zk_uintptr a, zk_uintptr) {
    c->drawContext->PopRenderTarget(static_cast<zk_int32>(a));
}
void ReplayPushDepthStencil(GXDrawExecContext* c, zk_uintptr a, zk_uintptr) {
    c->drawContext->PushDepthStencil(reinterpret_cast<ZKGR::ZKSurface*>(a));
}
void ReplayPopDepthStencil(GXDrawExecContext* c, zk_uintptr, zk_uintptr) { c->drawContext->PopDepthStencil(); }
void ReplayPushRenderState(GXDrawExecContext* c, zk_uintptr a, zk_uintptr) {
    c->drawContext->PushRenderState(static_cast<zk_int32>(a));
}
void ReplayPopRenderState(GXDrawExecContext* c, zk_uintptr a, zk_uintptr) {
    c->drawContext->PopRenderState(static_cast<zk_int32>(a));
}
void ReplaySetRenderStates(GXDrawExecContext* c, zk_uintptr a, zk_uintptr b) {
    c->drawContext->SetRenderStates(reinterpret_cast<const zk_uint32*>(a), static_cast<zk_int32>(b));
}
void ReplaySetSamplerStates(GXDrawExecContext* c, zk_uintptr a, zk_uintptr b) {
    // Undoes the packing of SetSamplerStates: a = 0x30005 means sampler 3 with 5 pairs.
    c->drawContext->SetSamplerStates(static_cast<zk_int32>((a >> 16) & 0xFFFFu), reinterpret_cast<const zk_uint32*>(b),
                                     static_cast<zk_int32>(a & 0xFFFFu));
}
void ReplayClear(GXDrawExecContext* c, zk_uintptr a, zk_uintptr) {
    ClearRecord r;
    std::memcpy(&r, reinterpret_cast<const void*>(a), sizeof(r));
    c->drawContext->Clear(r.flags, r.colour, r.depth, r.stencil, r.hasRect != 0 ? &r.rect : nullptr);
}
void ReplayClearWithVector(GXDrawExecContext* c, zk_uintptr a, zk_uintptr) {
    ClearVectorRecord r;
    std::memcpy(&r, reinterpret_cast<const void*>(a), sizeof(r));
    c->drawContext->ClearWithVector(r.flags, r.colour, r.depth, r.stencil, r.hasRect != 0 ? &r.rect : nullptr);
}
void ReplaySetMatrices(GXDrawExecContext* c, zk_uintptr a, zk_uintptr) {
    // Read in place, unlike the packed records, because SetMatrices copies the pair at 16-byte
    // alignment: the view first, then the projection.
    const auto* m = reinterpret_cast<const Matrix44*>(a);
    c->SetMatrices(m[0], m[1]);
}
void ReplaySetViewportAndScissor(GXDrawExecContext* c, zk_uintptr a, zk_uintptr) {
    RECT r;
    std::memcpy(&r, reinterpret_cast<const void*>(a), sizeof(r));
    // Both calls receive the rectangle's edges, not a width and a height.
    c->drawContext->SetViewport(r.left, r.top, r.right, r.bottom, 0.0f, 1.0f);
    c->drawContext->SetScissorRect(r.left, r.top, r.right, r.bottom);
}
void ReplayPrepareResourceRegion(GXDrawExecContext* c, zk_uintptr a, zk_uintptr b) {
    RECT r{};
    // A zero b means that no rectangle was recorded, and the draw context then gets null rather
    // than an empty rectangle.
    if (b != 0) std::memcpy(&r, reinterpret_cast<const void*>(b), sizeof(r));
    c->drawContext->PrepareResourceRegion(reinterpret_cast<ZKGR::ZKGPUResource*>(a), b != 0 ? &r : nullptr);
}
void ReplaySetClipPlane(GXDrawExecContext* c, zk_uintptr a) {
    ClipPlaneRecord r;
    std::memcpy(&r, reinterpret_cast<const void*>(a), sizeof(r));
    c->drawContext->SetClipPlane(r.index, r.plane);
}
void ReplaySetPassUserValue(GXDrawExecContext* c, zk_uintptr a, zk_uintptr) {
    // Goes into the exec context itself and not to the draw context, so it holds for what replays
    // after it until it is set again.
    c->passUserValue = reinterpret_cast<void*>(a);
}
void ReplaySetPassFlag(GXDrawExecContext* c, zk_uintptr a, zk_uintptr) { c->passFlag = static_cast<zk_uint8>(a); }

// A value that the stream would cut is refused and logged, never recorded truncated.
bool Fits16(zk_uint64 value, const char* what) {
    // 65535 passes and 65536 is refused; cut to 16 bits, the latter would be recorded as 0.
    if (value <= 0xFFFFu) return true;
    ZKKR::TraceWithCategory("GXDraw", "GXDrawCommandList: %s %llu does not fit its 16-bit field; not recorded", what,
                 static_cast<unsigned long long>(value));
    return false;
}
}  // namespace GXDrawCommandListOps

using namespace GXDrawCommandListOps;

GXDrawCommandList::GXDrawCommandList() : m_passContext(this) { InitCamera(nullptr); }

GXDrawCommandList::~GXDrawCommandList() = default;

// Puts the matrices back to identity and forgets the view. By default the test volume is the
// address of the list's own m_viewVolume, so a later SetView changes what is culled against
// without setting the pointer again. Begin calls this without a test volume, so SetTestVolume has
// to be called after Begin to have an effect.
void GXDrawCommandList::InitCamera(IDrawContext* context, const GXTestVolume* testVolume) {
    m_context = context;
    m_view = m_projection = m_viewProjection = m_camera = kListIdentity;
    std::memset(m_words, 0, sizeof(m_words));
    m_viewVolume = GXViewVolume();
    m_testVolume = testVolume != nullptr ? testVolume : &m_viewVolume;
    m_viewParam = nullptr;
}

void GXDrawCommandList::SetView(const GXViewRecord* view) {
    // A null view keeps the camera as it stands, which after InitCamera means identity matrices.
    if (view == nullptr) return;
    m_view = view->GetViewMatrix();
    m_projection = view->GetProjectionMatrix();
    m_viewProjection = m_view.Multiply(&m_projection);
    m_camera = view->world;
    m_viewVolume.SetFromViewParam(*view);
    // Keeps the pointer, not a copy: SetCommandKeyByDepth reads farDistance through it, so the
    // record must stay alive while the pass is being recorded.
    m_viewParam = view;
}

// Replaces the matrices only. m_viewVolume and m_viewParam stay as the last SetView left them, so
// depth keys are still measured along that view. The camera matrix is found by inverting the view,
// where SetView takes it from the record.
void GXDrawCommandList::SetCameraMatrices(const Matrix44& view, const Matrix44& projection) {
    m_view = view;
    m_projection = projection;
    m_viewProjection = view.Multiply(&projection);
    m_camera = Matrix44::Inverse(&view);
}

// Resets the recording state, then records the opening run at pass 0 and sub-key 0. The layer and
// stage members must be set before the first append, because CurrentKey builds the key from them.
void GXDrawCommandList::Begin(GXDrawCommandBuffer* buffer, zk_uint32 layer, zk_uint32 stage,
                              const GXViewRecord* view) {
    InitCamera(&m_passContext);
    m_buffer = buffer;
    m_layer = layer;
    m_stage = stage;
    m_pass = m_subKey = 0;
    m_commandOpen = m_keyPending = 0;
    std::memset(m_backToFront, 0, sizeof(m_backToFront));
    m_userValue = nullptr;
    SetItemHints(0, 3.4028235e38f, 0);
    SetView(view);
    // Makes the key pending, so the layer and stage command below gets the key entry, while the
    // view and the user value follow it in the same run without entries of their own.
    SetCommandKey(0, 0);
    if (auto* p = AppendCommand(kSetLayerStage, sizeof(P::LayerStage), 4)) {
        Store(p, P::LayerStage{static_cast<zk_uint16>(layer), static_cast<zk_uint16>(stage)});
    }
    if (view != nullptr) RecordView(*view);
    // Clears the exec context's user value at replay, so that one set by an earlier list does not
    // reach this pass.
    Callback2(&ReplaySetPassUserValue, 0, 0);
    CloseCommand();
}

zk_uint32 GXDrawCommandList::CurrentKey() const { return MakeKey(m_layer, m_stage, m_pass, m_subKey); }

// Only notes the key; the entry is made once there is a header to point at. Call CloseCommand
// before the next key, since otherwise no end mark separates the two runs.
void GXDrawCommandList::SetCommandKey(zk_uint32 pass, zk_uint32 subKey) {
    m_pass = pass;
    m_subKey = subKey;
    m_commandOpen = 1;
    m_keyPending = 1;
}

// Derives the sub-key from the depth of p in the view volume: the dot product of x, y and z with
// the depth vector, plus its w. The w of p is not used.
void GXDrawCommandList::SetCommandKeyByDepth(zk_uint32 pass, const Vector4& p, zk_float32 bias) {
    const Vector4& depth = m_viewVolume.GetDepthVector();
    const zk_float32 z = depth.x * p.x + depth.y * p.y + depth.z * p.z + depth.w;
    // Without a view there is no far distance, and DepthSubKey is given 0.
    const zk_float32 farDistance = m_viewParam != nullptr ? m_viewParam->farDistance : 0.0f;
    zk_uint32 subKey = DepthSubKey(z, farDistance, bias);
    // Mirrors the order for passes set to exactly 1, so sub-key 100 becomes 65435. The mask keeps
    // the index inside the 64 entries, which means pass 64 shares the setting of pass 0.
    if (m_backToFront[pass & 63u] == 1) subKey = 65535u - subKey;
    SetCommandKey(pass, subKey);
}

void GXDrawCommandList::CloseCommand() {
    m_commandOpen = 0;
    // A key that is still pending means nothing was recorded under it, so there is no run to end
    // and no mark is written.
    if (m_keyPending == 0 && m_buffer != nullptr) {
        if (m_buffer->AppendCommand(kEnd, 0, 4) == nullptr) {
            // Nothing to do: the chain already ends at the jump that could not be followed.
        }
    }
    m_keyPending = 0;
    // The sub-key falls back to 0, but m_pass keeps its value until the next SetCommandKey.
    m_subKey = 0;
}

// Files an entry with a null command under sub-key 0 of the pass. It uses the given pass without
// changing m_pass, and leaves a pending key pending.
void GXDrawCommandList::MarkPass(zk_uint32 pass) {
    if (m_buffer != nullptr) m_buffer->AddKeyEntry(MakeKey(m_layer, m_stage, pass, 0), nullptr);
}

// Returns where the payload goes, which the caller must fill in. A null result means no list yet
// given a buffer, no memory, or no room for the key entry.
void* GXDrawCommandList::AppendCommand(zk_uint8 opcode, zk_uint32 payloadSize, zk_uint32 alignment) {
    if (m_buffer == nullptr) return nullptr;
    Header* header = m_buffer->AppendCommand(opcode, payloadSize, alignment);
    if (header == nullptr) return nullptr;
    if (m_keyPending != 0) {
        // Without its key entry the command would never replay: withdraw it into an end mark.
        if (!m_buffer->AddKeyEntry(CurrentKey(), header)) {
            header->opcode = kEnd;
            return nullptr;
        }
        // Cleared only once the entry is in place: if the first command of a run fails, the key
        // stays pending and the next command that succeeds carries it.
        m_keyPending = 0;
    }
    return header->Payload();
}

// With null data the space is reserved but not written, which is how the Alloc draws hand out
// memory for the caller to fill.
void* GXDrawCommandList::CopyData(const void* data, zk_uint64 size, zk_uint32 alignment) {
    // The limit is tested on the 64-bit size, before the cast could cut it. It also keeps the
    // rounding in AllocateData from wrapping: 0x7FFFFFFF + 3 still fits in 32 bits.
    if (m_buffer == nullptr || size > 0x7FFFFFFFu) return nullptr;
    void* copy = m_buffer->AllocateData(static_cast<zk_uint32>(size), alignment);
    if (copy != nullptr && data != nullptr && size != 0) std::memcpy(copy, data, size);
    return copy;
}

bool GXDrawCommandList::SetRenderState(zk_int32 index, zk_uint32 value) {
    void* p = AppendCommand(kSetRenderState, sizeof(P::RenderState), 4);
    if (p != nullptr) Store(p, P::RenderState{index, value});
    return p != nullptr;
}

bool GXDrawCommandList::SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) {
    void* p = AppendCommand(kSetSamplerState, sizeof(P::SamplerState), 4);
    if (p != nullptr) Store(p, P::SamplerState{sampler, index, value});
    return p != nullptr;
}

bool GXDrawCommandList::RecordView(const GXViewRecord& view) {
    // The whole record goes into the stream, so replay does not depend on the caller's view
    // staying alive.
    void* p = AppendCommand(kSetView, sizeof(GXViewRecord), 16);
    if (p != nullptr) Store(p, view);
    return p != nullptr;
}

bool GXDrawCommandList::DrawItem(GXDrawItem* item, const zk_uint32 passRecord[2]) {
    void* p = AppendCommand(kDrawItem, sizeof(P::DrawItem), 4);
    // The two pass words are copied, but the item is only referenced, so changes made to it before
    // replay will be seen there.
    if (p != nullptr) Store(p, P::DrawItem{item, {passRecord[0], passRecord[1]}});
    return p != nullptr;
}

bool GXDrawCommandList::SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) {
    void* p = AppendCommand(kSetTexture, sizeof(P::Texture), 4);
    if (p != nullptr) Store(p, P::Texture{sampler, texture});
    return p != nullptr;
}

bool GXDrawCommandList::SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) {
    if (!Fits16(start, "constant start") || !Fits16(count, "constant count")) return false;
    // A constant is four floats, 16 bytes, so a count of 4 copies 64 bytes. The data is copied
    // before the command is appended, so a command in the stream never points at missing data; if
    // the append fails, the copy is simply left unused.
    const void* copy = CopyData(data, zk_uint64(count) * 16u, 16);
    if (copy == nullptr) return false;
    void* p = AppendCommand(kSetPixelShaderConstantF, sizeof(P::Constants), 4);
    if (p != nullptr) {
        Store(p, P::Constants{static_cast<zk_uint16>(start), static_cast<zk_uint16>(count),
                              static_cast<const zk_float32*>(copy)});
    }
    return p != nullptr;
}

bool GXDrawCommandList::SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) {
    if (!Fits16(start, "constant start") || !Fits16(count, "constant count")) return false;
    // Same order as for the pixel shader: data first, then the command that refers to it.
    const void* copy = CopyData(data, zk_uint64(count) * 16u, 16);
    if (copy == nullptr) return false;
    void* p = AppendCommand(kSetVertexShaderConstantF, sizeof(P::Constants), 4);
    if (p != nullptr) {
        Store(p, P::Constants{static_cast<zk_uint16>(start), static_cast<zk_uint16>(count),
                              static_cast<const zk_float32*>(copy)});
    }
    return p != nullptr;
}

// The draws store their fields one by one: a record built on the stack and copied whole is read
// back with a wider load than the stores that built it, a stall on every draw.
bool GXDrawCommandList::DrawPrimitive(zk_int32 type, zk_uint32 startVertex, zk_uint32 vertexCount) {
    // Ties the offsets 4 and 8 written by hand below to the struct, so a change of its layout
    // stops the build.
    static_assert(sizeof(P::Primitive) == 12 && offsetof(P::Primitive, vertexCount) == 8);
    auto* p = static_cast<zk_uint8*>(AppendCommand(kDrawPrimitive, sizeof(P::Primitive), 4));
    if (p == nullptr) return false;
    Store(p, type);
    Store(p + 4, startVertex);
    Store(p + 8, vertexCount);
    return true;
}

// Records the draw before its vertices exist: the command already refers to the returned space,
// which the caller must fill before replay.
void* GXDrawCommandList::AllocDrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, zk_uint32 stride) {
    // Multiplied in 64 bits so that a huge product reaches CopyData's size limit instead of
    // wrapping to a small one; 100 vertices of 24 bytes need 2400.
    void* data = CopyData(nullptr, zk_uint64(vertexCount) * stride, 16);
    if (data == nullptr) return nullptr;
    void* p = AppendCommand(kDrawPrimitiveUP, sizeof(P::PrimitiveUP), 4);
    if (p == nullptr) return nullptr;
    Store(p, P::PrimitiveUP{type, vertexCount, data, stride});
    return data;
}

bool GXDrawCommandList::DrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, const void* data, zk_uint32 stride) {
    void* space = AllocDrawPrimitiveUP(type, vertexCount, stride);
    if (space == nullptr) return false;
    if (data != nullptr) std::memcpy(space, data, zk_uint64(vertexCount) * stride);
    return true;
}

bool GXDrawCommandList::DrawIndexedPrimitive(zk_int32 type, zk_int32 baseVertex, zk_uint32 minIndex,
                                             zk_uint32 maxIndex, zk_uint32 startIndex, zk_uint32 indexCount) {
    // Six 4-byte fields at offsets 0 to 20; the check keeps the stores below in step with the
    // struct.
    static_assert(sizeof(P::IndexedPrimitive) == 24 && offsetof(P::IndexedPrimitive, indexCount) == 20);
    auto* p = static_cast<zk_uint8*>(AppendCommand(kDrawIndexedPrimitive, sizeof(P::IndexedPrimitive), 4));
    if (p == nullptr) return false;
    Store(p, type);
    Store(p + 4, baseVertex);
    Store(p + 8, minIndex);
    Store(p + 12, maxIndex);
    Store(p + 16, startIndex);
    Store(p + 20, indexCount);
    return true;
}

bool GXDrawCommandList::AllocDrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                                    zk_uint32 indexCount, zk_int32 indexFormat, zk_uint32 stride,
                                                    void** outIndexData, void** outVertexData) {
    // An index takes 2 bytes in format 0 and 4 in any other, so 150 indices in format 0 need 300
    // bytes.
    const zk_uint64 indexBytes = zk_uint64(indexCount) * (indexFormat != 0 ? 4u : 2u);
    // Space runs from vertex 0 up to and including maxVertex, whatever minVertex is: maxVertex 99
    // at stride 32 gives 3200 bytes. Widening before the + 1 keeps the largest maxVertex from
    // wrapping to 0.
    const zk_uint64 vertexBytes = (zk_uint64(maxVertex) + 1u) * stride;
    void* indices = CopyData(nullptr, indexBytes, 4);
    // Skipped when the indices failed, so the single null test below covers both allocations.
    void* vertices = indices != nullptr ? CopyData(nullptr, vertexBytes, 16) : nullptr;
    if (vertices == nullptr) return false;
    void* p = AppendCommand(kDrawIndexedPrimitiveUP, sizeof(P::IndexedPrimitiveUP), 4);
    if (p == nullptr) return false;
    Store(p, P::IndexedPrimitiveUP{type, minVertex, maxVertex, indexCount, indices, indexFormat, vertices, stride});
    // The out pointers are written only on success; on failure the caller's values stay untouched.
    if (outIndexData != nullptr) *outIndexData = indices;
    if (outVertexData != nullptr) *outVertexData = vertices;
    return true;
}

bool GXDrawCommandList::DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                               zk_uint32 indexCount, const void* indexData, zk_int32 indexFormat,
                                               const void* vertexData, zk_uint32 stride) {
    void* indices = nullptr;
    void* vertices = nullptr;
    if (!AllocDrawIndexedPrimitiveUP(type, minVertex, maxVertex, indexCount, indexFormat, stride, &indices,
                                     &vertices)) {
        return false;
    }
    // The byte counts here must match those in AllocDrawIndexedPrimitiveUP, which sized the two
    // areas.
    if (indexData != nullptr) std::memcpy(indices, indexData, zk_uint64(indexCount) * (indexFormat != 0 ? 4u : 2u));
    if (vertexData != nullptr) std::memcpy(vertices, vertexData, (zk_uint64(maxVertex) + 1u) * stride);
    return true;
}

bool GXDrawCommandList::Callback(GXCommandRunner::Function function, zk_uintptr userValue) {
    void* p = AppendCommand(kCall, sizeof(P::Call), 4);
    if (p != nullptr) Store(p, P::Call{function, userValue});
    return p != nullptr;
}

// Carries two machine words to a replay function. Whatever does not fit in them is first copied to
// the data area and passed by address.
bool GXDrawCommandList::Callback2(GXCommandRunner::Function2 function, zk_uintptr a, zk_uintptr b) {
    void* p = AppendCommand(kCall2, sizeof(P::Call2), 4);
    if (p != nullptr) Store(p, P::Call2{function, a, b});
    return p != nullptr;
}

bool GXDrawCommandList::PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) {
    const TargetRecord record{index, surface};
    const void* copy = CopyData(&record, sizeof(record), 4);
    return copy != nullptr && Callback2(&ReplayPushRenderTarget, reinterpret_cast<zk_uintptr>(copy), 0);
}

bool GXDrawCommandList::PopRenderTarget(zk_int32 index, zk_uint32 flag) {
    // The index travels as its low 32 bits: -1 becomes 0xFFFFFFFF, and the cast back to zk_int32
    // at replay gives -1 again.
    return Callback2(&ReplayPopRenderTarget, static_cast<zk_uintptr>(static_cast<zk_uint32>(index)), flag);
}

bool GXDrawCommandList::PushDepthStencil(ZKGR::ZKSurface* surface) {
    return Callback2(&ReplayPushDepthStencil, reinterpret_cast<zk_uintptr>(surface), 0);
}

bool GXDrawCommandList::PopDepthStencil(zk_uint32 flag) { return Callback2(&ReplayPopDepthStencil, flag, 0); }

bool GXDrawCommandList::PushRenderState(zk_int32 index) {
    return Callback2(&ReplayPushRenderState, static_cast<zk_uintptr>(static_cast<zk_uint32>(index)), 0);
}

bool GXDrawCommandList::PopRenderState(zk_int32 index) {
    return Callback2(&ReplayPopRenderState, static_cast<zk_uintptr>(static_cast<zk_uint32>(index)), 0);
}

bool GXDrawCommandList::SetRenderStates(const zk_uint32* pairs, zk_int32 count) {
    // A negative count would turn into an enormous size in the unsigned conversion below. Each
    // pair takes 8 bytes, so 3 pairs copy 24.
    if (count < 0) return false;
    const void* copy = CopyData(pairs, zk_uint64(count) * 8u, 4);
    return copy != nullptr && Callback2(&ReplaySetRenderStates, reinterpret_cast<zk_uintptr>(copy),
                                        static_cast<zk_uintptr>(count));
}

bool GXDrawCommandList::SetSamplerStates(zk_int32 sampler, const zk_uint32* pairs, zk_int32 count) {
    // The signs are tested first, because the conversion to unsigned would otherwise hide them;
    // after that both values must fit the 16-bit halves of one word.
    if (sampler < 0 || count < 0 || !Fits16(zk_uint32(sampler), "sampler") || !Fits16(zk_uint32(count), "count")) {
        return false;
    }
    const void* copy = CopyData(pairs, zk_uint64(count) * 8u, 4);
    // Sampler in the upper half, count in the lower: sampler 3 with 5 pairs gives 0x30005.
    const zk_uintptr a = (zk_uintptr(sampler) << 16) | zk_uintptr(count);
    return copy != nullptr && Callback2(&ReplaySetSamplerStates, a, reinterpret_cast<zk_uintptr>(copy));
}

bool GXDrawCommandList::Clear(zk_uint32 flags, zk_uint32 colour, zk_float32 depth, zk_uint32 stencil,
                              const RECT* rect) {
    ClearRecord record{flags, colour, depth, stencil, rect != nullptr ? 1u : 0u, rect != nullptr ? *rect : RECT{}};
    const void* copy = CopyData(&record, sizeof(record), 4);
    return copy != nullptr && Callback2(&ReplayClear, reinterpret_cast<zk_uintptr>(copy), 0);
}

bool GXDrawCommandList::ClearWithVector(zk_uint32 flags, const zk_float32* colour, zk_float32 depth,
                                        zk_uint32 stencil, const RECT* rect) {
    // Zeroed first, so a null colour clears with four zeros and a missing rectangle leaves defined
    // bytes in the copy.
    ClearVectorRecord record{};
    record.flags = flags;
    if (colour != nullptr) std::memcpy(record.colour, colour, sizeof(record.colour));
    record.depth = depth;
    record.stencil = stencil;
    record.hasRect = rect != nullptr ? 1u : 0u;
    if (rect != nullptr) record.rect = *rect;
    const void* copy = CopyData(&record, sizeof(record), 4);
    return copy != nullptr && Callback2(&ReplayClearWithVector, reinterpret_cast<zk_uintptr>(copy), 0);
}

bool GXDrawCommandList::SetMatrices(const Matrix44& view, const Matrix44& projection) {
    // Updates the list's own camera now, so the getters already return the new matrices during
    // recording, while the exec context changes only when the copied pair is replayed.
    SetCameraMatrices(view, projection);
    const Matrix44 pair[2] = {view, projection};
    const void* copy = CopyData(pair, sizeof(pair), 16);
    return copy != nullptr && Callback2(&ReplaySetMatrices, reinterpret_cast<zk_uintptr>(copy), 0);
}

bool GXDrawCommandList::SetViewportAndScissor(const RECT& rect) {
    const void* copy = CopyData(&rect, sizeof(rect), 4);
    return copy != nullptr && Callback2(&ReplaySetViewportAndScissor, reinterpret_cast<zk_uintptr>(copy), 0);
}

bool GXDrawCommandList::PrepareResourceRegion(ZKGR::ZKGPUResource* resource, const RECT* rect) {
    const void* copy = nullptr;
    // Having no rectangle is valid and recorded as 0. A failed copy must stop here, or replay
    // would take it for a request without a rectangle.
    if (rect != nullptr && (copy = CopyData(rect, sizeof(*rect), 4)) == nullptr) return false;
    return Callback2(&ReplayPrepareResourceRegion, reinterpret_cast<zk_uintptr>(resource),
                     reinterpret_cast<zk_uintptr>(copy));
}

bool GXDrawCommandList::SetClipPlane(zk_int32 index, const zk_float32* plane) {
    if (plane == nullptr) return false;
    ClipPlaneRecord record{};
    record.index = index;
    std::memcpy(record.plane, plane, sizeof(record.plane));
    // Copied at alignment 16, which together with the record's padding puts the plane on a 16-byte
    // boundary.
    const void* copy = CopyData(&record, sizeof(record), 16);
    return copy != nullptr && Callback(&ReplaySetClipPlane, reinterpret_cast<zk_uintptr>(copy));
}

bool GXDrawCommandList::SetPassUserValue(void* value) {
    // Kept in the list as well as recorded; the exec context sees the value only at replay. The
    // pointer is stored as it is, so what it refers to is not copied.
    m_userValue = value;
    return Callback2(&ReplaySetPassUserValue, reinterpret_cast<zk_uintptr>(value), 0);
}

bool GXDrawCommandList::SetPassFlag(zk_uint8 flag) { return Callback2(&ReplaySetPassFlag, flag, 0); }
