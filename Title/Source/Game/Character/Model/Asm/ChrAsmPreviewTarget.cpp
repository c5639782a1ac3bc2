/*
 * Draws a character model into a texture for display outside the scene. Start or a resize makes
 * four targets; Draw renders the model into the large one, scales it onto a final-size surface and
 * records a copy of that into the final texture. Draw hides the model from the scene and leaves
 * the state at drawn, and the following Update calls show it again and bring the state back to
 * idle, so the two must alternate for new pictures to appear. The light block is shared by all
 * targets, while the pulses, camera and size belong to each one.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmPreviewTarget.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"
#include "Title/Source/Graphics/Draw/PreviewLightBlock.h"

namespace ChrAsmPreviewTargetDetail {

constexpr zk_float32 kDegreesToRadians = 0.017453292f;

// Set once the shared light and fog were given for the whole process.
bool& SharedSetupDone() {
    static bool done = false;
    return done;
}

// The seven values of a montage camera row: field of view (degrees), eye and target offsets.
struct CameraValues {
    zk_float32 values[7];
};

// Fails, leaving the output as it was, without a manager, for a negative id or for an unknown row.
// The check for negative ids comes before the cast, which would turn -1 into 4294967295.
bool ReadCamera(zk_int32 id, CameraValues& out) {
    const FaceGenManager* manager = FaceGenManager::GetInstance();
    // The table refuses rows shorter than the seven values.
    const void* row = manager != nullptr && id >= 0 ? manager->FindMontageCamera(static_cast<zk_uint32>(id)) : nullptr;
    if (row == nullptr) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(row);
    // Copied byte by byte since the row is raw memory with no promised alignment. Value 0 is the
    // field of view, values 1 to 3 the eye and 4 to 6 the target.
    for (zk_int32 i = 0; i < 7; ++i) std::memcpy(&out.values[i], bytes + 4 * i, sizeof(zk_float32));
    return true;
}

struct QuadVertex {
    zk_float32 x, y, z, u, v;
};
// Draw passes the stride separately from the vertices, so the five 4-byte floats must fill exactly
// 20 bytes without padding.
static_assert(sizeof(QuadVertex) == ChrAsmPreviewTarget::kQuadVertexStride, "the quad's vertex layout");

struct SurfaceCopy {
    ZKGR::ZKSurface* surface;
    ZKGR::ZKTexture2D* texture;
};

// On the device, in the recorded order: the final-size surface into level 0 of the final texture.
void CopySurfaceToTexture(const DrawDeviceRecord* record, void*) {
    // The record's data is untyped. Draw hands over a SurfaceCopy with its size, so the type here
    // and there must change together.
    const SurfaceCopy* copy = static_cast<const SurfaceCopy*>(record->data);
    if (copy == nullptr || copy->surface == nullptr || copy->texture == nullptr) return;
    copy->surface->CopyToTexture(nullptr, copy->texture, nullptr, 0, 0);
}

ZKKR::ZKAllocator* GraphicsAllocator(ZKKR::ZKAllocator* fallback) {
    ZKKR::ZKAllocator* resources = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    return resources != nullptr ? resources : fallback;
}

}  // namespace ChrAsmPreviewTargetDetail

ChrAsmPreviewTarget::ChrAsmPreviewTarget(ZKKR::ZKAllocator* allocator, ChrAsmCtrl* controller)
    : m_allocator(allocator), m_controller(controller) {}

ChrAsmPreviewTarget::~ChrAsmPreviewTarget() { ReleaseTargets(); }

// Looked up on each call instead of being stored, so a model replaced in the controller is picked
// up at once; null without a controller or a model.
ChrAsmModel* ChrAsmPreviewTarget::Model() const { return m_controller != nullptr ? m_controller->GetModel() : nullptr; }

void ChrAsmPreviewTarget::ShowModelAgain() {
    // Only a hiding done by Draw is undone here; a model hidden for another reason stays hidden.
    if (!m_modelHidden) return;
    m_modelHidden = false;
    if (ChrAsmModel* model = Model()) model->SetHidden(false);
}

bool ChrAsmPreviewTarget::Start(zk_uint8 enabled, zk_int32 width, zk_int32 height, zk_uint8 doubleResolution) {
    // Stopping first shows a hidden model again and drops the old targets, so starting with
    // enabled 0 simply leaves the preview off.
    Stop();
    m_enabled = enabled;
    if (enabled != 0) {
        // The result is not passed on; IsCreated tells whether the targets exist.
        CreateTargets(width, height, doubleResolution);
        SetupLightAndFog();
        if (ChrAsmModel* model = Model()) model->SetTint({1.0f, 1.0f, 1.0f, 1.0f});
    }
    return true;
}

bool ChrAsmPreviewTarget::CreateTargets(zk_int32 width, zk_int32 height, zk_uint8 doubleResolution) {
    // The old targets go before anything is checked, so every failure ends with no targets and
    // m_created at 0.
    ReleaseTargets();
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    // Twice a size above half the integer range would overflow: no such target is made.
    if (device == nullptr || width < 1 || height < 1 || width > 0x4000 || height > 0x4000) return false;
    const zk_uint32 w = static_cast<zk_uint32>(width);
    const zk_uint32 h = static_cast<zk_uint32>(height);
    // Only the large target and its depth surface are doubled: a 512 by 256 picture is drawn at
    // 1024 by 512 and ends up in a 512 by 256 texture.
    const zk_uint32 largeW = doubleResolution != 0 ? 2 * w : w;
    const zk_uint32 largeH = doubleResolution != 0 ? 2 * h : h;
    ZKKR::ZKAllocator* allocator = ChrAsmPreviewTargetDetail::GraphicsAllocator(m_allocator);
    m_largeTarget.Reset(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(allocator, device, allocator));
    m_finalTexture.Reset(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(allocator, device, allocator));
    m_finalSurface.Reset(ZKGR::NewGfxObject<ZKGR::ZKSurface>(allocator, device, allocator));
    m_largeDepth.Reset(ZKGR::NewGfxObject<ZKGR::ZKSurface>(allocator, device, allocator));
    // The order matters: all four pointers are tested before the first creation call uses one, and
    // the chain ends at the first failure.
    const bool made = m_largeTarget && m_finalTexture && m_finalSurface && m_largeDepth &&
                      m_largeTarget->CreateRenderTarget(largeW, largeH, kColourFormat, 1, nullptr, nullptr) &&
                      m_finalTexture->Create(w, h, kFinalFormat, 1, nullptr) &&
                      m_finalSurface->Create(w, h, kColourFormat, 0, nullptr) &&
                      m_largeDepth->Create(largeW, largeH, kDepthFormat, 0, nullptr);
    if (!made) {
        ReleaseTargets();
        return false;
    }
    // Stored only on success, so the viewport and camera sizes taken from these fields match the
    // targets that exist.
    m_width = width;
    m_height = height;
    m_doubleResolution = doubleResolution;
    m_created = 1;
    return true;
}

void ChrAsmPreviewTarget::Stop() {
    // The draw state, the camera and a pending resize are not reset. After a new Start, Update
    // steps a leftover drawn state on to idle.
    m_created = 0;
    m_pulses[0] = m_pulses[1] = 0;
    ShowModelAgain();
    ReleaseTargets();
}

void ChrAsmPreviewTarget::ReleaseTargets() {
    m_largeTarget.Reset(nullptr);
    m_finalTexture.Reset(nullptr);
    m_finalSurface.Reset(nullptr);
    m_largeDepth.Reset(nullptr);
    m_created = 0;
}

void ChrAsmPreviewTarget::SetCamera(zk_int32 id, zk_float32 blendTime) {
    m_redrawRequested = 1;
    // Clearing this pulse marks the picture as out of date, which lets Draw run again.
    m_pulses[1] = 0;
    if (blendTime < kMinimumBlendTime) {
        // The id -1 means that no blend runs; SetupCamera and Update both test it.
        m_previousCameraId = -1;
        blendTime = -1.0f;
    } else {
        m_previousCameraId = m_cameraId;
    }
    // Both start equal and only the remaining time counts down: SetCamera(5, 0.5) while camera 3
    // is current blends from 3 to 5, with 0.5 left of 0.5.
    m_blendRemaining = blendTime;
    m_blendDuration = blendTime;
    m_cameraId = id;
}

void ChrAsmPreviewTarget::RequestResize(zk_int32 width, zk_int32 height, zk_uint8 doubleResolution) {
    // Only noted here, because the targets may be in use by a drawing. A later request overwrites
    // an earlier one, and Draw does nothing until Update has handled it.
    m_resizeRequested = 1;
    m_requestedWidth = width;
    m_requestedHeight = height;
    m_requestedDouble = doubleResolution;
}

void ChrAsmPreviewTarget::SetupSharedLightAndFog() {
    // This is the one block that Draw binds for any preview, so values changed here affect all of
    // them.
    PreviewLightBlock& block = PreviewLightBlock::Current();
    block.ambient[0] = block.ambient[1] = {0.5f, 0.5f, 0.5f, 0.0f};
    block.lightColours[0] = {0.392f, 0.352f, 0.313f, 1.177f};
    block.lightColours[1] = {0.352f, 0.392f, 0.313f, 0.588f};
    for (Vector4& zero : block.zeroVectors) zero = {0.0f, 0.0f, 0.0f, 0.0f};
    block.flag = 0;
    block.scale = {1.0f, 1.0f, 1.0f, 1.0f};
    // The angles are in radians: -30 and 90 degrees.
    for (auto& angles : block.lightAngles) {
        angles[0] = -0.5235988f;
        angles[1] = 1.5707964f;
    }
    block.specular[0] = block.specular[1] = {0.784f, 0.784f, 0.706f, 1.0f};
    block.Apply();
    block.fogVectors[0] = block.fogVectors[1] = {0.0f, 0.0f, 0.0f, 0.0f};
    block.fogFar = kFogFar;
}

void ChrAsmPreviewTarget::SetupLightAndFog() {
    bool& done = ChrAsmPreviewTargetDetail::SharedSetupDone();
    // One flag set to 1 is enough to refill the block on each call. Both start at 1; with both at
    // 0 it is filled once per process.
    if (done && m_perInstanceLighting == 0 && m_perInstanceFog == 0) return;
    SetupSharedLightAndFog();
    done = true;
}

void ChrAsmPreviewTarget::Update(zk_float32 frameTime) {
    if (m_created == 0) return;
    SetupLightAndFog();
    ChrAsmModel* model = Model();
    if (model != nullptr) model->SetTint({1.0f, 1.0f, 1.0f, 1.0f});
    // The targets are replaced only in the idle state, never between a drawing and the end of its
    // steps. Clearing the pulses makes Draw fill the new ones.
    if (m_drawState == kIdle && m_resizeRequested != 0) {
        CreateTargets(m_requestedWidth, m_requestedHeight, m_requestedDouble);
        m_resizeRequested = 0;
        m_pulses[0] = m_pulses[1] = 0;
    }
    // One state step per update: a drawing finishes in one update and is current after the next.
    if (m_drawState == kDrawn) {
        // Draw leaves the countdown at 0, so the first update after it reaches -1, finishes the
        // drawing and shows the model. The second update returns to idle and sets the pulses.
        --m_countdown;
        m_redrawRequested = 0;
        if (m_pulses[1] == 1 || m_countdown <= 0) {
            m_drawState = kFinished;
            ShowModelAgain();
        }
    } else if (m_drawState == kFinished) {
        m_drawState = kIdle;
        // With a redraw or resize still wanted the pulses stay clear, so Draw runs again from
        // idle.
        if (m_redrawRequested == 0 && m_resizeRequested == 0) m_pulses[0] = m_pulses[1] = 1;
    }
    m_blendRemaining -= frameTime;
    if (m_previousCameraId != -1) {
        // Comes after the state step, which clears the request, so it survives to the next update.
        // During a blend the picture is therefore never marked current and is redrawn each time
        // the state is idle.
        m_redrawRequested = 1;
        m_pulses[1] = 0;
        // The request above is already set when the blend ends, so one more picture is drawn from
        // the final camera.
        if (m_blendRemaining < 0.0f) m_previousCameraId = -1;
    }
}

bool ChrAsmPreviewTarget::SetupCamera(ViewParam& view) const {
    using namespace ChrAsmPreviewTargetDetail;
    CameraValues current;
    // Tested before the view is written, so a missing row leaves the caller's view as it was.
    if (!ReadCamera(m_cameraId, current)) return false;
    CameraValues start;
    // If the row of the previous camera is missing, the current camera is used unblended.
    if (m_previousCameraId != -1 && m_blendDuration > 0.0f && ReadCamera(m_previousCameraId, start)) {
        // Runs from 0 to 1 as the time is used up: with 0.4 left of 0.5, t is 0.2, and a field of
        // view going from 40 to 60 degrees stands at 44.
        const zk_float32 t = 1.0f - m_blendRemaining / m_blendDuration;
        for (zk_int32 i = 0; i < 7; ++i)
            current.values[i] = start.values[i] + (current.values[i] - start.values[i]) * t;
    }
    // Without an owner the camera is placed around the origin.
    Vector4 root = {0.0f, 0.0f, 0.0f, 1.0f};
    if (const CharacterCtrlBase* owner = m_controller != nullptr ? m_controller->GetOwner() : nullptr)
        owner->GetPosition(&root);
    const zk_float32 yaw = static_cast<zk_float32>(m_yaw) * kDegreesToRadians;
    const zk_float32 c = std::cos(yaw);
    const zk_float32 s = std::sin(yaw);
    // Turns an offset about the vertical axis by the yaw and adds the character's position. At 90
    // degrees an offset of (0, 1, 2) becomes (2, 1, 0), so the eye and target circle the character
    // together.
    auto place = [&](const zk_float32* offset) {
        return Vector4{root.x + offset[0] * c + offset[2] * s, root.y + offset[1], root.z - offset[0] * s + offset[2] * c,
                       1.0f};
    };
    const Vector4 eye = place(&current.values[1]);
    const Vector4 target = place(&current.values[4]);
    const Vector4 direction = {target.x - eye.x, target.y - eye.y, target.z - eye.z, 0.0f};
    view.InitDefault();
    Matrix44::FromPositionDirection(&view.world, &eye, &direction);
    view.focusPoint = target;
    view.fieldOfView = current.values[0] * kDegreesToRadians;
    view.nearDistance = kNearPlane;
    view.farDistance = kFarPlane;
    // The view must have the size of the large target, since the model is drawn there and not at
    // the final size.
    const zk_uint32 scale = m_doubleResolution != 0 ? 2u : 1u;
    view.width = static_cast<zk_uint32>(m_width) * scale;
    view.height = static_cast<zk_uint32>(m_height) * scale;
    view.aspect = 0.0f;
    return true;
}

void ChrAsmPreviewTarget::Draw(IDrawContext* context) {
    using namespace ChrAsmPreviewTargetDetail;
    ChrAsmModel* model = Model();
    // A picture that is current is not drawn again unless continuous drawing is on. Any state but
    // idle means that an earlier drawing still waits for its updates.
    if (context == nullptr || m_created == 0 || model == nullptr || !model->IsComplete() || m_resizeRequested != 0 ||
        m_drawState != kIdle || (m_pulses[1] != 0 && m_continuous == 0))
        return;
    // The face's generation draws into the model's textures meanwhile.
    if (const ChrAsmModelStatus* status = model->GetStatus())
        if (status->faceBusy != 0) return;

    model->SetHidden(true);
    // Lets ShowModelAgain know that the hiding came from here; the model stays out of the scene
    // until Update, Stop or Disable calls it.
    m_modelHidden = true;
    m_drawState = kDrawing;
    m_redrawRequested = 1;

    ZKGR::ZKSurface* large = m_largeTarget->GetSurface(0);
    if (large != nullptr && context->PushRenderTarget(0, large)) {
        context->PushDepthStencil(m_largeDepth.Get());
        const zk_int32 largeW = m_doubleResolution != 0 ? 2 * m_width : m_width;
        const zk_int32 largeH = m_doubleResolution != 0 ? 2 * m_height : m_height;
        context->SetViewport(0, 0, largeW, largeH, 0.0f, 1.0f);
        ViewParam view;
        view.InitDefault();
        if (SetupCamera(view))
            context->SetViewMatrices(view.GetViewMatrix(), view.GetProjectionMatrix(), largeW, largeH,
                                     view.fieldOfView, view.fieldOfView);
        {
            // The first column of the table holds the state and the second its value. The four
            // scopes open before the loop sets the values and close at the end of this block,
            // before the targets are popped.
            RenderStateScope cull(context, kPictureStates[0][0]);
            RenderStateScope depthTest(context, kPictureStates[1][0]);
            RenderStateScope depthWrite(context, kPictureStates[2][0]);
            RenderStateScope blend(context, kPictureStates[3][0]);
            for (const auto& state : kPictureStates) context->SetRenderState(state[0], static_cast<zk_uint32>(state[1]));
            context->Clear(DrawContextEnums::kClearTarget | DrawContextEnums::kClearDepth, 0xFF000000u, 1.0f, 0,
                           nullptr);
            const zk_float32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            context->SetPixelShaderConstantF(0, 1, white);
            PreviewLightBlock::Current().Bind(context);
            model->SetTint({1.0f, 1.0f, 1.0f, 1.0f});
            // Hidden parts draw nothing: the model is shown for the picture alone and kept out of
            // the scene again at once.
            model->SetHidden(false);
            model->DrawPasses(context);
            model->SetHidden(true);
        }
        context->PopDepthStencil();
        context->PopRenderTarget(0);

        // The large picture scaled into the final size; the quad is shifted by half a pixel so
        // that texels and pixels line up.
        if (context->PushRenderTarget(0, m_finalSurface.Get())) {
            context->SetViewport(0, 0, m_width, m_height, 0.0f, 1.0f);
            context->SetTexture(0, m_largeTarget.Get());
            const zk_float32 w = static_cast<zk_float32>(m_width);
            const zk_float32 h = static_cast<zk_float32>(m_height);
            // The range from -1 to 1 spans the whole width, so 1/w is half a pixel: at a width of
            // 512 the quad runs from about -1.00195 to 0.99805.
            const zk_float32 left = -1.0f - 1.0f / w;
            const zk_float32 right = 1.0f - 1.0f / w;
            const zk_float32 bottom = -1.0f + 1.0f / h;
            const zk_float32 top = 1.0f + 1.0f / h;
            // Strip order: bottom left, bottom right, top left, top right. The v coordinate grows
            // downwards, so the bottom corners have v 1.
            const QuadVertex quad[4] = {{left, bottom, 0.0f, 0.0f, 1.0f},
                                        {right, bottom, 0.0f, 1.0f, 1.0f},
                                        {left, top, 0.0f, 0.0f, 0.0f},
                                        {right, top, 0.0f, 1.0f, 0.0f}};
            context->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, 4, quad, kQuadVertexStride);
            // The large texture is a render target again in the next drawing and must not stay
            // bound as an input.
            context->SetTexture(0, nullptr);
            const SurfaceCopy copy{m_finalSurface.Get(), m_finalTexture.Get()};
            // Recorded after the quad, so the copy takes the scaled picture and not the surface's
            // earlier content.
            context->CallWithDeviceContextCopy(&CopySurfaceToTexture, nullptr, &copy, sizeof(copy));
            context->PopRenderTarget(0);
        }
    }
    // Also reached when a target could not be pushed, so the next Update shows the hidden model
    // again in that case too.
    m_countdown = 0;
    m_drawState = kDrawn;
}
