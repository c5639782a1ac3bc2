// Stand-ins for the front end's render system and shader pairs and for the debug GUI's drawing,
// which are not in the tree yet: the small interfaces the draw layer calls, so that the frame can
// draw the GUI and the shared rendering utilities can reach the front end's textures. Each is
// replaced by its subsystem's class when that lands; tests derive recording fakes from them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKPixelShader;
class ZKVertexShader;
}  // namespace ZKGR
class IDrawContext;
struct SamplerStateDesc;

// The front end's render system singleton (may be absent). Its texture container is the one
// GetFrontEndTextureContainer (FrontEndLayout.h) answers.
class FrontEndRenderSystem {
public:
    virtual ~FrontEndRenderSystem() {}
    // What the front end hands its render contexts.
    virtual void* GetRenderResource() = 0;

    static FrontEndRenderSystem* GetInstance();
    static void SetInstance(FrontEndRenderSystem* system);
};

// Null when there is no front-end render system.
void* GetFrontEndRenderResource();

// A pixel and a vertex shader drawn together.
struct ShaderPair {
    ZKGR::ZKPixelShader* pixelShader = nullptr;
    ZKGR::ZKVertexShader* vertexShader = nullptr;
    // SetPixelShader with the pixel shader, then SetVertexShader with the vertex shader.
    void Apply(IDrawContext* context) const;
};

class AppGUIRender;

// The debug GUI's system: its window tree is drawn once per frame into the frame's context.
class AppGUISystem {
public:
    // allocator: where the GUI's render objects live (its heap); samplerDefault: the sampler
    // description the GUI draws with (may be null).
    AppGUISystem(ZKKR::ZKAllocator* allocator, const SamplerStateDesc* const* samplerDefault)
        : m_allocator(allocator), m_samplerDefault(samplerDefault) {}
    virtual ~AppGUISystem() {}

    // Builds a render object over the context, draws the window tree through it while marked as
    // rendering, and destroys the render object before returning.
    void Render(IDrawContext* context);
    bool IsRendering() const { return m_rendering; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    const SamplerStateDesc* const* GetSamplerDefault() const { return m_samplerDefault; }

protected:
    virtual void DrawWindows(AppGUIRender& render) = 0;

private:
    ZKKR::ZKAllocator* m_allocator;
    const SamplerStateDesc* const* m_samplerDefault;
    bool m_rendering = false;
};

// The GUI's render object over a draw context: on construction it reads the viewport, turns the
// scissor test on with the viewport as scissor rectangle and sets samplers 0 to 3 to the GUI's
// default description.
class AppGUIRender {
public:
    static constexpr zk_int32 kScissorTestState = 54;

    AppGUIRender(AppGUISystem& system, ZKKR::ZKAllocator* allocator, IDrawContext* context);
    IDrawContext* GetContext() const { return m_context; }
    AppGUISystem& GetSystem() const { return m_system; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    AppGUISystem& m_system;
    ZKKR::ZKAllocator* m_allocator;
    IDrawContext* m_context;
};
