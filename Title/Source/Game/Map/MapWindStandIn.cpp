/*
 * Answers how strong a wind is at a point and keeps the lists of point winds and reactors. A
 * strength is the wind's current strength scaled by a falloff over distance, to a centre or to a
 * segment. Point winds are reference counted and delete themselves, whereas reactors are only
 * listed and never deleted here.
 */
#include "Title/Source/Game/Map/MapWindStandIn.h"

#include <algorithm>
#include <cmath>

MapWind::~MapWind() = default;
MapWindReactor::~MapWindReactor() = default;

namespace MapWindStandInDetail {
// 1 - t for t = (d - inner) / (outer - inner) limited to 0..1; inside the inner radius 1.
zk_float32 Falloff(zk_float32 d, zk_float32 inner, zk_float32 outer) {
    if (d <= inner) return 1.0f;
    // Without a band between the radii the wind ends sharply, and the division below would have no
    // valid divisor. With radii 2 and 6, a distance of 3 gives 0.75.
    if (outer <= inner) return 0.0f;
    const zk_float32 t = std::min(1.0f, (d - inner) / (outer - inner));
    return 1.0f - t;
}
}  // namespace MapWindStandInDetail

zk_float32 MapPointWind::GetStrengthAt(const Vector4& at) const {
    const zk_float32 dx = at.x - position.x, dy = at.y - position.y, dz = at.z - position.z;
    const zk_float32 d = std::sqrt(dx * dx + dy * dy + dz * dz);
    return MapWindStandInDetail::Falloff(d, innerRadius, radius) * currentStrength;
}

zk_float32 MapTargetDirectionalWind::GetStrengthAt(const Vector4& at) const {
    // A global wind has the same strength everywhere.
    if ((flags & kFlagGlobal) != 0) return currentStrength;
    // Distance to the segment: the nearest point's parameter is limited to the segment's ends.
    const zk_float32 px = at.x - origin.x, py = at.y - origin.y, pz = at.z - origin.z;
    const zk_float32 length2 = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    // The segment runs from origin to origin + direction, so direction keeps its length. A zero
    // direction leaves the distance to origin.
    zk_float32 u = length2 > 0.0f ? (px * direction.x + py * direction.y + pz * direction.z) / length2 : 0.0f;
    // For direction (10, 0, 0) and a point at (14, 3, 0) from the origin, u is cut from 1.4 to 1
    // and the distance is 5.
    u = std::max(0.0f, std::min(1.0f, u));
    const zk_float32 dx = px - u * direction.x, dy = py - u * direction.y, dz = pz - u * direction.z;
    const zk_float32 d = std::sqrt(dx * dx + dy * dy + dz * dz);
    return MapWindStandInDetail::Falloff(d, innerRadius, radius) * currentStrength;
}

void MapPointWind::Release() {
    // The wind may be gone after this call.
    if (--referenceCount <= 0) delete this;
}

MapWindSystem::~MapWindSystem() {
    for (MapPointWind* wind : winds) wind->Release();
}

MapPointWind* MapWindSystem::CreatePointWind() {
    MapPointWind* wind = new MapPointWind();
    winds.push_back(wind);
    // This reference is the caller's, given back through ReleasePointWind; the destructor releases
    // one for the list.
    wind->AddReference();
    return wind;
}

void MapWindSystem::ReleasePointWind(MapPointWind* wind) {
    if (!wind) return;
    // The flag is set first because Release may delete the wind.
    wind->flags |= MapPointWind::kFlagRemove;
    wind->Release();
}

void MapWindSystem::AddReactor(MapWindReactor* reactor) {
    // A reactor is listed once, however often it is added.
    if (reactor == nullptr || std::find(reactors.begin(), reactors.end(), reactor) != reactors.end()) return;
    reactors.push_back(reactor);
}

void MapWindSystem::RemoveReactor(MapWindReactor* reactor) {
    // Removing an unlisted reactor changes nothing; the others keep their order.
    reactors.erase(std::remove(reactors.begin(), reactors.end(), reactor), reactors.end());
}
