// The map's answer to "is this point lit by a character's light": a stateless service held by the
// map manager. The character controllers ask it for their characters about once a second; the AI
// reads the light radius of a light level from it. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

class GameEntity;

// Keeps the first N dummy polygons a model hands over, in order; later ones are ignored.
template <zk_int32 N>
class TModelDummyPolyFixedCollector : public ModelDummyPolyCollector {
public:
    void Add(const DummyPolyMatrixQuery& query) override {
        if (m_count < N) m_queries[m_count++] = query;
    }
    zk_int32 GetCount() const { return m_count; }
    const DummyPolyMatrixQuery* Get(zk_int32 index) const {
        return index >= 0 && index < m_count ? &m_queries[index] : nullptr;
    }

private:
    DummyPolyMatrixQuery m_queries[N];
    zk_int32 m_count = 0;
};

class MapGameBrightManager {
public:
    static constexpr zk_int32 kLightDummyPoly = 7;
    static constexpr zk_float32 kSightRadius = 0.1f;
    static constexpr zk_uint32 kSightFilter = 31;

    virtual ~MapGameBrightManager() = default;

    // The reach of a character's light by its level: 0 for level 0 and any level outside 0-3,
    // 27.0 for levels 1 to 3.
    static zk_float32 GetCharacterLightRadius(zk_int32 level) {
        constexpr zk_float32 kRadius[4] = {0.0f, 27.0f, 27.0f, 27.0f};
        return level >= 0 && level <= 3 ? kRadius[level] : 0.0f;
    }

    // The flag of the entity's map-hit brightness component; false (flag untouched) when the
    // entity has none.
    virtual bool FindBrightnessComponent(const GameEntity* entity, bool* flag) const;
    // Whether any character of the character manager carrying a light lights the position: within
    // the light's radius (inclusive) and, with checkSight non-zero, with a clear sphere sweep from
    // the light (its dummy polygon 7, else the character's position) to the position. False
    // without a character manager; a character is not counted when the sight check has no
    // physics world.
    virtual bool IsLitByCharacterLight(const Vector4& position, zk_int32 checkSight) const;
};
