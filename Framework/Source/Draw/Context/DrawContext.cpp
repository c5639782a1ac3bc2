/*
 * Puts a set of drawing calls in front of a ZKDrawDevice. Bindings and render or sampler states go
 * through the ZKDrawDevice, while clears, draws, the viewport, clip planes, the scissor rectangle
 * and float shader constants go straight to the Direct3D 9 device behind it. Pushed targets and
 * text go to a services object and a text renderer, held in process-wide pointers that all
 * contexts share; while one is unset, its calls do nothing or return false. Each context holds a
 * reference to its device and owns a scratch buffer that is handed out front to back and rewound
 * with marks. Command lists run through an executor on the same device and are then released.
 */
#include "Framework/Source/Draw/Context/DrawContext.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDeviceStateTable.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKQuery.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/DrawCommandList.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

// The context's numbering is the device's state table's: one numbering for every path.
static_assert(DrawContextEnums::kRenderStateCount == ZKGR::kDrawDeviceRenderStates);
static_assert(DrawContextEnums::kSamplerStateCount == ZKGR::kDrawDeviceSamplerStates);
// SamplerOf limits numbers by kSamplerCount and passes them to the device's table, so the two
// counts must stay equal for a limited number to be in range there.
static_assert(DrawContextEnums::kSamplerCount == ZKGR::kDrawDeviceSamplers);

namespace DrawContextDetail {

constexpr D3DPRIMITIVETYPE kInvalidPrimitive = static_cast<D3DPRIMITIVETYPE>(ZKGR::kInvalidDeviceValue);
constexpr D3DFORMAT kInvalidFormat = static_cast<D3DFORMAT>(ZKGR::kInvalidDeviceValue);

// Maps the engine's primitive numbers 0 to 5 to Direct3D types by table position, so the order of
// the entries is part of the contract. The range test comes before the lookup; 6 or -1 gives
// kInvalidPrimitive and never reads the table.
D3DPRIMITIVETYPE DevicePrimitive(zk_int32 type) {
    static constexpr D3DPRIMITIVETYPE kTable[6] = {D3DPT_POINTLIST,     D3DPT_LINELIST,     D3DPT_LINESTRIP,
                                                   D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN};
    return type >= 0 && type < 6 ? kTable[type] : kInvalidPrimitive;
}

// Numbers without a case, 2 among them, become kInvalidFormat, which is then passed to the draw
// call as it is.
D3DFORMAT DeviceIndexFormat(zk_int32 format) {
    switch (format) {
    case 0: return D3DFMT_INDEX16;
    case 1: return D3DFMT_INDEX32;
    case 3: return static_cast<D3DFORMAT>(16);
    default: return kInvalidFormat;
    }
}

// Pixel shaders have 224 float registers; larger fixed-point uploads are refused by the device.
constexpr zk_uint32 kPixelRegisters = 224;

// Returns a reference to the pointer itself, so the setter and getter share one slot. The slot
// starts null, and the object it points to is neither counted nor freed here: whoever registers it
// must keep it alive while contexts use it.
IDrawContextServices*& Services() {
    static IDrawContextServices* services = nullptr;
    return services;
}
IDrawTextRenderer*& TextRenderer() {
    static IDrawTextRenderer* renderer = nullptr;
    return renderer;
}

// Engine samplers 0..19; any other number means sampler 0.
zk_int32 SamplerOf(zk_int32 sampler) { return sampler >= 0 && sampler < DrawContextEnums::kSamplerCount ? sampler : 0; }

// Clamps before scaling, so 1.7 gives 255 and cannot spill into the neighbouring channel. Halves
// round away from zero: 0.5 * 255 = 127.5 becomes 128.
zk_uint32 PackChannel(zk_float32 value) {
    const zk_float32 clamped = std::clamp(value, 0.0f, 1.0f);
    return static_cast<zk_uint32>(std::lround(clamped * 255.0f));
}

}  // namespace DrawContextDetail

void DrawContext::SetServices(IDrawContextServices* services) { DrawContextDetail::Services() = services; }
IDrawContextServices* DrawContext::GetServices() { return DrawContextDetail::Services(); }
void DrawContext::SetTextRenderer(IDrawTextRenderer* renderer) { DrawContextDetail::TextRenderer() = renderer; }
IDrawTextRenderer* DrawContext::GetTextRenderer() { return DrawContextDetail::TextRenderer(); }

