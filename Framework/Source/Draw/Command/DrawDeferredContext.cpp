/*
 * Records device state changes, bindings, draws, clears, constants and text as commands in a
 * DrawCommandList to be replayed on a device later. Commands go through Append to the builder, and
 * Put or a memcpy then fills the payload that Append returned. Bulk data such as vertices,
 * constants and strings usually gets its own block from the same builder, with its address in the
 * command. A cache of the last recorded state lets repeated sets be skipped; entries are marked
 * invalid when their value at replay is no longer known. Recording begins in the constructor and
 * ends with EndRecording, after which Append adds nothing.
 */
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Context/DrawTextStyle.h"

namespace DrawDeferredContextDetail {

using namespace DrawCommandFormat;

// What a recorded clear keeps until replay. It sits in a data block taken from the builder, so the
// caller's rectangle may go away as soon as Clear returns. rect holds left, top, right, bottom.
struct ClearRecord {
    zk_uint32 flags;
    zk_uint32 colour;
    zk_float32 depth;
    zk_uint32 stencil;
    zk_int32 rect[4];
};
// The variant for a colour given as four floats. They are stored as given and packed into one
// value when ReplayVectorClear runs.
struct VectorClearRecord {
    zk_uint32 flags;
    zk_float32 colour[4];
    zk_float32 depth;
    zk_uint32 stencil;
    zk_int32 rect[4];
};

// Flattens a rectangle to left, top, right, bottom. A null rectangle becomes four zeros, which the
// clear replays read as "no rectangle".
void RectFrom(const RECT* rect, zk_int32* out) {
    if (rect == nullptr) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    out[0] = rect->left;
    out[1] = rect->top;
    out[2] = rect->right;
    out[3] = rect->bottom;
}

// Runs at replay with the record that Clear stored as its data pointer. The middle argument goes
// unused, as Clear records null for it.
void ReplayClear(ZKGR::ZKDrawDevice* device, void*, void* data) {
    const auto* record = static_cast<const ClearRecord*>(data);
    const RECT rect{record->rect[0], record->rect[1], record->rect[2], record->rect[3]};
    // Right greater than left marks a real rectangle: {0, 0, 640, 480} is passed on, while the
    // zeros left by a null rectangle give 0 > 0, so null is passed instead.
    DrawContext::ClearOnDevice(device, record->flags, record->colour, record->depth, record->stencil,
                               record->rect[2] > record->rect[0] ? &rect : nullptr);
}

void ReplayVectorClear(ZKGR::ZKDrawDevice* device, void*, void* data) {
    const auto* record = static_cast<const VectorClearRecord*>(data);
    const RECT rect{record->rect[0], record->rect[1], record->rect[2], record->rect[3]};
    DrawContext::ClearOnDevice(device, record->flags, DrawContext::PackClearColour(record->colour),
                               record->depth, record->stencil,
                               record->rect[2] > record->rect[0] ? &rect : nullptr);
}

// Fills a payload returned by Append and turns a null one into false, so a single expression can
// record a command and report the outcome. The bytes are copied with memcpy because most payloads
// are requested with 4-byte alignment, which may be less than a struct with pointers needs. T has
// to be trivially copyable.
template <typename T>
bool Put(void* payload, const T& value) {
    if (payload == nullptr) return false;
    std::memcpy(payload, &value, sizeof(T));
    return true;
}

bool ValidSampler(zk_int32 sampler) {
    return sampler >= 0 && sampler < DrawContextEnums::kSamplerCount;
}
bool ValidState(zk_int32 index) {
    return index >= 0 && index < DrawContextEnums::kRenderStateCount;
}

}  // namespace DrawDeferredContextDetail

using namespace DrawDeferredContextDetail;

// Opens a recording. A null system leaves the builder without an allocator, and a null parent
// leaves targets, matrices and planes at their initial values. With a parent, its view data is
// copied once, so later changes to the parent do not reach this context.
DrawDeferredContext::DrawDeferredContext(DrawCommandSystem* system, IDrawContext* parent)
    : m_builder(system != nullptr ? system->GetAllocator() : nullptr, system), m_system(system) {
    // The cache must be empty and the builder begun before the first command, which with a parent
    // is already recorded by SetRenderTarget below.
    ResetCache();
    m_builder.Begin();
    if (parent == nullptr) return;
    // Recording the parent's target 0 and depth surface at the head of the list makes the replay
    // bind them itself rather than depend on what is bound by then. Slots 1 to 3 are not taken
    // over. A non-null target 0 also brings a whole-surface viewport with it.
    SetRenderTarget(0, parent->GetRenderTarget(0));
    SetDepthStencil(parent->GetDepthStencil());
    m_view = parent->GetViewMatrix();
    m_camera = parent->GetCameraMatrix();
    m_projection = parent->GetProjectionMatrix();
    m_viewProjection = parent->GetViewProjectionMatrix();
    m_viewportWidth = parent->GetViewportWidth();
    m_viewportHeight = parent->GetViewportHeight();
    m_depthScale = parent->GetDepthScale();
    m_fieldOfView = parent->GetFieldOfView();
    // Copied as raw bytes by the size of the member array, so the parent must hand out at least
    // that many planes in the same layout.
    std::memcpy(static_cast<void*>(m_worldPlanes), parent->GetWorldFrustumPlanes(), sizeof(m_worldPlanes));
    std::memcpy(static_cast<void*>(m_viewPlanes), parent->GetViewFrustumPlanes(), sizeof(m_viewPlanes));
    m_viewParam = parent->GetViewParam();
}

// Gives back the references still held: the bound targets, the depth surface, and whatever pushes
// without a matching pop have left on the stacks.
DrawDeferredContext::~DrawDeferredContext() {
    for (auto*& target : m_targets) {
        if (target != nullptr) target->Unref();
        target = nullptr;
    }
    if (m_depth != nullptr) m_depth->Unref();
    m_depth = nullptr;
    for (TargetStack& stack : m_targetStacks)
        for (zk_int32 i = 0; i < stack.count; ++i)
            if (stack.saved[i] != nullptr) stack.saved[i]->Unref();
    for (zk_int32 i = 0; i < m_depthStack.count; ++i)
        if (m_depthStack.saved[i] != nullptr) m_depthStack.saved[i]->Unref();
    // EndRecording reports the dropped count itself. The m_ended test limits this to recordings
    // abandoned before that, so no drop is counted twice.
    if (!m_ended && m_system != nullptr) m_system->AddDroppedCommands(m_builder.GetDroppedCount());
}

// Closes the recording and hands the finished list to the caller. A second call returns null and
// does not report the dropped commands again.
DrawCommandList* DrawDeferredContext::EndRecording() {
    if (m_ended) return nullptr;
    m_ended = true;
    DrawCommandList* list = m_builder.End();
    if (m_system != nullptr) m_system->AddDroppedCommands(m_builder.GetDroppedCount());
    return list;
}

