// The headless device: keeps every state, binding and constant readable, validates and records
// draws without rasterising, clears and copies real surface memory, follows the layer's loss
// state, and serves one thread at a time (a call from a second thread while another thread is
// inside a call panics). A call builds its call-log line only while logging is on.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Internal.h"
#include "Platform/D3D9/D3D9Layer.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace D3D9DeviceDetail {

namespace internal = plat::d3d9::internal;
namespace layer = plat::d3d9::layer;

// ---------------------------------------------------------------------------------------------
// Names the call log decodes values into.

enum class ValueKind { kNumber, kHex, kBool, kFloat, kZBuffer, kFill, kShade, kCull, kCmp, kBlend, kBlendOp,
                       kStencilOp, kAddress, kFilter };

// One row describes one state: the index it is stored under, the name the call log prints, the
// starting value and the way to print it. Being listed in a table is also what makes a state
// valid, since the setters and getters refuse an id that has no row.
struct StateInfo {
    DWORD id;
    const char* name;
    // Raw 32-bit value as the API passes it, so a float state holds the float's bit pattern here
    // and not a converted integer.
    DWORD initial;
    ValueKind kind;
};

constexpr DWORD FloatBits(float value) { return std::bit_cast<DWORD>(value); }

// Every render state the device keeps, with the value a new or reset device starts from.
constexpr StateInfo kRenderStates[] = {
    {D3DRS_ZENABLE, "ZENABLE", D3DZB_TRUE, ValueKind::kZBuffer},
    {D3DRS_FILLMODE, "FILLMODE", D3DFILL_SOLID, ValueKind::kFill},
    {D3DRS_SHADEMODE, "SHADEMODE", D3DSHADE_GOURAUD, ValueKind::kShade},
    {D3DRS_ZWRITEENABLE, "ZWRITEENABLE", 1, ValueKind::kBool},
    {D3DRS_ALPHATESTENABLE, "ALPHATESTENABLE", 0, ValueKind::kBool},
    {D3DRS_LASTPIXEL, "LASTPIXEL", 1, ValueKind::kBool},
    {D3DRS_SRCBLEND, "SRCBLEND", D3DBLEND_ONE, ValueKind::kBlend},
    {D3DRS_DESTBLEND, "DESTBLEND", D3DBLEND_ZERO, ValueKind::kBlend},
    {D3DRS_CULLMODE, "CULLMODE", D3DCULL_CCW, ValueKind::kCull},
    {D3DRS_ZFUNC, "ZFUNC", D3DCMP_LESSEQUAL, ValueKind::kCmp},
    {D3DRS_ALPHAREF, "ALPHAREF", 0, ValueKind::kNumber},
    {D3DRS_ALPHAFUNC, "ALPHAFUNC", D3DCMP_ALWAYS, ValueKind::kCmp},
    {D3DRS_DITHERENABLE, "DITHERENABLE", 0, ValueKind::kBool},
    {D3DRS_ALPHABLENDENABLE, "ALPHABLENDENABLE", 0, ValueKind::kBool},
    {D3DRS_FOGENABLE, "FOGENABLE", 0, ValueKind::kBool},
    {D3DRS_SPECULARENABLE, "SPECULARENABLE", 0, ValueKind::kBool},
    {D3DRS_FOGCOLOR, "FOGCOLOR", 0, ValueKind::kHex},
    {D3DRS_FOGTABLEMODE, "FOGTABLEMODE", 0, ValueKind::kNumber},
    {D3DRS_FOGSTART, "FOGSTART", FloatBits(0.0f), ValueKind::kFloat},
    {D3DRS_FOGEND, "FOGEND", FloatBits(1.0f), ValueKind::kFloat},
    {D3DRS_FOGDENSITY, "FOGDENSITY", FloatBits(1.0f), ValueKind::kFloat},
    {D3DRS_RANGEFOGENABLE, "RANGEFOGENABLE", 0, ValueKind::kBool},
    {D3DRS_STENCILENABLE, "STENCILENABLE", 0, ValueKind::kBool},
    {D3DRS_STENCILFAIL, "STENCILFAIL", D3DSTENCILOP_KEEP, ValueKind::kStencilOp},
    {D3DRS_STENCILZFAIL, "STENCILZFAIL", D3DSTENCILOP_KEEP, ValueKind::kStencilOp},
    {D3DRS_STENCILPASS, "STENCILPASS", D3DSTENCILOP_KEEP, ValueKind::kStencilOp},
    {D3DRS_STENCILFUNC, "STENCILFUNC", D3DCMP_ALWAYS, ValueKind::kCmp},
    {D3DRS_STENCILREF, "STENCILREF", 0, ValueKind::kNumber},
    {D3DRS_STENCILMASK, "STENCILMASK", 0xFFFFFFFFu, ValueKind::kHex},
    {D3DRS_STENCILWRITEMASK, "STENCILWRITEMASK", 0xFFFFFFFFu, ValueKind::kHex},
    {D3DRS_TEXTUREFACTOR, "TEXTUREFACTOR", 0xFFFFFFFFu, ValueKind::kHex},
    {D3DRS_WRAP0, "WRAP0", 0, ValueKind::kHex},
    {D3DRS_CLIPPING, "CLIPPING", 1, ValueKind::kBool},
    {D3DRS_LIGHTING, "LIGHTING", 1, ValueKind::kBool},
    {D3DRS_AMBIENT, "AMBIENT", 0, ValueKind::kHex},
    {D3DRS_FOGVERTEXMODE, "FOGVERTEXMODE", 0, ValueKind::kNumber},
    {D3DRS_COLORVERTEX, "COLORVERTEX", 1, ValueKind::kBool},
    {D3DRS_LOCALVIEWER, "LOCALVIEWER", 1, ValueKind::kBool},
    {D3DRS_NORMALIZENORMALS, "NORMALIZENORMALS", 0, ValueKind::kBool},
    {D3DRS_CLIPPLANEENABLE, "CLIPPLANEENABLE", 0, ValueKind::kHex},
    {D3DRS_POINTSIZE, "POINTSIZE", FloatBits(1.0f), ValueKind::kFloat},
    {D3DRS_POINTSIZE_MIN, "POINTSIZE_MIN", FloatBits(1.0f), ValueKind::kFloat},
    {D3DRS_POINTSPRITEENABLE, "POINTSPRITEENABLE", 0, ValueKind::kBool},
    {D3DRS_POINTSCALEENABLE, "POINTSCALEENABLE", 0, ValueKind::kBool},
    {D3DRS_MULTISAMPLEANTIALIAS, "MULTISAMPLEANTIALIAS", 1, ValueKind::kBool},
    {D3DRS_MULTISAMPLEMASK, "MULTISAMPLEMASK", 0xFFFFFFFFu, ValueKind::kHex},
    {D3DRS_POINTSIZE_MAX, "POINTSIZE_MAX", FloatBits(64.0f), ValueKind::kFloat},
    {D3DRS_COLORWRITEENABLE, "COLORWRITEENABLE", 0xF, ValueKind::kHex},
    {D3DRS_BLENDOP, "BLENDOP", D3DBLENDOP_ADD, ValueKind::kBlendOp},
    {D3DRS_SCISSORTESTENABLE, "SCISSORTESTENABLE", 0, ValueKind::kBool},
    {D3DRS_SLOPESCALEDEPTHBIAS, "SLOPESCALEDEPTHBIAS", FloatBits(0.0f), ValueKind::kFloat},
    {D3DRS_ANTIALIASEDLINEENABLE, "ANTIALIASEDLINEENABLE", 0, ValueKind::kBool},
    {D3DRS_TWOSIDEDSTENCILMODE, "TWOSIDEDSTENCILMODE", 0, ValueKind::kBool},
    {D3DRS_CCW_STENCILFAIL, "CCW_STENCILFAIL", D3DSTENCILOP_KEEP, ValueKind::kStencilOp},
    {D3DRS_CCW_STENCILZFAIL, "CCW_STENCILZFAIL", D3DSTENCILOP_KEEP, ValueKind::kStencilOp},
    {D3DRS_CCW_STENCILPASS, "CCW_STENCILPASS", D3DSTENCILOP_KEEP, ValueKind::kStencilOp},
    {D3DRS_CCW_STENCILFUNC, "CCW_STENCILFUNC", D3DCMP_ALWAYS, ValueKind::kCmp},
    {D3DRS_COLORWRITEENABLE1, "COLORWRITEENABLE1", 0xF, ValueKind::kHex},
    {D3DRS_COLORWRITEENABLE2, "COLORWRITEENABLE2", 0xF, ValueKind::kHex},
    {D3DRS_COLORWRITEENABLE3, "COLORWRITEENABLE3", 0xF, ValueKind::kHex},
    {D3DRS_BLENDFACTOR, "BLENDFACTOR", 0xFFFFFFFFu, ValueKind::kHex},
    {D3DRS_SRGBWRITEENABLE, "SRGBWRITEENABLE", 0, ValueKind::kBool},
    {D3DRS_DEPTHBIAS, "DEPTHBIAS", FloatBits(0.0f), ValueKind::kFloat},
    {D3DRS_SEPARATEALPHABLENDENABLE, "SEPARATEALPHABLENDENABLE", 0, ValueKind::kBool},
    {D3DRS_SRCBLENDALPHA, "SRCBLENDALPHA", D3DBLEND_ONE, ValueKind::kBlend},
    {D3DRS_DESTBLENDALPHA, "DESTBLENDALPHA", D3DBLEND_ZERO, ValueKind::kBlend},
    {D3DRS_BLENDOPALPHA, "BLENDOPALPHA", D3DBLENDOP_ADD, ValueKind::kBlendOp},
};

// Sampler states with their starting values. SetDefaults copies this table into each sampler slot,
// so a state added here needs an id below D3DSAMP_STATE_BOUND, the length of a slot's array.
constexpr StateInfo kSamplerStates[] = {
    {D3DSAMP_ADDRESSU, "ADDRESSU", D3DTADDRESS_WRAP, ValueKind::kAddress},
    {D3DSAMP_ADDRESSV, "ADDRESSV", D3DTADDRESS_WRAP, ValueKind::kAddress},
    {D3DSAMP_ADDRESSW, "ADDRESSW", D3DTADDRESS_WRAP, ValueKind::kAddress},
    {D3DSAMP_BORDERCOLOR, "BORDERCOLOR", 0, ValueKind::kHex},
    {D3DSAMP_MAGFILTER, "MAGFILTER", D3DTEXF_POINT, ValueKind::kFilter},
    {D3DSAMP_MINFILTER, "MINFILTER", D3DTEXF_POINT, ValueKind::kFilter},
    {D3DSAMP_MIPFILTER, "MIPFILTER", D3DTEXF_NONE, ValueKind::kFilter},
    {D3DSAMP_MIPMAPLODBIAS, "MIPMAPLODBIAS", FloatBits(0.0f), ValueKind::kFloat},
    {D3DSAMP_MAXMIPLEVEL, "MAXMIPLEVEL", 0, ValueKind::kNumber},
    {D3DSAMP_MAXANISOTROPY, "MAXANISOTROPY", 1, ValueKind::kNumber},
    {D3DSAMP_SRGBTEXTURE, "SRGBTEXTURE", 0, ValueKind::kBool},
    {D3DSAMP_ELEMENTINDEX, "ELEMENTINDEX", 0, ValueKind::kNumber},
    {D3DSAMP_DMAPOFFSET, "DMAPOFFSET", 0, ValueKind::kNumber},
};

// Linear search by id. Null means the device does not keep that state, and callers turn it into
// D3DERR_INVALIDCALL before indexing a state array, so an unknown id never reaches the arrays.
const StateInfo* FindState(const StateInfo* table, size_t count, DWORD id) {
    for (size_t i = 0; i < count; ++i) {
        if (table[i].id == id) return &table[i];
    }
    return nullptr;
}

// Gatekeeper for m_renderStates: the ids found here are the ones SetRenderState and GetRenderState
// use as an index.
const StateInfo* FindRenderState(DWORD id) {
    return FindState(kRenderStates, std::size(kRenderStates), id);
}
const StateInfo* FindSamplerState(DWORD id) {
    return FindState(kSamplerStates, std::size(kSamplerStates), id);
}

