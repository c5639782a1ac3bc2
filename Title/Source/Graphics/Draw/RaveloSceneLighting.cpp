/*
 * Owns a light table made in the constructor and a fog table that is created in Initialize and
 * dropped in Finalize. The direction query and Apply test record 0 for null first, so both can be
 * called while a table has no records.
 */
#include "Title/Source/Graphics/Draw/RaveloSceneLighting.h"

RaveloSceneLighting::RaveloSceneLighting(ZKKR::ZKAllocator* allocator) {
    m_lights.Create(allocator);
    m_fog.Init(allocator);
}

RaveloSceneLighting::~RaveloSceneLighting() {
    m_fog.Clear();
    m_lights.Free();
}

bool RaveloSceneLighting::Initialize() {
    m_lights.Bind();
    // Runs before the light count is tested, so the fog table is attempted even without lights.
    const bool fog = m_fog.Create();
    return fog && m_lights.GetCount() != 0;
}

void RaveloSceneLighting::Finalize() { m_fog.Clear(); }

Vector4 RaveloSceneLighting::GetMainLightDirection(const ViewParam& view) {
    const SceneLightRecord* light = m_lights.Get(0);
    return light != nullptr ? light->GetMainLightDirection(view.world) : Vector4{0.0f, -1.0f, 0.0f, 0.0f};
}

void RaveloSceneLighting::Apply(IDrawContext* context, const ViewParam& view) {
    if (const SceneLightRecord* light = m_lights.Get(0)) light->Apply(context, view.world);
    if (const SceneFogRecord* fog = m_fog.Get(0)) fog->Record(context, view.world);
}

void RaveloSceneLighting::Latch() {
    m_lights.LatchAll();
    m_fog.LatchAll();
}
