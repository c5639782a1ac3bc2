// The layout's environment events applied to the renderer's records when the area becomes the
// current one: type 1 rewrites the environment-light record its first byte names (0-11), type 3
// the fog record its first byte names (not 0). Environment settings (type 2) have no record in
// this renderer and change nothing. Events whose data is missing or cut are skipped. Apply is
// O(events). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class MapAreaLayout;
class SceneFogRecordTable;
class SceneLightRecordTable;

// Embedded in the area's layout; counts the events its last Apply changed a record with.
class MapEnvCtrl {
public:
    static constexpr zk_int32 kEnvironmentLightEvent = 1;
    static constexpr zk_int32 kEnvironmentEvent = 2;
    static constexpr zk_int32 kFogEvent = 3;
    static constexpr zk_uint32 kFogRowBytes = 23;

    explicit MapEnvCtrl(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~MapEnvCtrl() = default;
    // Either table may be null (its events then change nothing). True.
    bool Apply(const MapAreaLayout& layout, SceneLightRecordTable* lights, SceneFogRecordTable* fog);
    // How many events were applied by the last Apply.
    zk_int32 GetAppliedCount() const { return m_applied; }

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_applied = 0;
};
