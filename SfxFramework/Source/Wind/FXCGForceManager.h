// The library's wind-field interface as the framework serves it: the wind at a position from a
// list of point sources and the vector of a wind slot, answered by the main thread's wind field,
// with the per-frame snapshot that refreshes the worker-side copy. The library reaches it through
// its force-manager calls. O(sources) per query.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterKernels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXForceManager.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FX4CG {

class FXCGDrawPass;

class FXCGForceManager : public FFX::FXForceManager {
public:
    // Point sources 0 to 20.
    static constexpr zk_int32 kPointCount = 21;

    FXCGForceManager() = default;
    FXCGForceManager(const FXCGForceManager&) = delete;
    FXCGForceManager& operator=(const FXCGForceManager&) = delete;
    virtual ~FXCGForceManager() = default;

    // The summed pull of the listed point sources at the position (indices outside 0 to 20 add
    // nothing).
    virtual Vector4 GetWindAt(const Vector4& position, const zk_int32* indices, zk_int32 count) const = 0;
    // The point source record of the index; none in the base.
    virtual const FFX::FXWindField* GetPointEntry(zk_int32 index) const {
        (void)index;
        return nullptr;
    }
    // The wind slot's vector; a zero vector for an index outside the table.
    virtual const Vector4& GetSlotVector(zk_int32 index) const = 0;
    // False in the base.
    virtual bool IsProvided() const { return false; }
    virtual zk_int32 GetSlotCount() const = 0;
    // Once per frame with the update pass, before the effects update.
    virtual void Snapshot(FXCGDrawPass* pass) = 0;

    Vector4 GetForceAt(const Vector4& position, const zk_int32* forceIds, zk_int32 forceIdCount) const final {
        return GetWindAt(position, forceIds, forceIdCount);
    }
    Vector4 GetForceVector(zk_int32 index) const final { return GetSlotVector(index); }
};

// The pull of the listed entries of a table of 21 at the position: for each entry within its radius
// and at least 0.01 away, (d / |d|) x strength / |d|^2 with d = entry position - position.
Vector4 FXCGSumPointWinds(const FFX::FXWindField* table, const Vector4& position, const zk_int32* indices,
                          zk_int32 count);

}  // namespace FX4CG