// The name of value in a list that starts at `first`, or null.
const char* NameIn(std::initializer_list<const char*> names, DWORD first, DWORD value) {
    // The lower bound is tested first because the values are unsigned: with first 1 and value 0
    // the subtraction would wrap to a huge number.
    if (value < first || value - first >= names.size()) return nullptr;
    // With first 1 and value 4, index 3 of the comparison list gives LESSEQUAL. The list itself
    // lives only for the calling expression, but the returned pointer is to a string literal, so
    // it stays valid.
    return names.begin()[value - first];
}

std::string Number(DWORD value) { return std::to_string(value); }

using internal::Hex;

// Turns a raw state value into log text. The direct kinds return at once; the enumerated kinds
// look up a name and fall through to the end, where a value outside its list is printed as a
// decimal number, so an odd value still shows in the log.
std::string DecodeValue(ValueKind kind, DWORD value) {
    const char* name = nullptr;
    switch (kind) {
        case ValueKind::kNumber: return Number(value);
        case ValueKind::kHex: return Hex(value);
        // A nonzero value of any size reads as TRUE, while the stored state keeps the exact number
        // given.
        case ValueKind::kBool: return value != 0 ? "TRUE" : "FALSE";
        case ValueKind::kFloat: {
            char text[32];
            // Undoes FloatBits: the bits are reinterpreted as a float, so 0x3F800000 prints as 1.
            // The %g form fits well inside the 32 characters.
            std::snprintf(text, sizeof(text), "%g", static_cast<double>(std::bit_cast<float>(value)));
            return text;
        }
        case ValueKind::kZBuffer: name = NameIn({"FALSE", "TRUE", "USEW"}, 0, value); break;
        case ValueKind::kFill: name = NameIn({"POINT", "WIREFRAME", "SOLID"}, 1, value); break;
        case ValueKind::kShade: name = NameIn({"FLAT", "GOURAUD", "PHONG"}, 1, value); break;
        case ValueKind::kCull: name = NameIn({"NONE", "CW", "CCW"}, 1, value); break;
        case ValueKind::kCmp:
            name = NameIn({"NEVER", "LESS", "EQUAL", "LESSEQUAL", "GREATER", "NOTEQUAL", "GREATEREQUAL", "ALWAYS"},
                          1, value);
            break;
        case ValueKind::kBlend:
            name = NameIn({"ZERO", "ONE", "SRCCOLOR", "INVSRCCOLOR", "SRCALPHA", "INVSRCALPHA", "DESTALPHA",
                           "INVDESTALPHA", "DESTCOLOR", "INVDESTCOLOR", "SRCALPHASAT", "BOTHSRCALPHA",
                           "BOTHINVSRCALPHA", "BLENDFACTOR", "INVBLENDFACTOR"},
                          1, value);
            break;
        case ValueKind::kBlendOp: name = NameIn({"ADD", "SUBTRACT", "REVSUBTRACT", "MIN", "MAX"}, 1, value); break;
        case ValueKind::kStencilOp:
            name = NameIn({"KEEP", "ZERO", "REPLACE", "INCRSAT", "DECRSAT", "INVERT", "INCR", "DECR"}, 1, value);
            break;
        case ValueKind::kAddress: name = NameIn({"WRAP", "MIRROR", "CLAMP", "BORDER", "MIRRORONCE"}, 1, value); break;
        case ValueKind::kFilter:
            // This list starts at 0 and has no names for 4 and 5. The digits hold those two places
            // so that 6 and 7 still land on PYRAMIDALQUAD and GAUSSIANQUAD.
            name = NameIn({"NONE", "POINT", "LINEAR", "ANISOTROPIC", "4", "5", "PYRAMIDALQUAD", "GAUSSIANQUAD"}, 0,
                          value);
            break;
    }
    return name != nullptr ? std::string(name) : Number(value);
}

const char* PrimitiveName(D3DPRIMITIVETYPE type) {
    const char* name =
        NameIn({"POINTLIST", "LINELIST", "LINESTRIP", "TRIANGLELIST", "TRIANGLESTRIP", "TRIANGLEFAN"}, 1, type);
    // Never null, so callers can append the result straight to a std::string.
    return name != nullptr ? name : "?";
}

std::string ResultName(HRESULT result) {
    switch (result) {
        case D3D_OK: return "D3D_OK";
        case D3DERR_DEVICELOST: return "D3DERR_DEVICELOST";
        case D3DERR_DEVICENOTRESET: return "D3DERR_DEVICENOTRESET";
        case D3DERR_INVALIDCALL: return "D3DERR_INVALIDCALL";
        case D3DERR_DRIVERINTERNALERROR: return "D3DERR_DRIVERINTERNALERROR";
        case D3DERR_NOTAVAILABLE: return "D3DERR_NOTAVAILABLE";
        case D3DERR_OUTOFVIDEOMEMORY: return "D3DERR_OUTOFVIDEOMEMORY";
        case E_OUTOFMEMORY: return "E_OUTOFMEMORY";
        // A code without a name here is printed as its 32 bits in hexadecimal, which keeps the
        // failure bit visible; a signed decimal would be a large negative number.
        default: return Hex(static_cast<DWORD>(result));
    }
}

// Kinds come from two sets, the API's resource types and the layer's own values for objects that
// are not resources. Both share one switch, so a new kind must not reuse a number already listed
// or the switch will not compile.
const char* KindName(uint32_t kind) {
    switch (kind) {
        case D3DRTYPE_SURFACE: return "surface";
        case D3DRTYPE_VOLUME: return "volume";
        case D3DRTYPE_TEXTURE: return "texture";
        case D3DRTYPE_VOLUMETEXTURE: return "volumetexture";
        case D3DRTYPE_CUBETEXTURE: return "cubetexture";
        case D3DRTYPE_VERTEXBUFFER: return "vertexbuffer";
        case D3DRTYPE_INDEXBUFFER: return "indexbuffer";
        case plat::d3d9::testing::kKindVertexDeclaration: return "declaration";
        case plat::d3d9::testing::kKindVertexShader: return "vertexshader";
        case plat::d3d9::testing::kKindPixelShader: return "pixelshader";
        case plat::d3d9::testing::kKindQuery: return "query";
        default: return "object";
    }
}

// "texture#4", "null", or "object" for something the layer did not make.
std::string ObjectName(IUnknown* object) {
    if (object == nullptr) return "null";
    internal::ObjectTag tag{};
    // The serial number comes from the tag the layer gave the object, so a log names the same
    // object the same way throughout and does not depend on addresses that change between runs.
    if (!internal::GetObjectTag(object, &tag)) return "object";
    return std::string(KindName(tag.kind)) + "#" + std::to_string(tag.serial);
}

