/*
 * Creates the surfaces that passes draw into and brackets those passes with a bind and an unbind,
 * for single targets and for cubes. RecordRender puts the target itself into the list as two
 * items, and replay comes back through Draw, which pushes or pops by the first record word.
 * RecordBegin and RecordEnd write the pushes and pops straight into the list instead. A cube
 * collects its face surfaces, made or borrowed, and hands them in colour and depth pairs to six
 * ordinary targets.
 */
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"

namespace GXRenderToTextureDetail {

ZKKR::ZKAllocator* ResourceAllocator(ZKKR::ZKAllocator* preferred) {
    return preferred != nullptr ? preferred : ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
}

}  // namespace GXRenderToTextureDetail

GXRenderToTexture::GXRenderToTexture(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

GXRenderToTexture::~GXRenderToTexture() { Release(); }

// Keeps m_allocator, so the same object can be created again; the destructor and both creation
// paths come through here.
void GXRenderToTexture::Release() {
    m_thirdTexture.Reset(nullptr);
    m_colorSurface.Reset(nullptr);
    m_colorTexture.Reset(nullptr);
    m_depthSurface.Reset(nullptr);
    m_depthTexture.Reset(nullptr);
    m_created = 0;
    m_width = 0;
    m_height = 0;
}

ZKGR::ZKTexture2D* GXRenderToTexture::NewTexture() const {
    ZKKR::ZKAllocator* allocator = GXRenderToTextureDetail::ResourceAllocator(m_allocator);
    return ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(allocator, ZKGR::GetCurrentDrawDevice(), allocator);
}

// Colour becomes a texture that can be sampled later, depth a plain surface, so GetDepthTexture
// stays null after this call. Either format may be kGXFormatNone, which leaves that half empty and
// still counts as success.
bool GXRenderToTexture::Create(zk_uint32 width, zk_uint32 height, zk_int32 colorFormat, zk_int32 depthFormat) {
    Release();
    if (colorFormat != kGXFormatNone) {
        m_colorTexture.Reset(NewTexture());
        if (!m_colorTexture || !m_colorTexture->CreateRenderTarget(width, height, colorFormat, 1, nullptr, nullptr)) {
            m_colorTexture.Reset(nullptr);
            return false;
        }
        m_colorSurface.Reset(m_colorTexture->GetSurface(0));
        if (!m_colorSurface) return false;
    }
    if (depthFormat != kGXFormatNone) {
        ZKKR::ZKAllocator* allocator = GXRenderToTextureDetail::ResourceAllocator(m_allocator);
        m_depthSurface.Reset(ZKGR::NewGfxObject<ZKGR::ZKSurface>(allocator, ZKGR::GetCurrentDrawDevice(), allocator));
        if (!m_depthSurface || !m_depthSurface->Create(width, height, depthFormat, 0, nullptr)) {
            m_depthSurface.Reset(nullptr);
            return false;
        }
    }
    // Set only once the requested halves exist: a false return above leaves the size and m_created
    // at zero, and RecordRender then records nothing.
    m_width = width;
    m_height = height;
    m_created = 1;
    return true;
}

// Unlike Create, makes depth as a texture, so it is available through GetDepthTexture. The size is
// taken from params even for borrowed surfaces and is not compared with theirs.
bool GXRenderToTexture::CreateEx(const GXRenderToTextureParams& params) {
    Release();
    if (params.depthFormat == kGXFormatNone) {
        m_depthSurface.Reset(params.borrowedDepth);
    } else {
        m_depthTexture.Reset(NewTexture());
        if (!m_depthTexture || !m_depthTexture->CreateRenderTarget(params.width, params.height, params.depthFormat, 1,
                                                                   params.depthOptions, nullptr)) {
            m_depthTexture.Reset(nullptr);
            return false;
        }
        m_depthSurface.Reset(m_depthTexture->GetSurface(0));
        if (!m_depthSurface) return false;
    }
    if (params.colorFormat == kGXFormatNone) {
        m_colorSurface.Reset(params.borrowedColor);
    } else {
        // Our device layer cannot alias one texture's memory under another format, so a shared
        // colour texture is made as its own texture of the same size.
        m_colorTexture.Reset(NewTexture());
        if (!m_colorTexture || !m_colorTexture->CreateRenderTarget(params.width, params.height, params.colorFormat, 1,
                                                                   params.colorOptions, nullptr)) {
            m_colorTexture.Reset(nullptr);
            return false;
        }
        m_colorSurface.Reset(m_colorTexture->GetSurface(0));
        if (!m_colorSurface) return false;
    }
    m_width = params.width;
    m_height = params.height;
    m_created = 1;
    return true;
}

// The surface is attached after Create because Create begins with a release that would drop it. A
// holder texture without a depth surface is ignored.
bool GXRenderToTexture::CreateWithDepth(zk_uint32 width, zk_uint32 height, zk_int32 colorFormat,
                                        ZKGR::ZKSurface* depthSurface, ZKGR::ZKTexture2D* holderTexture) {
    if (!Create(width, height, colorFormat, kGXFormatNone)) return false;
    if (depthSurface != nullptr) {
        m_depthSurface.Reset(depthSurface);
        if (holderTexture != nullptr) m_depthTexture.Reset(holderTexture);
    }
    return true;
}

// The texture goes too, since it would no longer belong to the surface being drawn into. Size,
// depth and m_created stay as they were.
void GXRenderToTexture::SetColorSurface(ZKGR::ZKSurface* surface) {
    m_colorTexture.Reset(nullptr);
    m_colorSurface.Reset(surface);
}

// The list is given this object rather than its surfaces, so the target has to live until replay,
// and Draw binds whatever surfaces it holds at that moment.
void GXRenderToTexture::RecordRender(GXDrawCommandList* pass, zk_uint32 clearColor, zk_uint32 clearFlags,
                                     zk_uint32 finishFlags, const RECT* rect) {
    if (m_created == 0 || pass == nullptr) return;
    pass->SetCommandKey(0, 1);
    const zk_uint32 begin[2] = {0, finishFlags};
    pass->DrawItem(this, begin);
    if (rect != nullptr) pass->SetViewportAndScissor(*rect);
    if (clearFlags != 0) pass->Clear(clearFlags, clearColor, 1.0f, 0, nullptr);
    pass->CloseCommand();

    pass->SetCommandKey(63, 4);
    // With a rectangle, finishFlags 7 prepares both regions and leaves 7 & ~3 = 4 for the end
    // record; without one, all of 7 goes there.
    if (rect != nullptr) {
        if ((finishFlags & 2u) != 0) pass->PrepareResourceRegion(m_depthSurface.Get(), rect);
        if ((finishFlags & 1u) != 0) pass->PrepareResourceRegion(m_colorSurface.Get(), rect);
        finishFlags &= ~3u;
    }
    const zk_uint32 end[2] = {1, finishFlags};
    pass->DrawItem(this, end);
    pass->CloseCommand();
}

// Pushes the surfaces held while recording, so a later SetColorSurface does not alter this
// command, unlike the items of RecordRender.
void GXRenderToTexture::RecordBegin(GXDrawCommandList* pass, zk_uint32 key1, zk_uint32 key2, zk_uint32 clearColor,
                                    zk_uint32 clearFlags) {
    if (pass == nullptr) return;
    pass->SetCommandKey(key1, key2);
    if (m_colorSurface) pass->PushRenderTarget(0, m_colorSurface.Get());
    // Pushed even when null, so a target without depth does not inherit the surrounding depth
    // buffer and RecordEnd can pop without a test.
    pass->PushDepthStencil(m_depthSurface.Get());
    if (clearFlags != 0) pass->Clear(clearFlags, clearColor, 1.0f, 0, nullptr);
    pass->CloseCommand();
}

// Colour is popped under the same test that RecordBegin used, so whether a colour surface is
// present must not change between the two calls, or pushes and pops stop matching.
void GXRenderToTexture::RecordEnd(GXDrawCommandList* pass, zk_uint32 key1, zk_uint32 key2, zk_uint32 colorFinish,
                                  zk_uint32 depthFinish) {
    if (pass == nullptr) return;
    pass->SetCommandKey(key1, key2);
    pass->PopDepthStencil(depthFinish);
    if (m_colorSurface) pass->PopRenderTarget(0, colorFinish);
    pass->CloseCommand();
}

void GXRenderToTexture::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    if (context == nullptr || context->drawContext == nullptr || passRecord == nullptr) return;
    IDrawContext* draw = context->drawContext;
    // The immediate context keeps no per-pop finish flags: resolving is the recorded pops' business.
    switch (passRecord[0]) {
        case 0:
            if (m_colorSurface) draw->PushRenderTarget(0, m_colorSurface.Get());
            draw->PushDepthStencil(m_depthSurface.Get());
            break;
        case 1:
            draw->PopDepthStencil();
            if (m_colorSurface) draw->PopRenderTarget(0);
            break;
        default:
            break;
    }
}

