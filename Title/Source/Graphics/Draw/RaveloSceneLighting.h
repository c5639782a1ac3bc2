// The draw system's scene light and fog records: twelve light records made with it and bound at
// its initialisation, twelve fog records made at initialisation and dropped at finalisation. The
// update's writers fill them; Latch (the draw system's environment update) latches every light
// record, then every fog record; DrawView applies light record 0 and fog record 0 for the frame.
#pragma once

#include "Framework/Source/Draw/System/SceneLightRecord.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"

class RaveloSceneLighting : public RaveloDrawSystem::ISceneLighting {
public:
    // Creates the light table on the allocator (empty when it cannot).
    explicit RaveloSceneLighting(ZKKR::ZKAllocator* allocator);
    ~RaveloSceneLighting() override;
    RaveloSceneLighting(const RaveloSceneLighting&) = delete;
    RaveloSceneLighting& operator=(const RaveloSceneLighting&) = delete;

    // Binds the light records to their table and index and creates the fog table; false when
    // either table is missing.
    bool Initialize();
    // Drops the fog table.
    void Finalize();

    // Record 0's main light direction for the view's camera; straight down without records.
    Vector4 GetMainLightDirection(const ViewParam& view) override;
    // Light record 0 and fog record 0 recorded on the context for the view.
    void Apply(IDrawContext* context, const ViewParam& view) override;
    void Latch() override;

    SceneLightRecordTable& GetLights() { return m_lights; }
    SceneFogRecordTable& GetFog() { return m_fog; }
    SceneLightRecord* GetLight(zk_int32 index) const { return m_lights.Get(index); }
    SceneFogRecord* GetFogRecord(zk_int32 index) const { return m_fog.Get(index); }

private:
    SceneLightRecordTable m_lights;
    SceneFogRecordTable m_fog;
};
