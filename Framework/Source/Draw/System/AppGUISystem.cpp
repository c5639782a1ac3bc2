#include "Framework/Source/Draw/System/AppGUISystem.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"

AppGUIRender::AppGUIRender(AppGUISystem& system, ZKKR::ZKAllocator* allocator, IDrawContext* context)
    : m_system(system), m_allocator(allocator), m_context(context) {
    zk_int32 left = 0, top = 0, right = 0, bottom = 0;
    zk_float32 minDepth = 0.0f, maxDepth = 1.0f;
    context->GetViewport(&left, &top, &right, &bottom, &minDepth, &maxDepth);
    context->SetRenderState(kScissorTestState, 1);
    context->SetScissorRect(left, top, right, bottom);
    if (system.GetSamplerDefault() != nullptr) {
        for (zk_int32 sampler = 0; sampler < 4; ++sampler) context->SetSamplerDesc(sampler, system.GetSamplerDefault());
    }
}

void AppGUISystem::Render(IDrawContext* context) {
    AppGUIRender render(*this, m_allocator, context);
    m_rendering = true;
    DrawWindows(render);
    m_rendering = false;
}