// "l,t-r,b".
std::string RectText(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "-" + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

// Vertices a draw of `count` primitives of the type reads; 0 for an unknown type or no primitive
// (a strip or fan of none would otherwise still read its first vertices and count as a draw).
uint64_t VerticesOf(D3DPRIMITIVETYPE type, UINT count) {
    if (count == 0) return 0;
    // Widened before the arithmetic: 0xFFFFFFFF triangles need three times as many vertices, which
    // does not fit in 32 bits and would wrap to a small count that passes the buffer checks.
    const uint64_t n = count;
    switch (type) {
        case D3DPT_POINTLIST: return n;
        case D3DPT_LINELIST: return n * 2;
        case D3DPT_LINESTRIP: return n + 1;
        case D3DPT_TRIANGLELIST: return n * 3;
        // A strip or fan spends two vertices to get started and then one for each triangle, so 4
        // triangles read 6 vertices, where a list of 4 reads 12.
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return n + 2;
        default: return 0;
    }
}

// Bytes one element of the declaration type reads; 0 for UNUSED or an unknown type.
uint32_t DeclTypeBytes(BYTE type) {
    switch (type) {
        case D3DDECLTYPE_FLOAT1: return 4;
        case D3DDECLTYPE_FLOAT2: return 8;
        case D3DDECLTYPE_FLOAT3: return 12;
        case D3DDECLTYPE_FLOAT4: return 16;
        case D3DDECLTYPE_SHORT4:
        case D3DDECLTYPE_SHORT4N:
        case D3DDECLTYPE_USHORT4N:
        case D3DDECLTYPE_FLOAT16_4: return 8;
        case D3DDECLTYPE_UNUSED: return 0;
        // The types not listed above take four bytes, such as a packed colour or two shorts. The
        // comparison relies on UNUSED being the highest type value, so anything beyond it counts
        // as unknown and reads nothing.
        default: return type < D3DDECLTYPE_UNUSED ? 4 : 0;
    }
}

// Samplers 0-15 are slots 0-15, D3DDMAPSAMPLER..D3DVERTEXTEXTURESAMPLER3 slots 16-20.
inline constexpr size_t kSamplerSlots = 21;
// One past the last slot, so it can never be confused with a real one. Callers must compare
// against it before indexing m_textures or m_samplerStates.
inline constexpr size_t kNoSlot = kSamplerSlots;
// Packs the API's two separate sampler ranges into one dense index, so textures and sampler states
// can sit in small arrays instead of ones that span the gap between the ranges.
size_t SamplerSlot(DWORD sampler) {
    if (sampler < 16) return sampler;
    // The displacement sampler takes slot 16 and the vertex samplers follow it. D3DDMAPSAMPLER +
    // 2, for example, becomes slot 18.
    if (sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER3) return 16 + (sampler - D3DDMAPSAMPLER);
    return kNoSlot;
}

// Counted in registers of four floats, so the vertex bank holds 1024 floats and the pixel bank
// below 896. The limit checks in CopyConstantsIn and CopyConstantsOut are in registers as well.
inline constexpr UINT kVertexConstants = 256;
inline constexpr UINT kPixelConstants = 224;
inline constexpr UINT kStreams = 16;
inline constexpr UINT kTargets = 4;
inline constexpr UINT kClipPlanes = 6;

// The slot changes before the old object is released, so whatever that release sets off never
// sees a dying object still bound.
template <typename T>
void Assign(T*& slot, T* object) {
    // The new reference is taken before the old one is dropped. When a caller binds the object
    // that is already bound and the slot holds its last reference, the other order would destroy
    // it in between.
    if (object != nullptr) object->AddRef();
    T* old = slot;
    slot = object;
    if (old != nullptr) old->Release();
}

// Common ending of the getters: the caller receives a reference of its own and must release it. An
// empty slot is a success that hands out null; getters that must answer D3DERR_NOTFOUND test for
// the empty slot before they come here.
template <typename T>
HRESULT Hand(T* object, T** out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    if (object != nullptr) object->AddRef();
    *out = object;
    return D3D_OK;
}

// Returns a copy taken under the layer's mutex, so the answer may be out of date as soon as the
// lock is gone. Code that must decide and act on the same state, as Record does, reads the loss
// state under its own lock instead.
layer::LossState CurrentLoss() {
    layer::LayerState& state = layer::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.loss;
}

// Covers both being lost and waiting for a reset. TestCooperativeLevel is the call that tells the
// two apart.
bool IsDeviceLost() { return CurrentLoss() != layer::LossState::kOk; }

// Runs f with the layer's mutex held. The mutex is not recursive, so f must not call anything that
// locks the layer state again, such as CurrentLoss or Record.
template <typename F>
void WithCounters(F f) {
    layer::LayerState& state = layer::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    f(state.counters);
}

// Checks and completes presentation parameters as CreateDevice and Reset take them: a windowed
// zero size and unknown format come from the desktop mode, a back-buffer count of 0 reads 1.
HRESULT CompleteParameters(D3DPRESENT_PARAMETERS& p) {
    layer::LayerState& state = layer::State();
    // Held to the end of the method, as the desktop mode and the mode table are both read from the
    // layer state. A caller must not hold the mutex already; ResetWith and CreateHeadlessDevice
    // close their own lock scopes first.
    std::lock_guard<std::mutex> lock(state.mutex);
    // The parameters are completed in place while they are being checked, so a failure can leave
    // them half changed. Both callers pass a copy and write it back to the application's structure
    // only after success.
    if (p.BackBufferCount == 0) p.BackBufferCount = 1;
    if (p.BackBufferCount > 3) return D3DERR_INVALIDCALL;
    if (p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY) return D3DERR_INVALIDCALL;
    // Runs after the count was completed, so a copy swap effect with a count of 0 is accepted as
    // one back buffer.
    if (p.SwapEffect == D3DSWAPEFFECT_COPY && p.BackBufferCount != 1) return D3DERR_INVALIDCALL;
    if (p.Windowed) {
        // The desktop mode is needed only when something is left open. A window that gives its
        // size and format in full can be made without a desktop mode, while one that leaves a gap
        // then fails with D3DERR_NOTAVAILABLE.
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0 || p.BackBufferFormat == D3DFMT_UNKNOWN) {
            if (!state.desktop.has_value()) return D3DERR_NOTAVAILABLE;
            // Each field is filled on its own: with a 1920 by 1080 desktop, a request of 800 by 0
            // becomes 800 by 1080.
            if (p.BackBufferWidth == 0) p.BackBufferWidth = state.desktop->Width;
            if (p.BackBufferHeight == 0) p.BackBufferHeight = state.desktop->Height;
            if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = state.desktop->Format;
        }
        // A window presents at the desktop's rate and can only wait for one vertical blank.
        if (p.FullScreen_RefreshRateInHz != 0) return D3DERR_INVALIDCALL;
        if (p.PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT && p.PresentationInterval != D3DPRESENT_INTERVAL_ONE &&
            p.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE) {
            return D3DERR_INVALIDCALL;
        }
    } else {
        bool found = false;
        // Display modes are listed without alpha, so an A8R8G8B8 back buffer is matched against an
        // X8R8G8B8 mode of the same size.
        const D3DFORMAT adapterFormat =
            p.BackBufferFormat == D3DFMT_A8R8G8B8 ? D3DFMT_X8R8G8B8 : p.BackBufferFormat;
        for (const D3DDISPLAYMODE& mode : state.modes) {
            // Size, format and rate must all agree with one and the same table entry. A refresh
            // rate of 0 accepts whichever rate that entry has; FullScreenModeOf later picks the
            // actual number.
            if (mode.Width == p.BackBufferWidth && mode.Height == p.BackBufferHeight &&
                (mode.Format == p.BackBufferFormat || mode.Format == adapterFormat) &&
                (p.FullScreen_RefreshRateInHz == 0 || p.FullScreen_RefreshRateInHz == mode.RefreshRate)) {
                found = true;
            }
        }
        if (!found) return D3DERR_INVALIDCALL;
        // Full screen accepts waits of one to four vertical blanks. The intervals are listed one
        // by one, so any other bit pattern, including a combination of two intervals, is refused.
        switch (p.PresentationInterval) {
            case D3DPRESENT_INTERVAL_DEFAULT:
            case D3DPRESENT_INTERVAL_ONE:
            case D3DPRESENT_INTERVAL_TWO:
            case D3DPRESENT_INTERVAL_THREE:
            case D3DPRESENT_INTERVAL_FOUR:
            case D3DPRESENT_INTERVAL_IMMEDIATE: break;
            default: return D3DERR_INVALIDCALL;
        }
    }
    internal::FormatLayout colour{};
    // Runs after the desktop format was filled in, so an unknown format from a windowed request
    // has been replaced by now. A depth format cannot serve as a colour buffer.
    if (!internal::GetFormatLayout(p.BackBufferFormat, &colour) || colour.depth) return D3DERR_INVALIDCALL;
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE) {
        // Multisampling goes only with the discard swap effect, and only with 2 or 4 samples at
        // quality 0.
        if (p.SwapEffect != D3DSWAPEFFECT_DISCARD) return D3DERR_INVALIDCALL;
        if (p.MultiSampleType != D3DMULTISAMPLE_2_SAMPLES && p.MultiSampleType != D3DMULTISAMPLE_4_SAMPLES) {
            return D3DERR_INVALIDCALL;
        }
        if (p.MultiSampleQuality != 0) return D3DERR_INVALIDCALL;
    }
    if (p.EnableAutoDepthStencil) {
        internal::FormatLayout depth{};
        // The depth format is looked at only when an automatic depth surface is asked for;
        // otherwise the field may hold anything.
        if (!internal::GetFormatLayout(p.AutoDepthStencilFormat, &depth) || !depth.depth) return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Clear uses this to refuse a stencil clear on a depth surface whose format has no stencil bits.
bool HasStencil(D3DFORMAT format) { return format == D3DFMT_D24S8 || format == D3DFMT_D24FS8; }

// The display mode full-screen parameters put in force (checked against the table before): their
// size, the adapter format of their back-buffer format, and their refresh rate or the table's.
D3DDISPLAYMODE FullScreenModeOf(const D3DPRESENT_PARAMETERS& p, const layer::LayerState& state) {
    const D3DFORMAT format = p.BackBufferFormat == D3DFMT_A8R8G8B8 ? D3DFMT_X8R8G8B8 : p.BackBufferFormat;
    D3DDISPLAYMODE mode{p.BackBufferWidth, p.BackBufferHeight, p.FullScreen_RefreshRateInHz, format};
    for (const D3DDISPLAYMODE& known : state.modes) {
        // A rate given in the parameters ends the search at once, and so does the first matching
        // entry after it sets a rate, so the earliest match in the table wins.
        if (mode.RefreshRate != 0) break;
        if (known.Width == mode.Width && known.Height == mode.Height &&
            (known.Format == format || known.Format == p.BackBufferFormat)) {
            mode.RefreshRate = known.RefreshRate;
        }
    }
    // Reached with 0 when no matching entry supplies a rate, so callers get a nonzero refresh
    // rate.
    if (mode.RefreshRate == 0) mode.RefreshRate = 60;
    return mode;
}

// ---------------------------------------------------------------------------------------------

class HeadlessDevice final : public IDirect3DDevice9 {
public:
    // Starts with one reference, which belongs to whoever creates the device, and takes a
    // reference on the factory that the destructor gives back. The device has no surfaces and no
    // default states until Start succeeds.
    HeadlessDevice(IDirect3D9* d3d, D3DDEVTYPE type)
        : m_registry(std::make_shared<internal::DeviceRegistry>(this)), m_d3d(d3d), m_type(type) {
        m_d3d->AddRef();
        m_serial = internal::NoteCreated(plat::d3d9::testing::kKindDevice, D3DPOOL_DEFAULT);
        for (int i = 0; i < 256; ++i) {
            // Identity ramp: multiplying by 257 spreads 0 to 255 over the full 16 bits, so 128
            // gives 32896 and 255 gives exactly 65535. SetDefaults does not touch the ramp, so one
            // set by the application survives a reset.
            m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = static_cast<WORD>(i * 257);
        }
    }

    // Makes the implicit surfaces for the parameters and sets every state to its default.
    HRESULT Start(const D3DPRESENT_PARAMETERS& parameters) {
        // Surfaces come first because they can fail and SetDefaults binds them. On failure the
        // parameters stay zeroed and the caller is expected to release the device.
        HRESULT result = MakeImplicitSurfaces(parameters);
        if (FAILED(result)) return result;
        // Must be stored before the next two calls, since both SetDefaults and NoteDisplayMode
        // read m_parameters.
        m_parameters = parameters;
        SetDefaults();
        NoteDisplayMode();
        return D3D_OK;
    }

    // Shared ownership lets a holder keep the registry after the device is gone, which is how an
    // object that outlives its device can still ask about it without touching freed memory.
    const std::shared_ptr<internal::DeviceRegistry>& Registry() const { return m_registry; }

    // ---- Ownership: one thread inside the device at a time.
    class CallScope {
    public:
        // Declared first in a device method so that ownership is held over the whole body and
        // given back on whichever return path is taken. Scopes nest on one thread, because Enter
        // counts depth.
        explicit CallScope(HeadlessDevice& device) : m_device(device) { m_device.Enter(); }
        ~CallScope() { m_device.Leave(); }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        HeadlessDevice& m_device;
    };

    bool TryEnter() {
        const std::thread::id me = std::this_thread::get_id();
        std::thread::id expected{};
        // The exchange succeeds only when no thread owns the device. When it fails, expected is
        // overwritten with the current owner, so the second test recognises this same thread
        // coming in again, for instance within a held call.
        if (!m_owner.compare_exchange_strong(expected, me) && expected != me) return false;
        // The depth is a plain integer because only the owning thread changes it; the atomic owner
        // field orders the change before the next thread gets in.
        ++m_depth;
        return true;
    }
    // A second thread is not made to wait. Overlapping use is treated as a programming error and
    // stops at once, which shows the mistake at the call that made it.
    void Enter() {
        if (!TryEnter()) {
            ZK_PANIC("IDirect3DDevice9 called from a second thread while another thread is inside a device call");
        }
        // Only the outermost call asks the guard; nested calls run under the permission already
        // given. A call held through BeginHeldDeviceCall uses TryEnter, so neither it nor the
        // calls nested in it consult the guard.
        if (m_depth == 1 && m_guard != nullptr && !m_guard(m_guardContext)) {
            // Ownership is handed back before the panic. The enclosing CallScope is still being
            // constructed at this point, so its destructor would not do it if the panic unwound
            // the stack.
            Leave();
            ZK_PANIC("IDirect3DDevice9 called during a frame by a thread that does not hold the draw lock");
        }
    }
    // The pair belongs together: the context is passed back to the guard untouched and is not
    // owned here, so it must live as long as the guard stays set. A null guard switches the check
    // off.
    void SetGuard(plat::d3d9::DeviceCallGuard guard, void* context) {
        m_guard = guard;
        m_guardContext = context;
    }
    void Leave() {
        // The owner is cleared only when the outermost call ends. Nothing of the device may be
        // touched after the store, as another thread can enter from that moment on.
        if (--m_depth == 0) m_owner.store(std::thread::id{});
    }
    // Can be asked from any thread: only the calling thread itself can store its own id as owner,
    // so a true answer cannot change behind the caller's back.
    bool OwnedByCaller() const { return m_owner.load() == std::this_thread::get_id(); }

    // ---- IUnknown. Objects the device made hold no reference on it, so the device goes with its
    // own last reference whatever is bound: the registry makes every object it made forget it
    // first (under the registry's mutex, which is also where GetDevice of an object adds its
    // reference), then the device drops its bindings. Any thread may drop the last reference.
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        // The registry does the decrement, because a lookup of the device through one of its
        // objects may race with the last release. The result is kept in a local, since no member
        // may be read once the device has deleted itself.
        const ULONG left = m_registry->ReleaseDevice(m_references);
        if (left == 0) delete this;
        return left;
    }

    // ---- Device.
    HRESULT TestCooperativeLevel() override {
        CallScope scope(*this);
        layer::LayerState& state = layer::State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // A driver failure takes priority over the loss state, so it is reported even while the
        // device is also lost.
        if (state.driverFailure) return D3DERR_DRIVERINTERNALERROR;
        switch (state.loss) {
            case layer::LossState::kLost: return D3DERR_DEVICELOST;
            case layer::LossState::kNotReset: return D3DERR_DEVICENOTRESET;
            default: return D3D_OK;
        }
    }

    HRESULT GetDirect3D(IDirect3D9** d3d) override {
        CallScope scope(*this);
        return Hand(m_d3d, d3d);
    }

    HRESULT GetDeviceCaps(D3DCAPS9* caps) override {
        CallScope scope(*this);
        if (caps == nullptr) return D3DERR_INVALIDCALL;
        // Asks the factory with the type the device was created with, so the device and the
        // factory report the same capabilities.
        return m_d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, m_type, caps);
    }

    UINT GetAvailableTextureMem() override {
        CallScope scope(*this);
        // A fixed 512 MB, or 536870912 bytes. It does not fall as textures are made.
        return 512u << 20;
    }

    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override {
        CallScope scope(*this);
        if (swapChain != 0 || mode == nullptr) return D3DERR_INVALIDCALL;
        // A window runs in whatever mode the adapter reports at this moment. Full screen derives
        // the mode from the device's own parameters instead, including a nonzero refresh rate when
        // they asked for 0.
        if (m_parameters.Windowed) return m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode);
        layer::LayerState& state = layer::State();
        std::lock_guard<std::mutex> lock(state.mutex);
        *mode = FullScreenModeOf(m_parameters, state);
        return D3D_OK;
    }

    // A failed reset, whatever the cause, leaves the device waiting for a reset that succeeds
    // (D3DERR_DEVICENOTRESET), unless it is lost and cannot be reset yet (D3DERR_DEVICELOST).
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override {
        CallScope scope(*this);
        // The work is done in a helper so that its many early returns all pass through the one
        // place below that counts the outcome and updates the loss state.
        const HRESULT result = ResetWith(parameters);
        layer::LayerState& state = layer::State();
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            if (SUCCEEDED(result)) {
                ++state.counters.resets;
            } else {
                ++state.counters.failedResets;
                // A lost device stays lost here, because a failed attempt cannot make it
                // resettable. From the normal state, even a reset refused for a null pointer or an
                // open scene moves the device to waiting for a reset.
                if (state.loss != layer::LossState::kLost) state.loss = layer::LossState::kNotReset;
            }
        }
        if (layer::CallLogging()) layer::LogCall("Reset() = " + ResultName(result));
        return result;
    }

    // Nothing is shown; what the presentation was given is recorded for tests, and the present
    // moves pending queries on.
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride, const void*) override {
        CallScope scope(*this);
        // A present between BeginScene and EndScene is refused before the loss check, so this
        // mistake is reported on a lost device too.
        if (m_inScene) return D3DERR_INVALIDCALL;
        if (IsDeviceLost()) return D3DERR_DEVICELOST;
        plat::d3d9::testing::PresentRecord record{};
        // The flags keep a null rectangle apart from an all-zero one; without them both would look
        // the same in the record.
        record.hasSource = sourceRect != nullptr;
        if (sourceRect != nullptr) record.source = *sourceRect;
        record.hasDestination = destRect != nullptr;
        if (destRect != nullptr) record.destination = *destRect;
        record.windowOverride = destWindowOverride;
        {
            layer::LayerState& state = layer::State();
            std::lock_guard<std::mutex> lock(state.mutex);
            ++state.counters.presents;
            // Works as a clock for the layer. It moves only on a successful present, so pending
            // work that is timed by it does not advance while the device is lost.
            ++state.presentSerial;
            state.lastPresent = record;
        }
        if (layer::CallLogging()) {
            std::string line = "Present(";
            // Starts empty and becomes a comma once something has been written, so any mix of
            // optional parts reads properly, for example Present(source 0,0-640,480, window).
            const char* separator = "";
            if (sourceRect != nullptr) {
                line += "source " + RectText(*sourceRect);
                separator = ", ";
            }
            if (destRect != nullptr) {
                line += separator + ("destination " + RectText(*destRect));
                separator = ", ";
            }
            if (destWindowOverride != nullptr) line += std::string(separator) + "window";
            layer::LogCall(line + ")");
        }
        return D3D_OK;
    }

    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** backBuffer) override {
        CallScope scope(*this);
        // There is one swap chain, number 0. The number of buffers follows the completed
        // parameters, so an index equal to the back-buffer count is already out of range.
        if (swapChain != 0 || type != D3DBACKBUFFER_TYPE_MONO || index >= m_backBuffers.size()) {
            return D3DERR_INVALIDCALL;
        }
        return Hand(m_backBuffers[index], backBuffer);
    }

    void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override {
        CallScope scope(*this);
        // The method has no result to report through, so a bad swap chain or a null ramp is
        // ignored and leaves the ramp, the counters and the log as they were.
        if (swapChain != 0 || ramp == nullptr) return;
        m_gamma = *ramp;
        {
            layer::LayerState& state = layer::State();
            std::lock_guard<std::mutex> lock(state.mutex);
            ++state.counters.gammaRamps;
            state.lastGammaRamp = *ramp;
            state.lastGammaFlags = flags;
        }
        if (layer::CallLogging()) layer::LogCall("SetGammaRamp(0, " + Hex(flags) + ")");
    }

    void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) override {
        CallScope scope(*this);
        if (swapChain != 0 || ramp == nullptr) return;
        *ramp = m_gamma;
    }

    // ---- Creation: the resources' own factories.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override {
        CallScope scope(*this);
        if (sharedHandle != nullptr) return D3DERR_INVALIDCALL;
        // Creation runs from the device's own checks to the scripted failure and then the factory.
        // A texture the capabilities forbid therefore does not use up a failure that a test has
        // queued.
        if (!CapsAllowTexture(width, height, levels, usage)) {
            // The output is cleared on this path and on the scripted one, so a caller that ignores
            // the result does not go on with a stale pointer.
            if (texture != nullptr) *texture = nullptr;
            return D3DERR_INVALIDCALL;
        }
        if (const HRESULT scripted = TakeScriptedTextureFailure(); FAILED(scripted)) {
            if (texture != nullptr) *texture = nullptr;
            return scripted;
        }
        return internal::NewTexture(this, width, height, levels, usage, format, pool, texture);
    }
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* sharedHandle) override {
        CallScope scope(*this);
        if (sharedHandle != nullptr) return D3DERR_INVALIDCALL;
        // Passing 1 for the sizes and levels makes the power-of-two test pass, which leaves only
        // the dynamic-usage rule to decide. The real sizes go to the factory below.
        if (!CapsAllowTexture(1, 1, 1, usage)) {
            if (texture != nullptr) *texture = nullptr;
            return D3DERR_INVALIDCALL;
        }
        return internal::NewVolumeTexture(this, width, height, depth, levels, usage, format, pool, texture);
    }
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, HANDLE* sharedHandle) override {
        CallScope scope(*this);
        if (sharedHandle != nullptr) return D3DERR_INVALIDCALL;
        if (!CapsAllowTexture(1, 1, 1, usage)) {
            if (texture != nullptr) *texture = nullptr;
            return D3DERR_INVALIDCALL;
        }
        return internal::NewCubeTexture(this, edgeLength, levels, usage, format, pool, texture);
    }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* sharedHandle) override {
        CallScope scope(*this);
        if (sharedHandle != nullptr) return D3DERR_INVALIDCALL;
        return internal::NewVertexBuffer(this, length, usage, fvf, pool, buffer);
    }
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              HANDLE* sharedHandle) override {
        CallScope scope(*this);
        if (sharedHandle != nullptr) return D3DERR_INVALIDCALL;
        return internal::NewIndexBuffer(this, length, usage, format, pool, buffer);
    }
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD multiSampleQuality, BOOL lockable, IDirect3DSurface9** surface,
                               HANDLE* sharedHandle) override {
        CallScope scope(*this);
        if (sharedHandle != nullptr) return D3DERR_INVALIDCALL;
        return internal::NewSurface(this, internal::SurfaceRole::RenderTarget, width, height, format, D3DPOOL_DEFAULT,
                                    multiSample, multiSampleQuality, lockable, surface);
    }
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD multiSampleQuality, BOOL, IDirect3DSurface9** surface,
                                      HANDLE* sharedHandle) override {
        CallScope scope(*this);
        if (sharedHandle != nullptr) return D3DERR_INVALIDCALL;
        // Depth surfaces are made non-lockable, and the discard argument is left unnamed because
        // it has no effect here.
        return internal::NewSurface(this, internal::SurfaceRole::DepthStencil, width, height, format, D3DPOOL_DEFAULT,
                                    multiSample, multiSampleQuality, BOOL{0}, surface);
    }
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override {
        CallScope scope(*this);
        if (sharedHandle != nullptr) return D3DERR_INVALIDCALL;
        // The pool is the caller's choice, unlike for the two target kinds above. The surface is
        // single-sampled and lockable, which is what makes it useful as a staging surface for
        // copies.
        return internal::NewSurface(this, internal::SurfaceRole::OffscreenPlain, width, height, format, pool,
                                    D3DMULTISAMPLE_NONE, 0, BOOL{1}, surface);
    }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override {
        CallScope scope(*this);
        return internal::NewVertexDeclaration(this, elements, declaration);
    }
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override {
        CallScope scope(*this);
        return internal::NewVertexShader(this, function, shader);
    }
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override {
        CallScope scope(*this);
        return internal::NewPixelShader(this, function, shader);
    }
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override {
        CallScope scope(*this);
        const HRESULT result = internal::NewQuery(this, type, query);
        // A null output pointer asks only whether the query type is supported, so such a probe is
        // not logged. The object is named only after success, when the pointer holds one.
        if (query != nullptr && layer::CallLogging()) {
            layer::LogCall("CreateQuery(" + Number(type) + ") = " + ResultName(result) +
                           (SUCCEEDED(result) ? " " + ObjectName(*query) : std::string()));
        }
        return result;
    }

    // ---- Copies.
    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                          const POINT* destinationPoint) override {
        CallScope scope(*this);
        // Allowed inside a scene: uploads into targets run mid-frame.
        if (!Mine(source) || !Mine(destination)) return D3DERR_INVALIDCALL;
        const HRESULT result = internal::CopyUpdateSurface(source, sourceRect, destination, destinationPoint);
        if (layer::CallLogging()) layer::LogCall("UpdateSurface(" + ObjectName(source) + ", " + ObjectName(destination) + ") = " +
                       ResultName(result));
        return result;
    }
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override {
        CallScope scope(*this);
        if (!Mine(renderTarget) || !Mine(destination)) return D3DERR_INVALIDCALL;
        // A read-back needs real contents, so unlike a draw or clear it reports the loss and does
        // not pretend to succeed.
        if (IsDeviceLost()) return D3DERR_DEVICELOST;
        const HRESULT result = internal::CopyRenderTargetData(renderTarget, destination);
        if (layer::CallLogging()) layer::LogCall("GetRenderTargetData(" + ObjectName(renderTarget) + ", " + ObjectName(destination) + ") = " +
                       ResultName(result));
        return result;
    }
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const RECT* destinationRect, D3DTEXTUREFILTERTYPE filter) override {
        CallScope scope(*this);
        // Allowed inside a scene: colour copies run mid-frame (depth surfaces never stretch).
        if (!Mine(source) || !Mine(destination)) return D3DERR_INVALIDCALL;
        const HRESULT result = internal::CopyStretchRect(source, sourceRect, destination, destinationRect, filter);
        if (layer::CallLogging()) layer::LogCall("StretchRect(" + ObjectName(source) + ", " + ObjectName(destination) + ", " +
                       DecodeValue(ValueKind::kFilter, filter) + ") = " + ResultName(result));
        return result;
    }

    // ---- Targets.
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override {
        CallScope scope(*this);
        // Target 0 can be replaced but not removed; the other targets accept null, which turns
        // them off.
        if (index >= kTargets || (index == 0 && surface == nullptr)) return D3DERR_INVALIDCALL;
        internal::ObjectInfo info{};
        if (surface != nullptr) {
            if (!DescribeMine(surface, &info)) return D3DERR_INVALIDCALL;
            // Checks both pool and usage, which admits back buffers, render targets and the levels
            // of render-target textures as long as they are described that way.
            if (info.pool != D3DPOOL_DEFAULT || (info.usage & D3DUSAGE_RENDERTARGET) == 0) return D3DERR_INVALIDCALL;
        }
        // Everything has been validated by now, so a refused call leaves the old target bound
        // together with its viewport and scissor rectangle.
        Assign(m_targets[index], surface);
        if (index == 0) {
            // A new first target resets the viewport and scissor rectangle to its size.
            m_viewport = {0, 0, info.width, info.height, 0.0f, 1.0f};
            m_scissor = {0, 0, static_cast<LONG>(info.width), static_cast<LONG>(info.height)};
        }
        if (layer::CallLogging()) layer::LogCall("SetRenderTarget(" + Number(index) + ", " + ObjectName(surface) + ")");
        return D3D_OK;
    }
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override {
        CallScope scope(*this);
        if (index >= kTargets || surface == nullptr) return D3DERR_INVALIDCALL;
        // An empty target answers D3DERR_NOTFOUND with a null pointer. Hand alone would report
        // success for the same slot.
        if (m_targets[index] == nullptr) {
            *surface = nullptr;
            return D3DERR_NOTFOUND;
        }
        return Hand(m_targets[index], surface);
    }
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override {
        CallScope scope(*this);
        if (surface != nullptr) {
            internal::ObjectInfo info{};
            if (!DescribeMine(surface, &info)) return D3DERR_INVALIDCALL;
            if (info.pool != D3DPOOL_DEFAULT || (info.usage & D3DUSAGE_DEPTHSTENCIL) == 0) return D3DERR_INVALIDCALL;
        }
        // Null is accepted and unbinds the depth surface; Clear then refuses the depth and stencil
        // flags until another one is bound.
        Assign(m_depthStencil, surface);
        if (layer::CallLogging()) layer::LogCall("SetDepthStencilSurface(" + ObjectName(surface) + ")");
        return D3D_OK;
    }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override {
        CallScope scope(*this);
        if (surface == nullptr) return D3DERR_INVALIDCALL;
        if (m_depthStencil == nullptr) {
            *surface = nullptr;
            return D3DERR_NOTFOUND;
        }
        return Hand(m_depthStencil, surface);
    }

    // ---- Scenes and clears.
    HRESULT BeginScene() override {
        CallScope scope(*this);
        // Scenes do not nest. The flag set here is what CheckDraw looks for, and Present and Reset
        // refuse to run until EndScene clears it.
        if (m_inScene) return D3DERR_INVALIDCALL;
        m_inScene = true;
        WithCounters([](plat::d3d9::testing::Counters& c) { ++c.beginScenes; });
        if (layer::CallLogging()) layer::LogCall("BeginScene()");
        return D3D_OK;
    }
    HRESULT EndScene() override {
        CallScope scope(*this);
        if (!m_inScene) return D3DERR_INVALIDCALL;
        m_inScene = false;
        WithCounters([](plat::d3d9::testing::Counters& c) { ++c.endScenes; });
        if (layer::CallLogging()) layer::LogCall("EndScene()");
        return D3D_OK;
    }

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override {
        CallScope scope(*this);
        // The count and the pointer must agree: either no rectangles and null, or some of each. A
        // count of 0 with a pointer is refused as well.
        if ((count != 0) != (rects != nullptr)) return D3DERR_INVALIDCALL;
        // At least one of the three clear flags must be set and no bit outside them.
        if ((flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) == 0 ||
            (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0) {
            return D3DERR_INVALIDCALL;
        }
        if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0) {
            if (m_depthStencil == nullptr) return D3DERR_INVALIDCALL;
            internal::ObjectInfo info{};
            // Depth and stencil flags need a depth surface that is bound now, and the stencil flag
            // also needs a format that has stencil bits. A target-only clear skips this and works
            // without a depth surface.
            if (!internal::DescribeObject(m_depthStencil, &info)) return D3DERR_INVALIDCALL;
            if ((flags & D3DCLEAR_STENCIL) != 0 && !HasStencil(info.format)) return D3DERR_INVALIDCALL;
        }
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // together with values outside 0 to 1.
        if (!(z >= 0.0f && z <= 1.0f)) return D3DERR_INVALIDCALL;
        // Comes after the argument checks, so bad arguments still fail on a lost device. A dropped
        // clear returns before the counter and the log.
        if (IsDeviceLost()) return D3D_OK;  // a lost device drops its work

        // The area: the viewport, the scissor rectangle when scissoring, each rectangle given.
        RECT area{static_cast<LONG>(m_viewport.X), static_cast<LONG>(m_viewport.Y),
                  static_cast<LONG>(m_viewport.X + m_viewport.Width), static_cast<LONG>(m_viewport.Y + m_viewport.Height)};
        // Scissoring narrows the area before the caller's rectangles are applied, so a rectangle
        // can only shrink it further.
        if (m_renderStates[D3DRS_SCISSORTESTENABLE] != 0) area = Intersect(area, m_scissor);
        std::vector<RECT> pieces;
        if (count == 0) {
            pieces.push_back(area);
        } else {
            for (DWORD i = 0; i < count; ++i) {
                // A viewport of 640 by 480 at the origin and a rectangle 600,400-700,500 leave the
                // piece 600,400-640,480.
                pieces.push_back(Intersect(area, RECT{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2}));
            }
        }
        for (const RECT& piece : pieces) {
            // Intersect returns an inverted rectangle when its inputs do not overlap, so empty
            // pieces are dropped here before surface memory is touched.
            if (piece.right <= piece.left || piece.bottom <= piece.top) continue;
            if ((flags & D3DCLEAR_TARGET) != 0) {
                // The same colour goes to all bound targets, using the area that was computed from
                // the one viewport.
                for (IDirect3DSurface9* target : m_targets) {
                    if (target != nullptr) internal::ClearSurface(target, &piece, D3DCLEAR_TARGET, color, z, stencil);
                }
            }
            if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0) {
                // m_depthStencil cannot be null here, as that was refused above for these flags.
                // Passing only the depth and stencil bits keeps the colour flag away from the
                // depth surface.
                internal::ClearSurface(m_depthStencil, &piece, flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL), color, z,
                                       stencil);
            }
        }
        WithCounters([](plat::d3d9::testing::Counters& c) { ++c.clears; });
        if (layer::CallLogging()) {
            char text[96];
            std::snprintf(text, sizeof(text), "Clear(%u, 0x%X, 0x%08X, %g, %u)", count, flags, color,
                          static_cast<double>(z), stencil);
            layer::LogCall(text);
        }
        return D3D_OK;
    }

    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override {
        CallScope scope(*this);
        if (viewport == nullptr) return D3DERR_INVALIDCALL;
        const D3DVIEWPORT9& v = *viewport;
        // Added in 64 bits: X of 0xFFFFFFFF with a width of 2 would wrap to 1 in 32 bits and look
        // as if it fitted.
        const uint64_t right = uint64_t{v.X} + v.Width;
        const uint64_t bottom = uint64_t{v.Y} + v.Height;
        // The viewport has to lie wholly within target 0. With no first target bound the size
        // reads as 0 by 0, so no viewport is accepted.
        if (v.Width == 0 || v.Height == 0 || right > TargetWidth() || bottom > TargetHeight()) return D3DERR_INVALIDCALL;
        // The negated form refuses NaN too. MinZ may be larger than MaxZ, as the two are checked
        // separately.
        if (!(v.MinZ >= 0.0f && v.MinZ <= 1.0f && v.MaxZ >= 0.0f && v.MaxZ <= 1.0f)) return D3DERR_INVALIDCALL;
        m_viewport = v;
        if (layer::CallLogging()) {
            char text[96];
            std::snprintf(text, sizeof(text), "SetViewport(%u, %u, %u, %u, %g, %g)", v.X, v.Y, v.Width, v.Height,
                          static_cast<double>(v.MinZ), static_cast<double>(v.MaxZ));
            layer::LogCall(text);
        }
        return D3D_OK;
    }
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override {
        CallScope scope(*this);
        if (viewport == nullptr) return D3DERR_INVALIDCALL;
        *viewport = m_viewport;
        return D3D_OK;
    }
    HRESULT SetScissorRect(const RECT* rect) override {
        CallScope scope(*this);
        // An empty rectangle is allowed and makes a scissored clear touch nothing. The rectangle
        // is not compared with the target's size.
        if (rect == nullptr || rect->left < 0 || rect->top < 0 || rect->right < rect->left || rect->bottom < rect->top) {
            return D3DERR_INVALIDCALL;
        }
        m_scissor = *rect;
        if (layer::CallLogging()) layer::LogCall("SetScissorRect(" + std::to_string(rect->left) + ", " + std::to_string(rect->top) + ", " +
                       std::to_string(rect->right) + ", " + std::to_string(rect->bottom) + ")");
        return D3D_OK;
    }
    HRESULT GetScissorRect(RECT* rect) override {
        CallScope scope(*this);
        if (rect == nullptr) return D3DERR_INVALIDCALL;
        *rect = m_scissor;
        return D3D_OK;
    }
    HRESULT SetClipPlane(DWORD index, const float* plane) override {
        CallScope scope(*this);
        if (index >= kClipPlanes || plane == nullptr) return D3DERR_INVALIDCALL;
        // Copies the four plane coefficients, so the caller's array need not outlive the call.
        std::memcpy(m_clipPlanes[index].data(), plane, sizeof(float) * 4);
        if (layer::CallLogging()) {
            char text[96];
            std::snprintf(text, sizeof(text), "SetClipPlane(%u, %g, %g, %g, %g)", index, static_cast<double>(plane[0]),
                          static_cast<double>(plane[1]), static_cast<double>(plane[2]), static_cast<double>(plane[3]));
            layer::LogCall(text);
        }
        return D3D_OK;
    }
    HRESULT GetClipPlane(DWORD index, float* plane) override {
        CallScope scope(*this);
        if (index >= kClipPlanes || plane == nullptr) return D3DERR_INVALIDCALL;
        std::memcpy(plane, m_clipPlanes[index].data(), sizeof(float) * 4);
        return D3D_OK;
    }

    // ---- States.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        CallScope scope(*this);
        const StateInfo* info = FindRenderState(state);
        if (info == nullptr) return D3DERR_INVALIDCALL;
        // The table lookup above guards this index. The value itself is not judged: one outside
        // the state's enumeration is stored, read back unchanged and logged as a number.
        m_renderStates[state] = value;
        if (layer::CallLogging()) {
            layer::LogCall(std::string("SetRenderState(") + info->name + ", " + DecodeValue(info->kind, value) + ")");
        }
        return D3D_OK;
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override {
        CallScope scope(*this);
        if (value == nullptr || FindRenderState(state) == nullptr) return D3DERR_INVALIDCALL;
        *value = m_renderStates[state];
        return D3D_OK;
    }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override {
        CallScope scope(*this);
        const size_t slot = SamplerSlot(sampler);
        const StateInfo* info = FindSamplerState(type);
        if (slot == kNoSlot || info == nullptr) return D3DERR_INVALIDCALL;
        // Two separate guards protect this access: the slot was compared with kNoSlot, and the
        // type was found in the sampler table.
        m_samplerStates[slot][type] = value;
        if (layer::CallLogging()) {
            layer::LogCall("SetSamplerState(" + Number(sampler) + ", " + info->name + ", " +
                           DecodeValue(info->kind, value) + ")");
        }
        return D3D_OK;
    }
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override {
        CallScope scope(*this);
        const size_t slot = SamplerSlot(sampler);
        if (value == nullptr || slot == kNoSlot || FindSamplerState(type) == nullptr) return D3DERR_INVALIDCALL;
        *value = m_samplerStates[slot][type];
        return D3D_OK;
    }
    HRESULT SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture) override {
        CallScope scope(*this);
        const size_t slot = SamplerSlot(sampler);
        if (slot == kNoSlot) return D3DERR_INVALIDCALL;
        if (texture != nullptr) {
            internal::ObjectInfo info{};
            // Null skips this block and simply clears the slot. Anything else must be a texture of
            // this device, which keeps out objects of another device and objects the layer did not
            // make.
            if (!DescribeMine(texture, &info)) return D3DERR_INVALIDCALL;
            if (info.kind != D3DRTYPE_TEXTURE && info.kind != D3DRTYPE_CUBETEXTURE && info.kind != D3DRTYPE_VOLUMETEXTURE) {
                return D3DERR_INVALIDCALL;
            }
            // The sampler reads video memory: system-memory and scratch textures cannot be bound.
            if (info.pool != D3DPOOL_DEFAULT && info.pool != D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
        }
        Assign(m_textures[slot], texture);
        if (layer::CallLogging()) layer::LogCall("SetTexture(" + Number(sampler) + ", " + ObjectName(texture) + ")");
        return D3D_OK;
    }
    HRESULT GetTexture(DWORD sampler, IDirect3DBaseTexture9** texture) override {
        CallScope scope(*this);
        const size_t slot = SamplerSlot(sampler);
        if (slot == kNoSlot) return D3DERR_INVALIDCALL;
        return Hand(m_textures[slot], texture);
    }

    // ---- Input assembly and shaders.
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override {
        CallScope scope(*this);
        if (stream >= kStreams) return D3DERR_INVALIDCALL;
        if (buffer != nullptr) {
            internal::ObjectInfo info{};
            if (!DescribeMine(buffer, &info) || info.kind != D3DRTYPE_VERTEXBUFFER) {
                return D3DERR_INVALIDCALL;
            }
            // An offset equal to the buffer's length is let through, although nothing can be read
            // from there; CheckStreams refuses the draw that tries. For a buffer, width holds the
            // length in bytes.
            if (offset > info.width) return D3DERR_INVALIDCALL;
        }
        Assign(m_streams[stream].buffer, buffer);
        // Unbinding also clears the offset and stride, so GetStreamSource does not report
        // leftovers of an earlier buffer.
        m_streams[stream].offset = buffer != nullptr ? offset : 0;
        m_streams[stream].stride = buffer != nullptr ? stride : 0;
        if (layer::CallLogging()) {
            layer::LogCall("SetStreamSource(" + Number(stream) + ", " + ObjectName(buffer) + ", " + Number(offset) +
                           ", " + Number(stride) + ")");
        }
        return D3D_OK;
    }
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override {
        CallScope scope(*this);
        if (stream >= kStreams || offset == nullptr || stride == nullptr) return D3DERR_INVALIDCALL;
        // The offset and stride are written only once the buffer pointer was handed over, so a
        // failed call leaves the caller's variables alone.
        const HRESULT result = Hand(m_streams[stream].buffer, buffer);
        if (SUCCEEDED(result)) {
            *offset = m_streams[stream].offset;
            *stride = m_streams[stream].stride;
        }
        return result;
    }
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override {
        CallScope scope(*this);
        // CheckKind accepts null, which unbinds the indices. Indexed draws are then refused until
        // a buffer is set again.
        if (!CheckKind(indices, D3DRTYPE_INDEXBUFFER)) return D3DERR_INVALIDCALL;
        Assign(m_indices, indices);
        if (layer::CallLogging()) layer::LogCall("SetIndices(" + ObjectName(indices) + ")");
        return D3D_OK;
    }
    HRESULT GetIndices(IDirect3DIndexBuffer9** indices) override {
        CallScope scope(*this);
        return Hand(m_indices, indices);
    }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override {
        CallScope scope(*this);
        // Null is accepted here, but without a declaration CheckDraw refuses every kind of draw.
        if (!CheckKind(declaration, plat::d3d9::testing::kKindVertexDeclaration)) return D3DERR_INVALIDCALL;
        Assign(m_declaration, declaration);
        if (layer::CallLogging()) layer::LogCall("SetVertexDeclaration(" + ObjectName(declaration) + ")");
        return D3D_OK;
    }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override {
        CallScope scope(*this);
        return Hand(m_declaration, declaration);
    }
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override {
        CallScope scope(*this);
        if (!CheckKind(shader, plat::d3d9::testing::kKindVertexShader)) return D3DERR_INVALIDCALL;
        Assign(m_vertexShader, shader);
        if (layer::CallLogging()) layer::LogCall("SetVertexShader(" + ObjectName(shader) + ")");
        return D3D_OK;
    }
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override {
        CallScope scope(*this);
        return Hand(m_vertexShader, shader);
    }
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override {
        CallScope scope(*this);
        if (!CheckKind(shader, plat::d3d9::testing::kKindPixelShader)) return D3DERR_INVALIDCALL;
        Assign(m_pixelShader, shader);
        if (layer::CallLogging()) layer::LogCall("SetPixelShader(" + ObjectName(shader) + ")");
        return D3D_OK;
    }
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override {
        CallScope scope(*this);
        return Hand(m_pixelShader, shader);
    }

    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override {
        CallScope scope(*this);
        // Vertex and pixel constants share one checked copy routine; only the bank, its register
        // limit and the name for the log differ.
        return CopyConstantsIn(m_vertexConstants.data(), kVertexConstants, start, data, count, "SetVertexShaderConstantF");
    }
    HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count) override {
        CallScope scope(*this);
        return CopyConstantsOut(m_vertexConstants.data(), kVertexConstants, start, data, count);
    }
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override {
        CallScope scope(*this);
        return CopyConstantsIn(m_pixelConstants.data(), kPixelConstants, start, data, count, "SetPixelShaderConstantF");
    }
    HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count) override {
        CallScope scope(*this);
        return CopyConstantsOut(m_pixelConstants.data(), kPixelConstants, start, data, count);
    }

    // ---- Draws.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override {
        CallScope scope(*this);
        const uint64_t vertices = VerticesOf(type, primitiveCount);
        // A type that is unknown or a count of 0 arrives as 0 vertices and is refused here.
        // CheckStreams relies on that, because it subtracts 1 from the count.
        HRESULT result = CheckDraw(vertices);
        if (SUCCEEDED(result)) result = CheckStreams(startVertex, vertices);
        if (FAILED(result)) return result;
        // Record comes first in the condition, so the draw is counted whether or not logging is
        // on, and a lost device writes no log line yet still returns D3D_OK.
        if (Record(type, primitiveCount) && layer::CallLogging()) {
            layer::LogCall(std::string("DrawPrimitive(") + PrimitiveName(type) + ", " + Number(startVertex) + ", " +
                           Number(primitiveCount) + ")");
        }
        return D3D_OK;
    }

    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minVertex, UINT vertexCount,
                                 UINT startIndex, UINT primitiveCount) override {
        CallScope scope(*this);
        const uint64_t indexCount = VerticesOf(type, primitiveCount);
        HRESULT result = CheckDraw(indexCount);
        if (FAILED(result)) return result;
        // A vertex count of 0 promises no vertices at all, so no index could be valid; refusing it
        // here also keeps CheckStreams from getting a count of 0.
        if (m_indices == nullptr || vertexCount == 0) return D3DERR_INVALIDCALL;
        internal::ObjectInfo info{};
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        if (!internal::DescribeObject(m_indices, &info) || !internal::GetBufferMemory(m_indices, &bytes, &size)) {
            return D3DERR_INVALIDCALL;
        }
        const uint64_t indexBytes = info.format == D3DFMT_INDEX32 ? 4 : 2;
        // Checks the index range in bytes before a single index is read. Two listed triangles from
        // start index 6 with 16-bit indices need (6 + 6) * 2 = 24 bytes.
        if ((uint64_t{startIndex} + indexCount) * indexBytes > size) return D3DERR_INVALIDCALL;
        // Index values are relative to the base vertex, which may be negative. A base of -4 with a
        // lowest index of 10 reads the buffer from vertex 6 on, whereas a sum below 0 lies before
        // the buffer and is refused.
        const int64_t first = int64_t{baseVertex} + minVertex;
        if (first < 0) return D3DERR_INVALIDCALL;
        result = CheckStreams(static_cast<uint64_t>(first), vertexCount);
        if (FAILED(result)) return result;
        // Every index must name a vertex inside the range the call promised.
        for (uint64_t i = 0; i < indexCount; ++i) {
            const uint64_t index = ReadIndex(bytes, startIndex + i, indexBytes);
            // The base vertex plays no part here, as the promise is about raw index values. With
            // minVertex 10 and vertexCount 4 the indices 10 to 13 pass; the first test keeps the
            // subtraction from wrapping for smaller ones.
            if (index < minVertex || index - minVertex >= vertexCount) return D3DERR_INVALIDCALL;
        }
        if (Record(type, primitiveCount) && layer::CallLogging()) {
            layer::LogCall(std::string("DrawIndexedPrimitive(") + PrimitiveName(type) + ", " + std::to_string(baseVertex) +
                           ", " + Number(minVertex) + ", " + Number(vertexCount) + ", " + Number(startIndex) + ", " +
                           Number(primitiveCount) + ")");
        }
        return D3D_OK;
    }

    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override {
        CallScope scope(*this);
        const uint64_t vertices = VerticesOf(type, primitiveCount);
        HRESULT result = CheckDraw(vertices);
        if (FAILED(result)) return result;
        // Everything is checked before stream 0 is cleared below, so a refused draw leaves the
        // bindings as they were.
        if (vertexData == nullptr || vertexStride == 0 || !DeclarationFitsStride(vertexStride)) return D3DERR_INVALIDCALL;
        // Drawing from memory leaves stream 0 unset, as the caller's memory is not kept.
        Assign(m_streams[0].buffer, static_cast<IDirect3DVertexBuffer9*>(nullptr));
        m_streams[0].offset = m_streams[0].stride = 0;
        if (Record(type, primitiveCount) && layer::CallLogging()) {
            layer::LogCall(std::string("DrawPrimitiveUP(") + PrimitiveName(type) + ", " + Number(primitiveCount) +
                           ", stride " + Number(vertexStride) + ")");
        }
        // Keeps a copy of the vertices for tests to read. A lost device stores nothing, in line
        // with Record, though stream 0 has been cleared all the same.
        if (!IsDeviceLost()) {
            plat::d3d9::testing::MemoryDraw draw{type, primitiveCount, vertexStride, {}, {}};
            const auto* bytes = static_cast<const uint8_t*>(vertexData);
            // The bytes are copied because the caller may reuse its memory as soon as the call
            // returns. Two listed triangles with a stride of 16 give 6 * 16 = 96 bytes.
            draw.vertices.assign(bytes, bytes + vertices * vertexStride);
            for (size_t i = 0; i < 4; ++i) draw.textures[i] = m_textures[i];
            layer::LayerState& state = layer::State();
            std::lock_guard<std::mutex> lock(state.mutex);
            // The running byte total must match the stored draws, so the size is added before the
            // draw is moved into the queue, after which its vector is no longer usable.
            state.memoryDrawBytes += draw.vertices.size();
            state.memoryDraws.push_back(std::move(draw));
            // Drops the oldest draws until both the count and the byte limit hold. The newest one
            // is kept even if it is larger than the byte limit alone, so a test can look at the
            // draw it has just made.
            while (state.memoryDraws.size() > 1 &&
                   (state.memoryDraws.size() > plat::d3d9::testing::kMemoryDrawLimit ||
                    state.memoryDrawBytes > plat::d3d9::testing::kMemoryDrawByteLimit)) {
                // The size has to be subtracted before the pop, which destroys the entry it is
                // read from.
                state.memoryDrawBytes -= state.memoryDraws.front().vertices.size();
                state.memoryDraws.pop_front();
            }
        }
        return D3D_OK;
    }

    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertex, UINT vertexCount, UINT primitiveCount,
                                   const void* indexData, D3DFORMAT indexFormat, const void* vertexData,
                                   UINT vertexStride) override {
        CallScope scope(*this);
        const uint64_t indexCount = VerticesOf(type, primitiveCount);
        HRESULT result = CheckDraw(indexCount);
        if (FAILED(result)) return result;
        // Unlike the buffer version, the index format comes with the call and has to be one of the
        // two index formats, since it decides how many bytes each index takes.
        if (indexData == nullptr || vertexData == nullptr || vertexStride == 0 || vertexCount == 0 ||
            (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) || !DeclarationFitsStride(vertexStride)) {
            return D3DERR_INVALIDCALL;
        }
        const uint64_t indexBytes = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
        for (uint64_t i = 0; i < indexCount; ++i) {
            const uint64_t index = ReadIndex(static_cast<const uint8_t*>(indexData), i, indexBytes);
            // Checks each index against the promised range, the same rule as in
            // DrawIndexedPrimitive. The size of the caller's index memory cannot be checked, so it
            // must hold as many indices as the primitives need.
            if (index < minVertex || index - minVertex >= vertexCount) return D3DERR_INVALIDCALL;
        }
        // The call clears the index buffer as well as stream 0, so code that goes back to buffer
        // draws must set both again.
        Assign(m_streams[0].buffer, static_cast<IDirect3DVertexBuffer9*>(nullptr));
        m_streams[0].offset = m_streams[0].stride = 0;
        Assign(m_indices, static_cast<IDirect3DIndexBuffer9*>(nullptr));
        if (Record(type, primitiveCount) && layer::CallLogging()) {
            layer::LogCall(std::string("DrawIndexedPrimitiveUP(") + PrimitiveName(type) + ", " + Number(minVertex) +
                           ", " + Number(vertexCount) + ", " + Number(primitiveCount) + ", stride " +
                           Number(vertexStride) + ")");
        }
        return D3D_OK;
    }

