/*
 * Translates the engine's render and sampler state numbers and values into Direct3D 9 ones and
 * sets them on a device. A state number indexes a constant table whose row names the device state,
 * the kind of value translation and the default. The setters check the number, fetch the row, run
 * the value through Translate and call the device. A row without a device state counts as success
 * and makes no call. The tables are constant, so nothing here remembers which values were set.
 */
#include "ClassLibrary/Graphics/ZKDeviceStateTable.h"

#include "ClassLibrary/Graphics/ZKDrawDevice.h"

namespace ZKGR {

namespace ZKDeviceStateTableDetail {

// Tells Translate which value table a row uses; kPass sends the value to the device unchanged, as
// for flags, masks, references and float bits.
enum Translation : zk_uint8 {
    kPass,
    kCull,
    kFill,
    kShade,
    kComparison,
    kStencilOp,
    kBlendOp,
    kBlendFactor,
    kAddress,
    kFilter,
};

// One render state's row. Its position in the table is the engine state number, so rows cannot be
// moved, and a state the device lacks still needs its row to keep the later ones in place.
struct RenderStateEntry {
    D3DRENDERSTATETYPE state;  // 0: no device state
    Translation translation;
    // Stored before translation: cull mode has 2 here, which kCullTable turns into D3DCULL_CCW
    // when it is set.
    zk_uint32 defaultValue;  // engine value
    // Read through IsResetOnDevice. It is false for the rows without a device state and also for
    // row 41, the clip plane mask, which does have one.
    bool resetOnDevice;
};

// Direct3D takes float render states as the raw bits of the float in a DWORD; these bits are 1.0.
constexpr zk_uint32 kFloatOne = 0x3F800000u;
// The bits of 64.0, the default for both the point size and its upper limit.
constexpr zk_uint32 kFloat64 = 0x42800000u;
// Zero can serve as the "none" mark because no Direct3D render state has that number.
constexpr D3DRENDERSTATETYPE kNone = static_cast<D3DRENDERSTATETYPE>(0);

// One row per engine render state, in engine order.
constexpr RenderStateEntry kRenderStates[kDrawDeviceRenderStates] = {
    /* 0 */ {D3DRS_CULLMODE, kCull, 2, true},  // counter-clockwise
    /* 1 */ {D3DRS_FILLMODE, kFill, 2, true},  // solid
    /* 2 */ {D3DRS_SHADEMODE, kShade, 1, true},  // Gouraud
    /* 3 */ {D3DRS_ALPHATESTENABLE, kPass, 0, true},
    /* 4 */ {D3DRS_ALPHAREF, kPass, 0, true},
    /* 5 */ {D3DRS_ALPHAFUNC, kComparison, 7, true},  // always
    /* 6 */ {D3DRS_ZENABLE, kPass, 1, true},
    /* 7 */ {D3DRS_ZFUNC, kComparison, 3, true},  // less-equal
    /* 8 */ {D3DRS_ZWRITEENABLE, kPass, 1, true},
    /* 9 */ {D3DRS_STENCILENABLE, kPass, 0, true},
    /* 10 */ {D3DRS_TWOSIDEDSTENCILMODE, kPass, 0, true},
    /* 11 */ {D3DRS_STENCILFUNC, kComparison, 7, true},
    /* 12 */ {D3DRS_STENCILREF, kPass, 0, true},
    /* 13 */ {D3DRS_STENCILMASK, kPass, 0xFFFFFFFFu, true},
    /* 14 */ {D3DRS_STENCILWRITEMASK, kPass, 0xFFFFFFFFu, true},
    /* 15 */ {D3DRS_STENCILFAIL, kStencilOp, 0, true},  // keep
    /* 16 */ {D3DRS_STENCILZFAIL, kStencilOp, 0, true},
    /* 17 */ {D3DRS_STENCILPASS, kStencilOp, 0, true},
    /* 18 */ {D3DRS_CCW_STENCILFUNC, kComparison, 7, true},
    /* 19 */ {kNone, kPass, 0, false},
    /* 20 */ {kNone, kPass, 0, false},
    /* 21 */ {kNone, kPass, 0, false},
    /* 22 */ {D3DRS_CCW_STENCILFAIL, kStencilOp, 0, true},
    /* 23 */ {D3DRS_CCW_STENCILZFAIL, kStencilOp, 0, true},
    /* 24 */ {D3DRS_CCW_STENCILPASS, kStencilOp, 0, true},
    /* 25 */ {D3DRS_ALPHABLENDENABLE, kPass, 0, true},
    /* 26 */ {D3DRS_SEPARATEALPHABLENDENABLE, kPass, 0, true},
    /* 27 */ {D3DRS_BLENDOP, kBlendOp, 0, true},  // add
    /* 28 */ {D3DRS_BLENDFACTOR, kPass, 0xFFFFFFFFu, true},
    /* 29 */ {D3DRS_SRCBLEND, kBlendFactor, 1, true},  // one
    /* 30 */ {D3DRS_DESTBLEND, kBlendFactor, 0, true},  // zero
    /* 31 */ {D3DRS_SRCBLENDALPHA, kBlendFactor, 1, true},
    /* 32 */ {D3DRS_DESTBLENDALPHA, kBlendFactor, 0, true},
    /* 33 */ {D3DRS_BLENDOPALPHA, kBlendOp, 0, true},
    /* 34 */ {kNone, kPass, 0, false},
    /* 35 */ {kNone, kPass, 0, false},
    /* 36 */ {kNone, kPass, 0, false},
    /* 37 */ {kNone, kPass, 0, false},
    /* 38 */ {kNone, kPass, 0, false},
    /* 39 */ {kNone, kPass, 0, false},
    /* 40 */ {kNone, kPass, 0, false},
    /* 41 */ {D3DRS_CLIPPLANEENABLE, kPass, 0, false},
    /* 42 */ {D3DRS_POINTSPRITEENABLE, kPass, 0, true},
    /* 43 */ {D3DRS_POINTSIZE, kPass, kFloat64, true},
    /* 44 */ {D3DRS_POINTSIZE_MIN, kPass, kFloatOne, true},
    /* 45 */ {D3DRS_POINTSIZE_MAX, kPass, kFloat64, true},
    /* 46 */ {kNone, kPass, 0, false},
    /* 47 */ {kNone, kPass, 0, false},
    /* 48 */ {kNone, kPass, 0, false},
    /* 49 */ {kNone, kPass, 0, false},
    /* 50 */ {D3DRS_MULTISAMPLEANTIALIAS, kPass, 1, true},
    /* 51 */ {D3DRS_MULTISAMPLEMASK, kPass, 0xFFFFFFFFu, true},
    /* 52 */ {kNone, kPass, 0, false},
    /* 53 */ {kNone, kPass, 0, false},
    /* 54 */ {D3DRS_SCISSORTESTENABLE, kPass, 0, true},
    /* 55 */ {D3DRS_SLOPESCALEDEPTHBIAS, kPass, 0, true},
    /* 56 */ {D3DRS_DEPTHBIAS, kPass, 0, true},
    /* 57 */ {D3DRS_COLORWRITEENABLE, kPass, 15, true},
    /* 58 */ {D3DRS_COLORWRITEENABLE1, kPass, 15, true},
    /* 59 */ {D3DRS_COLORWRITEENABLE2, kPass, 15, true},
    /* 60 */ {D3DRS_COLORWRITEENABLE3, kPass, 15, true},
    /* 61 */ {kNone, kPass, 0, false},
    /* 62 */ {kNone, kPass, 0, false},
    /* 63 */ {kNone, kPass, 0, false},
    /* 64 */ {kNone, kPass, 0, false},
    /* 65 */ {kNone, kPass, 0, false},
    /* 66 */ {kNone, kPass, 0, false},
    /* 67 */ {kNone, kPass, 0, false},
    /* 68 */ {kNone, kPass, 0, false},
    /* 69 */ {kNone, kPass, 0, false},
    /* 70 */ {kNone, kPass, 0, false},
    /* 71 */ {kNone, kPass, 0, false},
    /* 72 */ {kNone, kPass, 0, false},
    /* 73 */ {kNone, kPass, 0, false},
    /* 74 */ {kNone, kPass, 0, false},
    /* 75 */ {kNone, kPass, 0, false},
    /* 76 */ {kNone, kPass, 0, false},
    /* 77 */ {kNone, kPass, 0, false},
    /* 78 */ {kNone, kPass, 0, false},
    /* 79 */ {kNone, kPass, 0, false},
    /* 80 */ {kNone, kPass, 0, false},
    /* 81 */ {kNone, kPass, 0, false},  // presentation-interval type: kept by the device
    /* 82 */ {kNone, kPass, 0, false},
    /* 83 */ {kNone, kPass, 0, false},
    /* 84 */ {kNone, kPass, 0, false},
    /* 85 */ {kNone, kPass, 0, false},
    /* 86 */ {kNone, kPass, 0, false},
};

// One sampler state's row, found by position like a render state's, but without a reset flag.
struct SamplerStateEntry {
    D3DSAMPLERSTATETYPE state;  // 0: no device state
    Translation translation;
    zk_uint32 defaultValue;  // engine value
};

// Direct3D numbers its sampler states from 1, so 0 is free to mean "none" here too.
constexpr D3DSAMPLERSTATETYPE kNoSampler = static_cast<D3DSAMPLERSTATETYPE>(0);

// Rows 9 and 11 to 23 have no device state, so setting them succeeds without reaching the device.
// The mip bias in row 7 is a float passed as raw bits, and its default of 0 is 0.0.
constexpr SamplerStateEntry kSamplerStates[kDrawDeviceSamplerStates] = {
    /* 0 */ {D3DSAMP_ADDRESSU, kAddress, 0},  // wrap
    /* 1 */ {D3DSAMP_ADDRESSV, kAddress, 0},
    /* 2 */ {D3DSAMP_ADDRESSW, kAddress, 0},
    /* 3 */ {D3DSAMP_BORDERCOLOR, kPass, 0},
    /* 4 */ {D3DSAMP_MAGFILTER, kFilter, 1},  // point
    /* 5 */ {D3DSAMP_MINFILTER, kFilter, 1},
    /* 6 */ {D3DSAMP_MIPFILTER, kFilter, 0},  // none
    /* 7 */ {D3DSAMP_MIPMAPLODBIAS, kPass, 0},
    /* 8 */ {D3DSAMP_MAXMIPLEVEL, kPass, 0},
    /* 9 */ {kNoSampler, kPass, 0},
    /* 10 */ {D3DSAMP_MAXANISOTROPY, kPass, 1},
    /* 11 */ {kNoSampler, kPass, 0},
    /* 12 */ {kNoSampler, kPass, 0},
    /* 13 */ {kNoSampler, kPass, 0},
    /* 14 */ {kNoSampler, kPass, 0},
    /* 15 */ {kNoSampler, kPass, 0},
    /* 16 */ {kNoSampler, kPass, 0},
    /* 17 */ {kNoSampler, kPass, 0},
    /* 18 */ {kNoSampler, kPass, 0},
    /* 19 */ {kNoSampler, kPass, 0},
    /* 20 */ {kNoSampler, kPass, 0},
    /* 21 */ {kNoSampler, kPass, 0},
    /* 22 */ {kNoSampler, kPass, 0},
    /* 23 */ {kNoSampler, kPass, 0},
};

// The bound N comes from the table itself, so adding an entry widens the accepted range without
// another edit. For the three-entry kCullTable, 2 gives D3DCULL_CCW and 3 gives
// kInvalidDeviceValue. The value is unsigned, so one test covers both ends.
template <zk_uint32 N>
zk_uint32 Lookup(const zk_uint32 (&table)[N], zk_uint32 value) {
    return value < N ? table[value] : kInvalidDeviceValue;
}

// In this and the following tables the position is the engine value and the content is the device
// value; reordering entries changes what callers' numbers mean.
constexpr zk_uint32 kCullTable[] = {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};
constexpr zk_uint32 kFillTable[] = {D3DFILL_POINT, D3DFILL_WIREFRAME, D3DFILL_SOLID};
constexpr zk_uint32 kShadeTable[] = {D3DSHADE_FLAT, D3DSHADE_GOURAUD};
// The engine counts from 0 and Direct3D from 1, so engine 3 is D3DCMP_LESSEQUAL, whose device
// value is 4.
constexpr zk_uint32 kComparisonTable[] = {D3DCMP_NEVER,    D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                                          D3DCMP_GREATER,  D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
// The order differs from Direct3D's: invert is engine value 3 but device value 6, so adding 1 to
// the engine value would not do in place of the table.
constexpr zk_uint32 kStencilOpTable[] = {D3DSTENCILOP_KEEP,    D3DSTENCILOP_ZERO,    D3DSTENCILOP_REPLACE,
                                         D3DSTENCILOP_INVERT,  D3DSTENCILOP_INCRSAT, D3DSTENCILOP_DECRSAT,
                                         D3DSTENCILOP_INCR,    D3DSTENCILOP_DECR};
constexpr zk_uint32 kBlendOpTable[] = {D3DBLENDOP_ADD, D3DBLENDOP_SUBTRACT, D3DBLENDOP_REVSUBTRACT, D3DBLENDOP_MIN,
                                       D3DBLENDOP_MAX};
// Engine values 0 to 10 are one below the device's, but 11 is D3DBLEND_BLENDFACTOR, device value
// 14. Entries 13 and 14 hold kInvalidDeviceValue and so give the same result as a value past the
// end.
constexpr zk_uint32 kBlendFactorTable[] = {
    D3DBLEND_ZERO,         D3DBLEND_ONE,          D3DBLEND_SRCCOLOR,    D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCALPHA,
    D3DBLEND_INVSRCALPHA,  D3DBLEND_DESTALPHA,    D3DBLEND_INVDESTALPHA, D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR,
    D3DBLEND_SRCALPHASAT,  D3DBLEND_BLENDFACTOR,  D3DBLEND_INVBLENDFACTOR, kInvalidDeviceValue, kInvalidDeviceValue};
constexpr zk_uint32 kAddressTable[] = {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP, D3DTADDRESS_BORDER,
                                       D3DTADDRESS_MIRRORONCE};
// Engine values 0 to 3 equal the device's; 4 becomes D3DTEXF_GAUSSIANQUAD, which is 7, and 5 has
// no device filter.
constexpr zk_uint32 kFilterTable[] = {D3DTEXF_NONE, D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC,
                                      D3DTEXF_GAUSSIANQUAD, kInvalidDeviceValue};

// Turns an engine value into a device value by the row's translation kind. Apart from kPass, a
// value its table lacks comes back as kInvalidDeviceValue.
zk_uint32 Translate(Translation translation, zk_uint32 value) {
    switch (translation) {
        case kPass: return value;
        case kCull: return TranslateCull(value);
        case kFill: return TranslateFill(value);
        case kShade: return TranslateShade(value);
        case kComparison: return TranslateComparison(value);
        case kStencilOp: return TranslateStencilOperation(value);
        case kBlendOp: return TranslateBlendOperation(value);
        case kBlendFactor: return TranslateBlendFactor(value);
        case kAddress: return TranslateTextureAddress(value);
        case kFilter: return TranslateFilter(value);
    }
    // Reached only when the translation is none of the enumerators, as the switch returns for each
    // of them.
    return kInvalidDeviceValue;
}

// State numbers are signed and used as array indices, so negative ones have to be refused as well.
bool ValidRenderState(zk_int32 state) { return state >= 0 && state < kDrawDeviceRenderStates; }
bool ValidSamplerState(zk_int32 kind) { return kind >= 0 && kind < kDrawDeviceSamplerStates; }

}  // namespace ZKDeviceStateTableDetail

zk_uint32 TranslateCull(zk_uint32 value) {
    return ZKDeviceStateTableDetail::Lookup(ZKDeviceStateTableDetail::kCullTable, value);
}
zk_uint32 TranslateFill(zk_uint32 value) {
    return ZKDeviceStateTableDetail::Lookup(ZKDeviceStateTableDetail::kFillTable, value);
}
zk_uint32 TranslateShade(zk_uint32 value) {
    return ZKDeviceStateTableDetail::Lookup(ZKDeviceStateTableDetail::kShadeTable, value);
}
zk_uint32 TranslateComparison(zk_uint32 value) {
    return ZKDeviceStateTableDetail::Lookup(ZKDeviceStateTableDetail::kComparisonTable, value);
}
zk_uint32 TranslateStencilOperation(zk_uint32 value) {
    return ZKDeviceStateTableDetail::Lookup(ZKDeviceStateTableDetail::kStencilOpTable, value);
}
zk_uint32 TranslateBlendOperation(zk_uint32 value) {
    return ZKDeviceStateTableDetail::Lookup(ZKDeviceStateTableDetail::kBlendOpTable, value);
}
zk_uint32 TranslateBlendFactor(zk_uint32 value) {
    return ZKDeviceStateTableDetail::Lookup(ZKDeviceStateTableDetail::kBlendFactorTable, value);
}
zk_uint32 TranslateTextureAddress(zk_uint32 value) {
    return ZKDeviceStateTableDetail::Lookup(ZKDeviceStateTableDetail::kAddressTable, value);
}
zk_uint32 TranslateFilter(zk_uint32 value) {
    return ZKDeviceStateTableDetail::Lookup(ZKDeviceStateTableDetail::kFilterTable, value);
}

// Maps engine samplers to Direct3D's two ranges: 0 to 15 are the pixel samplers and keep their
// number, while those from 16 up are vertex texture samplers. Engine sampler 17 becomes
// D3DVERTEXTEXTURESAMPLER0 + 1.
DWORD DeviceSamplerOf(zk_int32 sampler) {
    if (sampler >= 0 && sampler < 16) return static_cast<DWORD>(sampler);
    if (sampler >= 16 && sampler < kDrawDeviceSamplers) return D3DVERTEXTEXTURESAMPLER0 + (sampler - 16);
    return 0;
}

bool ZKDeviceStateTable::HasDeviceRenderState(zk_int32 state) {
    // The range test must stay on the left, since it guards the table access after it.
    return ZKDeviceStateTableDetail::ValidRenderState(state) &&
           ZKDeviceStateTableDetail::kRenderStates[state].state != ZKDeviceStateTableDetail::kNone;
}

// A number out of range and a row without a device state both give 0, so the result alone does not
// tell them apart.
D3DRENDERSTATETYPE ZKDeviceStateTable::DeviceRenderState(zk_int32 state) {
    return ZKDeviceStateTableDetail::ValidRenderState(state) ? ZKDeviceStateTableDetail::kRenderStates[state].state
                                                              : ZKDeviceStateTableDetail::kNone;
}

HRESULT ZKDeviceStateTable::SetRenderState(IDirect3DDevice9* device, zk_int32 state, zk_uint32 value) {
    // A number outside the table is an error, unlike a known state that the device lacks: -1 gives
    // D3DERR_INVALIDCALL, while 19 gives D3D_OK.
    if (device == nullptr || !ZKDeviceStateTableDetail::ValidRenderState(state)) return D3DERR_INVALIDCALL;
    const auto& entry = ZKDeviceStateTableDetail::kRenderStates[state];
    if (entry.state == ZKDeviceStateTableDetail::kNone) return D3D_OK;
    // State 0 with value 2 becomes D3DRS_CULLMODE with D3DCULL_CCW. A value without a translation
    // goes to the device as kInvalidDeviceValue, and the caller gets the device's own result.
    return device->SetRenderState(entry.state, ZKDeviceStateTableDetail::Translate(entry.translation, value));
}

// Returns the engine value, ready to be passed to SetRenderState: state 5 gives 7, which is
// translated to D3DCMP_ALWAYS there. The 0 for a number out of range is also a real default of
// many rows.
zk_uint32 ZKDeviceStateTable::DefaultRenderState(zk_int32 state) {
    return ZKDeviceStateTableDetail::ValidRenderState(state) ? ZKDeviceStateTableDetail::kRenderStates[state].defaultValue
                                                              : 0;
}

// Not the same question as HasDeviceRenderState: for state 41 that one is true and this one is
// false.
bool ZKDeviceStateTable::IsResetOnDevice(zk_int32 state) {
    return ZKDeviceStateTableDetail::ValidRenderState(state) &&
           ZKDeviceStateTableDetail::kRenderStates[state].resetOnDevice;
}

bool ZKDeviceStateTable::HasDeviceSamplerState(zk_int32 kind) {
    return ZKDeviceStateTableDetail::ValidSamplerState(kind) &&
           ZKDeviceStateTableDetail::kSamplerStates[kind].state != ZKDeviceStateTableDetail::kNoSampler;
}

HRESULT ZKDeviceStateTable::SetSamplerState(IDirect3DDevice9* device, zk_int32 sampler, zk_int32 kind,
                                            zk_uint32 value) {
    // The kind is checked here, but the sampler number is not; it is only mapped by
    // DeviceSamplerOf below.
    if (device == nullptr || !ZKDeviceStateTableDetail::ValidSamplerState(kind)) return D3DERR_INVALIDCALL;
    const auto& entry = ZKDeviceStateTableDetail::kSamplerStates[kind];
    if (entry.state == ZKDeviceStateTableDetail::kNoSampler) return D3D_OK;
    // Sampler 16, kind 4 and value 2 set D3DSAMP_MAGFILTER to D3DTEXF_LINEAR on
    // D3DVERTEXTEXTURESAMPLER0.
    return device->SetSamplerState(DeviceSamplerOf(sampler), entry.state,
                                   ZKDeviceStateTableDetail::Translate(entry.translation, value));
}

// An engine value as well, so it has to go through SetSamplerState and not straight to the device:
// kind 0 gives 0, which stands for D3DTADDRESS_WRAP, device value 1.
zk_uint32 ZKDeviceStateTable::DefaultSamplerState(zk_int32 kind) {
    return ZKDeviceStateTableDetail::ValidSamplerState(kind) ? ZKDeviceStateTableDetail::kSamplerStates[kind].defaultValue
                                                              : 0;
}

}  // namespace ZKGR