// The way into the builder for commands. The result is where the payload goes, or null if the
// recording has ended or the builder gave no space. ok, which may be null, tells whether the
// command itself was appended.
void* DrawDeferredContext::Append(zk_uint32 opcode, zk_uint32 argument, zk_uint32 payloadSize,
                                  zk_uint32 alignment, bool* ok) {
    bool appended = false;
    void* payload =
        m_ended ? nullptr : m_builder.AppendCommand(opcode, argument, payloadSize, alignment, &appended);
    if (ok != nullptr) *ok = appended;
    return payload;
}

// With no payload to write, success is read from the flag instead of the returned pointer.
bool DrawDeferredContext::AppendEmpty(zk_uint32 opcode, zk_uint32 argument) {
    bool ok = false;
    Append(opcode, argument, 0, 4, &ok);
    return ok;
}

// The payload is the address itself, not what it points to, so the object has to be alive still
// when the list is replayed. A null pointer is an ordinary value here: it is recorded and counts
// as success.
bool DrawDeferredContext::AppendPointer(zk_uint32 opcode, zk_uint32 argument, const void* pointer) {
    return Put(Append(opcode, argument, sizeof(pointer), 4, nullptr), pointer);
}

// Counts and traces a call whose arguments cannot be recorded. It returns false so that a bool
// caller can return the refusal directly; void callers ignore the result.
bool DrawDeferredContext::Refuse(const char* what) {
    ++m_refused;
    ZKKR::TraceWithCategory("DrawDeferredContext", "%s refused\n", what);
    return false;
}

// Forgets what is known about the device state, so the next set of each cached state is recorded
// even if the value is the same. Targets, depth surface and viewport are not touched: they are
// what the getters answer, not a filter for repeated sets.
void DrawDeferredContext::ResetCache() {
    for (zk_int32 i = 0; i < kTextureSlots; ++i) {
        m_textures[i] = nullptr;
        m_textureValid[i] = false;
    }
    m_declaration = nullptr;
    m_declarationValid = false;
    m_indices = nullptr;
    m_indicesValid = false;
    m_pixelShader = nullptr;
    m_pixelShaderValid = false;
    m_vertexShader = nullptr;
    m_vertexShaderValid = false;
    for (StreamRecord& stream : m_streams) stream = StreamRecord{nullptr, 0, 0, false};
    for (auto& desc : m_samplerDescs) desc = nullptr;
    // No valid sampler equals -1, so the next sampler state recorded is preceded by a select
    // command.
    m_currentSampler = -1;
    for (zk_int32 i = 0; i < DrawContextEnums::kRenderStateCount; ++i) m_renderStateValid[i] = false;
    for (zk_uint32& mask : m_samplerValid) mask = 0;
}

// ---- States.

void DrawDeferredContext::RecordRenderState(zk_int32 index, zk_uint32 value) {
    // An index out of range is dropped without a trace or a refusal count.
    if (!ValidState(index)) return;
    // Both tests are needed: the stored value may be left over from a command that was dropped, or
    // from before something else changed the state.
    if (m_renderStateValid[index] && m_renderStates[index] == value) return;
    bool ok = false;
    // Values 0 and 1 are folded into the argument and need no payload: state 54 with value 1
    // becomes 54 * 2 + 1 = 109, and with value 0 it becomes 108. Larger values take a 4-byte
    // payload.
    if (value <= 1) {
        ok = AppendEmpty(kOpSetRenderStateBit, static_cast<zk_uint32>(index) * 2 + value);
    } else {
        ok = Put(Append(kOpSetRenderState, static_cast<zk_uint32>(index), 4, 4, nullptr), value);
    }
    // A dropped command leaves the cache unset, so the next set of the state records again.
    m_renderStates[index] = value;
    m_renderStateValid[index] = ok;
}

void DrawDeferredContext::SetRenderState(zk_int32 index, zk_uint32 value) {
    RecordRenderState(index, value);
}

// pairs holds index, value, index, value, so count is the number of pairs and 2 * count values are
// read. A count of zero or less records nothing.
void DrawDeferredContext::SetRenderStates(const zk_uint32* pairs, zk_int32 count) {
    if (pairs == nullptr) return;
    for (zk_int32 i = 0; i < count; ++i)
        RecordRenderState(static_cast<zk_int32>(pairs[2 * i]), pairs[2 * i + 1]);
}

void DrawDeferredContext::SetBlendMode(zk_int32 mode) {
    // The mode travels in the header's byte; a wider one would replay as another mode.
    if (mode < 0 || mode > 0xFF) {
        Refuse("SetBlendMode: a value does not fit its recorded field;");
        return;
    }
    AppendEmpty(kOpSetBlendMode, static_cast<zk_uint32>(mode));
    // After the mode is applied at replay, the cached values of these four states can no longer be
    // relied on. Marking them invalid makes the next set of one of them record again, even with an
    // unchanged value.
    for (zk_int32 state : {25, 27, 29, 30}) m_renderStateValid[state] = false;
}

// The cached value stays valid across a push, unlike across a pop.
void DrawDeferredContext::PushRenderState(zk_int32 index) {
    if (ValidState(index)) AppendEmpty(kOpPushRenderState, static_cast<zk_uint32>(index));
}

void DrawDeferredContext::PopRenderState(zk_int32 index) {
    if (!ValidState(index)) return;
    AppendEmpty(kOpPopRenderState, static_cast<zk_uint32>(index));
    // The value the pop brings back is known only at replay.
    m_renderStateValid[index] = false;
}

// Sampler states are recorded in two steps: a select command names the sampler, then set commands
// carry index and value. The select is left out while the sampler stays the same, so two new
// states for sampler 3 in a row give one select and two sets.
void DrawDeferredContext::RecordSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) {
    if (!ValidSampler(sampler) || index < 0 || index >= DrawContextEnums::kSamplerStateCount) return;
    // An individual state departs from the descriptor, so the descriptor is forgotten and setting
    // it again will be recorded. This comes before the test for a repeated value, so it happens
    // even when nothing is recorded.
    m_samplerDescs[sampler] = nullptr;
    // One bit per state index in a 32-bit mask, which requires kSamplerStateCount to be at most
    // 32.
    const zk_uint32 bit = 1u << index;
    if ((m_samplerValid[sampler] & bit) != 0 && m_samplerStates[sampler][index] == value) return;
    if (sampler != m_currentSampler) {
        // If the select is dropped, the value must not be recorded either: at replay it would land
        // on the sampler selected before.
        if (!AppendEmpty(kOpSelectSampler, static_cast<zk_uint32>(sampler))) return;
        m_currentSampler = sampler;
    }
    if (Put(Append(kOpSetSamplerState, static_cast<zk_uint32>(index), 4, 4, nullptr), value)) {
        m_samplerStates[sampler][index] = value;
        m_samplerValid[sampler] |= bit;
    } else {
        // The value was dropped, so its bit is cleared and the next set tries again. The select
        // did go in, so m_currentSampler stays as it is.
        m_samplerValid[sampler] &= ~bit;
    }
}

