#pragma once
// The lighting state the model draw path reads: lighting sets and point-light tables chosen per
// draw by index, the elapsed time that animated materials read, and the shadow-proxy settings.
// The sets and tables are owned by whoever registers them; the system only lists them. Main
// thread; every operation is O(1).
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class IDrawContext;

// One lighting set: its constants go to the draw context when a model is drawn under it.
class LightingSet {
public:
    virtual ~LightingSet() = default;
    virtual void Apply(IDrawContext* context) = 0;
    // The two vectors of light `index` (they orient the environment and instance transforms);
    // false, with the outputs untouched, when the set has no such light.
    virtual bool GetLightVectors(zk_uint32 index, Vector4& first, Vector4& second) const = 0;
    // Set for sets whose models take the flat default lighting texture.
    virtual bool GetFlag() const = 0;
};

// One table of point lights; Apply sets the constants of the record the draw asks for.
class PointLightTable {
public:
    virtual ~PointLightTable() = default;
    virtual void Apply(IDrawContext* context) = 0;
};

class LightingSystem {
public:
    struct ShadowProxySettings {
        bool enabled = false;
        zk_float32 maximumDistance = 0.0f;
        zk_float32 factor = 0.0f;
    };

    LightingSystem() = default;
    LightingSystem(const LightingSystem&) = delete;
    LightingSystem& operator=(const LightingSystem&) = delete;

    // The process's lighting system (null until one is set); the draw path reads this one.
    static LightingSystem* GetCurrent();
    static void SetCurrent(LightingSystem* system);

    // Null entries are allowed (a slot without a set).
    void SetLightingSets(std::vector<LightingSet*> sets) { m_sets = std::move(sets); }
    void SetPointLightTables(std::vector<PointLightTable*> tables) { m_pointLights = std::move(tables); }
    zk_uint32 GetLightingSetCount() const { return static_cast<zk_uint32>(m_sets.size()); }
    zk_uint32 GetPointLightTableCount() const { return static_cast<zk_uint32>(m_pointLights.size()); }
    // Null outside the table.
    LightingSet* GetLightingSet(zk_uint32 index) const;
    PointLightTable* GetPointLightTable(zk_uint32 index) const;

    // Adds the frame time to the elapsed time and keeps it.
    void Update(zk_float32 frameTime);
    void ResetTime();
    zk_float32 GetElapsedTime() const { return m_elapsed; }
    zk_float32 GetFrameTime() const { return m_frameTime; }

    ShadowProxySettings& ShadowProxy() { return m_shadowProxy; }
    const ShadowProxySettings& ShadowProxy() const { return m_shadowProxy; }

private:
    std::vector<LightingSet*> m_sets;
    std::vector<PointLightTable*> m_pointLights;
    zk_float32 m_elapsed = 0.0f;
    zk_float32 m_frameTime = 0.0f;
    ShadowProxySettings m_shadowProxy;
};
