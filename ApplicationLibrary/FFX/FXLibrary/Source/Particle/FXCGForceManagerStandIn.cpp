/*
 * Answers the effect library's force and wind queries from a fixed array of force points and a
 * caller-owned table of wind vectors. The setters fill the snapshot; the manager holds one, reads
 * it for summed pulls and for single vectors, and MakeCurrent registers the two together. Ids
 * outside the array or the table give null, a skipped point or a zero vector.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXCGForceManagerStandIn.h"

#include <cmath>

namespace FFX {

namespace FXCGForceManagerStandIn {

constexpr zk_float32 kNearest = 0.01f;
const Vector4 kZero{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace FXCGForceManagerStandIn

const FXForcePoint* FXForceSnapshot::GetForcePoint(zk_int32 id) const {
    return id >= 0 && id < kForcePointCount ? &m_points[id] : nullptr;
}

void FXForceSnapshot::SetForcePoint(zk_int32 id, const Vector4& centre, zk_float32 radius, zk_float32 strength) {
    if (id < 0 || id >= kForcePointCount) return;
    m_points[id].field = {centre, radius, strength};
}

// Pointer and count are cleared together when either argument is unusable, so GetWindVector needs
// to test the count alone.
void FXForceSnapshot::SetWindTable(const Vector4* table, zk_int32 count) {
    m_windTable = count > 0 ? table : nullptr;
    m_windCount = table != nullptr && count > 0 ? count : 0;
}

const FXWindField* FXForceSnapshot::GetWindField(zk_int32 fieldId) {
    ++fieldQueries;
    const FXForcePoint* point = GetForcePoint(fieldId);
    return point != nullptr ? &point->field : nullptr;
}

const Vector4& FXForceSnapshot::GetWindVector(zk_int32 index) const {
    if (index < 0 || index >= m_windCount) return FXCGForceManagerStandIn::kZero;
    return m_windTable[index];
}

const Vector4& FXForceSnapshot::GetWind(zk_int32 windId) {
    ++windQueries;
    return GetWindVector(windId);
}

Vector4 FXCGForceManager::GetForceAt(const Vector4& position, const zk_int32* forceIds, zk_int32 forceIdCount) const {
    Vector4 sum{0.0f, 0.0f, 0.0f, 0.0f};
    for (zk_int32 i = 0; forceIds != nullptr && i < forceIdCount; ++i) {
        const FXForcePoint* point = snapshot.GetForcePoint(forceIds[i]);
        if (point == nullptr) continue;
        const zk_float32 dx = point->field.position.x - position.x;
        const zk_float32 dy = point->field.position.y - position.y;
        const zk_float32 dz = point->field.position.z - position.z;
        const zk_float32 d2 = dx * dx + dy * dy + dz * dz;
        const zk_float32 d = std::sqrt(d2);
        // The lower bound keeps the divisions below away from zero, and the negated form also
        // skips a distance that is not a number.
        if (!(d >= FXCGForceManagerStandIn::kNearest && d <= point->field.radius)) continue;
        // The extra division by d normalises the offset: strength 8 at distance 2 gives k = 1, so
        // the offset of length 2 yields a pull of 2, which is 8 / 2².
        const zk_float32 k = point->field.strength / d2 / d;
        sum.x += dx * k;
        sum.y += dy * k;
        sum.z += dz * k;
    }
    return sum;
}

Vector4 FXCGForceManager::GetForceVector(zk_int32 index) const {
    return snapshot.GetWindVector(index);
}

void FXCGForceManager::MakeCurrent() { FXSetCurrentForceManager(this, &snapshot); }

}  // namespace FFX