void DrawDeferredContext::SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) {
    RecordSamplerState(sampler, index, value);
}

void DrawDeferredContext::SetSamplerStates(zk_int32 sampler, const zk_uint32* pairs, zk_int32 count) {
    if (pairs == nullptr) return;
    for (zk_int32 i = 0; i < count; ++i)
        RecordSamplerState(sampler, static_cast<zk_int32>(pairs[2 * i]), pairs[2 * i + 1]);
}

// Descriptors are compared by address, not by content: changing a descriptor in place and setting
// it again records nothing. The list stores the address too, so the descriptor must outlive the
// replay.
void DrawDeferredContext::SetSamplerDesc(zk_int32 sampler, const SamplerStateDesc* const* handle) {
    if (handle == nullptr || *handle == nullptr || !ValidSampler(sampler)) return;
    if (m_samplerDescs[sampler] == *handle) return;
    // A descriptor replaces the sampler's individual states, so none of their cached values may
    // suppress a later set.
    m_samplerValid[sampler] = 0;
    if (AppendPointer(kOpApplySamplerDesc, static_cast<zk_uint32>(sampler), *handle))
        m_samplerDescs[sampler] = *handle;
    else
        m_samplerDescs[sampler] = nullptr;
}

// Not filtered for repeats: each call appends a command. The values are also kept for GetViewport,
// which reports the last viewport requested, whether or not its command found space.
void DrawDeferredContext::SetViewport(zk_int32 x, zk_int32 y, zk_int32 right, zk_int32 bottom,
                                      zk_float32 minDepth, zk_float32 maxDepth) {
    Put(Append(kOpSetViewport, 0, sizeof(ViewportPayload), 4, nullptr),
        ViewportPayload{x, y, right, bottom, minDepth, maxDepth});
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = right;
    m_viewport[3] = bottom;
    m_viewportDepth[0] = minDepth;
    m_viewportDepth[1] = maxDepth;
    m_hasViewport = true;
}

// Fails until a viewport has been set, which a parent with a target 0 already causes in the
// constructor. Null out pointers are skipped.
bool DrawDeferredContext::GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom,
                                      zk_float32* minDepth, zk_float32* maxDepth) {
    if (!m_hasViewport) return false;
    if (x != nullptr) *x = m_viewport[0];
    if (y != nullptr) *y = m_viewport[1];
    if (right != nullptr) *right = m_viewport[2];
    if (bottom != nullptr) *bottom = m_viewport[3];
    if (minDepth != nullptr) *minDepth = m_viewportDepth[0];
    if (maxDepth != nullptr) *maxDepth = m_viewportDepth[1];
    return true;
}

// ---- Bindings.

bool DrawDeferredContext::SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) {
    // A sampler out of range falls back to slot 0 here and in both texture getters, rather than
    // being ignored as in the sampler state calls.
    if (!ValidSampler(sampler)) sampler = 0;
    if (m_textureValid[sampler] && m_textures[sampler] == texture) return true;
    // Unbinding has its own opcode without a payload, so a null texture costs no pointer in the
    // list.
    const bool ok = texture == nullptr
                        ? AppendEmpty(kOpClearTexture, static_cast<zk_uint32>(sampler))
                        : AppendPointer(kOpSetTexture, static_cast<zk_uint32>(sampler), texture);
    // The cache takes no reference on the texture. If the command was dropped the slot is marked
    // invalid, so setting the same texture again is recorded instead of skipped.
    m_textures[sampler] = texture;
    m_textureValid[sampler] = ok;
    return ok;
}

// The pointer is remembered even when the append fails, but the valid flag then stays false, so
// the same declaration is tried again next time. The index buffer and shader setters work the same
// way.
bool DrawDeferredContext::SetVertexDeclaration(ZKGR::ZKVertexDeclaration* declaration) {
    if (m_declarationValid && m_declaration == declaration) return true;
    m_declaration = declaration;
    m_declarationValid = AppendPointer(kOpSetVertexDeclaration, 0, declaration);
    return m_declarationValid;
}

bool DrawDeferredContext::SetStreamSource(zk_int32 stream, ZKGR::ZKVertexBuffer* buffer, zk_uint32 offset,
                                          zk_uint32 stride) {
    if (stream < 0 || stream >= kStreamCount || stream > 0xFF) return false;
    // Checked before packing, since an oversized value would spill into the other field or be cut
    // off.
    if (offset > kMaxStreamOffset || stride > kMaxStreamStride)
        return Refuse("SetStreamSource: a value does not fit its recorded field;");
    StreamRecord& record = m_streams[stream];
    if (record.valid && record.buffer == buffer && record.offset == offset && record.stride == stride)
        return true;
    // Offset and stride share one 32-bit word, with the stride from bit 25 up: offset 0x100 and
    // stride 32 give 0x40000100. The offset therefore has to stay below 0x2000000.
    const bool ok =
        Put(Append(kOpSetStreamSource, static_cast<zk_uint32>(stream), sizeof(StreamPayload), 4, nullptr),
            StreamPayload{buffer, offset | (stride << 25)});
    record = StreamRecord{buffer, offset, stride, ok};
    return ok;
}

bool DrawDeferredContext::SetIndices(ZKGR::ZKIndexBuffer* buffer) {
    if (m_indicesValid && m_indices == buffer) return true;
    m_indices = buffer;
    m_indicesValid = AppendPointer(kOpSetIndices, 0, buffer);
    return m_indicesValid;
}

void DrawDeferredContext::SetVertexShader(ZKGR::ZKVertexShader* shader) {
    if (m_vertexShaderValid && m_vertexShader == shader) return;
    m_vertexShader = shader;
    m_vertexShaderValid = AppendPointer(kOpSetVertexShader, 0, shader);
}

void DrawDeferredContext::SetPixelShader(ZKGR::ZKPixelShader* shader) {
    if (m_pixelShaderValid && m_pixelShader == shader) return;
    m_pixelShader = shader;
    m_pixelShaderValid = AppendPointer(kOpSetPixelShader, 0, shader);
}

