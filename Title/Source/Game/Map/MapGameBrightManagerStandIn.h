// Stand-in for: map-hit brightness component
// What the map's brightness manager asks of a map entity until its map-hit brightness component
// lands: the stand-in knows no component and answers "none". Main thread only.
#pragma once

class GameEntity;

namespace MapBrightnessStandIn {
inline bool FindBrightnessComponent(const GameEntity* entity, bool* flag) {
    (void)entity;
    (void)flag;
    return false;
}
}  // namespace MapBrightnessStandIn
