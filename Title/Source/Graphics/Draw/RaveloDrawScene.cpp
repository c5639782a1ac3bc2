/*
 * Builds and tears down the render targets and filters of a scene and decides, frame by frame,
 * which optional passes are worth drawing. Setup turns feature flags into targets, filter
 * resources and switches; Reconfigure runs it again and puts the runtime switches back. Update
 * passes environment settings to the filters and decides on the reflection redraw, using the
 * camera speeds BeginView stored. Several half-size targets borrow the depth-scale filter's depth,
 * so Setup prepares that filter before them and Release gives it up after them.
 */
#include "Title/Source/Graphics/Draw/RaveloDrawScene.h"

#include <cmath>
#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXLensFlareFilter.h"
#include "Framework/Source/Draw/Filter/GXLensSimulationFilter.h"
#include "Framework/Source/Draw/Filter/GXToneMapFilter.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Title/Source/Graphics/Filter/AppBlackOutFilter.h"
#include "Title/Source/Graphics/Filter/AppVignettingFilter.h"
#include "Title/Source/Graphics/Filter/AppVolumeFogFilter.h"

namespace RaveloDrawSceneDetail {

// Lets the constructor's initializer list ask for the pool even when there are no services.
RenderTargetPool* PoolOf(GXFilterServices* services) {
    return services != nullptr ? services->GetRenderTargetPool() : nullptr;
}

}  // namespace RaveloDrawSceneDetail

