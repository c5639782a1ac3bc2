/*
 * Applies depth of field, motion blur and a sniper blur to the finished image through a chain of
 * reduced-size passes. UpdateCameraMotion decides from the camera's speed whether camera motion
 * blur is active, and RecordCameraVelocity and RecordLens copy that result with the parameters
 * into commands. Draw reads the command's kind and calls DrawVelocity or DrawLens. DrawLens runs
 * its passes through RunPass over the pooled targets that Initialize acquires, then blends the
 * result back over the source image. A pass that cannot run leaves the previous buffer in use.
 */
#include "Framework/Source/Draw/Filter/GXLensSimulationFilter.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Resource/Texture.h"

namespace GXLensSimulationFilterDetail {

constexpr zk_float32 kQuaternionEpsilon = 1.1920929e-7f;
// The least distance between neighbouring focus bounds, which keeps the four bounds in DrawLens
// strictly rising.
constexpr zk_float32 kZoneGap = 0.01f;
constexpr zk_float32 kDegreesPerRadian = 57.29578f;

// Four state and value pairs shared by both kinds of draw. Blending is off, so a pass replaces
// what its target held.
constexpr zk_uint32 kPassStates[] = {GXFilterStates::kDepthTest,  0, GXFilterStates::kAlphaBlend, 0,
                                     GXFilterStates::kAlphaTest,  0, GXFilterStates::kCull,       GXFilterStates::kCullNone};

// Uses one address mode for U and V and one filter for minifying and magnifying. The mip filter is
// not set here and keeps whatever the context has.
void SetSampler(IDrawContext* context, zk_int32 sampler, zk_uint32 address, zk_uint32 filter) {
    const zk_uint32 states[] = {GXFilterStates::kAddressU,  address, GXFilterStates::kAddressV,  address,
                                GXFilterStates::kMinFilter, filter,  GXFilterStates::kMagFilter, filter,
                                GXFilterStates::kMaxAnisotropy, 1};
    context->SetSamplerStates(sampler, states, 5);
}

void SetConstant(IDrawContext* context, zk_uint32 reg, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w) {
    const zk_float32 value[4] = {x, y, z, w};
    context->SetPixelShaderConstantF(reg, 1, value);
}

}  // namespace GXLensSimulationFilterDetail

// Acquires no targets; that waits for Initialize. Null services are accepted, and the filter then
// draws nothing.
GXLensSimulationFilter::GXLensSimulationFilter(GXFilterServices* services, void* owner)
    : m_services(services), m_owner(owner) {
    ResetParameters();
}

// Finalize hands the targets back through the services, so these must still exist here unless
// Finalize has already run.
GXLensSimulationFilter::~GXLensSimulationFilter() { Finalize(); }

// Restores the defaults and forgets detected motion. The measured speeds are left alone, as the
// next UpdateCameraMotion overwrites them.
void GXLensSimulationFilter::ResetParameters() {
    param = LensSimulationParam{};
    m_motionRate = 0.0f;
    m_detectTimer = 0.0f;
}

bool GXLensSimulationFilter::Initialize(zk_uint32 width, zk_uint32 height, zk_uint32 width2, zk_uint32 height2) {
    // Returns the targets of an earlier call first; otherwise the loop below would overwrite their
    // pointers and the pool would not get them back.
    Finalize();
    m_width = width;
    m_height = height;
    m_width2 = width2;
    m_height2 = height2;
    m_initialized = 1;
    RenderTargetPool* pool = m_services != nullptr ? m_services->GetRenderTargetPool() : nullptr;
    // Without a pool the filter still counts as initialized. Its targets stay null, so the passes
    // that write to them are skipped one by one.
    if (pool == nullptr) return true;
    const auto half = [](zk_uint32 v, zk_uint32 d) { return static_cast<zk_int32>(v / d); };
    // Row i is the size of target i, so the rows must stay in step with the target indices. The
    // first four follow the first size and the last three the second. Division rounds down: a
    // width of 1281 gives 640.
    const zk_int32 sizes[kTargetCount][2] = {
        {half(width, 2), half(height, 2)},
        {half(width, 2), half(height, 2)},
        {half(width, kCocDivisor), half(height, kCocDivisor)},
        {half(width, kCocDivisor), half(height, kCocDivisor)},
        {half(width2, 2), half(height2, 2)},
        {half(width2, 2), half(height2, 2)},
        {half(width2, 2), half(height2, 2)},
    };
    pool->BeginBatch();
    for (zk_int32 i = 0; i < kTargetCount; ++i) m_targets[i] = pool->Acquire(sizes[i][0], sizes[i][1], kTargetFormat, 1);
    pool->EndBatch();
    return true;
}