// A null device is accepted: the device calls test for it and then do nothing or report failure,
// while the scratch buffer still works.
DrawContext::DrawContext(ZKGR::ZKDrawDevice* device)
    : m_device(device), m_savedStates(device) {
    // This reference keeps the device alive for the context's lifetime; the destructor gives it
    // back.
    if (device != nullptr) device->AddRef();
    // The scratch lives as long as the context, which may be freed on another thread than the one
    // that built it: it comes from the application's shared temp heap, not a thread's own one.
    // Without the application's heaps (tools, tests) the system heap serves.
    m_scratchAllocator = GetHeapAllocator(kAppHeapTemp);
    if (m_scratchAllocator == nullptr) m_scratchAllocator = GetSystemHeapAllocator();
    if (m_scratchAllocator != nullptr) {
        // The base is 16-byte aligned, so a first request for up to 16 bytes of alignment, in
        // powers of two, needs no padding.
        m_scratchBase =
            static_cast<zk_uint8*>(m_scratchAllocator->AllocateAligned(DrawContextEnums::kScratchSize, 16));
    }
    m_scratchPosition = m_scratchBase;
}

DrawContext::~DrawContext() {
    // The block must go back to the allocator it came from, which is why the constructor's choice
    // is kept in a member.
    if (m_scratchBase != nullptr) m_scratchAllocator->Free(m_scratchBase);
    if (m_device != nullptr) m_device->Unref();
}

zk_int32 DrawContext::GetSavedCount(zk_int32 index) const {
    return m_savedStates.GetDepth(index);
}

// Takes the device as a parameter, so it needs no context state; Clear supplies the context's own
// device.
void DrawContext::ClearOnDevice(ZKGR::ZKDrawDevice* device, zk_uint32 flags, zk_uint32 colour, zk_float32 depth,
                                zk_uint32 stencil, const RECT* rect) {
    // Bits above the lowest three are dropped, so a value such as 8 ends up as 0 and clears
    // nothing.
    flags &= 7u;
    if (flags == 0 || device == nullptr || device->GetD3DDevice() == nullptr) return;
    DWORD deviceFlags = 0;
    if (flags & DrawContextEnums::kClearTarget) deviceFlags |= D3DCLEAR_TARGET;
    if (flags & DrawContextEnums::kClearDepth) deviceFlags |= D3DCLEAR_ZBUFFER;
    if (flags & DrawContextEnums::kClearStencil) deviceFlags |= D3DCLEAR_STENCIL;
    // A rectangle limits the clear to that one area; with null, Direct3D gets a count of 0 and
    // clears the whole viewport.
    if (rect != nullptr) {
        const D3DRECT area{rect->left, rect->top, rect->right, rect->bottom};
        device->GetD3DDevice()->Clear(1, &area, deviceFlags, colour, depth, stencil);
    } else {
        device->GetD3DDevice()->Clear(0, nullptr, deviceFlags, colour, depth, stencil);
    }
}

// Reads four floats in the order red, green, blue, alpha and packs them as alpha, red, green, blue
// from the top byte down. {1, 0.5, 0, 1} becomes 0xFFFF8000. Null gives 0, which is black with
// zero alpha.
zk_uint32 DrawContext::PackClearColour(const zk_float32* colour) {
    if (colour == nullptr) return 0;
    using DrawContextDetail::PackChannel;
    return PackChannel(colour[3]) << 24 | PackChannel(colour[0]) << 16 | PackChannel(colour[1]) << 8 |
           PackChannel(colour[2]);
}

void DrawContext::Clear(zk_uint32 flags, zk_uint32 colour, zk_float32 depth, zk_uint32 stencil, const RECT* rect) {
    ClearOnDevice(m_device, flags, colour, depth, stencil, rect);
}

void DrawContext::ClearWithVector(zk_uint32 flags, const zk_float32* colour, zk_float32 depth, zk_uint32 stencil,
                                  const RECT* rect) {
    Clear(flags, PackClearColour(colour), depth, stencil, rect);
}

// Takes a vertex count, which PrimitiveCountOf turns into the primitive count Direct3D wants. The
// result is true when the device's HRESULT is not negative; the other draws report in the same
// way.
bool DrawContext::DrawPrimitive(zk_int32 type, zk_uint32 startVertex, zk_uint32 vertexCount) {
    if (m_device == nullptr || m_device->GetD3DDevice() == nullptr) return false;
    return m_device->GetD3DDevice()->DrawPrimitive(DrawContextDetail::DevicePrimitive(type), startVertex,
                                                   PrimitiveCountOf(type, vertexCount)) >= 0;
}

