/*
 * Gives the drawing operations defaults that do nothing or answer false, null or zero, so a
 * context overrides just what it carries out. Three parts do real work here: PrimitiveCountOf
 * turns a vertex or index count into primitives, CallWithDeviceContextCopy keeps a caller's block
 * alive for a recording context, and SetViewMatrices derives the camera, depth scale and clip
 * planes. The copy helper is built on the virtual IsRecording, AllocScratch and
 * CallWithDeviceContext, so its behaviour follows the derived class.
 */
#include "Framework/Source/Draw/Context/IDrawContext.h"

#include <cmath>
#include <cstring>

// Division rounds down, so left-over vertices that do not fill a primitive are not counted. With a
// count of 10, type 1 gives 5, type 2 gives 9, types 3 and 6 give 3, types 4 and 5 give 8, and
// type 7 gives 2. An unknown type gives 0.
zk_uint32 PrimitiveCountOf(zk_int32 type, zk_uint32 count) {
    switch (type) {
    case 0: return count;
    case 1: return count / 2;
    // The test keeps the unsigned subtraction from wrapping: a count of 0 would otherwise become
    // 4294967295 primitives.
    case 2: return count > 0 ? count - 1 : 0;
    case 3:
    case 6: return count / 3;
    case 4:
    case 5: return count > 2 ? count - 2 : 0;
    case 7: return count / 4;
    default: return 0;
    }
}

IDrawContext::IDrawContext() {
    // Until SetViewMatrices runs, world, view and clip space coincide.
    const Matrix44 identity = Matrix44::Identity();
    m_view = m_camera = m_projection = m_viewProjection = identity;
}

IDrawContext::~IDrawContext() {}