// The flag makes a repeated call harmless. Once it is cleared, RecordLens refuses to record.
void GXLensSimulationFilter::Finalize() {
    if (m_initialized != 0) {
        RenderTargetPool* pool = m_services != nullptr ? m_services->GetRenderTargetPool() : nullptr;
        // Iterates by reference so that the slot itself is cleared and no pointer to a returned
        // target remains.
        for (Texture2D*& target : m_targets) {
            if (pool != nullptr) pool->Release(target);
            target = nullptr;
        }
    }
    m_initialized = 0;
}

Texture2D* GXLensSimulationFilter::GetTarget(zk_int32 index) const {
    return index >= 0 && index < kTargetCount ? m_targets[index] : nullptr;
}

// A bad index, a target that was not acquired and a target without a texture all come out as null,
// which RunPass treats as a pass to skip.
ZKGR::ZKTexture2D* GXLensSimulationFilter::TargetTexture(zk_int32 index) const {
    Texture2D* target = GetTarget(index);
    return target != nullptr ? target->GetTexture2D() : nullptr;
}

// Registers addresses inside this filter, so it must outlive the registry's use of them. Edits
// change param directly and take effect at the next RecordLens, which copies it.
void GXLensSimulationFilter::RegisterTunables(MetaInfoRegistry& registry) {
    zk_int32 group = -1;
    if (!registry.AddGroup(&group, "LensSimulation")) return;
    LensSimulationParam& p = param;
    const auto addFloat = [&](const char* label, zk_float32* value, zk_float32 low, zk_float32 high, zk_float32 step,
                              zk_float32 scale = 1.0f, zk_int32 mask = 3) {
        registry.AddParameter(group, label, MetaInfoFloat(value, low, high, step, scale), mask, 1, 1);
    };
    const auto addBool = [&](const char* label, bool* value, zk_int32 mask = 3) {
        registry.AddParameter(group, label, MetaInfoBool(value), mask, 1, 1);
    };
    addFloat("DOF Alpha", &p.dofAlpha, 0.0f, 1.0f, 0.01f, 1.0f, 0);
    // The four zone bounds are offsets from the focus distance, not distances from the camera.
    // DrawLens adds the focus distance, which is why the near ones may be negative.
    addFloat("NearEnd", &p.nearEnd, -10.0f, 100.0f, 0.01f);
    addFloat("NearStart", &p.nearStart, -10.0f, 100.0f, 0.01f);
    addFloat("FarStart", &p.farStart, 0.0f, 5000.0f, 1.0f);
    addFloat("FarEnd", &p.farEnd, 0.0f, 5000.0f, 1.0f);
    addFloat("FocusDist", &p.focusDistance, 0.1f, 2000.0f, 0.1f);
    addFloat("Camera Focus Offset", &p.cameraFocusOffset, -100.0f, 100.0f, 0.1f);
    addBool("UseCameraFocus", &p.useCameraFocus);
    registry.AddParameter(group, "CoCBlurCount", MetaInfoUInt(&p.cocBlurCount, 0u, 5u, 1u), 1, 1, 1);
    addFloat("Lens F", &p.lensF, 0.1f, 100.0f, 0.1f);
    addFloat("Av (絞り値)", &p.apertureValue, 1.0f, 32.0f, 0.1f);
    // The stored value is a thousandth of the displayed one: the range 0.01 to 0.2 appears as 10
    // to 200 millimetres.
    addFloat("FilmSize(mm)", &p.filmSize, 0.01f, 0.2f, 0.001f, 1000.0f);
    addFloat("CoC Near Factor", &p.cocNearFactor, 0.0f, 1.0f, 0.01f);
    addFloat("CoC Far  Factor", &p.cocFarFactor, 0.0f, 1.0f, 0.01f);
    static const MetaInfoChoice kCocModes[] = {{u"Linear", kLensCocLinear}, {u"Lens", kLensCocLens}};
    registry.AddComboParameter(group, "CoCMode", &p.cocMode, 2, kCocModes, 3);
    addFloat("SkyDomeBokehRate", &p.skyDomeBokehRate, 0.0f, 1.0f, 0.01f);
    addFloat("CMB Intensity", &p.cameraMotionBlurIntensity, 0.0f, 1.0f, 0.01f);
    // Stored in radians per second and shown in degrees: the step 0.034906585 times 57.29578 is 2
    // degrees, and the upper limit is 180.
    addFloat("CMB Active Rot Speed", &p.cameraMotionRotationThreshold, 0.0f, 3.14159265f, 0.034906585f, 57.29578f);
    addFloat("CMB Active Move Speed", &p.cameraMotionMoveThreshold, 0.0f, 20.0f, 0.1f);
    addFloat("CMB Detect Time", &p.cameraMotionDetectTime, 0.0f, 5.0f, 0.01f);
    // These three are results of UpdateCameraMotion, so they are offered as monitors and not as
    // tunables.
    registry.AddMonitor(group, "Current CMB Rate", &m_motionRate, 3, 0);
    registry.AddMonitor(group, "Current Rot Speed", &m_rotationSpeed, 3, 0);
    registry.AddMonitor(group, "Current Move Speed", &m_moveSpeed, 3, 0);
    addFloat("SniperBlur Alpha", &p.sniperBlurAlpha, 0.0f, 1.0f, 0.01f);
    addFloat("SniperBlur Begin", &p.sniperBlurBegin, 0.0f, 2.0f, 0.01f);
    addFloat("SniperBlur End", &p.sniperBlurEnd, 0.0f, 2.0f, 0.01f);
    addFloat("Motion Blur Intensity", &p.motionBlurIntensity, 0.0f, 1.0f, 0.01f);
    addFloat("Shutter Speed", &p.shutterSpeed, 60.0f, 300.0f, 1.0f);
    addBool("Solve Single Step", &p.solveSingleStep, 1);
}

