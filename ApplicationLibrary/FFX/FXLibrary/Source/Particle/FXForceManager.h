// The library's view of the framework's force manager: force points, wind vectors and the
// process-wide current manager. The framework makes its manager current before effects update
// and keeps it alive while it is current; the library never owns it. The current pointers are
// read without locks (a pointer load per read), so they are set while no effect updates.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {

class FXWindProvider;

class FXForceManager {
public:
    // The summed force of the listed force points at a world position.
    virtual Vector4 GetForceAt(const Vector4& position, const zk_int32* forceIds, zk_int32 forceIdCount) const = 0;
    // The wind vector of a force group; zero for an index past the manager's table.
    virtual Vector4 GetForceVector(zk_int32 index) const = 0;

protected:
    ~FXForceManager() = default;
};

// Stores the manager and the copy of its force data that the cluster movements hand their
// kernels as the wind source (a null manager clears both).
void FXSetCurrentForceManager(FXForceManager* manager, FXWindProvider* snapshot);
FXForceManager* FXGetCurrentForceManager();
// The current manager's snapshot; null while no manager is current, so clusters then feel no
// wind and no force point.
FXWindProvider* FXGetCurrentForceSnapshot();

}  // namespace FFX