// The vertices are read from the caller's memory during the call. Direct3D 9 leaves stream 0
// unbound after such a draw, so a later buffer draw has to set its stream again.
bool DrawContext::DrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, const void* vertexData, zk_uint32 stride) {
    if (m_device == nullptr || m_device->GetD3DDevice() == nullptr) return false;
    return m_device->GetD3DDevice()->DrawPrimitiveUP(DrawContextDetail::DevicePrimitive(type),
                                                     PrimitiveCountOf(type, vertexCount), vertexData, stride) >= 0;
}

bool DrawContext::DrawPrimitiveUPNoCopy(zk_int32 type, zk_uint32 vertexCount, const void* vertexData,
                                        zk_uint32 stride) {
    return DrawPrimitiveUP(type, vertexCount, vertexData, stride);
}

// minIndex and maxIndex are both inclusive: 4 and 7 tell the device that 4 vertices are used, from
// 7 - 4 + 1.
bool DrawContext::DrawIndexedPrimitive(zk_int32 type, zk_int32 baseVertex, zk_uint32 minIndex, zk_uint32 maxIndex,
                                       zk_uint32 startIndex, zk_uint32 indexCount) {
    // Without the order test the unsigned subtraction below would wrap and give a huge vertex
    // count.
    if (m_device == nullptr || m_device->GetD3DDevice() == nullptr || maxIndex < minIndex) return false;
    return m_device->GetD3DDevice()->DrawIndexedPrimitive(DrawContextDetail::DevicePrimitive(type), baseVertex,
                                                          minIndex, maxIndex - minIndex + 1, startIndex,
                                                          PrimitiveCountOf(type, indexCount)) >= 0;
}

// Uses the same inclusive vertex range as DrawIndexedPrimitive, but both indices and vertices come
// from caller memory. Direct3D 9 unbinds stream 0 and the index buffer afterwards.
bool DrawContext::DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                                         const void* indexData, zk_int32 indexFormat, const void* vertexData,
                                         zk_uint32 stride) {
    if (m_device == nullptr || m_device->GetD3DDevice() == nullptr || maxVertex < minVertex) return false;
    return m_device->GetD3DDevice()->DrawIndexedPrimitiveUP(
               DrawContextDetail::DevicePrimitive(type), minVertex, maxVertex - minVertex + 1,
               PrimitiveCountOf(type, indexCount), indexData, DrawContextDetail::DeviceIndexFormat(indexFormat),
               vertexData, stride) >= 0;
}

bool DrawContext::DrawIndexedPrimitiveUPNoCopy(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                               zk_uint32 indexCount, const void* indexData, zk_int32 indexFormat,
                                               const void* vertexData, zk_uint32 stride) {
    return DrawIndexedPrimitiveUP(type, minVertex, maxVertex, indexCount, indexData, indexFormat, vertexData, stride);
}

bool DrawContext::StretchRectFromTexture(ZKGR::ZKTextureBase* texture, const RECT* sourceRect,
                                         ZKGR::ZKSurface* destination, const RECT* destinationRect, zk_uint32 level,
                                         zk_uint32 face, zk_int32 filter) {
    if (m_device == nullptr || texture == nullptr || destination == nullptr) return false;
    return m_device->CopyTextureLevelToSurface(texture->GetNative(), level, face, destination, sourceRect,
                                               destinationRect, filter);
}

bool DrawContext::StretchRect(ZKGR::ZKSurface* source, const RECT* sourceRect, ZKGR::ZKSurface* destination,
                              const RECT* destinationRect, zk_int32 filter) {
    if (m_device == nullptr || m_device->GetD3DDevice() == nullptr || source == nullptr || destination == nullptr)
        return false;
    // The filter is an engine number, so it is translated before the cast to the Direct3D type.
    return m_device->GetD3DDevice()->StretchRect(
               source->GetNative(), sourceRect, destination->GetNative(), destinationRect,
               static_cast<D3DTEXTUREFILTERTYPE>(ZKGR::TranslateFilter(static_cast<zk_uint32>(filter)))) >= 0;
}

void DrawContext::SetGammaRamp(const zk_uint16* red, const zk_uint16* green, const zk_uint16* blue) {
    if (m_device != nullptr && red != nullptr && green != nullptr && blue != nullptr)
        m_device->SetGammaRamp(red, green, blue);
}

