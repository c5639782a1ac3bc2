// The debug GUI's drawing: the small interface the draw layer calls so that the frame can draw
// the GUI's window tree. The GUI itself derives from it; tests derive recording fakes.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class IDrawContext;
struct SamplerStateDesc;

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