private:
    // One vertex stream. The buffer is a counted reference managed through Assign; the offset and
    // stride are in bytes and are 0 whenever the buffer is null.
    struct Stream {
        IDirect3DVertexBuffer9* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    };

    // Every object the device made has forgotten it already (Release); what is bound or implicit
    // and held nowhere else goes here.
    ~HeadlessDevice() override {
        // The bindings go first, since the back buffer and depth surface are usually bound as well
        // and carry one reference for the binding and one for the device's own list.
        ReleaseBindings();
        ReleaseImplicitSurfaces();
        {
            layer::LayerState& state = layer::State();
            std::lock_guard<std::mutex> lock(state.mutex);
            // Compared with this device because another one may have gone full screen since; its
            // entry must not be wiped by an older device going away.
            if (state.fullScreenDevice == this) state.fullScreenDevice = nullptr;
        }
        internal::NoteReleased(plat::d3d9::testing::kKindDevice, D3DPOOL_DEFAULT);
        m_d3d->Release();
    }

    // Does not tidy up the result: 0 to 10 against 20 to 30 gives left 20 and right 10. Callers
    // have to treat right <= left or bottom <= top as empty.
    static RECT Intersect(const RECT& a, const RECT& b) {
        return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
    }

    static uint64_t ReadIndex(const uint8_t* bytes, uint64_t position, uint64_t indexBytes) {
        if (indexBytes == 4) {
            uint32_t value = 0;
            // Copied byte by byte because index memory handed in by the caller need not be aligned
            // for a 32-bit read.
            std::memcpy(&value, bytes + position * 4, 4);
            return value;
        }
        uint16_t value = 0;
        std::memcpy(&value, bytes + position * 2, 2);
        return value;
    }

    // Whether the object was made by this device (its implicit surfaces included).
    bool Mine(IUnknown* object) const {
        internal::ObjectInfo info{};
        return DescribeMine(object, &info);
    }
    // The object described, when this device made it.
    bool DescribeMine(IUnknown* object, internal::ObjectInfo* info) const {
        // The order matters: null is excluded first, and the device field is read only after the
        // description succeeded. A false result means info must not be used.
        return object != nullptr && internal::DescribeObject(object, info) && info->device == this;
    }

    // Whether anyone outside holds an implicit surface: with the bindings dropped, the device's own
    // reference must be the only one.
    bool ImplicitSurfacesHeldOutside() const {
        auto heldOutside = [](IDirect3DSurface9* surface) {
            internal::ObjectInfo info{};
            // Valid only after ReleaseBindings, as a surface that is still bound would count a
            // second reference of the device's own and look as if someone else held it.
            return surface != nullptr && internal::DescribeObject(surface, &info) && info.references > 1;
        };
        return std::any_of(m_backBuffers.begin(), m_backBuffers.end(), heldOutside) ||
               heldOutside(m_autoDepth);
    }

    // The adapter answers the full-screen mode while this device holds one, the desktop's after.
    void NoteDisplayMode() {
        layer::LayerState& state = layer::State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // The stored parameters decide. Going full screen makes this device the one the adapter
        // follows, and a windowed device gives that place up only if it was its own, so a second
        // device's mode stays in force.
        if (!m_parameters.Windowed) {
            state.fullScreenDevice = this;
            state.fullScreenMode = FullScreenModeOf(m_parameters, state);
        } else if (state.fullScreenDevice == this) {
            state.fullScreenDevice = nullptr;
        }
    }

    // Null, or an object of the kind made by this device.
    bool CheckKind(IUnknown* object, uint32_t kind) const {
        // Null passes on purpose, because the setters that use this treat null as a request to
        // unbind.
        if (object == nullptr) return true;
        internal::ObjectInfo info{};
        return DescribeMine(object, &info) && info.kind == kind;
    }

    UINT TargetWidth() const { return TargetSize().first; }
    UINT TargetHeight() const { return TargetSize().second; }
    std::pair<UINT, UINT> TargetSize() const {
        internal::ObjectInfo info{};
        // Target 0 is empty after a reset that failed once the bindings were dropped. Reporting 0
        // by 0 then makes SetViewport refuse instead of using an old size.
        if (m_targets[0] == nullptr || !internal::DescribeObject(m_targets[0], &info)) return {0, 0};
        return {info.width, info.height};
    }

    HRESULT CopyConstantsIn(float* registers, UINT total, UINT start, const float* data, UINT count,
                            const char* name) {
        // The start is tested first so that total - start cannot wrap. With 224 registers, a start
        // of 220 takes a count of 4 but not 5. A count of 0 is valid, even with null data.
        if (start > total || count > total - start || (count != 0 && data == nullptr)) return D3DERR_INVALIDCALL;
        // Converts registers to floats: register 10 begins at float 40, and the copy takes 16
        // bytes for each register.
        if (count != 0) std::memcpy(registers + size_t{start} * 4, data, sizeof(float) * 4 * count);
        if (layer::CallLogging()) layer::LogCall(std::string(name) + "(" + Number(start) + ", " + Number(count) + ")");
        return D3D_OK;
    }
    static HRESULT CopyConstantsOut(const float* registers, UINT total, UINT start, float* data, UINT count) {
        if (start > total || count > total - start || (count != 0 && data == nullptr)) return D3DERR_INVALIDCALL;
        if (count != 0) std::memcpy(data, registers + size_t{start} * 4, sizeof(float) * 4 * count);
        return D3D_OK;
    }

    // What every draw needs: an open scene, a declaration, a known type and at least one primitive.
    HRESULT CheckDraw(uint64_t vertices) const {
        // The loss state is not looked at, so a wrong draw fails on a lost device just as it does
        // on a working one.
        if (!m_inScene || m_declaration == nullptr || vertices == 0) return D3DERR_INVALIDCALL;
        return D3D_OK;
    }

    // Each stream the declaration reads holds `count` vertices from `first` on.
    HRESULT CheckStreams(uint64_t first, uint64_t count) const {
        // CheckDraw must have passed before this point: it ensures that a declaration is bound and
        // that the count is at least 1, and both are needed below.
        const std::vector<D3DVERTEXELEMENT9>& elements = internal::DeclarationElements(m_declaration);
        std::array<uint64_t, kStreams> extent{};
        for (const D3DVERTEXELEMENT9& e : elements) {
            if (e.Stream >= kStreams) return D3DERR_INVALIDCALL;
            // The extent is how far into a vertex the furthest element reaches. Three floats at
            // offset 0 and a colour at offset 12 give 12 + 4 = 16 bytes.
            extent[e.Stream] = std::max<uint64_t>(extent[e.Stream], uint64_t{e.Offset} + DeclTypeBytes(e.Type));
        }
        for (UINT s = 0; s < kStreams; ++s) {
            // A stream the declaration does not read needs no buffer, whatever is still bound to
            // it.
            if (extent[s] == 0) continue;
            const Stream& stream = m_streams[s];
            if (stream.buffer == nullptr) return D3DERR_INVALIDCALL;
            internal::ObjectInfo info{};
            if (!internal::DescribeObject(stream.buffer, &info)) return D3DERR_INVALIDCALL;
            // The last vertex counts only as far as its elements reach, not a full stride. First
            // 2, count 3, stride 32, offset 0 and extent 16 need (2 + 3 - 1) * 32 + 16 = 144
            // bytes. The product of a large count and a large stride can exceed 64 bits, hence the
            // wider type.
            const unsigned __int128 end = static_cast<unsigned __int128>(first + count - 1) * stream.stride +
                                          stream.offset + extent[s];
            if (end > info.width) return D3DERR_INVALIDCALL;
        }
        return D3D_OK;
    }

    // Drawing from memory reads stream 0 only, each vertex inside the stride.
    bool DeclarationFitsStride(UINT stride) const {
        for (const D3DVERTEXELEMENT9& e : internal::DeclarationElements(m_declaration)) {
            // An element in another stream makes the draw fail, since there is only one block of
            // caller memory to read. An element that ends exactly at the stride still fits.
            if (e.Stream != 0 || uint64_t{e.Offset} + DeclTypeBytes(e.Type) > stride) return false;
        }
        return true;
    }

    // A failure a test scripted for the next texture creation (D3D_OK: none).
    static HRESULT TakeScriptedTextureFailure() {
        layer::LayerState& state = layer::State();
        std::lock_guard<std::mutex> lock(state.mutex);
        const HRESULT result = state.failNextCreateTexture;
        // Reading and clearing happen under one lock, so a scripted failure hits one creation and
        // the next one goes through.
        state.failNextCreateTexture = D3D_OK;
        return result;
    }

    // What the adapter's capabilities allow of a texture: dynamic usage only with dynamic
    // textures; where sizes must be powers of two, other sizes only for single-level textures of
    // an adapter that allows them conditionally. (Cube and volume sizes have capabilities of their
    // own that the adapter does not limit.)
    static bool CapsAllowTexture(UINT width, UINT height, UINT levels, DWORD usage) {
        layer::LayerState& state = layer::State();
        std::lock_guard<std::mutex> lock(state.mutex);
        const D3DCAPS9& caps = state.caps;
        if ((usage & D3DUSAGE_DYNAMIC) != 0 && (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) == 0) return false;
        // Zero does not count as a power of two, so where the rule below applies a size of 0 is
        // treated like any other odd size.
        const bool powerOfTwo = std::has_single_bit(width) && std::has_single_bit(height);
        if ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 && !powerOfTwo) {
            // A 100 by 64 texture passes on a conditional adapter with exactly one level. A level
            // count of 0, which asks for a full mip chain, does not.
            return (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0 && levels == 1;
        }
        return true;
    }

    // Counts a draw; false when the device is lost (it drops its work, and logs nothing of it).
    bool Record(D3DPRIMITIVETYPE type, UINT primitives) {
        layer::LayerState& state = layer::State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Tested under the same lock as the counters, so a loss set from elsewhere cannot slip in
        // between the test and the count.
        if (state.loss != layer::LossState::kOk) return false;
        ++state.counters.draws;
        state.counters.primitives += primitives;
        // For indexed draws this adds the number of indices, not the number of different vertices,
        // since the sum follows from type and primitive count alone.
        state.verticesDrawn += VerticesOf(type, primitives);
        return true;
    }

    HRESULT ResetWith(D3DPRESENT_PARAMETERS* parameters) {
        // These two refusals come before the scripted failure, so a call with a null pointer or
        // inside a scene does not use it up.
        if (parameters == nullptr || m_inScene) return D3DERR_INVALIDCALL;
        {
            layer::LayerState& state = layer::State();
            std::lock_guard<std::mutex> lock(state.mutex);
            // A scripted failure is taken once and returned before anything changes, even on a
            // lost device. The lock ends with this block because CompleteParameters takes the same
            // mutex.
            if (state.failNextReset != D3D_OK) {
                const HRESULT result = state.failNextReset;
                state.failNextReset = D3D_OK;
                return result;
            }
            if (state.loss == layer::LossState::kLost) return D3DERR_DEVICELOST;
        }
        D3DPRESENT_PARAMETERS completed = *parameters;
        HRESULT result = CompleteParameters(completed);
        if (FAILED(result)) return result;
        // A reset forgets every binding; whatever default-pool object still lives after that, and
        // any reference to the back buffer or depth surface beyond the device's own, belongs to
        // someone who did not release it before the reset.
        ReleaseBindings();
        // Tests after the bindings are gone, so a refusal from here on leaves the device with
        // nothing bound, and draws fail until a later reset succeeds. The implicit surfaces are
        // still alive now, so the count must not include them or no reset could pass.
        if (plat::d3d9::testing::LiveDefaultPoolResources() > 0) return D3DERR_INVALIDCALL;
        if (ImplicitSurfacesHeldOutside()) return D3DERR_INVALIDCALL;
        // The old surfaces go before the new ones are made. If making them fails, the device is
        // left without back buffers and GetBackBuffer refuses every index until a reset works.
        ReleaseImplicitSurfaces();
        result = MakeImplicitSurfaces(completed);
        if (FAILED(result)) return result;
        // Stored only now that the surfaces exist, and before SetDefaults and NoteDisplayMode,
        // which both read it. The caller's structure receives the completed values at the same
        // point.
        m_parameters = completed;
        *parameters = completed;
        SetDefaults();
        NoteDisplayMode();
        layer::LayerState& state = layer::State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Last step, so the device counts as usable only when surfaces, states and display mode
        // are all in place.
        state.loss = layer::LossState::kOk;
        state.lastParameters = completed;
        return D3D_OK;
    }

    // Expects no implicit surfaces to be there yet, because it appends to m_backBuffers. Each
    // surface comes with one reference that the device owns; the bindings made in SetDefaults add
    // their own.
    HRESULT MakeImplicitSurfaces(const D3DPRESENT_PARAMETERS& p) {
        const BOOL lockable = (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0 ? BOOL{1} : BOOL{0};
        for (UINT i = 0; i < p.BackBufferCount; ++i) {
            IDirect3DSurface9* surface = nullptr;
            const HRESULT result =
                internal::NewSurface(this, internal::SurfaceRole::ImplicitBackBuffer, p.BackBufferWidth,
                                     p.BackBufferHeight, p.BackBufferFormat, D3DPOOL_DEFAULT, p.MultiSampleType,
                                     p.MultiSampleQuality, lockable, &surface);
            if (FAILED(result)) {
                // Releases the buffers made so far, so a failure at the second of three does not
                // leave a partly filled list behind.
                ReleaseImplicitSurfaces();
                return result;
            }
            m_backBuffers.push_back(surface);
        }
        if (p.EnableAutoDepthStencil) {
            const HRESULT result =
                internal::NewSurface(this, internal::SurfaceRole::ImplicitDepthStencil, p.BackBufferWidth,
                                     p.BackBufferHeight, p.AutoDepthStencilFormat, D3DPOOL_DEFAULT, p.MultiSampleType,
                                     p.MultiSampleQuality, BOOL{0}, &m_autoDepth);
            if (FAILED(result)) {
                // A failed depth surface takes the finished back buffers with it; the caller gets
                // either the whole set or none.
                ReleaseImplicitSurfaces();
                return result;
            }
        }
        return D3D_OK;
    }

    // Drops only the device's own references, so a surface that is still bound or held elsewhere
    // lives on. Calling it again, or with nothing made, does no harm, as the list and the pointer
    // are emptied.
    void ReleaseImplicitSurfaces() {
        for (IDirect3DSurface9* surface : m_backBuffers) surface->Release();
        m_backBuffers.clear();
        if (m_autoDepth != nullptr) m_autoDepth->Release();
        m_autoDepth = nullptr;
    }

    void ReleaseBindings() {
        // Goes through Assign so that each slot is already null when its object is released. The
        // explicit null type is needed for the template to deduce one type from both arguments.
        for (IDirect3DSurface9*& target : m_targets) Assign(target, static_cast<IDirect3DSurface9*>(nullptr));
        Assign(m_depthStencil, static_cast<IDirect3DSurface9*>(nullptr));
        for (IDirect3DBaseTexture9*& texture : m_textures) Assign(texture, static_cast<IDirect3DBaseTexture9*>(nullptr));
        for (Stream& stream : m_streams) {
            Assign(stream.buffer, static_cast<IDirect3DVertexBuffer9*>(nullptr));
            stream.offset = stream.stride = 0;
        }
        Assign(m_indices, static_cast<IDirect3DIndexBuffer9*>(nullptr));
        Assign(m_declaration, static_cast<IDirect3DVertexDeclaration9*>(nullptr));
        Assign(m_vertexShader, static_cast<IDirect3DVertexShader9*>(nullptr));
        Assign(m_pixelShader, static_cast<IDirect3DPixelShader9*>(nullptr));
    }

    // The state of a new or reset device: default states, the implicit surfaces bound, the
    // viewport and scissor rectangle over the back buffer, constants and clip planes zero.
    void SetDefaults() {
        m_renderStates.fill(0);
        // States are indexed by their own id, so the array has gaps. They are filled with 0 first
        // and are never read, as ids without a row are refused.
        for (const StateInfo& info : kRenderStates) m_renderStates[info.id] = info.initial;
        // Overrides the table: depth testing starts on only when the device has an automatic depth
        // surface.
        m_renderStates[D3DRS_ZENABLE] = m_parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
        for (auto& sampler : m_samplerStates) {
            sampler.fill(0);
            for (const StateInfo& info : kSamplerStates) sampler[info.id] = info.initial;
        }
        // Must run before the implicit surfaces are bound below, or it would unbind them again.
        // During a reset the bindings are already gone and this finds nothing to release.
        ReleaseBindings();
        // These bindings take references of their own, beside those held in m_backBuffers and
        // m_autoDepth. m_autoDepth may be null, which leaves the depth slot empty.
        if (!m_backBuffers.empty()) Assign(m_targets[0], m_backBuffers[0]);
        Assign(m_depthStencil, m_autoDepth);
        m_viewport = {0, 0, m_parameters.BackBufferWidth, m_parameters.BackBufferHeight, 0.0f, 1.0f};
        m_scissor = {0, 0, static_cast<LONG>(m_parameters.BackBufferWidth),
                     static_cast<LONG>(m_parameters.BackBufferHeight)};
        for (auto& plane : m_clipPlanes) plane.fill(0.0f);
        m_vertexConstants.fill(0.0f);
        m_pixelConstants.fill(0.0f);
        m_inScene = false;
    }

    // Atomic because references are added and dropped without entering the device, from whichever
    // thread holds one.
    std::atomic<ULONG> m_references{1};
    std::shared_ptr<internal::DeviceRegistry> m_registry;
    // The default id stands for no thread. Changed only by TryEnter and Leave.
    std::atomic<std::thread::id> m_owner{};
    plat::d3d9::DeviceCallGuard m_guard = nullptr;
    void* m_guardContext = nullptr;
    // Number of nested calls of the owning thread; read or changed only while that thread owns the
    // device.
    int32_t m_depth = 0;

    IDirect3D9* m_d3d;
    D3DDEVTYPE m_type;
    uint32_t m_serial = 0;
    // The completed parameters in force, not the ones the application passed, so sizes and format
    // are filled in. A failed reset leaves the former ones here.
    D3DPRESENT_PARAMETERS m_parameters{};

    // The device's own references to its back buffers, separate from any binding, so they stay
    // alive when the application sets another target 0.
    std::vector<IDirect3DSurface9*> m_backBuffers;
    IDirect3DSurface9* m_autoDepth = nullptr;

    std::array<IDirect3DSurface9*, kTargets> m_targets{};
    IDirect3DSurface9* m_depthStencil = nullptr;
    // Indexed by the result of SamplerSlot, not by the API's sampler number.
    std::array<IDirect3DBaseTexture9*, kSamplerSlots> m_textures{};
    std::array<Stream, kStreams> m_streams{};
    IDirect3DIndexBuffer9* m_indices = nullptr;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    IDirect3DVertexShader9* m_vertexShader = nullptr;
    IDirect3DPixelShader9* m_pixelShader = nullptr;

    // Indexed directly by render state id, so D3DRS_STATE_BOUND has to stay above the highest id
    // in kRenderStates.
    std::array<DWORD, D3DRS_STATE_BOUND> m_renderStates{};
    std::array<std::array<DWORD, D3DSAMP_STATE_BOUND>, kSamplerSlots> m_samplerStates{};
    std::array<float, kVertexConstants * 4> m_vertexConstants{};
    std::array<float, kPixelConstants * 4> m_pixelConstants{};
    std::array<std::array<float, 4>, kClipPlanes> m_clipPlanes{};
    D3DVIEWPORT9 m_viewport{};
    RECT m_scissor{};
    D3DGAMMARAMP m_gamma{};
    bool m_inScene = false;
};

}  // namespace D3D9DeviceDetail

