/*
 * Owns the depth and colour textures of one shadow map, binds them for rendering and packs the
 * tuning values for the shader. Create has to come before BeginRender, which reads the surfaces
 * and flags it sets up. BeginRender leaves its two pushes open, so whoever draws the casters must
 * pop target 0 and the depth surface afterwards.
 */
#include "Framework/Source/Draw/Filter/GXShadowMap.h"

#include <algorithm>

#include "ClassLibrary/Graphics/ZKSurface.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"

GXShadowMap::GXShadowMap()
    : lightMatrix(Matrix44::Identity()), secondMatrix(Matrix44::Identity()) {}

GXShadowMap::~GXShadowMap() {
    Release();
}

bool GXShadowMap::Create(zk_uint32 w, zk_uint32 h, zk_uint32 colourFlag, zk_uint8 half) {
    // Let go before the texture is remade, so a failed creation leaves a null surface and not one
    // of the previous map.
    m_depthSurface.Reset(nullptr);
    if (m_depth.CreateRenderTarget(w, h, kGXFormatD24X8, 1)) {
        ZKGR::ZKSurface* surface = m_depth.GetSurface(0);
        m_depthSurface.Reset(surface);
        if (surface != nullptr) surface->Unref();  // GetSurface handed us one reference already
    }
    width = w;
    height = h;
    colourFormatFlag = colourFlag;
    halfSize = half;
    m_colour.CreateRenderTarget(w, h, colourFlag != 0 ? kGXFormatG16R16 : kGXFormatA8R8G8B8, 1);
    colourWritesOff = 0;
    return true;
}

void GXShadowMap::Release() {
    m_depthSurface.Reset(nullptr);
    m_depth.Empty();
    m_colour.Empty();
    colourWritesOff = 0;
    width = 0;
    height = 0;
}

zk_int32 GXShadowMap::GetDepthFormat() const {
    // The map is always made with D24X8; the snapping of the fits also knows D16.
    return kGXFormatD24X8;
}

void GXShadowMap::BeginRender(IDrawContext* context) const {
    if (context == nullptr) return;
    context->PushDepthStencil(m_depthSurface.Get());
    ZKGR::ZKSurface* colour = m_colour.GetSurface(0);
    context->PushRenderTarget(0, colour);
    if (colour != nullptr) colour->Unref();
    if (colourWritesOff != 0) context->SetRenderState(GXFilterStates::kColorWrite, 0);
    if (clear != 0) context->Clear(colourWritesOff != 0 ? 2u : 3u, 0x000000FFu, 1.0f, 0, nullptr);
}

void GXShadowMap::GetParameterVectors(Vector4 out[2]) const {
    const zk_float32 fadeEnd = (params.fadeStart + params.fadeDistance) * fadeScale;
    const zk_float32 w = width != 0 ? zk_float32(width) : 1.0f;
    const zk_float32 h = height != 0 ? zk_float32(height) : 1.0f;
    // With fadeStart 100, fadeDistance 10 and fadeScale 1 the first two lanes are 110 and 0.1. The
    // floor of 1e-6 keeps the reciprocal finite when the distance is 0.
    out[0] = {fadeEnd, 1.0f / std::max(params.fadeDistance * fadeScale, 1e-6f), 0.5f / w, 0.5f / h};
    const zk_uint32 c = params.colour.argb;
    const zk_float32 a = zk_float32(c >> 24 & 0xFFu) / 255.0f;
    // Each lane is alpha times the inverted channel, so it says how much light to remove: opaque
    // black 0xFF000000 gives 1, 1, 1, and an alpha of 0 gives no darkening at all.
    out[1] = {a * (1.0f - zk_float32(c >> 16 & 0xFFu) / 255.0f), a * (1.0f - zk_float32(c >> 8 & 0xFFu) / 255.0f),
              a * (1.0f - zk_float32(c & 0xFFu) / 255.0f), params.smoothing};
}