// Replaces the reference held by the caller with one on the bound texture. If the slot is not
// known to be valid, the caller ends up with null and the call still returns true.
bool DrawDeferredContext::GetTextureRef(zk_int32 sampler, ZKGR::ZKTextureBase** inOutReference) {
    if (inOutReference == nullptr) return false;
    if (!ValidSampler(sampler)) sampler = 0;
    ZKGR::ZKTextureBase* bound = m_textureValid[sampler] ? m_textures[sampler] : nullptr;
    // The new reference is taken before the old one is dropped. In the other order, a caller
    // already holding this same texture could release its last reference and destroy it.
    if (bound != nullptr) bound->AddRef();
    if (*inOutReference != nullptr) (*inOutReference)->Unref();
    *inOutReference = bound;
    return true;
}

// Unlike GetTextureRef, the old content of outTexture is overwritten without an Unref, so it need
// not be initialized. The caller owns the reference it receives.
bool DrawDeferredContext::GetTexture(zk_int32 sampler, ZKGR::ZKTextureBase** outTexture) {
    if (outTexture == nullptr) return false;
    if (!ValidSampler(sampler)) sampler = 0;
    *outTexture = m_textureValid[sampler] ? m_textures[sampler] : nullptr;
    if (*outTexture != nullptr) (*outTexture)->AddRef();
    return true;
}

// ---- Targets.

namespace DrawDeferredContextDetail {
// Puts a surface into a slot that owns one reference. Taking the new reference first keeps a
// surface alive when it is set again into the slot that already holds it.
void Hold(ZKGR::ZKSurface*& slot, ZKGR::ZKSurface* surface) {
    if (surface != nullptr) surface->AddRef();
    if (slot != nullptr) slot->Unref();
    slot = surface;
}
}  // namespace DrawDeferredContextDetail

void DrawDeferredContext::RecordWholeSurfaceViewport(ZKGR::ZKSurface* surface) {
    SetViewport(0, 0, static_cast<zk_int32>(surface->GetWidth()), static_cast<zk_int32>(surface->GetHeight()),
                0.0f, 1.0f);
}

// Records state 54 as 1 and then a scissor rectangle covering the surface. The state goes through
// the cache and may be skipped; the rectangle is not cached.
void DrawDeferredContext::RecordWholeSurfaceScissor(ZKGR::ZKSurface* surface) {
    RecordRenderState(54, 1);
    SetScissorRect(0, 0, static_cast<zk_int32>(surface->GetWidth()),
                   static_cast<zk_int32>(surface->GetHeight()));
}

// Shared by set, push and pop. The slot index travels in the payload, and a null surface is
// recorded like another value.
bool DrawDeferredContext::RecordSetRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) {
    if (index < 0 || index >= 4) return false;
    if (!Put(Append(kOpSetRenderTarget, 0, sizeof(TargetPayload), 4, nullptr), TargetPayload{index, surface}))
        return false;
    // The slot changes only after the command is in the list, so GetRenderTarget keeps answering
    // the last target actually recorded.
    Hold(m_targets[index], surface);
    return true;
}

bool DrawDeferredContext::RecordSetDepthStencil(ZKGR::ZKSurface* surface) {
    if (!AppendPointer(kOpSetDepthSurface, 0, surface)) return false;
    Hold(m_depth, surface);
    return true;
}

// Target 0 also records a viewport over the whole surface, but no scissor rectangle;
// PushRenderTarget and PopRenderTarget record both. A viewport of the caller's own must therefore
// be set after the target.
bool DrawDeferredContext::SetRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) {
    if (!RecordSetRenderTarget(index, surface)) return false;
    if (index == 0 && surface != nullptr) RecordWholeSurfaceViewport(surface);
    return true;
}

bool DrawDeferredContext::SetDepthStencil(ZKGR::ZKSurface* surface) {
    return RecordSetDepthStencil(surface);
}

// Binds a surface and saves the current one for PopRenderTarget. There is one stack per target
// slot, and a null current target is saved too, so pops stay paired with pushes.
bool DrawDeferredContext::PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) {
    if (index < 0 || index >= 4) return false;
    TargetStack& stack = m_targetStacks[index];
    if (stack.count >= kPushDepth) return Refuse("PushRenderTarget: the push stack holds eight surfaces;");
    ZKGR::ZKSurface* previous = m_targets[index];
    // RecordSetRenderTarget drops the slot's reference to the old target. This extra one, which
    // the stack entry will own, keeps the surface alive until the pop.
    if (previous != nullptr) previous->AddRef();
    if (!RecordSetRenderTarget(index, surface)) {
        if (previous != nullptr) previous->Unref();
        return false;
    }
    // Pushed only once the new target has been recorded, so a failed push leaves the stack
    // unchanged and needs no pop.
    stack.saved[stack.count++] = previous;
    if (index == 0 && surface != nullptr) {
        RecordWholeSurfaceViewport(surface);
        RecordWholeSurfaceScissor(surface);
    }
    return true;
}

bool DrawDeferredContext::PopRenderTarget(zk_int32 index) {
    if (index < 0 || index >= 4) return false;
    TargetStack& stack = m_targetStacks[index];
    if (stack.count == 0) return false;
    // The entry leaves the stack whether or not the command below finds space.
    ZKGR::ZKSurface* saved = stack.saved[--stack.count];
    const bool ok = RecordSetRenderTarget(index, saved);
    if (ok && index == 0 && saved != nullptr) {
        RecordWholeSurfaceViewport(saved);
        RecordWholeSurfaceScissor(saved);
    }
    // Ends the stack's reference. It must come last: the slot has its own reference by now, and
    // the viewport and scissor calls above still read the surface.
    if (saved != nullptr) saved->Unref();
    return ok;
}

// Same reference handling as PushRenderTarget, but a depth surface brings no viewport or scissor
// with it.
bool DrawDeferredContext::PushDepthStencil(ZKGR::ZKSurface* surface) {
    if (m_depthStack.count >= kPushDepth)
        return Refuse("PushDepthStencil: the push stack holds eight surfaces;");
    ZKGR::ZKSurface* previous = m_depth;
    if (previous != nullptr) previous->AddRef();
    if (!RecordSetDepthStencil(surface)) {
        if (previous != nullptr) previous->Unref();
        return false;
    }
    m_depthStack.saved[m_depthStack.count++] = previous;
    return true;
}

bool DrawDeferredContext::PopDepthStencil() {
    if (m_depthStack.count == 0) return false;
    ZKGR::ZKSurface* saved = m_depthStack.saved[--m_depthStack.count];
    const bool ok = RecordSetDepthStencil(saved);
    if (saved != nullptr) saved->Unref();
    return ok;
}

// Lends the surface without adding a reference, unlike GetTexture. An index outside 0 to 3 gives
// null.
ZKGR::ZKSurface* DrawDeferredContext::GetRenderTarget(zk_int32 index) {
    return index >= 0 && index < 4 ? m_targets[index] : nullptr;
}
ZKGR::ZKSurface* DrawDeferredContext::GetDepthStencil() {
    return m_depth;
}

// ---- Clears and draws.

