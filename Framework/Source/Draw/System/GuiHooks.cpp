/*
 * Gives the front end's render system one global slot and prepares a draw context for the debug
 * GUI. Render builds an AppGUIRender, whose constructor sets the context's state, and passes it to
 * the DrawWindows override.
 */
#include "Framework/Source/Draw/System/GuiHooks.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"

namespace GuiHooks {
FrontEndRenderSystem* g_frontEnd = nullptr;
}  // namespace GuiHooks

FrontEndRenderSystem* FrontEndRenderSystem::GetInstance() { return GuiHooks::g_frontEnd; }

void FrontEndRenderSystem::SetInstance(FrontEndRenderSystem* system) { GuiHooks::g_frontEnd = system; }

void* GetFrontEndRenderResource() {
    FrontEndRenderSystem* system = FrontEndRenderSystem::GetInstance();
    return system != nullptr ? system->GetRenderResource() : nullptr;
}

void ShaderPair::Apply(IDrawContext* context) const {
    context->SetPixelShader(pixelShader);
    context->SetVertexShader(vertexShader);
}

AppGUIRender::AppGUIRender(AppGUISystem& system, ZKKR::ZKAllocator* allocator, IDrawContext* context)
    : m_system(system), m_allocator(allocator), m_context(context) {
    zk_int32 left = 0, top = 0, right = 0, bottom = 0;
    zk_float32 minDepth = 0.0f, maxDepth = 1.0f;
    context->GetViewport(&left, &top, &right, &bottom, &minDepth, &maxDepth);
    // The rectangle equals the viewport, so the test cuts nothing more away until a smaller
    // rectangle is set.
    context->SetRenderState(kScissorTestState, 1);
    context->SetScissorRect(left, top, right, bottom);
    // Without a default description the context keeps the samplers it has.
    if (system.GetSamplerDefault() != nullptr) {
        for (zk_int32 sampler = 0; sampler < 4; ++sampler) context->SetSamplerDesc(sampler, system.GetSamplerDefault());
    }
}

void AppGUISystem::Render(IDrawContext* context) {
    AppGUIRender render(*this, m_allocator, context);
    // Raised only after the render object is built, so IsRendering is still false while its
    // constructor runs.
    m_rendering = true;
    DrawWindows(render);
    m_rendering = false;
}