void IDrawContext::Clear(zk_uint32, zk_uint32, zk_float32, zk_uint32, const RECT*) {}
void IDrawContext::ClearWithVector(zk_uint32, const zk_float32*, zk_float32, zk_uint32, const RECT*) {}
bool IDrawContext::DrawPrimitive(zk_int32, zk_uint32, zk_uint32) { return false; }
bool IDrawContext::DrawPrimitiveUP(zk_int32, zk_uint32, const void*, zk_uint32) { return false; }
bool IDrawContext::DrawPrimitiveUPNoCopy(zk_int32, zk_uint32, const void*, zk_uint32) { return false; }
bool IDrawContext::DrawIndexedPrimitive(zk_int32, zk_int32, zk_uint32, zk_uint32, zk_uint32, zk_uint32) {
    return false;
}
bool IDrawContext::DrawIndexedPrimitiveUP(zk_int32, zk_uint32, zk_uint32, zk_uint32, const void*, zk_int32,
                                          const void*, zk_uint32) {
    return false;
}
bool IDrawContext::DrawIndexedPrimitiveUPNoCopy(zk_int32, zk_uint32, zk_uint32, zk_uint32, const void*, zk_int32,
                                                const void*, zk_uint32) {
    return false;
}
// The output pointer is left unwritten here and in the indexed form, so a caller may use it only
// after a true answer.
bool IDrawContext::AllocDrawPrimitiveUP(zk_int32, zk_uint32, zk_uint32, void**) { return false; }
bool IDrawContext::CanAllocDrawPrimitiveUP() { return false; }
bool IDrawContext::AllocDrawIndexedPrimitiveUP(zk_int32, zk_uint32, zk_uint32, zk_uint32, zk_int32, zk_uint32,
                                               void**, void**) {
    return false;
}
bool IDrawContext::CanAllocDrawIndexedPrimitiveUP() { return false; }
bool IDrawContext::StretchRectFromTexture(ZKGR::ZKTextureBase*, const RECT*, ZKGR::ZKSurface*, const RECT*, zk_uint32,
                                          zk_uint32, zk_int32) {
    return false;
}
bool IDrawContext::StretchRect(ZKGR::ZKSurface*, const RECT*, ZKGR::ZKSurface*, const RECT*, zk_int32) {
    return false;
}
void IDrawContext::SetGammaRamp(const zk_uint16*, const zk_uint16*, const zk_uint16*) {}
void IDrawContext::SetBlendMode(zk_int32) {}
void IDrawContext::SetRenderState(zk_int32, zk_uint32) {}
void IDrawContext::SetRenderStates(const zk_uint32*, zk_int32) {}
void IDrawContext::PushRenderState(zk_int32) {}
void IDrawContext::PopRenderState(zk_int32) {}
void IDrawContext::SetSamplerDesc(zk_int32, const SamplerStateDesc* const*) {}
void IDrawContext::SetSamplerState(zk_int32, zk_int32, zk_uint32) {}
void IDrawContext::SetSamplerStates(zk_int32, const zk_uint32*, zk_int32) {}
void IDrawContext::Reserved28(zk_uint32, zk_uint32) {}
void IDrawContext::SetViewport(zk_int32, zk_int32, zk_int32, zk_int32, zk_float32, zk_float32) {}
bool IDrawContext::PushRenderTarget(zk_int32, ZKGR::ZKSurface*) { return false; }
bool IDrawContext::PopRenderTarget(zk_int32) { return false; }
bool IDrawContext::PushDepthStencil(ZKGR::ZKSurface*) { return false; }
bool IDrawContext::PopDepthStencil() { return false; }
bool IDrawContext::SetTexture(zk_int32, ZKGR::ZKTextureBase*) { return false; }
bool IDrawContext::SetVertexDeclaration(ZKGR::ZKVertexDeclaration*) { return false; }
bool IDrawContext::SetStreamSource(zk_int32, ZKGR::ZKVertexBuffer*, zk_uint32, zk_uint32) { return false; }
bool IDrawContext::SetIndices(ZKGR::ZKIndexBuffer*) { return false; }
bool IDrawContext::SetRenderTarget(zk_int32, ZKGR::ZKSurface*) { return false; }
bool IDrawContext::SetDepthStencil(ZKGR::ZKSurface*) { return false; }
bool IDrawContext::SetRenderTargets(ZKGR::ZKSurface*, ZKGR::ZKSurface*, ZKGR::ZKSurface*, ZKGR::ZKSurface*,
                                    ZKGR::ZKSurface*) {
    return false;
}
bool IDrawContext::SetClipPlane(zk_int32, const zk_float32*) { return false; }
bool IDrawContext::SetScissorRect(zk_int32, zk_int32, zk_int32, zk_int32) { return false; }
bool IDrawContext::Reserved43() { return false; }
bool IDrawContext::Reserved44() { return false; }
void IDrawContext::SetVertexShader(ZKGR::ZKVertexShader*) {}
void IDrawContext::SetPixelShader(ZKGR::ZKPixelShader*) {}
void IDrawContext::BeginMarker(zk_uint32, zk_uint32) {}
void IDrawContext::EndMarker() {}
void IDrawContext::Reserved49(zk_uint32) {}
void IDrawContext::SetVertexShaderConstantF(zk_uint32, zk_uint32, const zk_float32*) {}
void IDrawContext::SetVertexShaderConstantFDirect(zk_uint32, zk_uint32, const zk_float32*) {}
void IDrawContext::SetVertexShaderConstantB(zk_uint32, zk_uint32, const zk_int32*) {}
void IDrawContext::SetVertexShaderConstantI(zk_uint32, zk_uint32, const zk_int32*) {}
void IDrawContext::SetVertexShaderConstantIDirect(zk_uint32, zk_uint32, const zk_int32*) {}
void IDrawContext::SetPixelShaderConstantFixed(zk_uint32, zk_uint32, const zk_int16*) {}
void IDrawContext::SetPixelShaderConstantF(zk_uint32, zk_uint32, const zk_float32*) {}
void IDrawContext::SetPixelShaderConstantsScattered(zk_uint32, const zk_uint8*, const zk_float32*) {}
void IDrawContext::SetPixelShaderConstantB(zk_uint32, zk_uint32, const zk_int32*) {}
void IDrawContext::SetPixelShaderConstantI(zk_uint32, zk_uint32, const zk_int32*) {}
void IDrawContext::SetPixelShaderConstantIDirect(zk_uint32, zk_uint32, const zk_int32*) {}
// Leaves the output pointer unwritten, in line with the false from CanAllocVertexShaderConstants.
bool IDrawContext::AllocVertexShaderConstants(zk_uint32, zk_uint32, zk_float32**) { return false; }
bool IDrawContext::CanAllocVertexShaderConstants() { return false; }
// This default sends CallWithDeviceContextCopy down its direct path, without a scratch copy.
bool IDrawContext::IsRecording() { return false; }
bool IDrawContext::BeginQuery(ZKGR::ZKQuery*) { return false; }
bool IDrawContext::EndQuery(ZKGR::ZKQuery*) { return false; }
void IDrawContext::Reserved66(zk_uint32) {}
bool IDrawContext::CopyResourceRegion(ZKGR::ZKGPUResource*, zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32,
                                      zk_uint32, zk_uint32) {
    return false;
}
bool IDrawContext::PrepareResourceRegion(ZKGR::ZKGPUResource*, const RECT*) { return false; }
void IDrawContext::Reserved69(zk_uint32, zk_uint32) {}
void IDrawContext::SetTextStyle(const DrawTextStyle*) {}
void IDrawContext::SetTextTransform(const Matrix44*) {}
void IDrawContext::ResetTextTransform() {}
void IDrawContext::DrawText(const zk_float32*, const zk_float32*, const zk_wchar*) {}
void IDrawContext::DrawTextTagged(const zk_float32*, const zk_float32*, const zk_wchar*) {}
void IDrawContext::FlushText() {}
void IDrawContext::ExecuteCommandList(DrawCommandList*) {}