void DrawDeferredContext::Clear(zk_uint32 flags, zk_uint32 colour, zk_float32 depth, zk_uint32 stencil,
                                const RECT* rect) {
    // A clear has no opcode of its own; it is recorded as a callback with its arguments in a data
    // block. The block is taken first, so without space no command is left pointing at nothing.
    auto* record = static_cast<ClearRecord*>(m_builder.AllocateData(sizeof(ClearRecord), 4));
    if (record == nullptr) return;
    *record = ClearRecord{flags, colour, depth, stencil, {}};
    RectFrom(rect, record->rect);
    // The function is stored as a plain pointer, so ReplayClear must keep the parameters with
    // which the replay calls it.
    Put(Append(kOpCallWithDeviceData, 0, sizeof(CallDataPayload), 4, nullptr),
        CallDataPayload{reinterpret_cast<void*>(&ReplayClear), nullptr, record});
}

void DrawDeferredContext::ClearWithVector(zk_uint32 flags, const zk_float32* colour, zk_float32 depth,
                                          zk_uint32 stencil, const RECT* rect) {
    auto* record = static_cast<VectorClearRecord*>(m_builder.AllocateData(sizeof(VectorClearRecord), 4));
    if (record == nullptr) return;
    *record = VectorClearRecord{flags, {}, depth, stencil, {}};
    // A null colour leaves the four components at zero.
    if (colour != nullptr) std::memcpy(record->colour, colour, sizeof(record->colour));
    RectFrom(rect, record->rect);
    Put(Append(kOpCallWithDeviceData, 0, sizeof(CallDataPayload), 4, nullptr),
        CallDataPayload{reinterpret_cast<void*>(&ReplayVectorClear), nullptr, record});
}

bool DrawDeferredContext::DrawPrimitive(zk_int32 type, zk_uint32 startVertex, zk_uint32 vertexCount) {
    return Put(Append(kOpDrawPrimitive, 0, sizeof(DrawPayload), 4, nullptr),
               DrawPayload{type, startVertex, vertexCount});
}

// Drawing from memory may replace the bindings of stream 0 and of the index buffer at replay, so
// their cached entries are dropped and the next set of either is recorded. The other streams stay
// cached.
void DrawDeferredContext::ForgetAfterDrawFromMemory() {
    m_streams[0].valid = false;
    m_indicesValid = false;
}

// Narrows count, type and stride to the payload's small fields without checking them; callers must
// have passed FitsDrawUP first. The cache is invalidated even if the command was dropped, which
// costs at most a repeated bind.
bool DrawDeferredContext::RecordDrawUP(zk_int32 type, zk_uint32 vertexCount, const void* vertexData,
                                       zk_uint32 stride) {
    const bool ok = Put(Append(kOpDrawPrimitiveUP, 0, sizeof(DrawUPPayload), 4, nullptr),
                        DrawUPPayload{static_cast<zk_uint16>(vertexCount), static_cast<zk_int8>(type),
                                      static_cast<zk_uint8>(stride), vertexData});
    ForgetAfterDrawFromMemory();
    return ok;
}

namespace DrawDeferredContextDetail {
// Tells whether the values survive the narrowing in RecordDrawUP; type has to fit a signed byte.
bool FitsDrawUP(zk_int32 type, zk_uint32 vertexCount, zk_uint32 stride) {
    return vertexCount <= DrawDeferredContext::kMaxDrawUPVertexCount &&
           stride <= DrawDeferredContext::kMaxDrawUPStride && type >= -128 && type <= 127;
}
// The same test for indexed draws: 16 bits for the vertex range and index count, 8 bits for stride
// and format. It also demands minVertex <= maxVertex.
bool FitsDrawIndexedUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                       zk_int32 indexFormat, zk_uint32 stride) {
    return minVertex <= 0xFFFF && maxVertex <= 0xFFFF && indexCount <= 0xFFFF && stride <= 0xFF &&
           type >= -128 && type <= 127 && indexFormat >= 0 && indexFormat <= 0xFF && minVertex <= maxVertex;
}
// Bytes per index: format 0 uses 2, and formats from 1 up use 4.
zk_uint32 IndexSize(zk_int32 indexFormat) {
    return indexFormat >= 1 ? 4u : 2u;
}
}  // namespace DrawDeferredContextDetail

// Copies the vertices into the list, so the caller's memory is free for reuse on return. 100
// vertices of stride 24 take a block of 2400 bytes.
bool DrawDeferredContext::DrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, const void* vertexData,
                                          zk_uint32 stride) {
    if (vertexData == nullptr) return false;
    if (!FitsDrawUP(type, vertexCount, stride))
        return Refuse("DrawPrimitiveUP: a value does not fit its recorded field;");
    void* copy = m_builder.AllocateData(vertexCount * stride, 16);
    if (copy == nullptr) return false;
    std::memcpy(copy, vertexData, static_cast<zk_size_t>(vertexCount) * stride);
    return RecordDrawUP(type, vertexCount, copy, stride);
}

// Records the caller's own address, so the vertices must stay in place and unchanged until the
// list has been replayed.
bool DrawDeferredContext::DrawPrimitiveUPNoCopy(zk_int32 type, zk_uint32 vertexCount, const void* vertexData,
                                                zk_uint32 stride) {
    if (vertexData == nullptr) return false;
    if (!FitsDrawUP(type, vertexCount, stride))
        return Refuse("DrawPrimitiveUPNoCopy: a value does not fit its recorded field;");
    return RecordDrawUP(type, vertexCount, vertexData, stride);
}

// Lets the caller write vertices straight into command memory and saves a copy. The draw is
// already recorded when this returns, so the data must be filled in before the list is replayed.
bool DrawDeferredContext::AllocDrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, zk_uint32 stride,
                                               void** outData) {
    if (outData == nullptr) return false;
    *outData = nullptr;
    if (!FitsDrawUP(type, vertexCount, stride))
        return Refuse("AllocDrawPrimitiveUP: a value does not fit its recorded field;");
    void* space = m_builder.AllocateData(vertexCount * stride, 16);
    if (space == nullptr) return false;
    // outData stays null unless the draw itself was recorded, so a caller that tests it does not
    // fill a block no command refers to.
    if (!RecordDrawUP(type, vertexCount, space, stride)) return false;
    *outData = space;
    return true;
}

bool DrawDeferredContext::DrawIndexedPrimitive(zk_int32 type, zk_int32 baseVertex, zk_uint32 minIndex,
                                               zk_uint32 maxIndex, zk_uint32 startIndex,
                                               zk_uint32 indexCount) {
    return Put(Append(kOpDrawIndexedPrimitive, 0, sizeof(DrawIndexedPayload), 4, nullptr),
               DrawIndexedPayload{type, baseVertex, minIndex, maxIndex, startIndex, indexCount});
}

