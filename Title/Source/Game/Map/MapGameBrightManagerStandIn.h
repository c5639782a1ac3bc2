// Stand-in for: map brightness manager
// What a character's brightness record asks of the map until the map's brightness lands: the
// map-hit brightness component of the map entity a character stands on (its flag: the ground is
// lit) and whether a position is lit by a character's light. The stand-in knows no component and
// no light: it answers "no component" and "not lit". Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class GameEntity;

class MapGameBrightManager {
public:
    virtual ~MapGameBrightManager() = default;
    // The flag of the entity's map-hit brightness component; false (flag untouched) when the
    // entity has none.
    virtual bool FindBrightnessComponent(const GameEntity* entity, bool* flag) const {
        (void)entity;
        (void)flag;
        return false;
    }
    // Whether the position is lit (mode 1: by a character's light).
    virtual bool IsLitByCharacterLight(const Vector4& position, zk_int32 mode) const {
        (void)position;
        (void)mode;
        return false;
    }
};