namespace plat::d3d9::layer {

// Builds a device in stages: arguments, scripted failure, behaviour flags, parameters, then the
// object itself. Nothing is allocated until all checks have passed, and the caller's parameters
// and the recorded last values change only on success. The window handle is not used.
HRESULT CreateHeadlessDevice(IDirect3D9* d3d, D3DDEVTYPE deviceType, HWND, DWORD behaviorFlags,
                             D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (parameters == nullptr || d3d == nullptr) return D3DERR_INVALIDCALL;
    if (deviceType != D3DDEVTYPE_HAL && deviceType != D3DDEVTYPE_REF) return D3DERR_INVALIDCALL;
    {
        LayerState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Taken and cleared under one lock, so it fails a single creation. It comes before the
        // checks of flags and parameters, which means a call that would fail there anyway still
        // uses it up.
        if (state.failNextCreateDevice != D3D_OK) {
            const HRESULT result = state.failNextCreateDevice;
            state.failNextCreateDevice = D3D_OK;
            return result;
        }
    }
    // Exactly one way of processing vertices; a pure device only with the hardware's.
    const DWORD processing = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                              D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
    // Comparing the masked flags for equality refuses both none and several: software together
    // with hardware gives a combined value that equals none of the three.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    if ((behaviorFlags & D3DCREATE_PUREDEVICE) != 0 && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    // Works on a copy, since CompleteParameters may change fields before it finds a fault.
    D3DPRESENT_PARAMETERS completed = *parameters;
    HRESULT result = D3D9DeviceDetail::CompleteParameters(completed);
    if (FAILED(result)) return result;

    auto* made = new D3D9DeviceDetail::HeadlessDevice(d3d, deviceType);
    result = made->Start(completed);
    if (FAILED(result)) {
        // The new device holds exactly the creator's reference, so this release destroys it and
        // also gives back its reference on the factory.
        made->Release();
        return result;
    }
    *parameters = completed;
    {
        // A separate lock scope from the one above, because CompleteParameters and Start lock the
        // same mutex in between.
        LayerState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.lastParameters = completed;
        state.lastBehaviorFlags = behaviorFlags;
        state.lastDeviceType = deviceType;
    }
    // Logged before the pointer is handed out. Only successful creations reach this line.
    if (CallLogging()) LogCall("CreateDevice(" + D3D9DeviceDetail::Hex(behaviorFlags) + ")");
    *device = made;
    return D3D_OK;
}

}  // namespace plat::d3d9::layer