// Works through SetRenderState, using the engine's state numbers. Mode n uses row n - 1 of the
// table: mode 4 reads {2, 4, 1} and so sets state 25 to 1, 27 to 2, 29 to 4 and 30 to 1.
void DrawContext::SetBlendMode(zk_int32 mode) {
    // (operation, source, destination) per mode; 0 turns blending off.
    static constexpr zk_uint32 kModes[5][3] = {{0, 4, 5}, {0, 8, 0}, {0, 4, 1}, {2, 4, 1}, {1, 4, 1}};
    // Turning blending off touches only state 25; the operation and factors keep their last
    // values.
    if (mode == 0) {
        SetRenderState(25, 0);
        return;
    }
    // This must come before the first write: it keeps mode - 1 inside the table, and an unknown
    // mode leaves the current blending as it was.
    if (mode < 1 || mode > 5) return;
    SetRenderState(25, 1);
    SetRenderState(27, kModes[mode - 1][0]);
    SetRenderState(29, kModes[mode - 1][1]);
    SetRenderState(30, kModes[mode - 1][2]);
}

void DrawContext::SetRenderState(zk_int32 index, zk_uint32 value) {
    if (m_device != nullptr) m_device->SetRenderState(index, value);
}

// The array is flat, state number then value, and count is the number of pairs, not of elements:
// {25, 1, 27, 0} with a count of 2 sets state 25 to 1 and state 27 to 0. Pairs apply in order, so
// a later duplicate wins.
void DrawContext::SetRenderStates(const zk_uint32* pairs, zk_int32 count) {
    if (pairs == nullptr) return;
    for (zk_int32 i = 0; i < count; ++i) SetRenderState(static_cast<zk_int32>(pairs[2 * i]), pairs[2 * i + 1]);
}

// Saved values are kept per state number, so pushes and pops need to be paired for the same index;
// GetSavedCount tells how deep one index is.
void DrawContext::PushRenderState(zk_int32 index) { m_savedStates.Push(index); }

void DrawContext::PopRenderState(zk_int32 index) { m_savedStates.Pop(index); }

// The handle is a pointer to a pointer, and null at either level leaves the sampler unchanged.
void DrawContext::SetSamplerDesc(zk_int32 sampler, const SamplerStateDesc* const* handle) {
    if (handle == nullptr || *handle == nullptr) return;
    (*handle)->Apply(this, sampler);
}

// The sampler number goes through SamplerOf, so 20 or -1 changes sampler 0.
void DrawContext::SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) {
    if (m_device == nullptr) return;
    m_device->SetSamplerState(DrawContextDetail::SamplerOf(sampler), index, value);
}

void DrawContext::SetSamplerStates(zk_int32 sampler, const zk_uint32* pairs, zk_int32 count) {
    if (pairs == nullptr) return;
    for (zk_int32 i = 0; i < count; ++i)
        SetSamplerState(sampler, static_cast<zk_int32>(pairs[2 * i]), pairs[2 * i + 1]);
}

// Takes edges, not sizes: x = 10 and right = 650 give a width of 640. GetViewport answers in the
// same form.
void DrawContext::SetViewport(zk_int32 x, zk_int32 y, zk_int32 right, zk_int32 bottom, zk_float32 minDepth,
                              zk_float32 maxDepth) {
    // Negative origins or sizes would turn into huge values in the unsigned casts below, so such a
    // call leaves the old viewport in place. Equal edges pass and give a zero size.
    if (m_device == nullptr || m_device->GetD3DDevice() == nullptr || right < x || bottom < y || x < 0 || y < 0)
        return;
    const D3DVIEWPORT9 viewport{static_cast<DWORD>(x),         static_cast<DWORD>(y),
                                static_cast<DWORD>(right - x), static_cast<DWORD>(bottom - y),
                                minDepth,                      maxDepth};
    m_device->GetD3DDevice()->SetViewport(&viewport);
}

// Goes to the registered services rather than to this context's device. False can mean that no
// services are set as well as that they refused; the three calls below follow the same rule.
bool DrawContext::PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) {
    IDrawContextServices* services = GetServices();
    return services != nullptr && services->PushRenderTarget(index, surface);
}
bool DrawContext::PopRenderTarget(zk_int32 index) {
    IDrawContextServices* services = GetServices();
    return services != nullptr && services->PopRenderTarget(index);
}
bool DrawContext::PushDepthStencil(ZKGR::ZKSurface* surface) {
    IDrawContextServices* services = GetServices();
    return services != nullptr && services->PushDepthStencil(surface);
}
bool DrawContext::PopDepthStencil() {
    IDrawContextServices* services = GetServices();
    return services != nullptr && services->PopDepthStencil();
}

