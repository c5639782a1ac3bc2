// The picture of an assembled character for the menus (character edit, status, summon signs,
// rankings, the save-data list): the model drawn into a texture of its own from a montage camera
// of the face-edit parameters, kept until the equipment, the camera or the size changes. The
// picture is drawn at twice the size when asked and scaled down into the final texture.
//
// States: 0 idle, 1 drawing, 2 drawn and waiting, 3 finished, then idle again. Main thread only;
// the device work of a drawing is recorded into the frame's draw context.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKSurface;
class ZKTexture2D;
}  // namespace ZKGR
class ChrAsmCtrl;
class ChrAsmModel;
class IDrawContext;
struct ViewParam;

class ChrAsmPreviewTarget {
public:
    // The library's format codes of the targets.
    static constexpr zk_int32 kColourFormat = 6;
    static constexpr zk_int32 kFinalFormat = 45;
    static constexpr zk_int32 kDepthFormat = 17;
    static constexpr zk_float32 kNearPlane = 0.1f;
    static constexpr zk_float32 kFarPlane = 20.0f;
    static constexpr zk_float32 kFogFar = 1000.0f;
    // A blend shorter than this switches the camera at once.
    static constexpr zk_float32 kMinimumBlendTime = 9.9999997e-05f;
    // The model's draw mode while it is drawn into the picture.
    static constexpr zk_int32 kPreviewDrawMode = 11;
    // The four render states a drawing sets (cull mode, depth test, depth write, alpha blending)
    // and their values.
    static constexpr zk_int32 kPictureStates[4][2] = {{0, 2}, {6, 1}, {8, 1}, {25, 0}};
    // Bytes of one vertex of the scaling quad: position x, y, z, then u, v.
    static constexpr zk_uint32 kQuadVertexStride = 20;

    enum DrawState : zk_int32 { kIdle = 0, kDrawing = 1, kDrawn = 2, kFinished = 3 };

    ChrAsmPreviewTarget(ZKKR::ZKAllocator* allocator, ChrAsmCtrl* controller);
    ~ChrAsmPreviewTarget();
    ChrAsmPreviewTarget(const ChrAsmPreviewTarget&) = delete;
    ChrAsmPreviewTarget& operator=(const ChrAsmPreviewTarget&) = delete;

    // Stop, then, when enabled, the targets of the size, the shared light and fog and a white
    // tint on the model. True.
    bool Start(zk_uint8 enabled, zk_int32 width, zk_int32 height, zk_uint8 doubleResolution);
    // The large colour target (twice the size when doubled, format 6), its depth surface (17),
    // the final-size colour surface (6) and the final texture (45); false, with nothing kept, when
    // any cannot be made or the size is not positive.
    bool CreateTargets(zk_int32 width, zk_int32 height, zk_uint8 doubleResolution);
    // Not created, both pulses cleared, a model hidden for a drawing shown again, the targets
    // released.
    void Stop();
    void ReleaseTargets();
    // Not created, both pulses cleared; a model hidden for a drawing is shown again (no update
    // of a target that is not created would show it).
    void Disable() {
        m_created = 0;
        m_pulses[0] = m_pulses[1] = 0;
        ShowModelAgain();
    }
    void RequestRedraw() {
        m_redrawRequested = 1;
        m_pulses[1] = 0;
    }
    // A blend time below kMinimumBlendTime switches at once; a longer one blends from the
    // current camera over that time.
    void SetCamera(zk_int32 id, zk_float32 blendTime);
    // A new size for the next idle update.
    void RequestResize(zk_int32 width, zk_int32 height, zk_uint8 doubleResolution);
    // The frame step while created: light and fog, a pending resize, the state machine and the
    // camera blend.
    void Update(zk_float32 frameTime);
    // Draws the model into the picture when it is complete, nothing is pending, the picture is
    // not current (unless continuous) and its face is not being generated.
    void Draw(IDrawContext* context);
    // The view of the current camera (blended while a blend runs) around the character; false
    // (the view untouched) without a montage camera row.
    bool SetupCamera(ViewParam& view) const;

    // The fixed light and fog values go to the shared preview light block, which is applied.
    static void SetupSharedLightAndFog();

    zk_int32 GetDrawState() const { return m_drawState; }
    zk_int32 GetCountdown() const { return m_countdown; }
    bool IsEnabled() const { return m_enabled != 0; }
    bool IsCreated() const { return m_created != 0; }
    // The pulses: the picture was updated, and the picture is current.
    zk_uint8 GetPulse(zk_int32 which) const { return which == 0 || which == 1 ? m_pulses[which] : 0; }
    void SetContinuous(bool on) { m_continuous = on ? 1 : 0; }
    zk_int32 GetCameraId() const { return m_cameraId; }
    zk_int32 GetPreviousCameraId() const { return m_previousCameraId; }
    zk_float32 GetBlendRemaining() const { return m_blendRemaining; }
    zk_float32 GetBlendDuration() const { return m_blendDuration; }
    void SetYaw(zk_int32 degrees) { m_yaw = degrees; }
    zk_int32 GetWidth() const { return m_width; }
    zk_int32 GetHeight() const { return m_height; }
    bool IsDoubleResolution() const { return m_doubleResolution != 0; }
    bool IsRedrawRequested() const { return m_redrawRequested != 0; }
    bool IsResizeRequested() const { return m_resizeRequested != 0; }
    ZKGR::ZKTexture2D* GetLargeTarget() const { return m_largeTarget.Get(); }
    ZKGR::ZKSurface* GetLargeDepth() const { return m_largeDepth.Get(); }
    ZKGR::ZKSurface* GetFinalSurface() const { return m_finalSurface.Get(); }
    ZKGR::ZKTexture2D* GetFinalTexture() const { return m_finalTexture.Get(); }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    // The light and fog every frame (per-instance) or once per process.
    void SetupLightAndFog();
    ChrAsmModel* Model() const;
    void ShowModelAgain();

    ZKKR::ZKAllocator* m_allocator;
    ChrAsmCtrl* m_controller;
    zk_int32 m_drawState = kIdle;
    zk_int32 m_countdown = -1;
    zk_uint8 m_enabled = 0;
    zk_uint8 m_created = 0;
    zk_uint8 m_pulses[2] = {0, 0};
    zk_uint8 m_continuous = 0;
    zk_uint8 m_perInstanceLighting = 1;
    zk_uint8 m_perInstanceFog = 1;
    // The model was hidden from the scene for a drawing and is to be shown again.
    bool m_modelHidden = false;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface> m_largeDepth;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> m_largeTarget;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface> m_finalSurface;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> m_finalTexture;
    zk_int32 m_cameraId = 0;
    zk_int32 m_previousCameraId = -1;
    zk_float32 m_blendRemaining = 0.0f;
    zk_float32 m_blendDuration = 0.0f;
    zk_int32 m_yaw = 0;
    zk_int32 m_width = 0;
    zk_int32 m_height = 0;
    zk_uint8 m_redrawRequested = 0;
    zk_uint8 m_resizeRequested = 0;
    zk_int32 m_requestedWidth = 0;
    zk_int32 m_requestedHeight = 0;
    zk_uint8 m_requestedDouble = 0;
    zk_uint8 m_doubleResolution = 0;
};