// Packs the arguments into the narrow payload fields. The casts lose nothing only because the
// callers have checked the values with FitsDrawIndexedUP.
bool DrawDeferredContext::RecordDrawIndexedUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                              zk_uint32 indexCount, const void* indexData,
                                              zk_int32 indexFormat, const void* vertexData,
                                              zk_uint32 stride) {
    DrawIndexedUPPayload payload{};
    payload.indices = indexData;
    payload.vertices = vertexData;
    payload.minVertex = static_cast<zk_uint16>(minVertex);
    payload.maxVertex = static_cast<zk_uint16>(maxVertex);
    payload.indexCount = static_cast<zk_uint16>(indexCount);
    payload.stride = static_cast<zk_uint8>(stride);
    payload.type = static_cast<zk_int8>(type);
    payload.indexFormat = static_cast<zk_uint8>(indexFormat);
    const bool ok = Put(Append(kOpDrawIndexedPrimitiveUP, 0, sizeof(payload), 4, nullptr), payload);
    ForgetAfterDrawFromMemory();
    return ok;
}

bool DrawDeferredContext::DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                                 zk_uint32 indexCount, const void* indexData,
                                                 zk_int32 indexFormat, const void* vertexData,
                                                 zk_uint32 stride) {
    if (indexData == nullptr || vertexData == nullptr) return false;
    if (!FitsDrawIndexedUP(type, minVertex, maxVertex, indexCount, indexFormat, stride))
        return Refuse("DrawIndexedPrimitiveUP: a value does not fit its recorded field;");
    const zk_uint32 indexBytes = indexCount * IndexSize(indexFormat);
    // The copy starts at vertex 0, not at minVertex, so the indices stay correct unchanged:
    // minVertex 2, maxVertex 9 and stride 32 copy 10 * 32 = 320 bytes. At the limits, 65536 * 255
    // still fits 32 bits.
    const zk_uint32 vertexBytes = (maxVertex + 1) * stride;
    void* indices = m_builder.AllocateData(indexBytes, 4);
    // Vertices are tried only after the indices got their block, so the single null test below
    // covers both allocations.
    void* vertices = indices != nullptr ? m_builder.AllocateData(vertexBytes, 16) : nullptr;
    if (vertices == nullptr) return false;
    std::memcpy(indices, indexData, indexBytes);
    std::memcpy(vertices, vertexData, vertexBytes);
    return RecordDrawIndexedUP(type, minVertex, maxVertex, indexCount, indices, indexFormat, vertices,
                               stride);
}

// Both the indices and the vertices are read at replay from the caller's memory, which must stay
// valid until then.
bool DrawDeferredContext::DrawIndexedPrimitiveUPNoCopy(zk_int32 type, zk_uint32 minVertex,
                                                       zk_uint32 maxVertex, zk_uint32 indexCount,
                                                       const void* indexData, zk_int32 indexFormat,
                                                       const void* vertexData, zk_uint32 stride) {
    if (indexData == nullptr || vertexData == nullptr) return false;
    if (!FitsDrawIndexedUP(type, minVertex, maxVertex, indexCount, indexFormat, stride))
        return Refuse("DrawIndexedPrimitiveUPNoCopy: a value does not fit its recorded field;");
    return RecordDrawIndexedUP(type, minVertex, maxVertex, indexCount, indexData, indexFormat, vertexData,
                               stride);
}

// Hands out two blocks to be filled before replay: indexCount indices, and vertices 0 to maxVertex
// including those below minVertex. Both out pointers stay null on failure.
bool DrawDeferredContext::AllocDrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                                      zk_uint32 indexCount, zk_int32 indexFormat,
                                                      zk_uint32 stride, void** outIndexData,
                                                      void** outVertexData) {
    if (outIndexData == nullptr || outVertexData == nullptr) return false;
    *outIndexData = *outVertexData = nullptr;
    if (!FitsDrawIndexedUP(type, minVertex, maxVertex, indexCount, indexFormat, stride))
        return Refuse("AllocDrawIndexedPrimitiveUP: a value does not fit its recorded field;");
    void* indices = m_builder.AllocateData(indexCount * IndexSize(indexFormat), 4);
    void* vertices = indices != nullptr ? m_builder.AllocateData((maxVertex + 1) * stride, 16) : nullptr;
    if (vertices == nullptr) return false;
    if (!RecordDrawIndexedUP(type, minVertex, maxVertex, indexCount, indices, indexFormat, vertices, stride))
        return false;
    *outIndexData = indices;
    *outVertexData = vertices;
    return true;
}

// The surfaces are stored as plain pointers, with no reference taken here. Both rectangles are
// copied, with null ones stored as zeros.
bool DrawDeferredContext::StretchRect(ZKGR::ZKSurface* source, const RECT* sourceRect,
                                      ZKGR::ZKSurface* destination, const RECT* destinationRect,
                                      zk_int32 filter) {
    StretchPayload payload{};
    payload.source = source;
    RectFrom(sourceRect, payload.sourceRect);
    payload.destination = destination;
    RectFrom(destinationRect, payload.destinationRect);
    payload.filter = filter;
    return Put(Append(kOpStretchRect, 0, sizeof(payload), 4, nullptr), payload);
}

bool DrawDeferredContext::StretchRectFromTexture(ZKGR::ZKTextureBase* texture, const RECT* sourceRect,
                                                 ZKGR::ZKSurface* destination, const RECT* destinationRect,
                                                 zk_uint32 level, zk_uint32 face, zk_int32 filter) {
    // Level and face are recorded as unsigned bytes and the filter as a signed one; a larger value
    // would replay as a different one.
    if (level > 0xFF || face > 0xFF || filter < -128 || filter > 127)
        return Refuse("StretchRectFromTexture: a value does not fit its recorded field;");
    StretchTexturePayload payload{};
    payload.texture = texture;
    RectFrom(sourceRect, payload.sourceRect);
    payload.destination = destination;
    RectFrom(destinationRect, payload.destinationRect);
    payload.level = static_cast<zk_uint8>(level);
    payload.face = static_cast<zk_uint8>(face);
    payload.filter = static_cast<zk_int8>(filter);
    return Put(Append(kOpStretchRectFromTexture, 0, sizeof(payload), 4, nullptr), payload);
}

// ---- Constants.