// Builds an object on the scene's allocator, or on the global heap when there is none. Running out
// of memory gives null instead of an exception, which is why the filter pointers are tested before
// use throughout.
template <class T, class... Args>
T* RaveloDrawScene::NewOnAllocator(Args&&... args) {
    void* block = m_allocator != nullptr ? m_allocator->AllocateAligned(sizeof(T), alignof(T))
                                         : ::operator new(sizeof(T), std::align_val_t(alignof(T)), std::nothrow);
    return block != nullptr ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// Has to free by the same route NewOnAllocator took, so m_allocator must not change during the
// object's life. The pointer is cleared, which makes a second call harmless.
template <class T>
void RaveloDrawScene::DeleteOnAllocator(T*& object) {
    if (object == nullptr) return;
    object->~T();
    if (m_allocator != nullptr) {
        m_allocator->Free(object);
    } else {
        ::operator delete(static_cast<void*>(object), std::align_val_t(alignof(T)));
    }
    object = nullptr;
}

RaveloDrawScene::RaveloDrawScene(ZKKR::ZKAllocator* allocator, GXFilterServices* services)
    : m_allocator(allocator),
      m_services(services),
      m_ssao(services, RaveloDrawSceneDetail::PoolOf(services), allocator),
      m_cascades(allocator),
      m_screenSpaceShadow(allocator, services),
      m_antiAliasing(services),
      m_depthScale(services, allocator) {
    previousView.InitDefault();
    // The tone map and lens simulation filters are handed this scene while its constructor is
    // still running and later filter pointers are not yet filled in.
    m_toneMap = NewOnAllocator<GXToneMapFilter>(this, services, allocator);
    m_lensFlare = NewOnAllocator<GXLensFlareFilter>(allocator, services);
    m_sharedResources = NewOnAllocator<MetaInfoRegistry>(allocator);
    m_lensSimulation = NewOnAllocator<GXLensSimulationFilter>(services, this);
    m_fog = NewOnAllocator<AppFogFilter>(services);
    m_volumeFog = NewOnAllocator<AppVolumeFogFilter>(allocator, services);
    m_lightFilter = NewOnAllocator<AppLightFilter>();
    m_vignetting = NewOnAllocator<AppVignettingFilter>(allocator, services);
    m_blackOut = NewOnAllocator<AppBlackOutFilter>(allocator, services);
}

// Resources are given up first, while every filter still exists, and then the filters are
// destroyed in the reverse order of their creation.
RaveloDrawScene::~RaveloDrawScene() {
    Release();
    DeleteOnAllocator(m_blackOut);
    DeleteOnAllocator(m_vignetting);
    DeleteOnAllocator(m_lightFilter);
    DeleteOnAllocator(m_volumeFog);
    DeleteOnAllocator(m_fog);
    DeleteOnAllocator(m_lensSimulation);
    DeleteOnAllocator(m_sharedResources);
    DeleteOnAllocator(m_lensFlare);
    DeleteOnAllocator(m_toneMap);
}

// Half-size targets without their own depth share the depth-scale filter's half-size depth.
void RaveloDrawScene::ApplyDepthScaleTarget(GXRenderToTexture& target, zk_uint32 width, zk_uint32 height,
                                            zk_int32 colour) {
    GXRenderToTexture& half = m_depthScale.GetHalf();
    target.CreateWithDepth(width, height, colour, half.GetDepthSurface(), half.GetDepthTexture());
}

// Can run again on a scene already set up: features no longer asked for mostly have their
// resources released in the else branches. It reads m_environment for quality-dependent sizes and
// formats, so the environment has to be filled in beforehand.
bool RaveloDrawScene::Setup(const RaveloDrawSceneSetup& setup) {
    m_setup = setup;
    const zk_uint32 w = setup.width, h = setup.height, hw = w / 2, hh = h / 2;
    // A reference into the stored copy: features dropped below for lack of a prerequisite are
    // cleared in m_setup, while the caller's setup keeps its flags.
    zk_uint32& flags = m_setup.featureFlags;
    const zk_uint8* options = setup.options;

    m_targets[kTargetMain].Create(w, h, setup.colourSurfaceOption != 0 ? kGXFormatNone : kGXFormatA8R8G8B8,
                                  setup.depthSurfaceOption != nullptr ? kGXFormatNone : kGXFormatD24S8);

    // Comes before the half-size targets because ApplyDepthScaleTarget takes its depth surface and
    // texture from this filter.
    if ((flags & kFeatureDepthScaleGroup) != 0) {
        m_depthScale.Initialize(w, h);
        depthScaleSwitch = 1;
    } else {
        m_depthScale.Finalize();
        depthScaleSwitch = 0;
    }
    if ((flags & kFeatureHalfSize2) != 0) {
        ApplyDepthScaleTarget(m_targets[kTargetHalf2], hw, hh, kGXFormatA8R8G8B8);
    } else {
        m_targets[kTargetHalf2].Release();
    }
    if ((flags & kFeatureHalfSize1) != 0) {
        ApplyDepthScaleTarget(m_targets[kTargetHalf1], hw, hh, kGXFormatA8R8G8B8);
    } else {
        m_targets[kTargetHalf1].Release();
        halfSize1Switch = 0;
    }
    // The light pre-pass target has its own depth: our device layer reports no borrowed
    // multisampled surface, so the shared-device-depth form is not taken.
    GXRenderToTexture& prePass = m_targets[kTargetLightPrePass];
    prePass.Create(w, h, kGXFormatA8R8G8B8, kGXFormatD24S8);
    m_targets[kTargetFullColour15].Create(w, h, kGXFormatA16B16G16R16F, kGXFormatNone);
    // Both accumulation targets borrow the pre-pass depth, so the pre-pass target must be created
    // before them.
    m_targets[kTargetLightAccumulationA].CreateWithDepth(w, h, kGXFormatA8R8G8B8, prePass.GetDepthSurface(), nullptr);
    m_targets[kTargetLightAccumulationB].CreateWithDepth(w, h, kGXFormatA8R8G8B8, prePass.GetDepthSurface(), nullptr);
    if ((flags & kFeatureReflection) != 0) {
        m_targets[kTargetReflection].Create(hw, hh, kGXFormatA16B16G16R16F, kGXFormatD24S8);
        reflectionEnabled = 1;
        reflectionRedraw = 1;
    } else {
        m_targets[kTargetReflection].Release();
        reflectionEnabled = 0;
        reflectionRedraw = 0;
    }
    // Made whatever the flags say; only its colour format depends on the water quality.
    ApplyDepthScaleTarget(m_targets[kTargetHalf3], hw, hh,
                          m_environment.waterSurfaceQuality >= 3 ? kGXFormatA16B16G16R16F : kGXFormatA8R8G8B8);
    halfSize3Ready = 1;
    if ((flags & kFeatureSsao) != 0) {
        m_ssao.Initialize(w, h);
    } else {
        m_ssao.Finalize();
        ssaoSwitch = 0;
    }
    if (m_toneMap != nullptr) m_toneMap->Initialize(w, h);

    if (m_lensFlare != nullptr) m_lensFlare->Create(GXLensFlareFilter::DefaultParams());
    // At 1280 by 720, high effects quality gives both fogs the full size; otherwise the fog gets
    // 640 by 360 and the volume fog 320 by 180.
    const bool effectsHigh = m_environment.effectsQuality >= 3;
    if (m_fog != nullptr) m_fog->CreateResources(effectsHigh ? w : hw, effectsHigh ? h : hh);
    if (m_volumeFog != nullptr) {
        m_volumeFog->CreateResources(w, h, effectsHigh ? w : w / 4, effectsHigh ? h : h / 4);
    }
    if (m_vignetting != nullptr) m_vignetting->CreateResources();
    if (m_blackOut != nullptr) m_blackOut->CreateResources();

    if ((flags & kFeatureShadows) == 0) shadowsSwitch = 0;
    // Both bits are needed, since the screen-space shadow has nothing to work on without shadows.
    // If either is missing, its flag is cleared, and the cascade test below sees that.
    if ((flags & (kFeatureShadows | kFeatureScreenSpaceShadow)) == (kFeatureShadows | kFeatureScreenSpaceShadow)) {
        GXScreenSpaceShadowParams shadowParams;
        shadowParams.width = w;
        shadowParams.height = h;
        shadowParams.halfResolution = m_environment.shadowQuality <= 1 ? 1 : 0;
        m_screenSpaceShadow.Create(shadowParams);
        shadowMode = 1;
    } else {
        m_screenSpaceShadow.Release();
        flags &= ~kFeatureScreenSpaceShadow;
    }
    // Cascades need all three bits. With cascades and screen-space shadow set but shadows missing,
    // the block above has already cleared the second, so the test fails and the cascade flag is
    // cleared too.
    const zk_uint32 cascadeNeeds = kFeatureCascades | kFeatureShadows | kFeatureScreenSpaceShadow;
    if ((flags & cascadeNeeds) == cascadeNeeds) {
        // Doubles both sides at high shadow quality: a 1024 by 1024 request becomes 2048 by 2048,
        // four times the texels.
        const zk_uint32 scale = m_environment.shadowQuality >= 3 ? 2u : 1u;
        m_cascades.Initialize(setup.shadowMapWidth * scale, setup.shadowMapHeight * scale, options[4], options[7]);
        cascadeSwitch = 1;
    } else {
        m_cascades.Release();
        flags &= ~kFeatureCascades;
    }
    if ((flags & kFeatureAntiAliasing) != 0) {
        m_antiAliasing.Initialize();
    } else {
        m_antiAliasing.Finalize();
        antiAliasingSwitch = 0;
    }
    if ((flags & kFeatureLensSimulation) != 0 && m_lensSimulation != nullptr) {
        m_lensSimulation->Initialize(w, h, hw, hh);
        lensSimulationSwitch = 1;
    }
    if ((flags & kFeatureMeasuredSection) != 0) {
        ApplyDepthScaleTarget(m_targets[kTargetMeasuredSection], hw, hh, kGXFormatA16B16G16R16F);
        measuredSectionSwitch = 1;
    } else {
        m_targets[kTargetMeasuredSection].Release();
    }
    if ((flags & kFeatureAnotherWorld) != 0) {
        ApplyDepthScaleTarget(m_targets[kTargetAnotherWorld], hw, hh, kGXFormatA8R8G8B8);
        anotherWorldTargetPresent = 1;
    } else {
        m_targets[kTargetAnotherWorld].Release();
        anotherWorldTargetPresent = 0;
    }

    // Registers the tunables once in the scene's life. The flag is not cleared by Release, so a
    // later Setup does not register the same filters twice.
    if (sharedResourcesBound == 0 && m_sharedResources != nullptr) {
        MetaInfoRegistry& registry = *m_sharedResources;
        registry.BeginRegistration(m_allocator);
        m_ssao.RegisterTunables(registry);
        m_antiAliasing.RegisterTunables(registry);
        if (m_toneMap != nullptr) m_toneMap->RegisterTunables(registry);
        if (m_lensFlare != nullptr) m_lensFlare->RegisterParams(registry);
        if (m_lensSimulation != nullptr) m_lensSimulation->RegisterTunables(registry);
        m_cascades.RegisterParams(registry);
        if (m_fog != nullptr) m_fog->RegisterTunables(registry);
        if (m_lightFilter != nullptr) m_lightFilter->RegisterTunables(registry);
        if (m_vignetting != nullptr) m_vignetting->RegisterTunables(registry);
        if (m_volumeFog != nullptr) m_volumeFog->RegisterTunables(registry);
        registry.EndRegistration();
        sharedResourcesBound = 1;
    }

    // The old timer is released even when there is no device to create a new one on.
    m_gpuTimer.Release();
    if (m_device != nullptr) m_gpuTimer.Create(m_device);
    m_pixelQuery.Initialize();
    // Limits for the half-resolution decision, scaled by picture area from 500 and 400 at 1280 by
    // 720. At 1920 by 1080 they are 750 * 1080 / 720 = 1125 and 600 * 1080 / 720 = 900. The gap
    // between them keeps the decision from flipping back and forth.
    halfResolutionUpper = static_cast<zk_int32>((w * 500u / 1280u) * h / 720u);
    halfResolutionLower = static_cast<zk_int32>((w * 400u / 1280u) * h / 720u);
    reportedPixelCount = 0;
    setUp = 1;
    return true;
}

// Setup rewrites switches that may have been changed while running, so they are saved before it
// and put back after it, most of them only where the feature is still asked for.
bool RaveloDrawScene::Reconfigure(const RaveloDrawSceneSetup& setup) {
    const zk_uint8 savedSsao = ssaoSwitch, savedHalf1 = halfSize1Switch, savedAa = antiAliasingSwitch,
                   savedCascade = cascadeSwitch, savedShadows = shadowsSwitch, savedLights = lightsSwitch,
                   savedLens = lensSimulationSwitch, savedDepthScale = depthScaleSwitch,
                   savedMeasured = measuredSectionSwitch, savedLensMotion = lensMotionSwitch,
                   savedLensFlag = lensFlag1, savedAnotherWorld = anotherWorldTargetPresent;
    const bool savedAdaptationReset = m_toneMap != nullptr ? m_toneMap->GetResetAdaptation() : true;
    const zk_int32 savedFrames = frameCounter;

    Setup(setup);

    // Reads the caller's flags, not m_setup's, from which Setup may have cleared some.
    const zk_uint32 flags = setup.featureFlags;
    if ((flags & kFeatureSsao) != 0) ssaoSwitch = savedSsao;
    if ((flags & kFeatureHalfSize1) != 0) halfSize1Switch = savedHalf1;
    if ((flags & kFeatureAntiAliasing) != 0) antiAliasingSwitch = savedAa;
    if ((flags & kFeatureShadows) != 0) shadowsSwitch = savedShadows;
    if ((flags & kFeatureLensSimulation) != 0) lensSimulationSwitch = savedLens;
    if ((flags & kFeatureMeasuredSection) != 0) {
        measuredSectionSwitch = savedMeasured;
        anotherWorldTargetPresent = savedAnotherWorld;
    }
    // Asks the cascades themselves, because Setup may have refused them although the caller's flag
    // is set.
    if (m_cascades.IsInitialized()) cascadeSwitch = savedCascade;
    if (m_screenSpaceShadow.IsCreated()) depthScaleSwitch = savedDepthScale;
    lightsSwitch = savedLights;
    lensMotionSwitch = savedLensMotion;
    lensFlag1 = savedLensFlag;
    if (m_toneMap != nullptr) m_toneMap->SetResetAdaptation(savedAdaptationReset);
    frameCounter = savedFrames;
    return true;
}

// Gives up resources but keeps the filter objects, so Setup can follow. The destructor calls it as
// well, also for a scene that was never set up.
void RaveloDrawScene::Release() {
    m_gpuTimer.Detach();
    if (m_lensSimulation != nullptr) m_lensSimulation->Finalize();
    m_screenSpaceShadow.Release();
    m_cascades.Release();
    if (m_fog != nullptr) m_fog->ReleaseResources();
    if (m_volumeFog != nullptr) m_volumeFog->ReleaseResources();
    if (m_vignetting != nullptr) m_vignetting->ReleaseResources();
    if (m_blackOut != nullptr) m_blackOut->ReleaseResources();
    if (m_lensFlare != nullptr) m_lensFlare->Release();
    if (m_toneMap != nullptr) m_toneMap->Finalize();
    m_antiAliasing.Finalize();
    // The half-size targets borrow the depth-scale filter's depth: release them first.
    for (GXRenderToTexture& target : m_targets) target.Release();
    m_depthScale.Finalize();
    m_ssao.Finalize();
    setUp = 0;
}

// Forgets the history of earlier frames, so that the next view is not compared with an unrelated
// one. Targets and filter resources stay.
void RaveloDrawScene::Reset() {
    frameCounter = 0;
    hasPreviousView = 0;
    if (m_toneMap != nullptr && !m_toneMap->GetResetAdaptation()) m_toneMap->SetResetAdaptation(true);
    // No current view is passed, as in BeginView when there is no previous view to compare with.
    if (m_lensSimulation != nullptr) m_lensSimulation->UpdateCameraMotion(0.0f, previousView.world, nullptr);
    anotherWorld = 0;
    // Ends the life of the entries, so pointers from GetGroupStatistics must not be kept across a
    // reset.
    m_statistics.clear();
}

void RaveloDrawScene::Update(zk_float32 dt) {
    if (m_toneMap != nullptr) m_toneMap->UpdateColorGrading(dt);
    if (m_lensFlare != nullptr) m_lensFlare->Update(dt);
    if (m_vignetting != nullptr) m_vignetting->Update(dt);
    if (m_blackOut != nullptr) m_blackOut->Update(dt);
    if (m_fog != nullptr) m_fog->Update(dt);
    if (m_lightFilter != nullptr) m_lightFilter->Update(dt);

    // Works with the camera speeds of the latest BeginView, and leaves its decision in
    // reflectionRedraw for IsReflectionPassScheduled.
    if (reflectionEnabled != 0) RefreshReflection(dt);

    // The order of the multipliers is fixed: anti-aliasing, ambient occlusion, depth of field,
    // bloom, light shaft.
    const zk_float32* values = m_environment.governorValues;
    m_antiAliasing.multiplier = values[0];
    m_ssao.parameters.qualityScale = values[1];
    if (m_lensSimulation != nullptr) m_lensSimulation->depthOfFieldMultiplier = values[2];
    if (m_toneMap != nullptr) {
        m_toneMap->SetBloomMultiplier(values[3]);
        m_toneMap->SetLightShaftMultiplier(values[4]);
    }
    m_antiAliasing.enabled = m_environment.antiAliasingSetting != 0 ? 1 : 0;
    m_ssao.parameters.enabled = m_environment.ssaoSetting != 0 ? 1 : 0;
    if (m_lensSimulation != nullptr) m_lensSimulation->lensEnabled = m_environment.lensSimulationSetting != 0 ? 1 : 0;
}

// Redraws the reflection at intervals instead of every frame, and sooner when the camera moves
// fast while enough pixels are covered. The decision is made afresh on each call.
void RaveloDrawScene::RefreshReflection(zk_float32 dt) {
    pixelQueryCount = reportedPixelCount;
    // Widened before multiplying, so a large picture cannot overflow 32 bits. The smaller of this
    // area and the fixed one becomes the base for the screen share.
    const zk_uint64 area = static_cast<zk_uint64>(m_setup.width) * m_setup.height;
    const zk_uint64 reference = area < kReflectionReferenceArea ? area : kReflectionReferenceArea;
    reflectionTimer += reflectionTimerStep + dt;
    reflectionRedraw = 0;
    if (reflectionFound != 0) {
        if (reflectionTimer > reflectionInterval) {
            reflectionTimer -= reflectionInterval;
            // The timer also grows while no reflection is found, so a long backlog is cut to one
            // interval. With an interval of 0.1 and a timer at 0.35, subtracting leaves 0.25,
            // which becomes 0.1.
            if (reflectionTimer > reflectionInterval) reflectionTimer = reflectionInterval;
            reflectionRedraw = 1;
        }
        if (cameraAngularSpeed > angularSpeedThreshold || cameraLinearSpeed > linearSpeedThreshold) {
            // A negative count is taken as zero. The share below is a whole percentage and must
            // exceed the minimum: 27648 pixels of 921600 give 3, which passes a minimum of 2 but
            // not one of 3.
            const zk_int64 count = pixelQueryCount > 0 ? pixelQueryCount : 0;
            // An empty target (no size yet) has no share to compare.
            if (reference != 0 && static_cast<zk_uint64>(count) * 100u / reference >
                                      static_cast<zk_uint64>(minimumScreenShare > 0 ? minimumScreenShare : 0)) {
                reflectionRedraw = 1;
            }
        }
        if (m_environment.qualityLevel >= 3) reflectionRedraw = 1;
    }
    // Stands outside the test above, so it forces a redraw even when no reflection was found.
    if (m_environment.forceShadowsAndReflections) reflectionRedraw = 1;
}

bool RaveloDrawScene::IsReflectionPassScheduled() const {
    // The target and the water quality are checked first, so reflectionForced can override the
    // timing but not a missing target or a low setting.
    if (reflectionEnabled == 0 || !m_targets[kTargetReflection].IsCreated()) return false;
    if (m_environment.waterSurfaceQuality < 2) return false;
    return reflectionRedraw != 0 || reflectionForced != 0;
}

// Compares the new view with previousView but does not store it; that and hasPreviousView must be
// brought up to date elsewhere, after this call.
void RaveloDrawScene::BeginView(zk_float32 lastFrameTime, const ViewParam& view) {
    if (m_lensSimulation != nullptr && m_lensSimulation->IsInitialized()) {
        m_lensSimulation->UpdateCameraMotion(lastFrameTime, previousView.world,
                                             hasPreviousView != 0 ? &view.world : nullptr);
    }
    // Saved before the overwrite so the change from off to on can be seen; the resulting flag
    // holds for this one view.
    const zk_uint8 wasOn = shadowsThisFrame;
    // Cascades that are switched on but not initialized block all shadows for the frame; with the
    // cascade switch off they do not matter.
    const bool cascadeBlocked = cascadeSwitch != 0 && !m_cascades.IsInitialized();
    shadowsThisFrame = (shadowsSwitch != 0 && m_environment.shadowQuality != 0 && !cascadeBlocked) ? 1 : 0;
    shadowsJustTurnedOn = (wasOn == 0 && shadowsThisFrame != 0) ? 1 : 0;

    cameraLinearSpeed = 0.0f;
    cameraAngularSpeed = 0.0f;
    // Without a previous view or a positive frame time both speeds stay zero, which also avoids
    // dividing by zero.
    if (hasPreviousView != 0 && lastFrameTime > 0.0f) {
        const Vector4& a = previousView.world.row[3];
        const Vector4& b = view.world.row[3];
        const zk_float32 dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        cameraLinearSpeed = std::sqrt(dx * dx + dy * dy + dz * dz) / lastFrameTime;
        Vector4 qa{}, qb{};
        Matrix44::ToUnitQuaternion(&qa, &previousView.world);
        Matrix44::ToUnitQuaternion(&qb, &view.world);
        zk_float32 dot = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
        if (!(dot >= -1.0f)) dot = -1.0f;  // also catches NaN from a degenerate rotation
        // Rounding can lift the product of two unit quaternions just above 1, where acos would
        // return NaN.
        if (dot > 1.0f) dot = 1.0f;
        // The product is the cosine of half the turn: for 90 degrees it is 0.707, acos gives
        // 0.785, and doubled that is 1.571 radians. Over 0.5 s the speed is 3.14 radians per
        // second.
        cameraAngularSpeed = 2.0f * std::acos(dot) / lastFrameTime;
    }
}

bool RaveloDrawScene::IsHalfResolutionNeeded() {
    const zk_float64 micro = static_cast<zk_float64>(m_gpuTimer.GetLastResult()) * 1000000.0;
    // Clamped first, because converting a floating-point value outside the range of the integer
    // type is undefined.
    const zk_uint32 value = micro <= 0.0 ? 0u : micro >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<zk_uint32>(micro);
    return IsHalfResolutionNeededFor(value);
}

// Changes state on each call, so it should be asked once a frame. Full resolution is left as soon
// as a value exceeds the upper limit, but returning takes many values below the lower one. At 1280
// by 720 with effects quality 2 or more, the limits are 4 * 500 = 2000 and 4 * 400 = 1600.
bool RaveloDrawScene::IsHalfResolutionNeededFor(zk_uint32 value) {
    const zk_uint64 n = m_environment.effectsQuality < 2 ? 1u : 4u;
    halfResolutionLastValue = static_cast<zk_int32>(value);
    if (halfResolutionState == 0) {
        if (value > n * static_cast<zk_uint32>(halfResolutionUpper)) {
            halfResolutionState = 1;
            halfResolutionCounter = 0;
        }
    } else if (static_cast<zk_int64>(value) < static_cast<zk_int64>(n) * halfResolutionLower) {
        // Tests the count before the increment, so with a limit of 10 the twelfth low value ends
        // the state. Values between the limits leave the counter alone, so the low ones need not
        // be consecutive.
        const zk_int32 before = halfResolutionCounter++;
        if (before > halfResolutionFrameLimit) halfResolutionState = 0;
    }
    if (halfResolutionForced != 0) {
        halfResolutionState = 1;
        halfResolutionCounter = 0;
    }
    // Checked last, so switching the feature off wins over both the measurement and the forced
    // state.
    if (halfResolutionEnabled == 0) {
        halfResolutionState = 0;
        halfResolutionCounter = 0;
        return false;
    }
    return halfResolutionState != 0;
}

// Finds the entry of a stage and pass, creating it on first use, and returns null when memory runs
// out.
RaveloDrawGroupStatistics* RaveloDrawScene::GetGroupStatistics(zk_uint32 stage, zk_uint32 pass) {
    // Stage 2 and pass 5 give 0x00020005. Only the low 16 bits of each number survive, so larger
    // ones would share an entry.
    const zk_uint32 key = stage << 16 | (pass & 0xFFFFu);
    try {
        return &m_statistics[key];
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Asking for a group not seen before also creates its entry; a failed allocation sorts as 0.
zk_uint64 RaveloDrawScene::GetGroupSortValue(zk_uint32 stage, zk_uint32 pass) {
    const RaveloDrawGroupStatistics* statistics = GetGroupStatistics(stage, pass);
    return statistics != nullptr ? statistics->GetRecentTotal() : 0;
}

bool RaveloDrawScene::IsCascadeReusable(zk_int32 cascade) const {
    // In the frame shadows come back on, the maps may date from before the pause, so no cascade is
    // reused.
    if (shadowsJustTurnedOn != 0) return false;
    return m_cascades.IsCascadeSkipped(frameCounter, cascade);
}

bool RaveloDrawScene::IsSsaoUsable() const {
    const GXSSAOParameters& p = m_ssao.parameters;
    // The quality scale comes from Update, so a multiplier faded to zero stops the pass
    // altogether, as does a zero alpha.
    return ssaoSwitch != 0 && p.qualityScale * p.alpha > 0.0f && p.enabled != 0;
}

// The common condition of the two tests below; without a previous view there is no motion to work
// out.
bool RaveloDrawScene::IsMotionPassActive() const {
    return halfSize1Switch != 0 && hasPreviousView != 0 && GovernorFeature(4);
}

bool RaveloDrawScene::IsMotionOutputActive() const {
    return IsMotionPassActive() && noMotionOutput == 0 && GovernorFeature(2) &&
           m_environment.motionOutputSetting != 0;
}

// Needs the lens simulation as well as the motion pass, but not the motion output: each can be
// active without the other.
bool RaveloDrawScene::IsLensMotionActive() const {
    return IsMotionPassActive() && lensMotionSwitch != 0 && lensSimulationSwitch != 0 && noLensMotion == 0 &&
           GovernorFeature(3) && m_environment.lensMotionSetting != 0;
}

// The surfaces belong to the scene's targets, so fetch them again after Setup or Release instead
// of keeping the pointers.
ZKGR::ZKSurface* RaveloDrawScene::GetMainColourSurface() const { return m_targets[kTargetMain].GetColorSurface(); }
ZKGR::ZKSurface* RaveloDrawScene::GetMainDepthSurface() const { return m_targets[kTargetMain].GetDepthSurface(); }
ZKGR::ZKSurface* RaveloDrawScene::GetLightPrePassSurface() const {
    return m_targets[kTargetLightPrePass].GetColorSurface();
}