// Turns two camera matrices into a rotation and a movement speed, then switches the motion rate
// from 0 to 1 once the camera has been fast for long enough. It has to run before the Record calls
// of a frame for them to see the new rate.
void GXLensSimulationFilter::UpdateCameraMotion(zk_float32 frameTime, const Matrix44& previousCamera,
                                                const Matrix44* currentCamera) {
    // A missing camera or a zero, negative or NaN frame time clears the whole state, which also
    // keeps the divisions by frameTime below valid.
    if (currentCamera == nullptr || !(frameTime > 0.0f)) {
        m_rotationSpeed = m_moveSpeed = m_detectTimer = m_motionRate = 0.0f;
        return;
    }
    Vector4 current{};
    Vector4 previous{};
    Matrix44::ToUnitQuaternion(&current, currentCamera);
    Matrix44::ToUnitQuaternion(&previous, &previousCamera);
    // current^-1 = conjugate / squared length; only w of current^-1 x previous is needed.
    const zk_float32 length2 =
        current.x * current.x + current.y * current.y + current.z * current.z + current.w * current.w;
    // Stays 0 when the quaternion is too short to invert; the angle then comes out as 2 * acos(0),
    // half a turn.
    zk_float32 relativeW = 0.0f;
    if (length2 > GXLensSimulationFilterDetail::kQuaternionEpsilon) {
        const zk_float32 inverse = 1.0f / length2;
        relativeW = (current.w * previous.w + current.x * previous.x + current.y * previous.y +
                     current.z * previous.z) * inverse;
    }
    // The w part of a rotation is the cosine of half its angle, hence the factor 2: a 10 degree
    // turn has w of about 0.9962 and gives 0.1745 radians. Rounding can push w slightly past 1,
    // outside the domain of acos, so it is clamped first.
    const zk_float32 angle = 2.0f * ZKKR::FastAcos(std::clamp(relativeW, -1.0f, 1.0f));
    const Vector4& a = currentCamera->row[3];
    const Vector4& b = previousCamera.row[3];
    const zk_float32 move =
        std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    m_rotationSpeed = angle / frameTime;
    m_moveSpeed = move / frameTime;

    const zk_float32 rotationThreshold = param.cameraMotionRotationThreshold;
    const zk_float32 moveThreshold = param.cameraMotionMoveThreshold;
    // Rotation and movement add up as fractions of their thresholds: 0.7 of one and 0.4 of the
    // other make 1.1 and count as fast, though neither would alone. A threshold of 0 always counts
    // as fast, and testing it first avoids dividing by it.
    const bool fast = rotationThreshold == 0.0f || moveThreshold == 0.0f ||
                      std::min(m_rotationSpeed / rotationThreshold, 1.0f) + std::min(m_moveSpeed / moveThreshold, 1.0f) >= 1.0f;
    if (fast) {
        m_detectTimer += frameTime;
        // The rate jumps to 1 without a ramp. The comparison is strict, yet a detect time of 0
        // still triggers on the first fast frame, because frameTime is above 0 here.
        if (m_detectTimer > param.cameraMotionDetectTime) m_motionRate = 1.0f;
    } else {
        // A single slow frame ends the effect and restarts the wait from zero.
        m_detectTimer = 0.0f;
        m_motionRate = 0.0f;
    }
}

