// The map's hold on the renderer's post-effect filters: the filter-set table (for every filter and
// every filter id of the current map's filter file, the filter's value), the interpolator that
// blends every filter field towards its filter's value (with an override stack per filter and a
// lock that holds area switches back) and the named get, set and blend operations over both.
// Filters are the tunable registry's groups; a filter's value is the key its fields blend to.
// Every operation does nothing (or answers the neutral value) for a name that is not a filter.
//
// Contract: main thread only. Name look-ups are O(filters); a set switch is O(filters x fields).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Filter/FilterSetGroupIndex.h"
#include "Title/Source/Graphics/Filter/ValueAccessorTable.h"

namespace ZKKR {
class ZKAllocator;
}
class MetaInfoRegistry;
class RaveloFilterParamReaderImplBase;

class MapFilterTables {
public:
    static constexpr zk_uint8 kNoOverride = 0xFF;
    // The shortest blend time a set operation uses.
    static constexpr zk_float32 kMinimumBlendTime = 1.1920929e-7f;

    // registry: the filters (null: none, every operation is neutral); it must outlive the tables.
    MapFilterTables(ZKKR::ZKAllocator* allocator, const MetaInfoRegistry* registry);
    MapFilterTables(const MapFilterTables&) = delete;
    MapFilterTables& operator=(const MapFilterTables&) = delete;

    // The filter-set table from every set of the file (an empty table without a file).
    void RebuildSets(const RaveloFilterParamReaderImplBase* reader);
    // The interpolator's fields and their values from the file, each filter on key 0.
    void ResetInterpolator(const RaveloFilterParamReaderImplBase* reader);
    void Advance(zk_float32 frameTime) { m_values.Update(frameTime); }
    // Empties the interpolator and the filter-set table; unlocked, global blend time 0.
    void Clear();

    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    zk_float32 GetGlobalBlendTime() const { return m_globalBlendTime; }
    void SetGlobalBlendTime(zk_float32 time) { m_globalBlendTime = time; }

    // The filter's value (the key its fields blend to); false when it is not a filter or has none.
    bool GetValue(const char* filter, zk_int32* value) const;
    // Its value for the current filter id; 0 when the id or the filter has none in the table.
    zk_int32 GetSetValue(const char* filter) const;
    void SetValue(const char* filter, zk_int32 value, zk_float32 blendTime);
    // The filter blends to its present value over the new time.
    void SetBlendTime(const char* filter, zk_float32 blendTime);
    // Every filter with a value blends to it again over the time.
    void SetAllBlendTimes(zk_float32 blendTime);
    // Every filter the table gives a value for the id blends to it; the others keep theirs.
    void ApplySet(zk_int32 filterId, zk_float32 blendTime);
    zk_int32 GetCurrentSet() const { return m_applier.GetCurrentSet(); }

    // The override stack (at most four values): its top index, kNoOverride when it is empty or the
    // name is not a filter.
    zk_uint8 GetOverrideDepth(const char* filter) const;
    void PushOverride(const char* filter, zk_int32 value, zk_float32 blendTime);
    void PopOverride(const char* filter, zk_float32 blendTime);

    // A named parameter of a filter (0 when there is none); set at once.
    zk_float32 GetParam(const char* filter, const char* field) const;
    void SetParam(const char* filter, const char* field, zk_float32 value);

    const ValueAccessorTable& GetInterpolator() const { return m_values; }
    const FilterSetGroupIndex& GetSetTable() const { return m_sets; }
    // The registry index of the filter, or -1.
    zk_int32 FindFilter(const char* filter) const;

private:
    const MetaInfoRegistry* m_registry;
    FilterSetGroupIndex m_sets;
    ValueAccessorTable m_values;
    FilterSetApplier m_applier;
    bool m_locked = false;
    zk_float32 m_globalBlendTime = 0.0f;
};
