// A camera lens over the rendered scene: a depth of field whose circle of confusion follows a thin
// lens (focus distance, focal length from film size and field of view, aperture), a sniper
// concentration blur toward the screen edges, and a camera motion blur along a velocity buffer.
// It also detects fast camera movement itself and reports it as a rate that switches the velocity
// write on.
//
// Contract: UpdateCameraMotion and the records run on the main thread; the draws replay on the draw
// command thread from the blocks copied at record time, so nothing the main thread changes for the
// next frame (tunables, multiplier, frame time, motion rate) reaches a replay in progress. A
// missing program skips only its own pass. Each draw is a fixed number of full-screen passes.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/Filter/GXFilterBase.h"

class GXDrawCommandList;
class GXFilterServices;
class IDrawContext;
class MetaInfoRegistry;
class Texture2D;
namespace ZKGR {
class ZKTexture2D;
}  // namespace ZKGR

struct LensSimulationParam {
    zk_float32 depthOfFieldStrength = 1.0f;
    zk_float32 dofAlpha = 1.0f;
    zk_float32 farStart = 100.0f;  // offsets from the focus distance
    zk_float32 farEnd = 200.0f;
    zk_float32 nearStart = 10.0f;
    zk_float32 nearEnd = 0.0f;
    zk_float32 focusDistance = 100.0f;
    zk_float32 depthRange = 4000.0f;
    zk_float32 skyDomeBokehRate = 1.0f;
    zk_float32 motionBlurIntensity = 1.0f;
    zk_float32 shutterSpeed = 60.0f;  // 1 / seconds
    zk_float32 lensF = 11.0f;
    zk_float32 apertureValue = 1.0f;
    zk_float32 reserved0 = 0.0f;
    zk_float32 filmSize = 0.024f;  // metres
    zk_float32 cocNearFactor = 1.0f;
    zk_float32 cocFarFactor = 1.0f;
    zk_float32 sniperBlurBegin = 0.2f;
    zk_float32 sniperBlurEnd = 0.5f;
    zk_float32 sniperBlurAlpha = 1.0f;
    zk_uint32 cocBlurCount = 1;
    zk_float32 cameraFocusOffset = 0.0f;
    zk_float32 cameraMotionBlurIntensity = 0.5f;
    zk_float32 cameraMotionRotationThreshold = 3.14159265f;  // rad/s
    zk_float32 cameraMotionMoveThreshold = 5.0f;             // units/s
    zk_float32 cameraMotionDetectTime = 0.3f;                // s
    zk_int32 cocMode = 1;                                    // 0 linear, 1 lens
    zk_int32 debugView = 0;
    bool useCameraFocus = true;
    bool solveSingleStep = false;
    bool useAliasedSource = true;
    bool reserved1 = true;
    zk_uint32 reserved2 = 1;
};

enum LensFlags : zk_uint32 {
    kLensFlagDepthOfField = 1u,
    kLensFlagCameraMotionBlur = 2u,
};

enum LensCocMode : zk_int32 {
    kLensCocLinear = 0,
    kLensCocLens = 1,
};

// Both recorded blocks start with their kind, so Draw tells them apart by the first word.
struct LensDrawCommand {
    zk_uint32 kind;  // 0
    ZKGR::ZKTexture2D* source;
    ZKGR::ZKTexture2D* depth;  // not read by the draw
    ZKGR::ZKTexture2D* cocDepth;
    ZKGR::ZKTexture2D* velocity;
    zk_float32 cameraFocusDistance;
    zk_uint32 flags;
    ZKGR::ZKTexture2D* alternateSource;
    LensSimulationParam param;
    // What the owner sets per frame, taken at record time.
    zk_float32 multiplier;
    zk_float32 frameTime;
    zk_float32 motionRate;
};

struct alignas(16) CameraVelocityCommand {
    zk_uint32 kind;  // 1
    Matrix44 reprojection;
    ZKGR::ZKTexture2D* depthTexture;
    zk_float32 intensity;
};