bool DrawContext::SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) {
    return m_device != nullptr && m_device->SetTexture(DrawContextDetail::SamplerOf(sampler), texture);
}
bool DrawContext::SetVertexDeclaration(ZKGR::ZKVertexDeclaration* declaration) {
    return m_device != nullptr && m_device->SetVertexDeclaration(declaration);
}
bool DrawContext::SetStreamSource(zk_int32 stream, ZKGR::ZKVertexBuffer* buffer, zk_uint32 offset, zk_uint32 stride) {
    return m_device != nullptr && m_device->SetStreamSource(stream, buffer, offset, stride);
}
bool DrawContext::SetIndices(ZKGR::ZKIndexBuffer* buffer) { return m_device != nullptr && m_device->SetIndices(buffer); }
bool DrawContext::SetRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) {
    return m_device != nullptr && m_device->SetRenderTarget(index, surface);
}
bool DrawContext::SetDepthStencil(ZKGR::ZKSurface* surface) {
    return m_device != nullptr && m_device->SetDepthStencilSurface(surface);
}
// Sets all four targets and the depth surface, passing null entries on to the device too. A
// failure does not undo the bindings that succeeded.
bool DrawContext::SetRenderTargets(ZKGR::ZKSurface* target0, ZKGR::ZKSurface* target1, ZKGR::ZKSurface* target2,
                                   ZKGR::ZKSurface* target3, ZKGR::ZKSurface* depth) {
    if (m_device == nullptr) return false;
    bool ok = m_device->SetRenderTarget(0, target0);
    // The device call stands to the left of && so that it still runs after an earlier failure; the
    // other way round, one failed target would skip the rest.
    ok = m_device->SetRenderTarget(1, target1) && ok;
    ok = m_device->SetRenderTarget(2, target2) && ok;
    ok = m_device->SetRenderTarget(3, target3) && ok;
    return m_device->SetDepthStencilSurface(depth) && ok;
}

bool DrawContext::SetClipPlane(zk_int32 index, const zk_float32* plane) {
    if (m_device == nullptr || m_device->GetD3DDevice() == nullptr || plane == nullptr || index < 0) return false;
    return m_device->GetD3DDevice()->SetClipPlane(static_cast<DWORD>(index), plane) >= 0;
}

bool DrawContext::SetScissorRect(zk_int32 left, zk_int32 top, zk_int32 right, zk_int32 bottom) {
    if (m_device == nullptr || m_device->GetD3DDevice() == nullptr) return false;
    const RECT rect{left, top, right, bottom};
    return m_device->GetD3DDevice()->SetScissorRect(&rect) >= 0;
}

void DrawContext::SetVertexShader(ZKGR::ZKVertexShader* shader) {
    if (m_device != nullptr) m_device->SetVertexShader(shader);
}
void DrawContext::SetPixelShader(ZKGR::ZKPixelShader* shader) {
    if (m_device != nullptr) m_device->SetPixelShader(shader);
}

// count is in registers of four floats, so data must hold count * 4 values. Direct3D takes the
// data before the count, hence the swapped order in the call.
void DrawContext::SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) {
    if (m_device == nullptr || m_device->GetD3DDevice() == nullptr || data == nullptr) return;
    m_device->GetD3DDevice()->SetVertexShaderConstantF(start, data, count);
}
void DrawContext::SetVertexShaderConstantFDirect(zk_uint32 start, zk_uint32 count, const zk_float32* data) {
    SetVertexShaderConstantF(start, count, data);
}
// Converts 16-bit fixed point with 10 fraction bits to floats in a temporary block: 1024 becomes
// 1.0 and -512 becomes -0.5. The caller supplies four values per register.
void DrawContext::SetPixelShaderConstantFixed(zk_uint32 start, zk_uint32 count, const zk_int16* data) {
    if (data == nullptr || count == 0 || count > DrawContextDetail::kPixelRegisters) return;
    ZKKR::ZKAllocator* temporary = ZKKR::GetTemporaryAllocator();
    auto* converted = static_cast<zk_float32*>(temporary->AllocateAligned(count * 4 * sizeof(zk_float32), 16));
    if (converted == nullptr) return;
    for (zk_uint32 i = 0; i < count * 4; ++i) converted[i] = static_cast<zk_float32>(data[i]) / 1024.0f;
    SetPixelShaderConstantF(start, count, converted);
    // Freeing at once is fine because Direct3D copies the constants during the call.
    temporary->Free(converted);
}

