// The draw-state routines the custom draw entities (blink, flicker, radial blur, tracers) share:
// each turns one call into a fixed sequence of draw-context calls in the renderer's own
// numbering, plus the few pure helpers those draws need (the quad frame, its corners, the distance
// attenuation and the program choice). Every routine is a bounded handful of calls; nothing
// allocates. Used by the thread that replays the draw list.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class IDrawContext;
class SfxSystem;
struct SfxDrawPair;
struct SfxUserDataRecord;
namespace ZKGR {
class ZKTextureBase;
}
namespace FFX {
class FXEffectInstance;
class FXFloatSequenceParam;
class FXRGBASequenceParam;
struct FXParamList;
}  // namespace FFX
namespace FX4CG {
class FXCGDrawContext;
class FXCGDrawEntityHost;
class FXCGDrawPass;
class FXCGShaderContextEntity;
}  // namespace FX4CG
class SfxFxDrawPass;

namespace SfxFxDrawStateRoutines {

// What an entity draw reads of the pass besides its frame record.
struct DrawInputs {
    IDrawContext* context = nullptr;
    Matrix44 camera = Matrix44::Identity();
    Matrix44 viewProjection = Matrix44::Identity();
    zk_float32 nearDistance = 0.0f;
    zk_float32 farDistance = 0.0f;
    zk_int32 drawGroup = 0;
    // The system's draw group 4, where the blend presets apply (-1: none).
    zk_int32 additiveGroup = -1;
    ZKGR::ZKTextureBase* sceneTexture = nullptr;
    // The shader constant table's owner (none: no table).
    const SfxSystem* system = nullptr;
    // The replaying draw's own shader context (none while it has none).
    FX4CG::FXCGShaderContextEntity* shaderContext = nullptr;
};
// The inputs of the draw context an entity's Draw is handed; false when it carries no device
// draw context (an entity then draws nothing).
bool ReadDrawInputs(const FX4CG::FXCGDrawContext* drawContext, const SfxDrawPair* pair, DrawInputs* out);
// The record of the instance's object root the draw entities read (points, count, end request,
// reference position and target position), or none when the instance, its root or a whole record
// is missing.
const SfxUserDataRecord* FindAttachmentRecord(const FFX::FXEffectInstance* instance);
// The record's reference position as the attenuation centre (the origin when it has none).
Vector4 AttachmentCentre(const SfxUserDataRecord& record);
// The shader context an entity draws with: the replaying draw's own when it has one, else the
// entity's (pointed at the device context the entity draws on when it is the framework's).
FX4CG::FXCGShaderContextEntity* PrepareShaderContext(const DrawInputs& inputs, FX4CG::FXCGShaderContextEntity* own);
// False when the box (minimum, maximum) lies wholly outside one of the context's view planes.
bool IsBoxInView(const IDrawContext* context, const Vector4 box[2]);

// Action parameters of the hosts, each taken only when its index is below the list's count and
// the entry is of the kind asked for; otherwise the default.
zk_int32 ReadInt(const FFX::FXParamList* params, zk_int32 index, const FFX::FXEffectInstance* instance,
                 zk_int32 otherwise = 0);
zk_float32 ReadFloat(const FFX::FXParamList* params, zk_int32 index, const FFX::FXEffectInstance* instance,
                     zk_float32 otherwise = 0.0f);
// A resource id (type code 25), 0 when absent.
zk_int32 ReadResourceId(const FFX::FXParamList* params, zk_int32 index, const FFX::FXEffectInstance* instance);
// A float curve (type code 6) or a colour curve, none when absent or of another kind.
const FFX::FXFloatSequenceParam* ReadCurve(const FFX::FXParamList* params, zk_int32 index);
const FFX::FXRGBASequenceParam* ReadColourCurve(const FFX::FXParamList* params, zk_int32 index);
// The curve's value for the instance at time; false for no curve (the host then skips the frame).
bool EvaluateCurve(const FFX::FXFloatSequenceParam* curve, const FFX::FXEffectInstance* instance, zk_float32 time,
                   zk_float32* out);
bool EvaluateColour(const FFX::FXRGBASequenceParam* curve, const FFX::FXEffectInstance* instance, zk_float32 time,
                    Vector4* out);

// Parameters 1 to 7 the blink and flicker hosts share and hand to their entities.
struct QuadSettings {
    zk_int32 frameMode = 0;
    zk_int32 blendMode = 0;
    bool depthFeather = false;
    bool volumeFeather = false;
    zk_float32 nearEnd = 0.0f;
    zk_float32 farStart = 0.0f;
    bool overlay = false;
};
// Parameters 1 to 11 the blink and flicker hosts share.
struct QuadParams : QuadSettings {
    const FFX::FXRGBASequenceParam* colourA = nullptr;
    const FFX::FXRGBASequenceParam* colourB = nullptr;
    const FFX::FXFloatSequenceParam* width = nullptr;
    const FFX::FXFloatSequenceParam* height = nullptr;
};
QuadParams ReadQuadParams(const FFX::FXParamList* params, const FFX::FXEffectInstance* instance);
// The quad's size and colours at a time.
struct QuadValues {
    zk_float32 width = 0.0f;
    zk_float32 height = 0.0f;
    Vector4 colourA{};
    Vector4 colourB{};
};
// False when one of the quad's curves is missing (the host then skips the frame).
bool EvaluateQuad(const QuadParams& quad, const FFX::FXEffectInstance* instance, zk_float32 time, QuadValues* out);
// The effect root's colour multiplier (packed A, R, G, B) as (r, g, b, a); (1, 1, 1, 1) without a
// root.
Vector4 RootColour(const FFX::FXEffectInstance* instance);
// The head the blink and flicker records share: elapsed time, placement, world, size, colour A
// and colour B scaled by the root's colour.
template <class Frame, class Instance>
void FillQuadHead(Frame* frame, const Instance* instance, zk_float32 elapsed, const QuadValues& values) {
    const Vector4 root = RootColour(instance);
    const Vector4& b = values.colourB;
    frame->elapsed = elapsed;
    frame->placement = instance->local;
    frame->world = instance->world;
    frame->width = values.width;
    frame->height = values.height;
    frame->colourA = values.colourA;
    frame->colourB = Vector4{b.x * root.x, b.y * root.y, b.z * root.z, b.w * root.w};
}
// The instance's translation (w = 0).
Vector4 InstancePosition(const FFX::FXEffectInstance* instance);

// The pass as the effect framework's draw pass when the host can draw in it (visible, with an
// entity and an instance); none otherwise.
SfxFxDrawPass* DrawablePass(const FX4CG::FXCGDrawEntityHost& host, FX4CG::FXCGDrawPass* pass);
// Requests the host's frame record of size bytes at the instance's position, in the system's
// draw group groupIndex (group 0 without a system) at depth. None when the pass refuses it: the
// host then keeps its previous time, so the next frame's elapsed time spans both.
void* RequestFrameRecord(const FX4CG::FXCGDrawEntityHost& host, SfxFxDrawPass* pass, zk_int32 groupIndex,
                         zk_float32 depth, zk_size_t size);
// The trail hosts' draw: the record host.FillFrame makes from the curves at the time since the
// last drawn frame, requested in draw group 2; a frame without its curves or refused draws
// nothing and keeps previousTime.
template <class Frame, class Host>
bool DrawTrailFrame(Host& host, FX4CG::FXCGDrawPass* pass, zk_float32* previousTime) {
    SfxFxDrawPass* drawPass = DrawablePass(host, pass);
    if (drawPass == nullptr) return false;
    const zk_float32 now = host.instance->totalTick;
    Frame values;
    if (!host.FillFrame(now - *previousTime, &values)) return false;
    void* block = RequestFrameRecord(host, drawPass, 2, 0.0f, sizeof(Frame));
    if (block == nullptr) return false;
    new (block) Frame(values);
    *previousTime = now;
    return true;
}

// Render-state numbers and values of the renderer the routines send.
namespace State {
inline constexpr zk_int32 kCull = 0;
inline constexpr zk_int32 kAlphaTest = 3;
inline constexpr zk_int32 kDepthTest = 6;
inline constexpr zk_int32 kDepthWrite = 8;
inline constexpr zk_int32 kAlphaBlend = 25;
inline constexpr zk_int32 kSeparateAlpha = 26;
inline constexpr zk_int32 kBlendOp = 27;
inline constexpr zk_int32 kSrcBlend = 29;
inline constexpr zk_int32 kDestBlend = 30;
inline constexpr zk_int32 kSrcBlendAlpha = 31;
inline constexpr zk_int32 kDestBlendAlpha = 32;
inline constexpr zk_int32 kBlendOpAlpha = 33;
inline constexpr zk_int32 kEffectMark = 66;

inline constexpr zk_uint32 kCullNone = 0;
inline constexpr zk_uint32 kOpAdd = 0;
inline constexpr zk_uint32 kOpReverseSubtract = 2;
inline constexpr zk_uint32 kFactorZero = 0;
inline constexpr zk_uint32 kFactorOne = 1;
inline constexpr zk_uint32 kFactorSrcAlpha = 4;
inline constexpr zk_uint32 kFactorInvSrcAlpha = 5;

inline constexpr zk_int32 kAddressU = 0;
inline constexpr zk_int32 kAddressV = 1;
inline constexpr zk_int32 kAddressW = 2;
inline constexpr zk_int32 kMagFilter = 4;
inline constexpr zk_int32 kMinFilter = 5;
inline constexpr zk_int32 kMipFilter = 6;
inline constexpr zk_uint32 kAddressWrap = 0;
inline constexpr zk_uint32 kAddressClamp = 2;
inline constexpr zk_uint32 kFilterPoint = 1;
inline constexpr zk_uint32 kFilterLinear = 2;
}  // namespace State

// The blend presets: blending and separate alpha blending on, operation add for both, and the
// colour / alpha factors: alpha src-alpha / inv-src-alpha and zero / inv-src-alpha; add
// src-alpha / one and zero / one; replace one / zero and zero / zero.
void SetBlendAlphaPreset(IDrawContext* context);
void SetBlendAddPreset(IDrawContext* context);
void SetBlendReplacePreset(IDrawContext* context);

// Depth writes off, depth test on (or off), no culling, alpha test off.
void SetQuadStates(IDrawContext* context, bool depthTest);
// Linear minification, magnification and mip filtering; wrap or clamp in U, V and W.
void SetLinearSampler(IDrawContext* context, zk_int32 sampler, bool clamp);

// Stage 2 = the scene texture, point filtered and clamped.
void SetSceneTexture(IDrawContext* context, ZKGR::ZKTextureBase* scene);
// The camera's near and far distances of a perspective projection (q = far / (far - near) in
// row 2, -q near in row 3); zeros for a projection without depth range.
void CameraDepthRange(const Matrix44& projection, zk_float32* nearDistance, zk_float32* farDistance);
// Register 0 of both vertex and pixel constants = (near x far, far - near, far, near).
void SetDepthConstants(IDrawContext* context, zk_float32 nearDistance, zk_float32 farDistance);
// Pixel register 201.
void SetColourConstant(IDrawContext* context, const Vector4& colour);
// The blend of a draw-entity mode (0 to 5) for the pass's draw group: presets in the system's
// additive group (addGroup), plain blend states elsewhere; pixel register 216 = (s, 0, 0, 0).
void SetupBlend(IDrawContext* context, zk_int32 mode, zk_int32 drawGroup, zk_int32 addGroup,
                ZKGR::ZKTextureBase* scene);
// Every entry of the system's shader constant table: kind 0 a vertex register, 1 a pixel one.
void SetShaderConstantTable(IDrawContext* context, const SfxSystem* system);
// One pixel register.
void SetPixelConstant(IDrawContext* context, zk_uint32 reg, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w);
// Blending on with operation op and the colour factors src / dest.
void SetBlendStates(IDrawContext* context, zk_uint32 op, zk_uint32 src, zk_uint32 dest);
// What the blink, flicker and radial blur set after their own states, in this order: the scene
// texture, the camera's depth constants and the blend set-up of mode for the pass's draw group.
void SetSceneDepthAndBlend(const DrawInputs& inputs, zk_int32 mode);

// The distance attenuation factor (see SetDistanceAttenuation); the near branch compares the
// near end P itself with the squared distance, as the effect data is authored against.
zk_float32 DistanceAttenuation(const Vector4& centre, const Vector4& point, zk_float32 nearEnd,
                               zk_float32 farStart, zk_float32 nearStart, zk_float32 farEnd);
// Pixel register 213 = (DistanceAttenuation, 0, 0, 0).
void SetDistanceAttenuation(IDrawContext* context, const Vector4& centre, const Vector4& point,
                            zk_float32 nearEnd, zk_float32 farStart, zk_float32 nearStart, zk_float32 farEnd);

// The quad frame of a frame mode: 0 identity; 1 the camera's axes at the instance's translation;
// 3, 4 and 5 camera-facing about the instance's x, y or z axis; any other value the instance's
// own matrix. camera: rows 0..2 its axes, row 3 its position.
Matrix34 BuildFrame(zk_int32 mode, const Matrix34& instance, const Matrix44& camera);
// The frame applied to a local point.
Vector4 Apply(const Matrix34& frame, zk_float32 x, zk_float32 y, zk_float32 z);
// The quad's corners in world space: (-w, +h), (+w, +h), (-w, -h), (+w, -h) with w and h the half
// extents (x from 0 to the full width when anchoredLeft).
void BuildCorners(const Matrix34& frame, zk_float32 width, zk_float32 height, bool anchoredLeft, Vector4 out[4]);
// The box about four points: minimum and maximum.
void BoundingBox(const Vector4* points, zk_int32 count, Vector4 box[2]);

// Feathering of the quad programs.
enum Feather : zk_int32 { kFeatherOff = 0, kFeatherOn = 1, kFeatherVolume = 2 };
// The feathering of the depth and volume switches (volume counts only with depth).
Feather FeatherOf(bool depth, bool volume);
// The program of the blink (base 109) or flicker (base 99) table: plain, overlay, then the
// feathered variants; PixelCalc only when pixel.
zk_int32 SelectQuadProgram(zk_int32 base, Feather feather, bool overlay, bool pixel);
// Vertex register 241: (1, 0, 0, 0) for a negative feather distance, else (0, distance, 0, 0).
void SetFeatherConstant(IDrawContext* context, zk_float32 distance);
// Pixel register 215 = (width, height, 1/width, 1/height) of render target 0, when there is one.
void SetTargetSize(IDrawContext* context);

// The program of a blink or flicker quad (base 109 or 99) from its feathering, overlay and frame
// mode (mode 1 never takes a PixelCalc program).
zk_int32 QuadProgram(zk_int32 base, const QuadSettings& settings);
// The program steps the blink and flicker share, in order: the quad frame of the frame mode at
// world, the shader context (the replaying draw's, else own) selecting program, vertex register
// 241 when feathered, pixel register 215, the shader constant table and the view-projection
// matrix. Answers the quad frame.
Matrix34 SetupQuadProgram(const DrawInputs& inputs, FX4CG::FXCGShaderContextEntity* own, const QuadSettings& settings,
                          zk_int32 program, zk_float32 featherDistance, const Matrix34& world);

}  // namespace SfxFxDrawStateRoutines
