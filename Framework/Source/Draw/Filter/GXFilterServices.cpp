/*
 * Gives filters one place to get shaders, textures and quad drawing without knowing the filter
 * manager or draw system behind it. The base class turns an untyped shader lookup into a typed
 * one, and GXFilterManagerServices forwards each request to whichever of its two owners provides
 * it. If that owner is absent, getters return null and drawing calls do nothing, so callers test
 * results instead of the owners.
 */
#include "Framework/Source/Draw/Filter/GXFilterServices.h"

#include "ClassLibrary/Graphics/ZKShader.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"

// The resource type is checked first because static_cast verifies nothing: a vertex program under
// a pixel program's name would otherwise be used as the wrong class. Missing and mismatched
// shaders both come back as null, so a filter needs a single test.
ZKGR::ZKPixelShader* GXFilterServices::AsPixelShader(ZKGR::ZKShader* shader) {
    if (shader == nullptr || shader->GetResourceType() != ZKGR::kResourcePixelShader) return nullptr;
    return static_cast<ZKGR::ZKPixelShader*>(shader);
}

ZKGR::ZKVertexShader* GXFilterServices::AsVertexShader(ZKGR::ZKShader* shader) {
    if (shader == nullptr || shader->GetResourceType() != ZKGR::kResourceVertexShader) return nullptr;
    return static_cast<ZKGR::ZKVertexShader*>(shader);
}

// The lookup by name is FindShader, which GXFilterManagerServices supplies; only the type check is
// added here.
ZKGR::ZKPixelShader* GXFilterServices::FindPixelShader(const zk_wchar* fileName) const {
    return AsPixelShader(FindShader(fileName));
}

ZKGR::ZKVertexShader* GXFilterServices::FindVertexShader(const zk_wchar* fileName) const {
    return AsVertexShader(FindShader(fileName));
}

ZKGR::ZKShader* GXFilterManagerServices::FindShader(const zk_wchar* fileName) const {
    return m_manager != nullptr ? m_manager->FindShader(fileName) : nullptr;
}

// Taken from a fixed manager slot, not by file name, and returned untyped; a caller that needs a
// vertex shader can pass it through AsVertexShader.
ZKGR::ZKShader* GXFilterManagerServices::GetQuadVertexShader() const {
    return m_manager != nullptr ? m_manager->GetSlotShader(kFilterShaderScreenSpaceQuadVS) : nullptr;
}

void GXFilterManagerServices::DrawFullScreenQuad(IDrawContext* context, zk_float32 tu0, zk_float32 tv0,
                                                 zk_float32 tu1, zk_float32 tv1) const {
    if (m_manager != nullptr) m_manager->DrawFullScreenQuad(context, tu0, tv0, tu1, tv1);
}

void GXFilterManagerServices::DrawFullScreenQuadAtDepth(IDrawContext* context, zk_float32 tu0, zk_float32 tv0,
                                                        zk_float32 tu1, zk_float32 tv1, zk_float32 depth) const {
    if (m_manager != nullptr) m_manager->DrawFullScreenQuadAtDepth(context, tu0, tv0, tu1, tv1, depth);
}

// Depends on the draw system alone, so it works without a filter manager; GetScreenTexture has the
// same dependency.
void GXFilterManagerServices::CopyScreenToTexture(IDrawContext* context) const {
    if (m_drawSystem != nullptr) m_drawSystem->CopyScreenToTexture(context, nullptr, nullptr);
}

ZKGR::ZKTexture2D* GXFilterManagerServices::GetScreenTexture() const {
    return m_drawSystem != nullptr ? m_drawSystem->GetScreenTexture() : nullptr;
}

void GXFilterManagerServices::DrawScreenRect(IDrawContext* context, zk_int32 left, zk_int32 top, zk_int32 right,
                                             zk_int32 bottom, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                                             zk_float32 tv1) const {
    if (m_manager == nullptr) return;
    // The manager takes a RECT, whose members are in the order left, top, right, bottom, matching
    // the parameters.
    const RECT rect{left, top, right, bottom};
    m_manager->DrawScreenRect(context, rect, tu0, tv0, tu1, tv1);
}

// Null has two causes: no manager, or no work texture at this index. The wrapper is tested before
// it is opened to reach the graphics texture inside.
ZKGR::ZKTexture2D* GXFilterManagerServices::GetWorkTexture(zk_int32 index) const {
    Texture2D* work = m_manager != nullptr ? m_manager->GetWorkTexture(index) : nullptr;
    return work != nullptr ? work->GetTexture2D() : nullptr;
}

void GXFilterManagerServices::GaussianBlur(IDrawContext* context, ZKGR::ZKTexture2D* source, zk_float32 radius,
                                           ZKGR::ZKSurface* target) const {
    if (m_manager != nullptr) m_manager->GaussianBlur(context, source, radius, nullptr, target);
}

void GXFilterManagerServices::CopyTexture(IDrawContext* context, ZKGR::ZKSurface* target,
                                          ZKGR::ZKTexture2D* source) const {
    // Both ends are checked as well as the manager, so a caller may pass on a surface or texture
    // it failed to get and the copy is simply skipped.
    if (m_manager != nullptr && target != nullptr && source != nullptr)
        m_manager->CopyTexture(context, target, nullptr, source, nullptr, false);
}

ZKGR::ZKTexture2D* GXFilterManagerServices::GetDefaultTexture(zk_int32 index) const {
    return m_drawSystem != nullptr ? m_drawSystem->GetDefaultTexture(index) : nullptr;
}

ZKGR::ZKTexture2D* GXFilterManagerServices::GetDirectionNoiseTexture() const {
    Texture2D* noise = m_manager != nullptr ? m_manager->GetDirectionNoise() : nullptr;
    return noise != nullptr ? noise->GetTexture2D() : nullptr;
}

// The pool is a member the manager hands out by reference, so the pointer is borrowed: do not
// delete it or keep it longer than the manager lives.
RenderTargetPool* GXFilterManagerServices::GetRenderTargetPool() const {
    return m_manager != nullptr ? &m_manager->GetPool() : nullptr;
}