class GXLensSimulationFilter : public GXFilterBase {
public:
    // The programs the filter finds in the filter binder, by file name.
    static constexpr const zk_wchar* kMotionBlurWriteCMBVelocityPs = u"MotionBlurWriteCMBVelocity.fpo";
    static constexpr const zk_wchar* kMotionBlurWriteCMBVelocityNoMovePs =
        u"MotionBlurWriteCMBVelocityNoMove.fpo";
    static constexpr const zk_wchar* kDilateVelocityPs = u"LensSimu_DilateVelocity.fpo";
    static constexpr const zk_wchar* kBlurVelocityPs = u"LensSimu_BlurVelocity.fpo";
    static constexpr const zk_wchar* kDownSample2x2RGBMAliasedPs = u"LensSimu_DownSample2x2RGBMAliased.fpo";
    static constexpr const zk_wchar* kDownSample2x2RGBMPs = u"LensSimu_DownSample2x2RGBM.fpo";
    static constexpr const zk_wchar* kComputeCoCFPs = u"LensSimu_ComputeCoCF.fpo";
    static constexpr const zk_wchar* kComputeCoCPs = u"LensSimu_ComputeCoC.fpo";
    static constexpr const zk_wchar* kBlurCoCPs = u"LensSimu_BlurCoC.fpo";
    static constexpr const zk_wchar* kDrawConcentrationBlurPs = u"LensSimu_DrawConcentrationBlur.fpo";
    static constexpr const zk_wchar* kMakeLensAndMotionBlurBufferPs =
        u"LendsSimu_MakeLensAndMotionBlurBuffer.fpo";
    static constexpr const zk_wchar* kMakeMotionBlurBufferPs = u"LendsSimu_MakeMotionBlurBuffer.fpo";
    static constexpr const zk_wchar* kMakeMotionBlurBufferNoMaskPs =
        u"LendsSimu_MakeMotionBlurBufferNoMask.fpo";
    static constexpr const zk_wchar* kMakeBlurBufferPs = u"LendsSimu_MakeBlurBuffer.fpo";
    static constexpr const zk_wchar* kDebugPs = u"LensSimu_Debug.fpo";
    static constexpr const zk_wchar* kFinalCompositePs = u"LensSimu_FinalComposite.fpo";
    static constexpr const zk_wchar* kPrograms[] = {
        kMotionBlurWriteCMBVelocityPs, kMotionBlurWriteCMBVelocityNoMovePs, kDilateVelocityPs,
        kBlurVelocityPs, kDownSample2x2RGBMAliasedPs, kDownSample2x2RGBMPs, kComputeCoCFPs, kComputeCoCPs,
        kBlurCoCPs, kDrawConcentrationBlurPs, kMakeLensAndMotionBlurBufferPs, kMakeMotionBlurBufferPs,
        kMakeMotionBlurBufferNoMaskPs, kMakeBlurBufferPs, kDebugPs, kFinalCompositePs};

    static constexpr zk_uint32 kCocDivisor = 4;
    static constexpr zk_int32 kTargetFormat = 6;  // A8R8G8B8
    static constexpr zk_float32 kMinimumFocus = 0.01f;
    static constexpr zk_int32 kGreyDefaultTexture = 2;
    static constexpr zk_int32 kDepthSamplerPreset = 6;

    // owner: the draw scene (not read here); services: programs, quads, copies, the pool.
    explicit GXLensSimulationFilter(GXFilterServices* services, void* owner = nullptr);
    ~GXLensSimulationFilter() override;
    GXLensSimulationFilter(const GXLensSimulationFilter&) = delete;
    GXLensSimulationFilter& operator=(const GXLensSimulationFilter&) = delete;

    // The parameter defaults; motion rate and detection timer 0.
    void ResetParameters();
    // Finalises, stores the sizes and takes the seven targets from the pool in one batch.
    bool Initialize(zk_uint32 width, zk_uint32 height, zk_uint32 width2, zk_uint32 height2);
    void Finalize();
    // Group "LensSimulation".
    void RegisterTunables(MetaInfoRegistry& registry);

