/*
 * Records a screen-space shadow draw on the command list and replays it into the first of two
 * equally sized colour targets. Create must succeed before a draw can be recorded. At replay, Draw
 * unpacks the block, binds the target, decides whether a depth surface stays bound and calls one
 * of two subclass hooks, so the shading itself lives in the subclass. The size parameters kept by
 * Create also decide which depth texture the cascaded hook receives.
 */
#include "Framework/Source/Draw/Filter/GXScreenSpaceShadow.h"

#include "ClassLibrary/Graphics/ZKSurface.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"

GXScreenSpaceShadow::GXScreenSpaceShadow(ZKKR::ZKAllocator* /*allocator*/, GXFilterServices* services)
    : m_services(services) {}

GXScreenSpaceShadow::~GXScreenSpaceShadow() {
    Release();
}

bool GXScreenSpaceShadow::Create(const GXScreenSpaceShadowParams& params) {
    Release();
    // The division drops the remainder: 1279 x 719 at half resolution gives targets of 639 x 359.
    const zk_uint32 divisor = params.halfResolution != 0 ? 2u : 1u;
    const zk_uint32 w = params.width / divisor, h = params.height / divisor;
    if (!m_targetA.CreateRenderTarget(w, h, kGXFormatA8R8G8B8, 1) ||
        !m_targetB.CreateRenderTarget(w, h, kGXFormatA8R8G8B8, 1)) {
        Release();
        return false;
    }
    // The half-size targets cannot be tested against the full-size depth.
    if (params.halfResolution != 0) keepDepth[0] = 0;
    // Kept only once both targets exist, since Draw reads halfResolution from here to choose the
    // depth that matches them.
    m_params = params;
    m_created = 1;
    return true;
}

void GXScreenSpaceShadow::Release() {
    m_targetA.Empty();
    m_targetB.Empty();
    m_created = 0;
}

bool GXScreenSpaceShadow::RecordDraw(GXDrawCommandList* list, zk_uint32 subKey, const void* shadow,
                                     ZKGR::ZKTexture2D* fullDepth, ZKGR::ZKTexture2D* halfDepth,
                                     ZKGR::ZKTexture2D* texture) {
    if (list == nullptr || m_created == 0) return false;
    if (texture == nullptr && m_services != nullptr) texture = m_services->GetDefaultTexture(0);
    const GXScreenSpaceShadowRecord record{1, shadow, fullDepth, halfDepth, texture};
    return GXFilterRecord::RecordDraw(list, this, kPass, subKey, record);
}

void GXScreenSpaceShadow::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    const auto* record = GXFilterRecord::Unpack<GXScreenSpaceShadowRecord>(passRecord);
    if (context == nullptr || context->drawContext == nullptr || record == nullptr) return;
    IDrawContext* dc = context->drawContext;
    ZKGR::ZKSurface* target = m_targetA.GetSurface(0);
    dc->PushRenderTarget(0, target);
    // Gives back the reference GetSurface handed out, so repeated replays do not raise the count.
    if (target != nullptr) target->Unref();
    // Held in a local so that the pop below matches the push even if a hook changes keepDepth.
    const bool noDepth = keepDepth[0] == 0 && keepDepth[1] == 0;
    if (noDepth) dc->PushDepthStencil(nullptr);
    {
        MarkerScope marker(dc, 16, 112);
        if (record->kind == 0) {
            DrawSingleRecord(context, record->shadow, record->fullDepth, record->texture);
        } else if (record->kind == 1) {
            ZKGR::ZKTexture2D* depth = m_params.halfResolution != 0 ? record->halfDepth : record->fullDepth;
            DrawCascadedRecord(context, record->shadow, depth, record->texture);
        }
    }
    if (noDepth) dc->PopDepthStencil();
    dc->PopRenderTarget(0);
}
