/*
 * Turns filter names into registry indices and passes gets, sets, blends and overrides on to the
 * interpolator. The index FindFilter returns is the position of the group in the registry, and the
 * interpolator's keys are addressed by that same number. Two kinds of key are kept per filter: key
 * A carries the filter's ordinary value and key B its override stack. Whole-set switches go
 * through the applier, which works on the same set table and interpolator.
 */
#include "Title/Source/Game/Map/Environment/MapFilterTables.h"

#include <cstring>
#include <vector>

#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamReader.h"

// The applier keeps working on the two tables handed over here by address, so they must be
// declared before it and the object must not be copied.
MapFilterTables::MapFilterTables(ZKKR::ZKAllocator* allocator, const MetaInfoRegistry* registry)
    : m_registry(registry), m_sets(allocator), m_values(allocator), m_applier(&m_sets, &m_values) {}

// Clearing comes first, so a missing registry or reader leaves an empty table instead of the
// previous map's sets.
void MapFilterTables::RebuildSets(const RaveloFilterParamReaderImplBase* reader) {
    m_sets.Clear();
    if (m_registry == nullptr || reader == nullptr) return;
    // Only the file's own sets: an id the file does not define must leave the filters as they are.
    m_sets.Build(&m_registry->GetGroups(), reader);
}

void MapFilterTables::ResetInterpolator(const RaveloFilterParamReaderImplBase* reader) {
    m_values.Clear();
    if (m_registry != nullptr && reader != nullptr) m_values.Build(m_registry, reader);
}

void MapFilterTables::Clear() {
    m_values.Clear();
    m_sets.Clear();
    m_locked = false;
    m_globalBlendTime = 0.0f;
}

// Exact, case-sensitive match; with duplicate names the first group wins. Unnamed groups are
// skipped because strcmp must not be given null.
zk_int32 MapFilterTables::FindFilter(const char* filter) const {
    if (m_registry == nullptr || filter == nullptr) return -1;
    const std::vector<MetaInfoGroup>& groups = m_registry->GetGroups();
    for (zk_size_t g = 0; g < groups.size(); ++g)
        if (groups[g].name != nullptr && std::strcmp(groups[g].name, filter) == 0)
            return static_cast<zk_int32>(g);
    return -1;
}

bool MapFilterTables::GetValue(const char* filter, zk_int32* value) const {
    const zk_int32 g = FindFilter(filter);
    return g >= 0 && m_values.TopKeyA(g, value);
}

// The 0 for a missing entry looks the same as a stored 0, so callers cannot tell the two apart.
zk_int32 MapFilterTables::GetSetValue(const char* filter) const {
    zk_uint8 choice = 0;
    if (filter == nullptr || !m_sets.Lookup(m_applier.GetCurrentSet(), filter, &choice, nullptr)) return 0;
    return choice;
}

void MapFilterTables::SetValue(const char* filter, zk_int32 value, zk_float32 blendTime) {
    const zk_int32 g = FindFilter(filter);
    if (g >= 0) m_values.ReplaceTopKeyA(g, value, blendTime);
}

// The present value is read and written back unchanged, because the blend time can only be given
// together with a key.
void MapFilterTables::SetBlendTime(const char* filter, zk_float32 blendTime) {
    zk_int32 value = 0;
    const zk_int32 g = FindFilter(filter);
    if (g >= 0 && m_values.TopKeyA(g, &value)) m_values.ReplaceTopKeyA(g, value, blendTime);
}

void MapFilterTables::SetAllBlendTimes(zk_float32 blendTime) {
    if (m_registry == nullptr) return;
    const zk_int32 count = static_cast<zk_int32>(m_registry->GetGroups().size());
    for (zk_int32 g = 0; g < count; ++g) {
        zk_int32 value = 0;
        // A filter without a value is passed over, so it is not given key 0 by accident.
        if (m_values.TopKeyA(g, &value)) m_values.ReplaceTopKeyA(g, value, blendTime);
    }
}

void MapFilterTables::ApplySet(zk_int32 filterId, zk_float32 blendTime) {
    if (m_registry == nullptr) return;
    m_applier.ApplySet(filterId, m_registry->GetGroups(), blendTime);
}

zk_uint8 MapFilterTables::GetOverrideDepth(const char* filter) const {
    const zk_int32 g = FindFilter(filter);
    // An unknown name and an empty stack both end up negative and become kNoOverride. One pushed
    // value has top index 0, so 0 means overridden.
    const zk_int32 depth = g >= 0 ? m_values.DepthB(g) : -1;
    return depth < 0 ? kNoOverride : static_cast<zk_uint8>(depth);
}

// The override goes on key B, so the value SetValue keeps on key A is not replaced.
void MapFilterTables::PushOverride(const char* filter, zk_int32 value, zk_float32 blendTime) {
    const zk_int32 g = FindFilter(filter);
    if (g >= 0) m_values.PushKeyB(g, value, blendTime);
}

void MapFilterTables::PopOverride(const char* filter, zk_float32 blendTime) {
    const zk_int32 g = FindFilter(filter);
    if (g >= 0) m_values.PopKeyB(g, blendTime);
}

zk_float32 MapFilterTables::GetParam(const char* filter, const char* field) const {
    return filter != nullptr && field != nullptr ? m_values.GetFieldValue(filter, field) : 0.0f;
}

void MapFilterTables::SetParam(const char* filter, const char* field, zk_float32 value) {
    if (filter != nullptr && field != nullptr) m_values.SetFieldValue(filter, field, &value);
}