// Copies everything DrawLens needs from the parameters and the camera into one command. False
// means nothing was recorded, be it for missing input, for no work to do or for a failed record.
bool GXLensSimulationFilter::RecordLens(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey,
                                        ZKGR::ZKTexture2D* source, ZKGR::ZKTexture2D* depth,
                                        ZKGR::ZKTexture2D* cocDepth, ZKGR::ZKTexture2D* velocity, zk_uint32 flags,
                                        zk_float32 sniperFactor, ZKGR::ZKTexture2D* alternateSource) {
    if (m_initialized == 0 || list == nullptr || source == nullptr) return false;
    // Depth of field needs the lens switched on and either a positive strength or a positive
    // sniper factor. The negated comparisons also turn it off for NaN.
    if (lensEnabled == 0 || (!(depthOfFieldMultiplier * param.depthOfFieldStrength > 0.0f) && !(sniperFactor > 0.0f)))
        flags &= ~kLensFlagDepthOfField;
    // A velocity texture alone is reason enough to record, since motion blur works without any
    // flag.
    if (flags == 0 && velocity == nullptr) return false;

    LensDrawCommand command{};
    // Draw picks the command type by this first word, so it must stay the first member of both
    // command structs.
    command.kind = 0;
    command.source = source;
    command.depth = depth;
    command.cocDepth = cocDepth;
    command.velocity = velocity;
    const Matrix44& camera = list->GetCameraMatrix();
    const Vector4& focus = list->GetViewVolume().GetViewParam().focusPoint;
    const Vector4& forward = camera.row[2];
    const Vector4& position = camera.row[3];
    // Depth of the focus point along the view axis, not its straight distance. For a camera at the
    // origin looking along +z, the point (3, 0, 10) gives 10, not 10.44.
    command.cameraFocusDistance = forward.x * (focus.x - position.x) + forward.y * (focus.y - position.y) +
                                  forward.z * (focus.z - position.z);
    command.flags = flags;
    command.alternateSource = alternateSource;
    command.param = param;
    // Scales only the recorded copy. Doing this on param would multiply the factor in again with
    // every frame.
    command.param.sniperBlurAlpha *= sniperFactor;
    // DrawLens binds the alternate source whenever this option is on, so it is turned off when
    // there is none.
    if (alternateSource == nullptr) command.param.useAliasedSource = false;
    command.multiplier = depthOfFieldMultiplier;
    command.frameTime = frameTimeValue;
    command.motionRate = m_motionRate;
    return GXFilterRecord::RecordDraw(list, this, key, subKey, command);
}