void DrawContext::SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) {
    if (m_device == nullptr || m_device->GetD3DDevice() == nullptr || data == nullptr) return;
    m_device->GetD3DDevice()->SetPixelShaderConstantF(start, data, count);
}

// Entry i sends floats 4 * i to 4 * i + 3 to registers[i]. With registers {3, 7}, floats 0 to 3 go
// to register 3 and floats 4 to 7 to register 7. Each register costs one device call.
void DrawContext::SetPixelShaderConstantsScattered(zk_uint32 count, const zk_uint8* registers,
                                                   const zk_float32* data) {
    if (registers == nullptr || data == nullptr) return;
    for (zk_uint32 i = 0; i < count; ++i) SetPixelShaderConstantF(registers[i], 1, data + 4 * i);
}

// True means that a native query existed and was told to begin; the result of Issue is not passed
// on.
bool DrawContext::BeginQuery(ZKGR::ZKQuery* query) {
    if (query == nullptr || query->GetNative() == nullptr) return false;
    query->GetNative()->Issue(D3DISSUE_BEGIN);
    return true;
}

bool DrawContext::EndQuery(ZKGR::ZKQuery* query) {
    if (query != nullptr && query->GetNative() != nullptr) query->GetNative()->Issue(D3DISSUE_END);
    return false;
}

// Resources of this device layer copy and prepare their regions when they are written; there is
// nothing left to do here.
bool DrawContext::CopyResourceRegion(ZKGR::ZKGPUResource* resource, zk_uint32, zk_uint32, zk_uint32, zk_uint32,
                                     zk_uint32, zk_uint32, zk_uint32) {
    return resource != nullptr;
}
bool DrawContext::PrepareResourceRegion(ZKGR::ZKGPUResource* resource, const RECT*) { return resource != nullptr; }

// Builds the matrix from pixel positions to clip space for the device's current viewport.
// Translations sit in row 3, so points are row vectors and the flip is applied before the
// orthographic part.
Matrix44 DrawContext::BuildTextProjection(ZKGR::ZKDrawDevice* device) {
    // Without a device this 1 by 1 viewport stays in use, so the caller still gets a finite
    // matrix.
    D3DVIEWPORT9 viewport{0, 0, 1, 1, 0.0f, 1.0f};
    if (device != nullptr && device->GetD3DDevice() != nullptr) device->GetD3DDevice()->GetViewport(&viewport);
    zk_float32 right = static_cast<zk_float32>(viewport.X + viewport.Width);
    zk_float32 bottom = static_cast<zk_float32>(viewport.Y + viewport.Height);
    // A zero edge would make the reciprocal below infinite.
    if (!(right > 0.0f)) right = 1.0f;
    if (!(bottom > 0.0f)) bottom = 1.0f;
    // The reciprocals are taken in double precision and rounded once, and the orthographic part's
    // translation is formed lane by lane, so the matrix is the same bit for bit on every path.
    const zk_float32 inverseRight = static_cast<zk_float32>(1.0 / static_cast<zk_float64>(right));
    const zk_float32 inverseBottom = static_cast<zk_float32>(1.0 / static_cast<zk_float64>(bottom));
    const zk_float32 depth = 9.999e-5f;
    // Scales by two over the edge and shifts by about -1: with a right edge of 1280, x = 0 maps to
    // -1 and x = 1280 to 1. Depth becomes (z + 1) * depth, so z = 0 lands at 9.999e-5.
    Matrix44 orthographic{};
    orthographic.row[0] = Vector4{inverseRight + inverseRight, 0.0f, 0.0f, 0.0f};
    orthographic.row[1] = Vector4{0.0f, inverseBottom + inverseBottom, 0.0f, 0.0f};
    orthographic.row[2] = Vector4{0.0f, 0.0f, depth, 0.0f};
    // The products are not always exactly -1 after rounding, so writing -1 instead could change
    // the matrix bits.
    orthographic.row[3] = Vector4{-right * inverseRight, -bottom * inverseBottom, 1.0f * depth, 1.0f};
    // y grows downwards on the screen: flip it at the viewport's height, half a pixel in.
    Matrix44 flip = Matrix44::Identity();
    flip.row[1] = Vector4{0.0f, -1.0f, 0.0f, 0.0f};
    // With a height of 720, y = 100 becomes 719.5 - 100 = 619.5, and x moves left by half a pixel.
    flip.row[3] = Vector4{-0.5f, static_cast<zk_float32>(viewport.Height) - 0.5f, 0.0f, 1.0f};
    return flip.Multiply(&orthographic);
}

