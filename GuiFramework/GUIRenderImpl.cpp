/*
 * Turns the GUI's abstract drawing operations into calls on the draw system's immediate context.
 * The context is looked up afresh for every operation, and without one each operation does nothing
 * or reports failure. Textures reach the device through SetDeviceTexture, whether cleared here or
 * bound by the texture object. The only state kept between calls is the viewport SetTransform
 * reads on its first success, so a later change of the device's viewport does not affect the
 * transforms.
 */
#include "GuiFramework/GUIRenderImpl.h"

#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "GuiFramework/GUITextureBase.h"
#include "GuiFramework/GUITransform.h"
#include "GuiFramework/GUIVertex.h"
#include "GuiFramework/GUIViewport.h"

namespace GuiFramework {

namespace GUIRenderImplDetail {
// Render states and values by the draw system's numbering.
constexpr zk_int32 kStateBlendEnable = 25;
constexpr zk_int32 kStateBlendOp = 27;
constexpr zk_int32 kStateSourceBlend = 29;
constexpr zk_int32 kStateDestinationBlend = 30;
// (operation, source, destination) of modes 1 to 5: add 0, subtract 1, reverse subtract 2.
constexpr zk_uint32 kDeviceBlendModes[5][3] = {{0, 4, 5}, {0, 8, 0}, {0, 4, 1}, {1, 4, 1}, {2, 4, 1}};
// (fill solid, cull none, depth test off, alpha test off).
constexpr zk_uint32 kResetStates[8] = {1, 2, 0, 0, 6, 0, 3, 0};
// Sampler states: addressing U, V, W and the magnification, minification and mip filters.
constexpr zk_int32 kSamplerAddressU = 0, kSamplerAddressV = 1, kSamplerAddressW = 2;
constexpr zk_int32 kSamplerMagFilter = 4, kSamplerMinFilter = 5, kSamplerMipFilter = 6;
constexpr zk_uint32 kAddressClamp = 2;
constexpr zk_uint32 kFilterLinear = 2;
}  // namespace GUIRenderImplDetail

// The zeroed viewport is a placeholder that SetTransform does not use until a read has succeeded.
GUIRenderImpl::GUIRenderImpl() : m_viewportCached(false), m_viewport{0, 0, 0, 0, 0.0f, 0.0f} {}
GUIRenderImpl::~GUIRenderImpl() = default;

IDrawContext* GUIRenderImpl::GetDeviceContext() {
    DrawSystem* system = GetDrawSystem();
    return system != nullptr ? system->GetImmediateContext() : nullptr;
}

void GUIRenderImpl::SetBlendMode(zk_uint32 mode) {
    using namespace GUIRenderImplDetail;
    IDrawContext* device = GetDeviceContext();
    // The range check comes before the table lookup, which is indexed by the mode.
    if (device == nullptr || mode >= kBlendModeCount) return;
    // Opaque only switches blending off; the operation and factors stay as they were, since every
    // blended mode sets all three again.
    if (mode == kBlendOpaque) {
        device->SetRenderState(kStateBlendEnable, 0);
        return;
    }
    device->SetRenderState(kStateBlendEnable, 1);
    // The table has no row for opaque, hence the minus one: mode 1 reads row 0, giving operation
    // 0, source 4 and destination 5.
    device->SetRenderState(kStateBlendOp, kDeviceBlendModes[mode - 1][0]);
    device->SetRenderState(kStateSourceBlend, kDeviceBlendModes[mode - 1][1]);
    device->SetRenderState(kStateDestinationBlend, kDeviceBlendModes[mode - 1][2]);
}

bool GUIRenderImpl::GetViewport(GUIViewport* out) {
    IDrawContext* device = GetDeviceContext();
    if (device == nullptr || out == nullptr) return false;
    // The device fills a local record, so the caller's viewport is left untouched when the read
    // fails. The record holds edges while the result holds a size: left 100 and right 740 become x
    // 100 and width 640.
    ViewportRecord v{};
    if (!device->GetViewport(&v.left, &v.top, &v.right, &v.bottom, &v.minDepth, &v.maxDepth)) return false;
    *out = GUIViewport{static_cast<zk_float32>(v.left),           static_cast<zk_float32>(v.top),
                       static_cast<zk_float32>(v.right - v.left), static_cast<zk_float32>(v.bottom - v.top),
                       v.minDepth,                                v.maxDepth};
    return true;
}

void GUIRenderImpl::ResetRenderStates() {
    using namespace GUIRenderImplDetail;
    IDrawContext* device = GetDeviceContext();
    if (device == nullptr) return;
    // The eight numbers are four pairs of state and value, which is why the count passed is 4.
    device->SetRenderStates(kResetStates, 4);
    for (zk_int32 stage = 0; stage < 4; ++stage) {
        device->SetSamplerState(stage, kSamplerMinFilter, kFilterLinear);
        device->SetSamplerState(stage, kSamplerMagFilter, kFilterLinear);
        device->SetSamplerState(stage, kSamplerMipFilter, kFilterLinear);
        device->SetSamplerState(stage, kSamplerAddressU, kAddressClamp);
        device->SetSamplerState(stage, kSamplerAddressV, kAddressClamp);
        device->SetSamplerState(stage, kSamplerAddressW, kAddressClamp);
    }
}

void GUIRenderImpl::SetTexture(zk_uint32 stage, GUITextureBase* texture) {
    if (texture != nullptr) {
        // The texture does its own binding and is handed this renderer to do it with. A null
        // texture empties the stage instead.
        texture->Bind(stage, this);
        return;
    }
    SetDeviceTexture(stage, nullptr);
}

void GUIRenderImpl::ClearTexture(zk_uint32 stage) { SetDeviceTexture(stage, nullptr); }

bool GUIRenderImpl::DrawPrimitive(zk_uint32 kind, zk_uint32 vertexCount, const GUIVertex* vertices, zk_uint32 stride) {
    IDrawContext* device = GetDeviceContext();
    // An unknown kind maps to -1 and is refused before it can reach the device.
    const zk_int32 drawKind = DrawSystemKindOf(kind);
    if (device == nullptr || drawKind < 0 || vertices == nullptr) return false;
    return device->DrawPrimitiveUP(drawKind, vertexCount, vertices, stride);
}

void GUIRenderImpl::SetTransform(const GUITransform* transform) {
    IDrawContext* device = GetDeviceContext();
    if (device == nullptr || transform == nullptr) return;
    // The flag is set only after a successful read, so a failed one is tried again on the next
    // call.
    if (!m_viewportCached) {
        ViewportRecord& v = m_viewport;
        if (!device->GetViewport(&v.left, &v.top, &v.right, &v.bottom, &v.minDepth, &v.maxDepth)) return;
        m_viewportCached = true;
    }
    // An empty viewport has no screen transform.
    if (m_viewport.right <= m_viewport.left || m_viewport.bottom <= m_viewport.top) return;
    // Five registers of four floats: sixteen for the matrix, then four for the colour. The
    // empty-viewport check above also protects the builder, which divides by the width and the
    // height.
    zk_float32 constants[20];
    BuildTransformConstants(*transform, static_cast<zk_float32>(m_viewport.left),
                            static_cast<zk_float32>(m_viewport.top), static_cast<zk_float32>(m_viewport.right),
                            static_cast<zk_float32>(m_viewport.bottom), constants);
    // Registers 0 to 3 take the matrix rows and register 4 the colour, which starts at float 16. A
    // shader used with this path has to expect that layout.
    device->SetVertexShaderConstantF(0, 4, constants);
    device->SetVertexShaderConstantF(4, 1, constants + 16);
}

void GUIRenderImpl::SetDeviceTexture(zk_uint32 stage, ZKGR::ZKTextureBase* texture) {
    IDrawContext* device = GetDeviceContext();
    // Null is passed on as it is, which is how ClearTexture and a null SetTexture empty a stage.
    if (device != nullptr) device->SetTexture(static_cast<zk_int32>(stage), texture);
}

}  // namespace GuiFramework