// False means the function was not passed on, because it is null or the scratch memory ran out.
// True means only that CallWithDeviceContext was called, whose default does nothing.
bool IDrawContext::CallWithDeviceContextCopy(DeviceContextFunction function, void* userValue, const void* block,
                                             zk_uint32 size) {
    if (function == nullptr) return false;
    // Without recording the caller's own block is passed on uncopied. A null block or a size of 0
    // also goes this way while recording, as there is nothing to copy. The cast removes const, so
    // the function receives a writable pointer to the caller's data.
    if (!IsRecording() || block == nullptr || size == 0) {
        CallWithDeviceContext(function, userValue, const_cast<void*>(block));
        return true;
    }
    // A recording context may run the function after the caller's block has gone, so the function
    // is given a copy in the context's scratch memory, aligned to 16 bytes.
    void* copy = AllocScratch(size, 16);
    if (copy == nullptr) return false;
    std::memcpy(copy, block, size);
    CallWithDeviceContext(function, userValue, copy);
    return true;
}
bool IDrawContext::GetViewport(zk_int32*, zk_int32*, zk_int32*, zk_int32*, zk_float32*, zk_float32*) { return false; }
// The caller's reference stays as it was, so whatever it held before the call is still there.
bool IDrawContext::GetTextureRef(zk_int32, ZKGR::ZKTextureBase**) { return false; }
bool IDrawContext::GetTexture(zk_int32, ZKGR::ZKTextureBase**) { return false; }
ZKGR::ZKSurface* IDrawContext::GetRenderTarget(zk_int32) { return nullptr; }
ZKGR::ZKSurface* IDrawContext::GetDepthStencil() { return nullptr; }
void IDrawContext::CallWithDeviceContext(DeviceContextFunction, void*, void*) {}
void* IDrawContext::AllocScratch(zk_uint32, zk_uint32) { return nullptr; }
// The default mark is 0 and SetScratchMark ignores its argument, so saving and restoring a mark
// has no effect here.
zk_uintptr IDrawContext::GetScratchMark() { return 0; }
void IDrawContext::SetScratchMark(zk_uintptr) {}
bool IDrawContext::IsCommandMemoryLow(zk_int32) { return false; }
void IDrawContext::CallWithDevice(DeviceFunction, void*) {}
void IDrawContext::Reserved88() {}
void IDrawContext::Reserved89() {}