namespace plat::d3d9::internal {

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

std::shared_ptr<DeviceRegistry> RegistryOf(IDirect3DDevice9* device) {
    // The cast yields null for a device of another class, so callers get an empty pointer for a
    // foreign device just as for null and have to test for it.
    auto* headless = device == nullptr ? nullptr : dynamic_cast<D3D9DeviceDetail::HeadlessDevice*>(device);
    return headless != nullptr ? headless->Registry() : nullptr;
}

}  // namespace plat::d3d9::internal

namespace plat::d3d9 {

void SetDeviceCallGuard(IDirect3DDevice9* device, DeviceCallGuard guard, void* context) {
    // A null device or one of another class gives null from the cast, and the call then does
    // nothing.
    auto* headless = dynamic_cast<D3D9DeviceDetail::HeadlessDevice*>(device);
    if (headless != nullptr) headless->SetGuard(guard, context);
}

}  // namespace plat::d3d9

namespace plat::d3d9::testing {

bool BeginHeldDeviceCall(IDirect3DDevice9* device) {
    auto* headless = dynamic_cast<D3D9DeviceDetail::HeadlessDevice*>(device);
    // Enters without a matching CallScope, so the device stays owned by this thread until
    // EndHeldDeviceCall; another thread's device call panics in the meantime. Returns false,
    // without panicking, when another thread is already inside. The guard is not asked.
    return headless != nullptr && headless->TryEnter();
}

void EndHeldDeviceCall(IDirect3DDevice9* device) {
    auto* headless = dynamic_cast<D3D9DeviceDetail::HeadlessDevice*>(device);
    // The ownership test keeps a thread that holds nothing from lowering the depth of another
    // thread's call. Each successful BeginHeldDeviceCall needs one such call on the same thread,
    // as held calls nest.
    if (headless != nullptr && headless->OwnedByCaller()) headless->Leave();
}

}  // namespace plat::d3d9::testing