GXRenderToCubeTexture::GXRenderToCubeTexture(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_faces{GXRenderToTexture(allocator), GXRenderToTexture(allocator), GXRenderToTexture(allocator),
              GXRenderToTexture(allocator), GXRenderToTexture(allocator), GXRenderToTexture(allocator)} {}

GXRenderToCubeTexture::~GXRenderToCubeTexture() { Release(); }

bool GXRenderToCubeTexture::MakeCube(ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube>& cube,
                                     const GXRenderToCubeTextureParams& params, zk_int32 format) {
    ZKKR::ZKAllocator* allocator = GXRenderToTextureDetail::ResourceAllocator(m_allocator);
    cube.Reset(ZKGR::NewGfxObject<ZKGR::ZKTextureCube>(allocator, ZKGR::GetCurrentDrawDevice(), allocator));
    if (!cube || !cube->CreateRenderTarget(params.edge, format, params.levels, nullptr, nullptr)) {
        cube.Reset(nullptr);
        return false;
    }
    return true;
}

// Made and borrowed faces end up in the same two arrays, so the last loop treats them alike. A
// made cube contributes level 0 of each face, whatever params.levels is.
bool GXRenderToCubeTexture::Create(const GXRenderToCubeTextureParams& params) {
    Release();
    if (params.colorFormat == kGXFormatNone) {
        for (int f = 0; f < 6; ++f) m_colorFaces[f].Reset(params.borrowedColor[f]);
    } else {
        if (!MakeCube(m_colorCube, params, params.colorFormat)) return false;
        for (zk_uint32 f = 0; f < 6; ++f) m_colorFaces[f].Reset(m_colorCube->GetSurface(f, 0));
    }
    if (params.depthFormat == kGXFormatNone) {
        for (int f = 0; f < 6; ++f) m_depthFaces[f].Reset(params.borrowedDepth[f]);
    } else {
        if (!MakeCube(m_depthCube, params, params.depthFormat)) return false;
        for (zk_uint32 f = 0; f < 6; ++f) m_depthFaces[f].Reset(m_depthCube->GetSurface(f, 0));
    }
    for (int f = 0; f < 6; ++f) {
        // Both formats stay at their default kGXFormatNone, so CreateEx takes the borrowing
        // branches and allocates nothing. An edge of 256 gives six targets of 256 by 256.
        GXRenderToTextureParams face;
        face.width = params.edge;
        face.height = params.edge;
        face.borrowedColor = m_colorFaces[f].Get();
        face.borrowedDepth = m_depthFaces[f].Get();
        if (!m_faces[f].CreateEx(face)) return false;
    }
    m_edge = params.edge;
    return true;
}

// Each face surface is referenced twice, from the arrays here and from its GXRenderToTexture, so
// both have to let go.
void GXRenderToCubeTexture::Release() {
    for (int f = 0; f < 6; ++f) {
        m_colorFaces[f].Reset(nullptr);
        m_depthFaces[f].Reset(nullptr);
        m_faces[f].Release();
    }
    m_colorCube.Reset(nullptr);
    m_depthCube.Reset(nullptr);
    m_edge = 0;
}