bool DrawDeferredContext::AllocVertexShaderConstants(zk_uint32 start, zk_uint32 count, zk_float32** outData) {
    // Reserves room for count registers of four floats and records the command that will read it.
    // As with the other Alloc calls, the caller fills the returned space before replay.
    // SetVertexShaderConstantF builds on this.
    if (outData == nullptr) return false;
    *outData = nullptr;
    if (count == 0 || start > 0xFFFF || count > 0xFFFF) return false;
    auto* space = static_cast<zk_float32*>(m_builder.AllocateData(count * 16, 16));
    if (space == nullptr) return false;
    bool ok = false;
    // When both numbers are below 16 they share the argument, start in the high four bits: start 4
    // and count 3 give 4 * 16 + 3 = 67, leaving just the pointer as payload. Otherwise both go
    // into a ConstantsPayload.
    if (start < 16 && count < 16) {
        ok = AppendPointer(kOpSetFewVertexConstants, start * 16 + count, space);
    } else {
        ok = Put(Append(kOpSetVertexConstants, 0, sizeof(ConstantsPayload), 4, nullptr),
                 ConstantsPayload{static_cast<zk_uint16>(start), static_cast<zk_uint16>(count), space});
    }
    if (!ok) return false;
    *outData = space;
    return true;
}

void DrawDeferredContext::SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) {
    if (data == nullptr || count == 0) return;
    if (count == 1) {
        // A single register is stored inside the command, with no data block and no pointer. The
        // register number must fit the argument, so register 300 falls through to the general path
        // below.
        if (start <= 0xFF) {
            if (void* payload = Append(kOpSetVertexConstant, start, 16, 4, nullptr))
                std::memcpy(payload, data, 16);
            return;
        }
    }
    zk_float32* space = nullptr;
    if (AllocVertexShaderConstants(start, count, &space))
        std::memcpy(space, data, static_cast<zk_size_t>(count) * 16);
}

// Three routes: one register up to 0xFF is stored inside the command, larger sets go into a data
// block, and a start or count beyond 16 bits is refused.
void DrawDeferredContext::SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) {
    if (data == nullptr || count == 0) return;
    if (count == 1 && start <= 0xFF) {
        if (void* payload = Append(kOpSetPixelConstant, start, 16, 4, nullptr))
            std::memcpy(payload, data, 16);
        return;
    }
    // Checked before the block is allocated, so a refused call uses no command memory.
    if (start > 0xFFFF || count > 0xFFFF) {
        Refuse("SetPixelShaderConstantF: a value does not fit its recorded field;");
        return;
    }
    void* copy = m_builder.AllocateData(count * 16, 16);
    if (copy == nullptr) return;
    std::memcpy(copy, data, static_cast<zk_size_t>(count) * 16);
    Put(Append(kOpSetPixelConstants, 0, sizeof(ConstantsPayload), 4, nullptr),
        ConstantsPayload{static_cast<zk_uint16>(start), static_cast<zk_uint16>(count), copy});
}

// Like SetPixelShaderConstantF, but a register is four 16-bit integers, 8 bytes instead of 16.
void DrawDeferredContext::SetPixelShaderConstantFixed(zk_uint32 start, zk_uint32 count,
                                                      const zk_int16* data) {
    if (data == nullptr || count == 0) return;
    if (count == 1 && start <= 0xFF) {
        if (void* payload = Append(kOpSetPixelConstantFixed, start, 8, 4, nullptr))
            std::memcpy(payload, data, 8);
        return;
    }
    if (start > 0xFFFF || count > 0xFFFF) {
        Refuse("SetPixelShaderConstantFixed: a value does not fit its recorded field;");
        return;
    }
    void* copy = m_builder.AllocateData(count * 8, 4);
    if (copy == nullptr) return;
    std::memcpy(copy, data, static_cast<zk_size_t>(count) * 8);
    Put(Append(kOpSetPixelConstantsFixed, 0, sizeof(ConstantsPayload), 4, nullptr),
        ConstantsPayload{static_cast<zk_uint16>(start), static_cast<zk_uint16>(count), copy});
}

// Sets registers that need not be adjacent: registers[i] receives the four floats starting at
// data[4 * i]. A single register goes through SetPixelShaderConstantF instead.
void DrawDeferredContext::SetPixelShaderConstantsScattered(zk_uint32 count, const zk_uint8* registers,
                                                           const zk_float32* data) {
    if (count == 0 || registers == nullptr || data == nullptr) return;
    if (count == 1) {
        SetPixelShaderConstantF(registers[0], 1, data);
        return;
    }
    // The count is passed as the command's argument, here limited to a byte.
    if (count > 0xFF) {
        Refuse("SetPixelShaderConstantsScattered: a value does not fit its recorded field;");
        return;
    }
    // 17 bytes per register: 16 of data and 1 for its number. The floats come first to get the
    // block's 16-byte alignment; with 3 registers the block is 51 bytes and the numbers start at
    // offset 48.
    auto* copy = static_cast<zk_uint8*>(m_builder.AllocateData(count * 17, 16));
    if (copy == nullptr) return;
    std::memcpy(copy, data, static_cast<zk_size_t>(count) * 16);
    std::memcpy(copy + count * 16, registers, count);
    Put(Append(kOpSetPixelConstantsScattered, count, sizeof(ScatteredPayload), 4, nullptr),
        ScatteredPayload{copy, copy + count * 16});
}

// ---- Other device work.

bool DrawDeferredContext::SetClipPlane(zk_int32 index, const zk_float32* plane) {
    if (plane == nullptr || index < 0 || index > 0xFF) return false;
    // This payload is requested with 16-byte alignment, where most others ask for 4.
    void* payload = Append(kOpSetClipPlane, static_cast<zk_uint32>(index), 16, 16, nullptr);
    if (payload == nullptr) return false;
    std::memcpy(payload, plane, 16);
    return true;
}

bool DrawDeferredContext::SetScissorRect(zk_int32 left, zk_int32 top, zk_int32 right, zk_int32 bottom) {
    // The rectangle is recorded as four 16-bit values, so one edge outside -32768 to 32767 refuses
    // the whole call. A surface wider or higher than 32767 fails here as well.
    for (zk_int32 value : {left, top, right, bottom})
        if (value < -32768 || value > 32767)
            return Refuse("SetScissorRect: a value does not fit its recorded field;");
    return Put(Append(kOpSetScissorRect, 0, sizeof(ScissorPayload), 4, nullptr),
               ScissorPayload{static_cast<zk_int16>(left), static_cast<zk_int16>(top),
                              static_cast<zk_int16>(right), static_cast<zk_int16>(bottom)});
}

// Begin and end share one opcode; the argument tells them apart, 0 for begin and 1 for end.
bool DrawDeferredContext::BeginQuery(ZKGR::ZKQuery* query) {
    return query != nullptr && AppendPointer(kOpQuery, 0, query);
}
bool DrawDeferredContext::EndQuery(ZKGR::ZKQuery* query) {
    return query != nullptr && AppendPointer(kOpQuery, 1, query);
}

