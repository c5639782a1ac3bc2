// Stand-in for: effect framework wind field
// The framework's force manager and the snapshot of its force data, as far as the effect library
// reads them: 21 force points (ids 0 to 20) and a table of wind vectors, one per force group. The
// framework's wind field fills them from the map each frame; until it lands nothing in the
// running game makes a manager current, so clusters feel no wind. Counts the queries it answers.
// Delete when the effect framework's wind field lands.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterKernels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXForceManager.h"

namespace FFX {

// One force point: centre, radius and strength, then two words the library does not read.
struct FXForcePoint {
    FXWindField field;
    zk_uint32 words[2];
};

// A copy of the manager's force data; the cluster kernels' wind source.
class FXForceSnapshot final : public FXWindProvider {
public:
    static constexpr zk_int32 kForcePointCount = 21;

    // The record of ids 0 to 20; null for any other id.
    const FXForcePoint* GetForcePoint(zk_int32 id) const;
    void SetForcePoint(zk_int32 id, const Vector4& centre, zk_float32 radius, zk_float32 strength);
    // The table is not copied: it stays the caller's while the snapshot is in use.
    void SetWindTable(const Vector4* table, zk_int32 count);
    // The table's vector of the force group; zero past the table.
    const Vector4& GetWindVector(zk_int32 index) const;

    Vector4 QueryWind() override { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    const FXWindField* GetWindField(zk_int32 fieldId) override;
    const Vector4& GetWind(zk_int32 windId) override;

    zk_int32 windQueries = 0;
    zk_int32 fieldQueries = 0;

private:
    FXForcePoint m_points[kForcePointCount] = {};
    const Vector4* m_windTable = nullptr;
    zk_int32 m_windCount = 0;
};

class FXCGForceManager final : public FXForceManager {
public:
    // Sums, over the listed ids in order (those above 20 ignored), the pull towards each force
    // point whose distance d lies in 0.01 ... radius: normalise(centre - position) * strength / d².
    Vector4 GetForceAt(const Vector4& position, const zk_int32* forceIds, zk_int32 forceIdCount) const override;
    Vector4 GetForceVector(zk_int32 index) const override;
    // Makes this the library's current force manager, with its snapshot.
    void MakeCurrent();

    FXForceSnapshot snapshot;
};

}  // namespace FFX