// Builds one matrix that takes a texture coordinate with depth in the current frame to its place
// in the previous frame. The result is homogeneous and still has to be divided by w.
Matrix44 GXLensSimulationFilter::MakeReprojection(const Matrix44& currentViewProjection,
                                                  const Matrix44& previousViewProjection) {
    // Maps u to 2u - 1 and v to 1 - 2v, flipping the vertical axis: (0, 0) becomes (-1, 1) and
    // (0.5, 0.5) becomes (0, 0). The next matrix undoes exactly this.
    const Matrix44 toClip{{{2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, -2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                           {-1.0f, 1.0f, 0.0f, 1.0f}}};
    const Matrix44 toTexture{{{0.5f, 0.0f, 0.0f, 0.0f}, {0.0f, -0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                              {0.5f, 0.5f, 0.0f, 1.0f}}};
    const Matrix44 inverse = Matrix44::Inverse(&currentViewProjection);
    // The factors apply from left to right: texture to clip, clip to world, world to previous
    // clip, then back to texture. With both view-projections equal the product is the identity,
    // apart from rounding, so a still camera yields no motion.
    Matrix44 m = toClip.Multiply(&inverse);
    m = m.Multiply(&previousViewProjection);
    return m.Multiply(&toTexture);
}

bool GXLensSimulationFilter::RecordCameraVelocity(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey,
                                                  ZKGR::ZKTexture2D* depthTexture,
                                                  const Matrix44& previousViewProjection) {
    const zk_float32 intensity = m_motionRate * param.cameraMotionBlurIntensity;
    // The motion rate is 0 until UpdateCameraMotion has seen sustained speed, so a calm camera
    // records nothing here.
    if (list == nullptr || !(intensity > 0.0f)) return false;
    CameraVelocityCommand command{};
    command.kind = 1;
    command.reprojection = MakeReprojection(list->GetViewProjectionMatrix(), previousViewProjection);
    command.depthTexture = depthTexture;
    command.intensity = intensity;
    return GXFilterRecord::RecordDraw(list, this, key, subKey, command);
}

// Reads only the leading word first and then unpacks the same record as the matching type. A kind
// other than 0 or 1 draws nothing.
void GXLensSimulationFilter::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    const auto* kind = GXFilterRecord::Unpack<zk_uint32>(passRecord);
    if (context == nullptr || context->drawContext == nullptr || kind == nullptr || m_services == nullptr) return;
    if (*kind == 0) DrawLens(context->drawContext, *GXFilterRecord::Unpack<LensDrawCommand>(passRecord));
    else if (*kind == 1) DrawVelocity(context->drawContext, *GXFilterRecord::Unpack<CameraVelocityCommand>(passRecord));
}

// Binds no render target of its own: the quad goes into whatever the context has bound at that
// moment.
void GXLensSimulationFilter::DrawVelocity(IDrawContext* context, const CameraVelocityCommand& command) const {
    ZKGR::ZKPixelShader* pixel = m_services->FindPixelShader(
        command.intensity > 0.0f ? kMotionBlurWriteCMBVelocityPs : kMotionBlurWriteCMBVelocityNoMovePs);
    ZKGR::ZKVertexShader* vertex = GXFilterServices::AsVertexShader(m_services->GetQuadVertexShader());
    if (pixel == nullptr || vertex == nullptr) return;
    context->SetRenderStates(GXLensSimulationFilterDetail::kPassStates, 4);
    const Matrix44& m = command.reprojection;
    zk_float32 columns[16];
    for (int c = 0; c < 4; ++c) {
        // Transposes the matrix, so each of registers 35 to 38 holds one column and one output
        // component is a dot product with one register. The last four floats, for instance, are
        // the w entries of the four rows.
        for (int r = 0; r < 4; ++r) columns[c * 4 + r] = (&m.row[r].x)[c];
    }
    context->SetPixelShaderConstantF(35, 4, columns);
    const Matrix44& projection = context->GetProjectionMatrix();
    // These two projection terms tie view depth to stored depth. RunPass uses the same register 34
    // for the target size, so each draw has to set it for itself.
    GXLensSimulationFilterDetail::SetConstant(context, 34, projection.row[2].z, projection.row[3].z, 0.0f, 0.0f);
    GXLensSimulationFilterDetail::SetConstant(context, 40, command.intensity, 0.0f, 0.0f, 0.0f);
    context->SetTexture(1, command.depthTexture);
    context->SetSamplerDesc(1, &RenderUtilities::GetSamplerPresets()[kDepthSamplerPreset]);
    context->SetVertexShader(vertex);
    context->SetPixelShader(pixel);
    m_services->DrawFullScreenQuad(context, 0.0f, 0.0f, 1.0f, 1.0f);
}

// Runs one full-screen pass into the destination. Everything is looked up before the context is
// touched, so a false result leaves the context as it was and lets the caller go on with its
// previous buffer.
bool GXLensSimulationFilter::RunPass(IDrawContext* context, const zk_wchar* program,
                                     ZKGR::ZKTexture2D* destination) const {
    ZKGR::ZKPixelShader* pixel = m_services->FindPixelShader(program);
    ZKGR::ZKVertexShader* vertex = GXFilterServices::AsVertexShader(m_services->GetQuadVertexShader());
    ZKGR::ZKSurface* surface = destination != nullptr ? destination->GetSurface(0) : nullptr;
    if (pixel == nullptr || vertex == nullptr || surface == nullptr) return false;
    const zk_float32 w = static_cast<zk_float32>(destination->GetWidth());
    const zk_float32 h = static_cast<zk_float32>(destination->GetHeight());
    context->PushRenderTarget(0, surface);
    // Gives the program the target's size and the size of one pixel; 640 x 360 gives 640, 360,
    // 0.0015625 and about 0.00278. It changes with each destination, which is why it is set here
    // and not once in DrawLens.
    GXLensSimulationFilterDetail::SetConstant(context, 34, w, h, w > 0.0f ? 1.0f / w : 0.0f, h > 0.0f ? 1.0f / h : 0.0f);
    context->SetVertexShader(vertex);
    context->SetPixelShader(pixel);
    m_services->DrawFullScreenQuad(context, 0.0f, 0.0f, 1.0f, 1.0f);
    context->PopRenderTarget(0);
    return true;
}

// The order of the passes matters, as each reads what earlier ones wrote: velocity, reduced
// colour, circle of confusion, blurred colour, and last the composite over the source. Two local
// indices, colour and coc, track which buffer holds the newest result.
void GXLensSimulationFilter::DrawLens(IDrawContext* context, const LensDrawCommand& command) {
    const LensSimulationParam& p = command.param;
    const bool depthOfField = (command.flags & kLensFlagDepthOfField) != 0;
    ZKGR::ZKTexture2D* velocity = command.velocity;
    MarkerScope marker(context, 16, 112);

    zk_float32 d = p.useCameraFocus ? command.cameraFocusDistance + p.cameraFocusOffset : p.focusDistance;
    // A focus point behind the camera gives a negative depth; it and NaN are both raised to the
    // minimum, since d is a divisor below.
    if (!(d >= kMinimumFocus)) d = kMinimumFocus;

    if (velocity != nullptr) {
        // The later passes read this copy and not the texture that was handed in.
        ZKGR::ZKTexture2D* copy = TargetTexture(kVelocityCopy);
        if (copy != nullptr) m_services->CopyTexture(context, copy->GetSurface(0), velocity);
    }

    const zk_float32 W = static_cast<zk_float32>(command.source->GetWidth());
    const zk_float32 H = static_cast<zk_float32>(command.source->GetHeight());
    zk_float32 s = command.multiplier * p.depthOfFieldStrength;
    const zk_float32 fov = context->GetFieldOfView();
    // Focal length from film size and field of view: a 0.035 film at 60 degrees gives 0.0175 /
    // 0.577, about 0.0303, or 30.3 millimetres.
    const zk_float32 f = (p.filmSize * 0.5f) / std::tan(fov * 0.5f);
    const zk_float32 i = 1.0f / (1.0f / d + 1.0f / f);
    zk_float32 k = (i / (p.apertureValue * p.lensF)) * i / std::fabs(d - i) / p.filmSize * H / 5.0f * s;
    // A view without a field of view (infinite focal length) or a degenerate lens has no usable
    // circle of confusion; an infinite scale would flood every pixel.
    if (!std::isfinite(k)) k = 0.0f;
    // Zeroing both scales clears registers 35 and 39 as well, so the circle-of-confusion pass can
    // still run for motion blur alone.
    if (!depthOfField) k = s = 0.0f;
    // Atomic, so that another thread can read these figures while this one draws. Relaxed order
    // means that each value is whole, but the four need not belong to the same frame.
    m_imageDistance.store(i * 1000.0f, std::memory_order_relaxed);
    m_focalLength.store(f * 1000.0f, std::memory_order_relaxed);
    m_focusUsed.store(d, std::memory_order_relaxed);
    m_fieldOfViewDegrees.store(fov * GXLensSimulationFilterDetail::kDegreesPerRadian, std::memory_order_relaxed);

    context->SetRenderStates(GXLensSimulationFilterDetail::kPassStates, 4);
    const Matrix44& projection = context->GetProjectionMatrix();
    GXLensSimulationFilterDetail::SetConstant(context, 32, projection.row[2].z, projection.row[3].z, 0.0f, 0.0f);
    const zk_float32 nearEnd = p.nearEnd + d;
    // Each bound is pushed at least the gap past the one before. With d = 10, offsets -5, -2, 3
    // and 20 give 5, 8, 13 and 30; a near start of -6 would give 4 and is raised to 5.01.
    const zk_float32 nearStart = std::max(p.nearStart + d, nearEnd + GXLensSimulationFilterDetail::kZoneGap);
    const zk_float32 farStart = std::max(p.farStart + d, nearStart + GXLensSimulationFilterDetail::kZoneGap);
    const zk_float32 farEnd = std::max(p.farEnd + d, farStart + GXLensSimulationFilterDetail::kZoneGap);
    GXLensSimulationFilterDetail::SetConstant(context, 33, nearEnd, nearStart, farStart, farEnd);
    GXLensSimulationFilterDetail::SetConstant(context, 35, k, d, 0.0f, 0.0f);
    GXLensSimulationFilterDetail::SetConstant(context, 36, p.depthRange, p.skyDomeBokehRate, 0.0f, 0.0f);
    zk_float32 m = velocity != nullptr ? (command.frameTime / p.shutterSpeed) * p.motionBlurIntensity : 0.0f;
    // A shutter speed of 0 would give infinity or NaN. It becomes 0, and the reciprocal below is
    // then sent as 0 too.
    if (!std::isfinite(m)) m = 0.0f;
    GXLensSimulationFilterDetail::SetConstant(context, 37, m, m != 0.0f ? 1.0f / m : 0.0f, 0.0f, 0.0f);
    GXLensSimulationFilterDetail::SetConstant(context, 38, p.sniperBlurBegin, p.sniperBlurEnd, H > 0.0f ? W / H : 0.0f, 0.0f);
    // The lens scale k already contains the image height, so that mode needs no further factor.
    // The other mode scales from a height of 1080: a 720-line source gives about 0.667.
    const zk_float32 u = p.cocMode == kLensCocLens ? 1.0f : H / 1080.0f;
    GXLensSimulationFilterDetail::SetConstant(context, 39, p.cocNearFactor * u * s, p.cocFarFactor * u * s, 0.0f, 0.0f);
    GXLensSimulationFilterDetail::SetConstant(context, 200, static_cast<zk_float32>(p.debugView), 0.0f, 0.0f, 0.0f);
    // Depth stays unbound for the whole chain. There is no return between here and the pop at the
    // end, and any added one would have to pop first.
    context->PushDepthStencil(nullptr);
    context->SetTexture(3, m_services->GetDirectionNoiseTexture());
    // Wrapping repeats the small noise texture across the screen, and point filtering keeps
    // neighbouring directions from being averaged.
    GXLensSimulationFilterDetail::SetSampler(context, 3, GXFilterStates::kAddressWrap, GXFilterStates::kFilterPoint);
    for (zk_int32 sampler : {0, 2, 4, 5}) GXLensSimulationFilterDetail::SetSampler(context, sampler, GXFilterStates::kAddressClamp, GXFilterStates::kFilterLinear);
    // Sampler 1 reads depth. Interpolating across an edge would produce distances that belong to
    // neither surface.
    GXLensSimulationFilterDetail::SetSampler(context, 1, GXFilterStates::kAddressClamp, GXFilterStates::kFilterPoint);

    ZKGR::ZKTexture2D* velocitySmooth = TargetTexture(kVelocitySmooth);
    if (velocity != nullptr) {
        // The two passes go through separate targets, since a pass should not read the texture it
        // is writing.
        context->SetTexture(4, TargetTexture(kVelocityCopy));
        RunPass(context, kDilateVelocityPs, TargetTexture(kVelocityDilated));
        context->SetTexture(4, TargetTexture(kVelocityDilated));
        RunPass(context, kBlurVelocityPs, velocitySmooth);
    }

    const bool aliased = p.useAliasedSource;
    // RecordLens guarantees an alternate source whenever the aliased option is still set.
    context->SetTexture(0, aliased ? command.alternateSource : command.source);
    RunPass(context, aliased ? kDownSample2x2RGBMAliasedPs : kDownSample2x2RGBMPs,
            TargetTexture(kColorA));
    zk_int32 colour = kColorA;

    context->SetTexture(1, command.cocDepth);
    // Without velocity a grey default texture takes the slot, so the program does not sample
    // whatever was bound there before.
    context->SetTexture(4, velocity != nullptr ? velocitySmooth : m_services->GetDefaultTexture(kGreyDefaultTexture));
    RunPass(context, p.cocMode == kLensCocLens ? kComputeCoCFPs : kComputeCoCPs,
            TargetTexture(kCocA));
    zk_int32 coc = kCocA;

    if (depthOfField) {
        for (zk_uint32 n = 0; n < p.cocBlurCount; ++n) {
            // The two buffers swap roles in each round, and coc moves on only if the pass really
            // ran. A count of 3 goes A to B, B to A, A to B and ends with coc at kCocB.
            const zk_int32 other = coc == kCocA ? kCocB : kCocA;
            context->SetTexture(2, TargetTexture(coc));
            if (RunPass(context, kBlurCoCPs, TargetTexture(other))) coc = other;
        }
        if (p.sniperBlurAlpha > 0.0f) {
            // Capped at 1 so that the product fits a byte. An alpha of 0.5 gives 127, or 0x7F, and
            // the multiplication below repeats it in all four channels as 0x7F7F7F7F.
            const zk_float32 alpha = std::min(p.sniperBlurAlpha, 1.0f);
            const auto byte = static_cast<zk_uint32>(static_cast<zk_uint8>(alpha * 255.0f));
            const zk_uint32 blend[] = {GXFilterStates::kAlphaBlend, 1,
                                       GXFilterStates::kBlendOp,    GXFilterStates::kBlendOpAdd,
                                       GXFilterStates::kSrcBlend,   GXFilterStates::kFactorBlendFactor,
                                       GXFilterStates::kDestBlend,  GXFilterStates::kFactorOne,
                                       GXFilterStates::kBlendFactor, byte * 0x01010101u};
            context->SetRenderStates(blend, 5);
            // Adds its output, scaled by the blend factor, onto the current buffer, so coc does
            // not switch here.
            RunPass(context, kDrawConcentrationBlurPs, TargetTexture(coc));
            // The following passes must replace their targets, so blending goes off again before
            // them.
            context->SetRenderState(GXFilterStates::kAlphaBlend, 0);
        }
    }

    const auto otherColour = [](zk_int32 c) { return c == kColorA ? kColorB : kColorA; };
    // The combined pass needs both effects present. It reads colour, circle of confusion and
    // velocity together and saves one pass.
    if (p.solveSingleStep && velocity != nullptr && depthOfField) {
        context->SetTexture(0, TargetTexture(colour));
        context->SetTexture(2, TargetTexture(coc));
        context->SetTexture(4, velocitySmooth);
        if (RunPass(context, kMakeLensAndMotionBlurBufferPs, TargetTexture(kColorB))) colour = kColorB;
    } else {
        if (velocity != nullptr) {
            // The same product decides whether RecordCameraVelocity records anything, so the
            // masked program is used only when camera motion blur is really active.
            const bool masked = (command.flags & kLensFlagCameraMotionBlur) != 0 &&
                                p.cameraMotionBlurIntensity * command.motionRate > 0.0f;
            context->SetTexture(0, TargetTexture(colour));
            context->SetTexture(4, velocitySmooth);
            context->SetTexture(5, TargetTexture(kVelocityCopy));
            if (RunPass(context, masked ? kMakeMotionBlurBufferPs : kMakeMotionBlurBufferNoMaskPs,
                        TargetTexture(kColorB)))
                colour = kColorB;
        }
        if (depthOfField) {
            context->SetTexture(0, TargetTexture(colour));
            context->SetTexture(2, TargetTexture(coc));
            // Always writes to the buffer it is not reading: after motion blur that is B to A,
            // without it A to B. If the pass fails, colour keeps pointing at the last good image.
            if (RunPass(context, kMakeBlurBufferPs, TargetTexture(otherColour(colour))))
                colour = otherColour(colour);
        }
    }

    // The program's alpha decides how much of the blurred image covers the sharp one: 0.25 gives a
    // quarter blurred and three quarters of the source.
    const zk_uint32 composite[] = {GXFilterStates::kAlphaBlend, 1,
                                   GXFilterStates::kBlendOp,    GXFilterStates::kBlendOpAdd,
                                   GXFilterStates::kSrcBlend,   GXFilterStates::kFactorSrcAlpha,
                                   GXFilterStates::kDestBlend,  GXFilterStates::kFactorInvSrcAlpha};
    context->SetRenderStates(composite, 4);
    // Rebinding sampler 0 also matters because the composite draws into the source image, which
    // must not be bound for reading at the same time.
    context->SetTexture(0, TargetTexture(colour));
    context->SetTexture(2, TargetTexture(coc));
    context->SetTexture(4, velocitySmooth);
    RunPass(context, p.debugView != 0 ? kDebugPs : kFinalCompositePs, command.source);
    // Unbinds all six inputs, so that later draws can render into these textures without one still
    // being bound for sampling.
    for (zk_int32 sampler = 0; sampler <= 5; ++sampler) context->SetTexture(sampler, nullptr);
    context->PopDepthStencil();
}