// Everything derived here comes from the arguments of this one call, so a change to any of them
// needs a new call with the full set.
void IDrawContext::SetViewMatrices(const Matrix44& view, const Matrix44& projection, zk_int32 viewportWidth,
                                   zk_int32 viewportHeight, zk_float32 fieldOfView, zk_float32 defaultFieldOfView) {
    m_view = view;
    m_projection = projection;
    Matrix44::Inverse(&m_camera, nullptr, &view);
    // View comes first because points are row vectors: p · V · P.
    view.Multiply(&m_viewProjection, &projection);
    m_viewportWidth = viewportWidth;
    m_viewportHeight = viewportHeight;
    m_fieldOfView = fieldOfView;

    // The view matrix's depth column, scaled so that a depth measures the same on-screen size
    // whatever the field of view and the height of the viewport (720 lines the reference).
    const zk_float32 defaultTan = std::tan(defaultFieldOfView * 0.5f);
    // A height of 1440 gives 2; a height of 0 or less counts as the reference height and gives 1,
    // which also avoids a division by zero below.
    const zk_float32 heightScale = viewportHeight > 0 ? static_cast<zk_float32>(viewportHeight) / 720.0f : 1.0f;
    // With tan(fieldOfView / 2) = 1 and a default tangent of 0.5, the scale is 2 at 720 lines and
    // 1 at 1440. A default field of view of 0 has no usable tangent, so then only the height
    // counts.
    const zk_float32 scale =
        defaultTan != 0.0f ? std::tan(fieldOfView * 0.5f) / defaultTan / heightScale : 1.0f / heightScale;
    // The dot product with a world point (p, 1) gives its view-space depth times the scale.
    m_depthScale = Vector4{view.row[0].z * scale, view.row[1].z * scale, view.row[2].z * scale, view.row[3].z * scale};

    // Planes in view space from the projection's columns (row vectors: clip = p · P), normals
    // pointing inwards, in the order left, right, bottom, top, near, far.
    const auto column = [&projection](int c) {
        // Indexing from x relies on a row's four floats lying next to each other in memory.
        return Vector4{(&projection.row[0].x)[c], (&projection.row[1].x)[c], (&projection.row[2].x)[c],
                       (&projection.row[3].x)[c]};
    };
    const Vector4 c0 = column(0), c1 = column(1), c2 = column(2), c3 = column(3);
    const auto add = [](const Vector4& a, const Vector4& b, zk_float32 sign) {
        return Vector4{a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w};
    };
    // Each plane is one clip inequality: x >= -w gives c3 + c0 and x <= w gives c3 - c0, likewise
    // for y. Depth runs from 0 to w, so the near plane is c2 alone and the far plane is c3 - c2.
    const Vector4 planes[6] = {add(c3, c0, 1.0f), add(c3, c0, -1.0f), add(c3, c1, 1.0f),
                               add(c3, c1, -1.0f), c2,                 add(c3, c2, -1.0f)};
    for (int i = 0; i < 6; ++i) {
        Vector4 plane = planes[i];
        const zk_float32 length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
        // Dividing w along with the normal makes the plane's dot product a distance in view units:
        // (0, 0, 2, -4) becomes (0, 0, 1, -2), which is z >= 2. A plane with a zero normal is kept
        // undivided.
        if (length > 0.0f) plane = Vector4{plane.x / length, plane.y / length, plane.z / length, plane.w / length};
        m_viewPlanes[i] = plane;
        // A world point p satisfies (p, 1) · V · plane = 0: the world plane is V times the plane.
        const zk_float32 p[4] = {plane.x, plane.y, plane.z, plane.w};
        zk_float32 world[4];
        for (int r = 0; r < 4; ++r) {
            const zk_float32* row = &view.row[r].x;
            // If the view only moves z by 5, the plane (0, 0, 1, -2) becomes (0, 0, 1, 3), because
            // 5 * 1 + 1 * -2 = 3: view z >= 2 is world z >= -3. The result is not normalised
            // again, so its normal has unit length only if the view matrix does not scale.
            world[r] = row[0] * p[0] + row[1] * p[1] + row[2] * p[2] + row[3] * p[3];
        }
        m_worldPlanes[i] = Vector4{world[0], world[1], world[2], world[3]};
    }
}