// A rectangle given by the caller is used as it is. Without one, a surface gets its full extent,
// read now rather than at replay, and other resource types keep an all-zero rectangle.
bool DrawDeferredContext::PrepareResourceRegion(ZKGR::ZKGPUResource* resource, const RECT* rect) {
    if (resource == nullptr) return false;
    ResourceRegionPayload payload{resource, {}};
    if (rect != nullptr) {
        RectFrom(rect, payload.rect);
    } else if (resource->GetResourceType() == ZKGR::kResourceSurface) {
        auto* surface = static_cast<ZKGR::ZKSurface*>(resource);
        payload.rect[2] = static_cast<zk_int32>(surface->GetWidth());
        payload.rect[3] = static_cast<zk_int32>(surface->GetHeight());
    }
    return Put(Append(kOpPrepareResourceRegion, 0, sizeof(payload), 4, nullptr), payload);
}

// The seven numbers are recorded unchecked and in order, without being interpreted here.
bool DrawDeferredContext::CopyResourceRegion(ZKGR::ZKGPUResource* resource, zk_uint32 a, zk_uint32 b,
                                             zk_uint32 c, zk_uint32 d, zk_uint32 e, zk_uint32 f,
                                             zk_uint32 g) {
    if (resource == nullptr) return false;
    return Put(Append(kOpCopyResourceRegion, 0, sizeof(CopyRegionPayload), 4, nullptr),
               CopyRegionPayload{resource, {a, b, c, d, e, f, g}});
}

// The function runs at replay, not now. value is stored as a bare pointer, so what it points to
// must last until then. The cache stays valid, so later sets are still filtered against the values
// recorded before the call.
void DrawDeferredContext::CallWithDevice(DeviceFunction function, void* value) {
    if (function == nullptr) return;
    Put(Append(kOpCallWithDevice, 0, sizeof(CallPayload), 4, nullptr),
        CallPayload{reinterpret_cast<void*>(function), value});
}

// Works like CallWithDevice with an extra data pointer, whose bits are also tested below. After
// that invalidation, GetTexture answers null for a slot until it is set again.
void DrawDeferredContext::CallWithDeviceContext(DeviceContextFunction function, void* userValue, void* data) {
    if (function == nullptr) return;
    Put(Append(kOpCallWithDeviceContext, 0, sizeof(CallDataPayload), 4, nullptr),
        CallDataPayload{reinterpret_cast<void*>(function), userValue, data});
    // A callback told to (bit 1 of its value) may bind textures behind the cache's back.
    if ((reinterpret_cast<zk_uintptr>(data) & 2u) != 0)
        for (bool& valid : m_textureValid) valid = false;
}

// ---- Text.

void DrawDeferredContext::SetTextStyle(const DrawTextStyle* style) {
    // The style is packed at once, so the caller may change or free it after the call. A null
    // style records nothing.
    if (style != nullptr)
        Put(Append(kOpSetTextStyle, 0, sizeof(TextStylePayload), 4, nullptr), PackTextStyle(*style));
}

void DrawDeferredContext::SetTextTransform(const Matrix44* transform) {
    if (transform == nullptr) return;
    if (void* payload = Append(kOpSetTextTransform, 0, sizeof(Matrix44), 16, nullptr))
        std::memcpy(payload, static_cast<const void*>(transform), sizeof(Matrix44));
}

void DrawDeferredContext::ResetTextTransform() {
    AppendEmpty(kOpResetTextTransform, 0);
}

// Copies the string into the list and records where to draw it. Null or empty text records nothing
// and returns false. A missing layout rectangle or position is recorded as zeros.
bool DrawDeferredContext::RecordText(const zk_float32* layoutRect, const zk_float32* position,
                                     const zk_wchar* text, bool tagged) {
    if (text == nullptr || text[0] == 0) return false;
    zk_size_t length = 0;
    while (text[length] != 0) ++length;
    // The terminator is counted and copied, because the payload carries no length: a two-character
    // text takes three zk_wchar.
    const zk_size_t bytes = (length + 1) * sizeof(zk_wchar);
    // Tested in zk_size_t before the cast to 32 bits below, which would otherwise cut off the size
    // of a huge string.
    if (bytes > 0x7FFFFFFF) return Refuse("DrawText: a value does not fit its recorded field;");
    void* copy = m_builder.AllocateData(static_cast<zk_uint32>(bytes), 4);
    if (copy == nullptr) return false;
    std::memcpy(copy, text, bytes);
    TextPayload payload{};
    if (layoutRect != nullptr) std::memcpy(payload.layoutRect, layoutRect, sizeof(payload.layoutRect));
    if (position != nullptr) std::memcpy(payload.position, position, sizeof(payload.position));
    payload.text = static_cast<const zk_wchar*>(copy);
    payload.tagged = tagged ? 1 : 0;
    return Put(Append(kOpDrawText, 0, sizeof(payload), 4, nullptr), payload);
}

void DrawDeferredContext::DrawText(const zk_float32* layoutRect, const zk_float32* position,
                                   const zk_wchar* text) {
    RecordText(layoutRect, position, text, false);
}
void DrawDeferredContext::DrawTextTagged(const zk_float32* layoutRect, const zk_float32* position,
                                         const zk_wchar* text) {
    RecordText(layoutRect, position, text, true);
}

void DrawDeferredContext::FlushText() {
    AppendEmpty(kOpFlushText, 0);
    // The text renderer binds its own declaration, buffers, texture and shaders.
    m_declarationValid = false;
    m_indicesValid = false;
    m_textureValid[0] = false;
    m_streams[0].valid = false;
    m_vertexShaderValid = false;
    m_pixelShaderValid = false;
    // The same four states that SetBlendMode marks unknown; after a flush they are recorded again
    // as well.
    for (zk_int32 state : {25, 27, 29, 30}) m_renderStateValid[state] = false;
}

// ---- Lists, scratch, memory.

void DrawDeferredContext::ExecuteCommandList(DrawCommandList* list) {
    if (list == nullptr) return;
    // A list whose replay cannot be recorded is released here, so it is not lost with its chunks.
    if (!AppendPointer(kOpExecuteList, 0, list)) list->Release();
    // The nested list may leave other states and bindings behind, so nothing cached before it can
    // be relied on for the commands that follow.
    ResetCache();
}

// Gives the caller raw space from the same builder as the data blocks, without recording a
// command. Null when the alignment is not a power of two or there is no space.
void* DrawDeferredContext::AllocScratch(zk_uint32 size, zk_uint32 alignment) {
    // A power of two has one bit set, so ANDing it with itself minus one gives 0: 16 & 15 is 0,
    // while 12 & 11 is 8 and is turned away. Zero needs its own test, as it would pass this one.
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
    return m_builder.AllocateData(size, alignment);
}

// level is handed on as the system's kind, which picks the free-size threshold. Without a system
// the answer is false, not low.
bool DrawDeferredContext::IsCommandMemoryLow(zk_int32 level) {
    return m_system != nullptr && m_system->IsCommandMemoryLow(level);
}