void DrawContext::SetTextStyle(const DrawTextStyle* style) {
    if (IDrawTextRenderer* renderer = GetTextRenderer(); renderer != nullptr && style != nullptr)
        renderer->SetTextStyle(style);
}
// Applies the caller's transform first and the screen projection after it. The viewport is read at
// this moment, so after a viewport change the transform has to be set again. The renderer is
// shared, so the new transform also affects text drawn through other contexts.
void DrawContext::SetTextTransform(const Matrix44* transform) {
    IDrawTextRenderer* renderer = GetTextRenderer();
    if (renderer == nullptr || transform == nullptr) return;
    const Matrix44 screen = BuildTextProjection(m_device);
    renderer->SetTransform(transform->Multiply(&screen));
}
// Leaves just the screen projection, as if the caller's transform were the identity.
void DrawContext::ResetTextTransform() {
    if (IDrawTextRenderer* renderer = GetTextRenderer(); renderer != nullptr) renderer->SetTransform(BuildTextProjection(m_device));
}
// Differs from DrawTextTagged only in the last argument, which is false here and true there. A
// null text is dropped, while the rectangle and position are passed on unchecked.
void DrawContext::DrawText(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text) {
    if (IDrawTextRenderer* renderer = GetTextRenderer(); renderer != nullptr && text != nullptr)
        renderer->DrawText(layoutRect, position, text, false);
}
void DrawContext::DrawTextTagged(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text) {
    if (IDrawTextRenderer* renderer = GetTextRenderer(); renderer != nullptr && text != nullptr)
        renderer->DrawText(layoutRect, position, text, true);
}
void DrawContext::FlushText() {
    if (IDrawTextRenderer* renderer = GetTextRenderer(); renderer != nullptr) renderer->Flush();
}

// Each output may be null. On failure none is written, so the caller's variables keep their old
// values.
bool DrawContext::GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32* minDepth,
                              zk_float32* maxDepth) {
    if (m_device == nullptr || m_device->GetD3DDevice() == nullptr) return false;
    D3DVIEWPORT9 viewport{};
    if (m_device->GetD3DDevice()->GetViewport(&viewport) < 0) return false;
    if (x != nullptr) *x = static_cast<zk_int32>(viewport.X);
    if (y != nullptr) *y = static_cast<zk_int32>(viewport.Y);
    if (right != nullptr) *right = static_cast<zk_int32>(viewport.X + viewport.Width);
    if (bottom != nullptr) *bottom = static_cast<zk_int32>(viewport.Y + viewport.Height);
    if (minDepth != nullptr) *minDepth = viewport.MinZ;
    if (maxDepth != nullptr) *maxDepth = viewport.MaxZ;
    return true;
}

// Replaces a reference the caller already holds, so *inOutReference must be null or a counted
// texture on entry. An empty sampler stores null and still returns true.
bool DrawContext::GetTextureRef(zk_int32 sampler, ZKGR::ZKTextureBase** inOutReference) {
    if (m_device == nullptr || inOutReference == nullptr) return false;
    ZKGR::ZKTextureBase* bound = m_device->GetTexture(DrawContextDetail::SamplerOf(sampler));
    // The new reference is taken before the old one is dropped: if both are the same texture and
    // the caller holds the last reference, the other order could destroy it.
    if (bound != nullptr) bound->AddRef();
    if (*inOutReference != nullptr) (*inOutReference)->Unref();
    *inOutReference = bound;
    return true;
}

// Unlike GetTextureRef, this overwrites the output without releasing what it held. The caller must
// release the texture it receives.
bool DrawContext::GetTexture(zk_int32 sampler, ZKGR::ZKTextureBase** outTexture) {
    if (m_device == nullptr || outTexture == nullptr) return false;
    *outTexture = m_device->GetTexture(DrawContextDetail::SamplerOf(sampler));
    if (*outTexture != nullptr) (*outTexture)->AddRef();
    return true;
}

// No reference is added here, unlike in GetTexture.
ZKGR::ZKSurface* DrawContext::GetRenderTarget(zk_int32 index) {
    return m_device != nullptr ? m_device->GetRenderTarget(index) : nullptr;
}
ZKGR::ZKSurface* DrawContext::GetDepthStencil() {
    return m_device != nullptr ? m_device->GetDepthStencilSurface() : nullptr;
}

void DrawContext::CallWithDeviceContext(DeviceContextFunction function, void* userValue, void* data) {
    if (function == nullptr) return;
    // The record lives on the stack, so the callback must not keep its address. Its device may be
    // null.
    const DrawDeviceRecord record{m_device, data};
    function(&record, userValue);
}