    // current null or a frame time <= 0: speeds, timer and rate 0.
    void UpdateCameraMotion(zk_float32 frameTime, const Matrix44& previousCamera, const Matrix44* currentCamera);
    // False when nothing was recorded: not initialised, no source, flags 0 without a velocity
    // texture, or no memory.
    bool RecordLens(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, ZKGR::ZKTexture2D* source,
                    ZKGR::ZKTexture2D* depth, ZKGR::ZKTexture2D* cocDepth, ZKGR::ZKTexture2D* velocity,
                    zk_uint32 flags, zk_float32 sniperFactor, ZKGR::ZKTexture2D* alternateSource);
    // Records when motion rate x camera-motion-blur intensity > 0.
    bool RecordCameraVelocity(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey,
                              ZKGR::ZKTexture2D* depthTexture, const Matrix44& previousViewProjection);
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    // A x inverse(current) x previous x B: texture coordinates back to the previous frame's.
    static Matrix44 MakeReprojection(const Matrix44& currentViewProjection, const Matrix44& previousViewProjection);

    LensSimulationParam param;
    // Set every frame by the owner from the graphics settings and the application.
    zk_float32 depthOfFieldMultiplier = 1.0f;
    zk_uint8 lensEnabled = 1;
    zk_float32 frameTimeValue = 0.0f;

    bool IsInitialized() const { return m_initialized != 0; }
    zk_float32 GetMotionRate() const { return m_motionRate; }
    zk_float32 GetRotationSpeed() const { return m_rotationSpeed; }
    zk_float32 GetMoveSpeed() const { return m_moveSpeed; }
    zk_float32 GetDetectTimer() const { return m_detectTimer; }
    // Written by each lens draw for display.
    zk_float32 GetReportedImageDistance() const { return m_imageDistance.load(std::memory_order_relaxed); }
    zk_float32 GetReportedFocalLength() const { return m_focalLength.load(std::memory_order_relaxed); }
    zk_float32 GetReportedFocusDistance() const { return m_focusUsed.load(std::memory_order_relaxed); }
    zk_float32 GetReportedFieldOfView() const { return m_fieldOfViewDegrees.load(std::memory_order_relaxed); }
    // 0 colour half A, 1 colour half B, 2 CoC A, 3 CoC B, 4 velocity smooth, 5 velocity dilated,
    // 6 velocity copy.
    Texture2D* GetTarget(zk_int32 index) const;

private:
    enum TargetIndex : zk_int32 {
        kColorA = 0,
        kColorB,
        kCocA,
        kCocB,
        kVelocitySmooth,
        kVelocityDilated,
        kVelocityCopy,
        kTargetCount,
    };

    void DrawLens(IDrawContext* context, const LensDrawCommand& command);
    void DrawVelocity(IDrawContext* context, const CameraVelocityCommand& command) const;
    ZKGR::ZKTexture2D* TargetTexture(zk_int32 index) const;
    // One full-screen pass into destination with c34 of its size; false (nothing drawn) when the
    // program, the vertex program or the destination is missing.
    bool RunPass(IDrawContext* context, const zk_wchar* program, ZKGR::ZKTexture2D* destination) const;

    GXFilterServices* m_services;
    void* m_owner;
    zk_uint8 m_initialized = 0;
    std::atomic<zk_float32> m_imageDistance{0.0f};
    std::atomic<zk_float32> m_focalLength{0.0f};
    std::atomic<zk_float32> m_focusUsed{0.0f};
    std::atomic<zk_float32> m_fieldOfViewDegrees{0.0f};
    zk_uint32 m_width = 0;
    zk_uint32 m_height = 0;
    zk_uint32 m_width2 = 0;
    zk_uint32 m_height2 = 0;
    Texture2D* m_targets[kTargetCount] = {};
    zk_float32 m_motionRate = 0.0f;
    zk_float32 m_rotationSpeed = 0.0f;
    zk_float32 m_moveSpeed = 0.0f;
    zk_float32 m_detectTimer = 0.0f;
};
