/*
 * Turns an action's parameters and the current draw context into the render states, shader
 * constants and corner points of a textured quad. On the host side the parameters are gathered,
 * their curves sampled at a time, and a frame record requested from a pass that DrawablePass has
 * accepted. On the entity side ReadDrawInputs has to succeed first, because the later steps use
 * its context unchecked; the program, constants, blending and frame are then set up from those
 * inputs. No state is held here between calls: what is set on the context stays there until
 * something overwrites it.
 */
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"

#include <algorithm>
#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntityHost.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/Pass/SfxFxDrawPass.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxFxDrawStateRoutines {

namespace Detail {

// Colour and alpha get separate factors here, so a preset can blend the colour one way while
// treating the target's alpha another way.
void SetPreset(IDrawContext* context, zk_uint32 src, zk_uint32 dest, zk_uint32 srcAlpha, zk_uint32 destAlpha) {
    using namespace State;
    context->SetRenderState(kAlphaBlend, 1);
    context->SetRenderState(kSeparateAlpha, 1);
    context->SetRenderState(kBlendOp, kOpAdd);
    context->SetRenderState(kBlendOpAlpha, kOpAdd);
    context->SetRenderState(kSrcBlend, src);
    context->SetRenderState(kDestBlend, dest);
    context->SetRenderState(kSrcBlendAlpha, srcAlpha);
    context->SetRenderState(kDestBlendAlpha, destAlpha);
}

// Touches only the shared blend operation and factors; the separate-alpha switch and its factors
// keep whatever was set before, unlike in SetPreset.
void SetBlend(IDrawContext* context, zk_uint32 op, zk_uint32 src, zk_uint32 dest) {
    using namespace State;
    context->SetRenderState(kAlphaBlend, 1);
    context->SetRenderState(kBlendOp, op);
    context->SetRenderState(kSrcBlend, src);
    context->SetRenderState(kDestBlend, dest);
}

// Writes exactly one four-float register; the shader constants set directly in this namespace go
// through here, with pixel choosing the stage.
void SetVector(IDrawContext* context, bool pixel, zk_uint32 reg, zk_float32 x, zk_float32 y, zk_float32 z,
               zk_float32 w) {
    const zk_float32 v[4] = {x, y, z, w};
    if (pixel)
        context->SetPixelShaderConstantF(reg, 1, v);
    else
        context->SetVertexShaderConstantF(reg, 1, v);
}

// A NaN passes through both comparisons unchanged, which is why DistanceAttenuation still tests
// its result for NaN at the end.
zk_float32 Clamp01(zk_float32 v) { return std::min(std::max(v, 0.0f), 1.0f); }

// The w of 0 marks the result as a direction, so it can serve as a frame axis without carrying a
// translation.
Vector4 Cross(const Vector4& a, const Vector4& b) {
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

zk_float32 Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Lets BuildFrame pick a matrix column by number; an index other than 0, 1 or 2 yields w.
zk_float32 Lane(const Vector4& v, zk_int32 i) { return i == 0 ? v.x : (i == 1 ? v.y : (i == 2 ? v.z : v.w)); }

// v scaled to unit length; false (v unchanged) for a vector without length.
bool Normalise(Vector4* v) {
    const zk_float32 length = std::sqrt(Dot(*v, *v));
    // Written as a negated comparison so that a NaN length is refused as well as a tiny one, and
    // the division below never sees zero.
    if (!(length > 1e-12f)) return false;
    v->x /= length, v->y /= length, v->z /= length;
    return true;
}

}  // namespace Detail

// The fallback is returned only when the list has no such parameter; a parameter that is present
// is evaluated against the instance, whatever its value.
zk_int32 ReadInt(const FFX::FXParamList* params, zk_int32 index, const FFX::FXEffectInstance* instance,
                 zk_int32 otherwise) {
    const auto* param = FFX::GetActionParam<FFX::FXIntParam>(params, index);
    return param != nullptr ? param->GetValue(instance) : otherwise;
}

zk_float32 ReadFloat(const FFX::FXParamList* params, zk_int32 index, const FFX::FXEffectInstance* instance,
                     zk_float32 otherwise) {
    const auto* param = FFX::GetActionParam<FFX::FXFloatParam>(params, index);
    return param != nullptr ? param->GetValue(instance) : otherwise;
}

// An absent parameter reads as id 0, so callers can't tell it from a stored 0.
zk_int32 ReadResourceId(const FFX::FXParamList* params, zk_int32 index, const FFX::FXEffectInstance* instance) {
    const auto* param = FFX::GetActionParam<FFX::FXBillboardParam>(params, index);
    return param != nullptr ? param->GetValue(instance) : 0;
}

const FFX::FXFloatSequenceParam* ReadCurve(const FFX::FXParamList* params, zk_int32 index) {
    return FFX::GetActionParam<FFX::FXFloatSequenceParam>(params, index);
}

const FFX::FXRGBASequenceParam* ReadColourCurve(const FFX::FXParamList* params, zk_int32 index) {
    return FFX::GetActionParam<FFX::FXRGBASequenceParam>(params, index);
}

// A missing curve returns false and leaves the output as it was, so the caller decides whether the
// draw goes ahead.
bool EvaluateCurve(const FFX::FXFloatSequenceParam* curve, const FFX::FXEffectInstance* instance, zk_float32 time,
                   zk_float32* out) {
    if (curve == nullptr) return false;
    *out = curve->GetValue(instance, time);
    return true;
}

bool EvaluateColour(const FFX::FXRGBASequenceParam* curve, const FFX::FXEffectInstance* instance, zk_float32 time,
                    Vector4* out) {
    if (curve == nullptr) return false;
    curve->GetValue(out, instance, time);
    return true;
}

// Scalars are resolved to values now, while the colours and sizes stay as pointers to curves
// inside the parameter list. The list must therefore outlive the returned struct, and EvaluateQuad
// samples the curves later.
QuadParams ReadQuadParams(const FFX::FXParamList* params, const FFX::FXEffectInstance* instance) {
    QuadParams q;
    q.frameMode = ReadInt(params, 1, instance);
    q.blendMode = ReadInt(params, 2, instance);
    q.depthFeather = ReadInt(params, 3, instance) != 0;
    q.volumeFeather = ReadInt(params, 4, instance) != 0;
    q.nearEnd = ReadFloat(params, 5, instance);
    q.farStart = ReadFloat(params, 6, instance);
    q.overlay = ReadInt(params, 7, instance) != 0;
    q.colourA = ReadColourCurve(params, 8);
    q.colourB = ReadColourCurve(params, 9);
    q.width = ReadCurve(params, 10);
    q.height = ReadCurve(params, 11);
    return q;
}

// The chain stops at the first missing curve, so a false return can leave earlier fields already
// written: with no height curve, the width is set and both colours are not. Use the values only
// after true.
bool EvaluateQuad(const QuadParams& quad, const FFX::FXEffectInstance* instance, zk_float32 time, QuadValues* out) {
    return EvaluateCurve(quad.width, instance, time, &out->width) && EvaluateCurve(quad.height, instance, time, &out->height) &&
           EvaluateColour(quad.colourA, instance, time, &out->colourA) &&
           EvaluateColour(quad.colourB, instance, time, &out->colourB);
}

// Without an instance or root the result is white at full alpha, which leaves a colour multiplied
// by it unchanged.
Vector4 RootColour(const FFX::FXEffectInstance* instance) {
    if (instance == nullptr || instance->root == nullptr) return Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    const zk_uint32 argb = instance->root->colourMultiplier;
    // The packed value holds alpha in the top byte, then red, green and blue. For example
    // 0x80FF0000 gives x = 1, y = 0, z = 0 and w = 128/255, about 0.5.
    auto channel = [argb](zk_int32 shift) { return static_cast<zk_float32>((argb >> shift) & 0xFFu) / 255.0f; };
    return Vector4{channel(16), channel(8), channel(0), channel(24)};
}

// The translation sits in the w lane of each row of the 3x4 matrix. The instance must not be null
// here; DrawablePass is the check that ensures it.
Vector4 InstancePosition(const FFX::FXEffectInstance* instance) {
    const Matrix34& world = instance->world;
    return Vector4{world.row[0].w, world.row[1].w, world.row[2].w, 0.0f};
}

// A null result tells the host to draw nothing: it is hidden, lacks an entity or instance, or the
// pass is of another type.
SfxFxDrawPass* DrawablePass(const FX4CG::FXCGDrawEntityHost& host, FX4CG::FXCGDrawPass* pass) {
    if (host.visible == 0 || host.drawEntity == nullptr || host.instance == nullptr) return nullptr;
    return dynamic_cast<SfxFxDrawPass*>(pass);
}

// Call it after DrawablePass has returned a pass, since the entity, the instance and the pass are
// used without a check. The instance's position goes along with the depth, and size is the byte
// size of the caller's record.
void* RequestFrameRecord(const FX4CG::FXCGDrawEntityHost& host, SfxFxDrawPass* pass, zk_int32 groupIndex,
                         zk_float32 depth, zk_size_t size) {
    const Vector4 position = InstancePosition(host.instance);
    // Without a system the draw goes to group 0; with one, groupIndex must lie inside its table of
    // group ids, as no bound is checked.
    const zk_int32 group = host.system != nullptr ? host.system->GetDrawGroupIds()[groupIndex] : 0;
    return pass->DrawEntityWithParams(host.drawEntity, group, &position, depth, size);
}

bool ReadDrawInputs(const FX4CG::FXCGDrawContext* drawContext, const SfxDrawPair* pair, DrawInputs* out) {
    // Every link down to the device context is tested before anything is written, so a false
    // return leaves the caller's struct untouched.
    if (drawContext == nullptr || drawContext->holder == nullptr || drawContext->holder->record == nullptr ||
        drawContext->holder->record->drawContext == nullptr)
        return false;
    out->context = drawContext->holder->record->drawContext;
    out->camera = drawContext->camera;
    out->viewProjection = drawContext->GetViewProjection();
    CameraDepthRange(drawContext->projection, &out->nearDistance, &out->farDistance);
    out->drawGroup = drawContext->drawGroupId;
    out->shaderContext = drawContext->shaderContext;
    // The system of the draw pair takes precedence; the one in the holder's record is used only
    // when the pair brings none.
    SfxSystemPassInterface* system = pair != nullptr ? pair->system : nullptr;
    if (system == nullptr && drawContext->holder->record->system != nullptr) system = drawContext->holder->record->system;
    if (system != nullptr) {
        const zk_int32* groups = system->GetDrawGroupIds();
        // Entry 4 of the table is the group SetupBlend compares with the draw's own group. Without
        // a table it is -1, so the comparison succeeds only for a draw group of -1.
        out->additiveGroup = groups != nullptr ? groups[4] : -1;
        out->sceneTexture = system->GetSceneTextureObject();
        // A system of another type leaves this null, and SetShaderConstantTable then sends
        // nothing.
        out->system = dynamic_cast<const SfxSystem*>(system);
    }
    return true;
}

// The pointer returned is into the root's user data and is not a copy, so it is valid only as long
// as that block is. The type can't be checked, only the size.
const SfxUserDataRecord* FindAttachmentRecord(const FFX::FXEffectInstance* instance) {
    if (instance == nullptr) return nullptr;
    const auto* root = dynamic_cast<const FX4CG::FXCGObjectRoot*>(instance->root);
    if (root == nullptr || root->userData == nullptr || root->userData->data == nullptr) return nullptr;
    // A shorter block than a whole record is not one the handles send.
    if (root->userData->size < sizeof(SfxUserDataRecord)) return nullptr;
    return static_cast<const SfxUserDataRecord*>(root->userData->data);
}

// Without a reference position the world origin is used as a point, with w = 1.
Vector4 AttachmentCentre(const SfxUserDataRecord& record) {
    if (record.referencePosition == nullptr) return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return *record.referencePosition;
}

// A shader context supplied with the draw wins over the entity's own. The own one, when it is the
// default kind, must first be pointed at the current device context; it may also be null, which
// callers have to handle.
FX4CG::FXCGShaderContextEntity* PrepareShaderContext(const DrawInputs& inputs, FX4CG::FXCGShaderContextEntity* own) {
    if (inputs.shaderContext != nullptr) return inputs.shaderContext;
    if (auto* framework = dynamic_cast<SfxFxDefaultShaderContext*>(own)) framework->SetDrawContext(inputs.context);
    return own;
}

// Expects box[0] to hold the minima and box[1] the maxima, as BoundingBox fills them. The test is
// conservative: a box outside the view but not wholly behind any single plane still counts as
// visible.
bool IsBoxInView(const IDrawContext* context, const Vector4 box[2]) {
    const Vector4* planes = context->GetWorldFrustumPlanes();
    for (zk_int32 p = 0; p < 6; ++p) {
        // Plane normals point into the view. With plane (1, 0, 0, 5) and a box from x = -8 to -6,
        // the farthest corner is -6 and -6 + 5 = -1, so the whole box is outside.
        const Vector4& plane = planes[p];
        // The box corner farthest along the plane's normal decides.
        const zk_float32 x = plane.x >= 0.0f ? box[1].x : box[0].x;
        const zk_float32 y = plane.y >= 0.0f ? box[1].y : box[0].y;
        const zk_float32 z = plane.z >= 0.0f ? box[1].z : box[0].z;
        if (plane.x * x + plane.y * y + plane.z * z + plane.w < 0.0f) return false;
    }
    return true;
}

void SetBlendAlphaPreset(IDrawContext* context) {
    using namespace State;
    // The target's alpha is multiplied by one minus the source alpha, and the source adds nothing
    // to it: a target alpha of 1 under a source alpha of 0.25 becomes 0.75.
    Detail::SetPreset(context, kFactorSrcAlpha, kFactorInvSrcAlpha, kFactorZero, kFactorInvSrcAlpha);
}

void SetBlendAddPreset(IDrawContext* context) {
    using namespace State;
    // Colour is added in proportion to the source alpha, while the factors zero and one keep the
    // target's alpha exactly as it was.
    Detail::SetPreset(context, kFactorSrcAlpha, kFactorOne, kFactorZero, kFactorOne);
}

void SetBlendReplacePreset(IDrawContext* context) {
    using namespace State;
    // Colour overwrites the target, and both alpha factors being zero clears the target's alpha to
    // 0.
    Detail::SetPreset(context, kFactorOne, kFactorZero, kFactorZero, kFactorZero);
}

// Depth writes stay off so that a blended quad doesn't hide what is drawn after it, and culling is
// off because a quad can be seen from either side.
void SetQuadStates(IDrawContext* context, bool depthTest) {
    using namespace State;
    context->SetRenderState(kDepthWrite, 0);
    context->SetRenderState(kDepthTest, depthTest ? 1u : 0u);
    context->SetRenderState(kCull, kCullNone);
    context->SetRenderState(kAlphaTest, 0);
}

void SetLinearSampler(IDrawContext* context, zk_int32 sampler, bool clamp) {
    using namespace State;
    context->SetSamplerState(sampler, kMinFilter, kFilterLinear);
    context->SetSamplerState(sampler, kMagFilter, kFilterLinear);
    context->SetSamplerState(sampler, kMipFilter, kFilterLinear);
    const zk_uint32 address = clamp ? kAddressClamp : kAddressWrap;
    context->SetSamplerState(sampler, kAddressU, address);
    context->SetSamplerState(sampler, kAddressV, address);
    context->SetSamplerState(sampler, kAddressW, address);
}

// Point filtering returns single texels instead of a mix of neighbours, and clamping stops lookups
// past the border from wrapping to the opposite edge. Slot 2 is the same one SetupBlend binds.
void SetSceneTexture(IDrawContext* context, ZKGR::ZKTextureBase* scene) {
    using namespace State;
    context->SetTexture(2, scene);
    context->SetSamplerState(2, kMinFilter, kFilterPoint);
    context->SetSamplerState(2, kMagFilter, kFilterPoint);
    context->SetSamplerState(2, kMipFilter, kFilterPoint);
    context->SetSamplerState(2, kAddressU, kAddressClamp);
    context->SetSamplerState(2, kAddressV, kAddressClamp);
    context->SetSamplerState(2, kAddressW, kAddressClamp);
}

void CameraDepthRange(const Matrix44& projection, zk_float32* nearDistance, zk_float32* farDistance) {
    // For a perspective projection q = far / (far - near) and offset = -near * q, which the lines
    // below invert. With q = 1.01 and offset = -1.01, near is 1 and far is 1.01 * 1 / 0.01 = 101.
    const zk_float32 q = projection.row[2].z;
    const zk_float32 offset = projection.row[3].z;
    *nearDistance = 0.0f;
    *farDistance = 0.0f;
    // An orthographic or degenerate projection has no perspective depth range.
    if (q == 0.0f || q == 1.0f || !std::isfinite(q) || !std::isfinite(offset)) return;
    const zk_float32 n = -offset / q;
    *nearDistance = n;
    *farDistance = q * n / (q - 1.0f);
}

void SetDepthConstants(IDrawContext* context, zk_float32 nearDistance, zk_float32 farDistance) {
    // Both stages get the same vector in register 0. A near of 1 and a far of 101 send (101, 100,
    // 101, 1); the zero range of an orthographic projection sends all zeros.
    const zk_float32 n = nearDistance, f = farDistance;
    Detail::SetVector(context, false, 0, n * f, f - n, f, n);
    Detail::SetVector(context, true, 0, n * f, f - n, f, n);
}

void SetColourConstant(IDrawContext* context, const Vector4& colour) {
    Detail::SetVector(context, true, 201, colour.x, colour.y, colour.z, colour.w);
}

void SetupBlend(IDrawContext* context, zk_int32 mode, zk_int32 drawGroup, zk_int32 addGroup,
                ZKGR::ZKTextureBase* scene) {
    using namespace State;
    context->SetRenderState(kEffectMark, 1);
    context->SetTexture(2, scene);
    // Only modes 0 and 4 raise the flag sent in pixel register 216 at the end. Mode 3 blends
    // additively too, but the program sees 0 for it.
    const bool additive = mode == 0 || mode == 4;
    // In the additive group the presets also control the target's alpha, and mode 5 is added there
    // instead of subtracted. A mode without a case of its own replaces the target here and turns
    // blending off in the other groups.
    if (drawGroup == addGroup) {
        if (mode == 2)
            SetBlendAlphaPreset(context);
        else if (additive || mode == 3 || mode == 5)
            SetBlendAddPreset(context);
        else
            SetBlendReplacePreset(context);
    } else if (additive || mode == 3) {
        Detail::SetBlend(context, kOpAdd, kFactorSrcAlpha, kFactorOne);
    } else if (mode == 2) {
        Detail::SetBlend(context, kOpAdd, kFactorSrcAlpha, kFactorInvSrcAlpha);
    } else if (mode == 5) {
        // Reverse subtract takes the source, scaled by its alpha, away from the target, so this
        // mode darkens.
        Detail::SetBlend(context, kOpReverseSubtract, kFactorSrcAlpha, kFactorOne);
    } else {
        context->SetRenderState(kAlphaBlend, 0);
    }
    Detail::SetVector(context, true, 216, additive ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
}

void SetShaderConstantTable(IDrawContext* context, const SfxSystem* system) {
    if (system == nullptr) return;
    const zk_int32 count = system->GetShaderConstantCount();
    for (zk_int32 i = 0; i < count; ++i) {
        zk_uint8 stage = 0, reg = 0;
        Vector4 value{};
        // A failed read ends the table, whereas an entry for a stage other than 0 (vertex) or 1
        // (pixel) is merely skipped and the rest still goes out.
        if (!system->GetShaderConstant(i, &stage, &reg, &value)) break;
        if (stage > 1) continue;
        Detail::SetVector(context, stage == 1, reg, value.x, value.y, value.z, value.w);
    }
}

void SetPixelConstant(IDrawContext* context, zk_uint32 reg, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w) {
    Detail::SetVector(context, true, reg, x, y, z, w);
}

void SetBlendStates(IDrawContext* context, zk_uint32 op, zk_uint32 src, zk_uint32 dest) {
    Detail::SetBlend(context, op, src, dest);
}

// Texture slot 2 and its sampler, the depth range and the blending all come from the inputs, so
// ReadDrawInputs must have filled them for this draw.
void SetSceneDepthAndBlend(const DrawInputs& inputs, zk_int32 mode) {
    SetSceneTexture(inputs.context, inputs.sceneTexture);
    SetDepthConstants(inputs.context, inputs.nearDistance, inputs.farDistance);
    SetupBlend(inputs.context, mode, inputs.drawGroup, inputs.additiveGroup, inputs.sceneTexture);
}

zk_float32 DistanceAttenuation(const Vector4& centre, const Vector4& point, zk_float32 nearEnd,
                               zk_float32 farStart, zk_float32 nearStart, zk_float32 farEnd) {
    const zk_float32 dx = centre.x - point.x, dy = centre.y - point.y, dz = centre.z - point.z;
    const zk_float32 d2 = dx * dx + dy * dy + dz * dz;
    zk_float32 a = 1.0f;
    // The far fade is linear in the squared distance. With farStart 10 and farEnd 20, a point 15
    // away gives 1 - (225 - 100) / (400 - 100), about 0.58. A negative farStart turns it off, and
    // a negative farEnd makes the squared range 1, which is nearly a hard cut.
    if (farStart >= 0.0f && d2 > farStart * farStart) {
        const zk_float32 range = farEnd >= 0.0f ? farEnd * farEnd - farStart * farStart : 1.0f;
        a = 1.0f - Detail::Clamp01((d2 - farStart * farStart) / range);
    }
    if (nearEnd >= 0.0f && nearEnd > d2) {
        const zk_float32 u = nearStart >= 0.0f ? nearStart * nearStart : 1.0f;
        const zk_float32 divisor = std::max(nearEnd * nearEnd - u, 0.0f);
        a = divisor == 0.0f ? 0.0f : Detail::Clamp01(std::max(d2 - u, 0.0f) / divisor);
    }
    // A far range that ends where it starts divides by zero; it counts as fully faded.
    return std::isnan(a) ? 0.0f : a;
}

// The factor travels in x of pixel register 213; the other lanes are zero.
void SetDistanceAttenuation(IDrawContext* context, const Vector4& centre, const Vector4& point,
                            zk_float32 nearEnd, zk_float32 farStart, zk_float32 nearStart, zk_float32 farEnd) {
    const zk_float32 a = DistanceAttenuation(centre, point, nearEnd, farStart, nearStart, farEnd);
    Detail::SetVector(context, true, 213, a, 0.0f, 0.0f, 0.0f);
}

Matrix34 BuildFrame(zk_int32 mode, const Matrix34& instance, const Matrix44& camera) {
    Matrix34 frame{};
    // Mode 0 drops the instance's position as well as its rotation, so points given to this frame
    // are already in world space.
    if (mode == 0) {
        frame.row[0] = {1, 0, 0, 0};
        frame.row[1] = {0, 1, 0, 0};
        frame.row[2] = {0, 0, 1, 0};
        return frame;
    }
    // Any mode not named here, 2 included, uses the instance's own matrix unchanged.
    if (mode != 1 && mode != 3 && mode != 4 && mode != 5) return instance;
    // Axes as columns: axis[k] is where the local axis k goes.
    Vector4 axis[3] = {camera.row[0], camera.row[1], camera.row[2]};
    if (mode != 1) {
        // Modes 3, 4 and 5 keep the instance's X, Y or Z axis. In mode 3, k is 0: X is kept, Z
        // takes the facing direction and Y is their cross product, Z x X.
        const zk_int32 k = mode - 3;
        Vector4 kept{Detail::Lane(instance.row[0], k), Detail::Lane(instance.row[1], k), Detail::Lane(instance.row[2], k), 0.0f};
        // If the instance's axis has no length, the camera's axes stay in place and the result is
        // the same as for mode 1.
        if (Detail::Normalise(&kept)) {
            // The facing axis is the camera's view direction without its part along the kept axis.
            const Vector4& view = camera.row[2];
            const zk_float32 along = Detail::Dot(view, kept);
            Vector4 facing{view.x - along * kept.x, view.y - along * kept.y, view.z - along * kept.z, 0.0f};
            if (!Detail::Normalise(&facing)) facing = camera.row[(k + 2) % 3];
            axis[k] = kept;
            axis[(k + 2) % 3] = facing;
            axis[(k + 1) % 3] = Detail::Cross(facing, kept);
        }
    }
    // The axes become the columns of the matrix, and the position is always the instance's, so
    // turning toward the camera never moves the quad.
    for (zk_int32 r = 0; r < 3; ++r)
        frame.row[r] = Vector4{Detail::Lane(axis[0], r), Detail::Lane(axis[1], r), Detail::Lane(axis[2], r), instance.row[r].w};
    return frame;
}

// Treats the input as a point: the translation in each row's w is added in full, and the result
// has w = 1.
Vector4 Apply(const Matrix34& frame, zk_float32 x, zk_float32 y, zk_float32 z) {
    Vector4 out{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32* lanes[3] = {&out.x, &out.y, &out.z};
    for (zk_int32 r = 0; r < 3; ++r) {
        const Vector4& row = frame.row[r];
        *lanes[r] = row.x * x + row.y * y + row.z * z + row.w;
    }
    return out;
}

void BuildCorners(const Matrix34& frame, zk_float32 width, zk_float32 height, bool anchoredLeft, Vector4 out[4]) {
    const zk_float32 w = width * 0.5f, h = height * 0.5f;
    // Anchoring moves the quad and keeps its width: a width of 4 spans -2 to 2 centred, or 0 to 4
    // anchored, so the frame's origin lies on the left edge.
    const zk_float32 left = anchoredLeft ? 0.0f : -w;
    const zk_float32 right = anchoredLeft ? 2.0f * w : w;
    // The upper edge comes first, left before right in each pair, so corners 0-1-2 and 1-2-3 cover
    // the quad as a triangle strip. Code that pairs texture coordinates with the corners depends
    // on this order.
    out[0] = Apply(frame, left, h, 0.0f);
    out[1] = Apply(frame, right, h, 0.0f);
    out[2] = Apply(frame, left, -h, 0.0f);
    out[3] = Apply(frame, right, -h, 0.0f);
}

void BoundingBox(const Vector4* points, zk_int32 count, Vector4 box[2]) {
    // The first point seeds both ends of the box, so count must be at least 1.
    box[0] = points[0];
    box[1] = points[0];
    for (zk_int32 i = 1; i < count; ++i) {
        box[0] = Vector4{std::min(box[0].x, points[i].x), std::min(box[0].y, points[i].y),
                         std::min(box[0].z, points[i].z), 1.0f};
        box[1] = Vector4{std::max(box[1].x, points[i].x), std::max(box[1].y, points[i].y),
                         std::max(box[1].z, points[i].z), 1.0f};
    }
}

// The volume flag counts only together with depth feathering; alone it has no effect.
Feather FeatherOf(bool depth, bool volume) {
    if (!depth) return kFeatherOff;
    return volume ? kFeatherVolume : kFeatherOn;
}

zk_int32 SelectQuadProgram(zk_int32 base, Feather feather, bool overlay, bool pixel) {
    // Offsets from the plain program: 0 plain, 1 ZFeather, 2 ZFeather_Volume, 3 Overlay,
    // 4 ZFeather_Overlay, 5 ZFeather_Overlay_Volume, 6 ZFeather_PixelCalc,
    // 7 ZFeather_Volume_PixelCalc, 8 ZFeather_Overlay_PixelCalc, 9 ZFeather_Overlay_Volume_PixelCalc.
    if (feather == kFeatherOff) return base + (overlay ? 3 : 0);
    const bool volume = feather == kFeatherVolume;
    // The pixel argument matters only when feathering is on. From base 109, volume feathering with
    // overlay gives 114 without it and 118 with it.
    if (!pixel) return base + (overlay ? (volume ? 5 : 4) : (volume ? 2 : 1));
    return base + (overlay ? (volume ? 9 : 8) : (volume ? 7 : 6));
}

// A negative distance can't be sent as a length, so it becomes a flag of 1 in x with y = 0; zero
// or more sends x = 0 and the distance in y.
void SetFeatherConstant(IDrawContext* context, zk_float32 distance) {
    if (distance < 0.0f)
        Detail::SetVector(context, false, 241, 1.0f, 0.0f, 0.0f, 0.0f);
    else
        Detail::SetVector(context, false, 241, 0.0f, distance, 0.0f, 0.0f);
}

void SetTargetSize(IDrawContext* context) {
    const ZKGR::ZKSurface* target = context->GetRenderTarget(0);
    // With no render target bound, register 215 keeps its earlier contents.
    if (target == nullptr) return;
    const zk_float32 w = static_cast<zk_float32>(target->GetWidth());
    const zk_float32 h = static_cast<zk_float32>(target->GetHeight());
    // A target without a size gives zeros, not infinities, to the programs.
    Detail::SetVector(context, true, 215, w, h, w > 0.0f ? 1.0f / w : 0.0f, h > 0.0f ? 1.0f / h : 0.0f);
}

// Frame mode 1, the fully camera-facing one, takes the plain feather programs, and the other modes
// take the PixelCalc ones.
zk_int32 QuadProgram(zk_int32 base, const QuadSettings& settings) {
    return SelectQuadProgram(base, FeatherOf(settings.depthFeather, settings.volumeFeather), settings.overlay,
                             settings.frameMode != 1);
}

// Selects the program, sends its constants and returns the frame that the corners are to be built
// with. Blending, textures and the depth range are not set here.
Matrix34 SetupQuadProgram(const DrawInputs& inputs, FX4CG::FXCGShaderContextEntity* own, const QuadSettings& settings,
                          zk_int32 program, zk_float32 featherDistance, const Matrix34& world) {
    IDrawContext* dc = inputs.context;
    const Matrix34 frame = BuildFrame(settings.frameMode, world, inputs.camera);
    // Has to come before the program is selected, because it gives the default shader context the
    // device context of this draw. The result may be null; the constants written straight to the
    // device context are sent even then.
    FX4CG::FXCGShaderContextEntity* const shader = PrepareShaderContext(inputs, own);
    if (shader != nullptr) shader->SelectSimpleProgram(program, nullptr);
    if (settings.depthFeather) SetFeatherConstant(dc, featherDistance);
    SetTargetSize(dc);
    // Sent after the feather and target-size constants, so a table entry that names one of their
    // registers overrides it.
    SetShaderConstantTable(dc, inputs.system);
    if (shader != nullptr) shader->SetViewProjectionMatrix(inputs.viewProjection);
    return frame;
}

}  // namespace SfxFxDrawStateRoutines