// Hands out the next aligned piece of the scratch buffer. Pieces are not freed one by one; the
// caller takes a mark first and returns to it later. A request that does not fit returns null and
// leaves the position unchanged.
void* DrawContext::AllocScratch(zk_uint32 size, zk_uint32 alignment) {
    if (m_scratchBase == nullptr || alignment == 0) return nullptr;
    const zk_uintptr position = reinterpret_cast<zk_uintptr>(m_scratchPosition);
    // At address 0x1004 with alignment 16 the pad is (16 - 4) % 16 = 12, giving 0x1010. The outer
    // remainder turns a full 16 into 0 when the address is already aligned.
    const zk_uintptr pad = (alignment - position % alignment) % alignment;
    const zk_uintptr end = reinterpret_cast<zk_uintptr>(m_scratchBase) + DrawContextEnums::kScratchSize;
    // Compares against the space left instead of adding to the position, so a very large size
    // cannot wrap around and pass. The first test keeps the second subtraction from going below
    // zero.
    if (end - position < pad || end - position - pad < size) return nullptr;
    m_scratchPosition += pad + size;
    return reinterpret_cast<void*>(position + pad);
}

zk_uintptr DrawContext::GetScratchMark() { return reinterpret_cast<zk_uintptr>(m_scratchPosition); }

// Going back to a mark gives up everything allocated after it, and later requests reuse that
// memory.
void DrawContext::SetScratchMark(zk_uintptr mark) {
    // Only a mark inside the buffer moves the position; anything else would hand out memory the
    // context does not own.
    const zk_uintptr base = reinterpret_cast<zk_uintptr>(m_scratchBase);
    // A mark equal to the end is accepted, since that is the position of a completely full buffer.
    if (m_scratchBase == nullptr || mark < base || mark > base + DrawContextEnums::kScratchSize) return;
    m_scratchPosition = reinterpret_cast<zk_uint8*>(mark);
}

void DrawContext::CallWithDevice(DeviceFunction function, void* value) {
    if (function == nullptr) return;
    // The extra reference keeps the device alive while the callback runs, even if it drops others.
    // A null device is still passed on.
    if (m_device != nullptr) m_device->AddRef();
    function(m_device, value);
    if (m_device != nullptr) m_device->Unref();
}

// Reports failure but fills the outputs with a 1 by 1 viewport, so a caller that ignores the
// result does not divide by a zero size.
bool DrawNullContext::GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32* minDepth,
                                  zk_float32* maxDepth) {
    if (x != nullptr) *x = 0;
    if (y != nullptr) *y = 0;
    if (right != nullptr) *right = 1;
    if (bottom != nullptr) *bottom = 1;
    if (minDepth != nullptr) *minDepth = 0.0f;
    if (maxDepth != nullptr) *maxDepth = 1.0f;
    return false;
}

VertexDeclarationHolder::~VertexDeclarationHolder() { Release(); }

void VertexDeclarationHolder::Release() {
    if (m_declaration != nullptr) m_declaration->Unref();
    // Clearing the pointer makes a second Release, such as the destructor's, do nothing.
    m_declaration = nullptr;
}

// Builds the declaration on the current draw device, which must be set beforehand. The old
// declaration goes first, so a failed call leaves the holder empty rather than with its former
// content.
bool VertexDeclarationHolder::Create(const void* elements, zk_uint32 count) {
    Release();
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    ZKKR::ZKAllocator* allocator = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    if (device == nullptr || allocator == nullptr || elements == nullptr) return false;
    auto* declaration = ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(allocator, device, allocator);
    if (declaration == nullptr) return false;
    // This is the holder's own reference. It is given back if creation fails, and m_declaration is
    // set only after success, so the holder never keeps a half-made object.
    declaration->AddRef();
    if (!declaration->Create(static_cast<const ZKGR::ZKVertexElement*>(elements), count)) {
        declaration->Unref();
        return false;
    }
    m_declaration = declaration;
    return true;
}

// Consumes the list: it is released after it runs, so the caller must not use it afterwards
// without a hold of its own.
void DrawContext::ExecuteCommandList(DrawCommandList* list) {
    if (list == nullptr) return;
    {
        // The inner scope ends the executor's life before the list is released, so its destructor
        // still runs while the list is held.
        DrawCommandExecutor executor(m_device);
        executor.Execute(list);
    }
    list->Release();
}
