#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

#include <cstdio>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/App/AppLog.h"

namespace DamageParamContainerDetail {

const char* const kTableNames[DamageParamContainer::kTableCount] = {
    "PlayerDamageParam",
    "EnemyDamageParam",
    "SystemDamageParam",
    "DamageCtrlParam",
    "DamageAdjustParam",
    "DamageMovementPowerParam",
    "DamageAttackTypeRateParam",
    "DamageStyleRateParam",
    "DamageObjAttackAttrParam",
    "DamageEffectMaterialParam",
    "DamageEffectSfxParam",
    "DamageEffectSeParam",
    "DamageMotionWeightParam",
    "DeadDamageMotionWeightParam",
    "DamageDeadMotionWeightParam",
    "DamageMotionLadderWeightParam",
    "DamageMotionRopeWeightParam",
    "DamageWindCateParam",
    "DamageOverWriteParam",
    "DamageSfxTraceDummyPolyColorParam",
    "PoiseDamageParam",
    "DamageWeaponTypeParam",
    "DamageWeaponTypeDurabilityParam",
};

bool ValidIndex(zk_int32 index) {
    return index >= 0 && index < DamageParamContainer::kTableCount;
}

// The row when the bytes read from it lie inside the table's image. The whole-table check runs
// once per image; a table reloaded into the same block (or patched in place) may change its rows
// without changing its address, so every row handed out is bounded as well.
const void* Inside(const ParamTable& table, const void* row, zk_size_t required) {
    if (row == nullptr) return nullptr;
    const zk_size_t offset = static_cast<zk_size_t>(static_cast<const zk_uint8*>(row) - table.GetData());
    return offset <= table.GetSize() && required <= table.GetSize() - offset ? row : nullptr;
}

}  // namespace DamageParamContainerDetail

const char* DamageParamContainer::GetTableName(zk_int32 index) {
    return DamageParamContainerDetail::ValidIndex(index) ? DamageParamContainerDetail::kTableNames[index]
                                                         : nullptr;
}

zk_size_t DamageParamContainer::GetRequiredRowSize(zk_int32 index) {
    switch (index) {
        case kPlayerDamageParam:
        case kEnemyDamageParam:
        case kSystemDamageParam:
            return kDamageRowSize;
        case kDamageCtrlParam:
            return kDamageCtrlRowSize;
        case kDamageWindCateParam:
            return kWindCateRowSize;
        case kDamageAdjustParam:
            return kDamageAdjustRowSize;
        default:
            return 0;
    }
}

DamageParamContainer::DamageParamContainer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

DamageParamContainer::~DamageParamContainer() {
    Release();
}

void DamageParamContainer::Load(AppResourceManagerBase* resources) {
    for (zk_int32 i = 0; i < kTableCount; ++i) {
        ParamFileResourceObject* answer = nullptr;
        if (resources != nullptr) {
            // "param:/<name>.param" in the wide form the resource manager keys by.
            zk_wchar path[64];
            const char* prefix = "param:/";
            const char* suffix = ".param";
            zk_size_t n = 0;
            for (const char* s : {prefix, DamageParamContainerDetail::kTableNames[i], suffix}) {
                for (; *s != '\0' && n + 1 < sizeof(path) / sizeof(path[0]); ++s)
                    path[n++] = static_cast<zk_wchar>(*s);
            }
            path[n] = 0;
            answer = resources->GetParamFileResourceObject(path, GetHeapAllocator(kRegulationHeapId), 0);
        }
        // Assign keeps the held resource when it is the answer, and otherwise lets it go.
        m_entries[i].resource.Assign(answer);
        // Parameters are being (re)loaded: the table's bytes are checked again at the next look-up,
        // even when they arrive in the block the old ones used.
        m_entries[i].checkedData = nullptr;
        m_entries[i].checkedSize = 0;
        m_entries[i].checkedRows = 0;
        m_entries[i].accepted = false;
    }
}

void DamageParamContainer::Release() {
    for (zk_int32 i = kTableCount - 1; i >= 0; --i) {
        m_entries[i].resource.Assign(nullptr);
        m_entries[i].checkedData = nullptr;
        m_entries[i].checkedSize = 0;
        m_entries[i].checkedRows = 0;
        m_entries[i].accepted = false;
    }
}

ParamFileResourceObject* DamageParamContainer::GetResource(zk_int32 index) const {
    if (!DamageParamContainerDetail::ValidIndex(index)) return nullptr;
    return dynamic_cast<ParamFileResourceObject*>(m_entries[index].resource.Get());
}

ParamTable DamageParamContainer::View(zk_int32 index) const {
    const ParamFileResourceObject* resource = GetResource(index);
    if (resource == nullptr || resource->GetLoadState() != kResourceLoadLoaded) return ParamTable();
    const void* data = resource->GetMemory().GetData();
    const zk_size_t size = resource->GetMemory().GetSize();
    if (data == nullptr || size == 0) return ParamTable();
    const Entry& entry = m_entries[index];
    const zk_uint16 rows = ParamTable(data, size).GetRowCount();
    if (data != entry.checkedData || size != entry.checkedSize || rows != entry.checkedRows) {
        entry.checkedData = data;
        entry.checkedSize = size;
        entry.checkedRows = rows;
        const zk_size_t required = GetRequiredRowSize(index);
        entry.accepted = required == 0 ? ParamTable::CheckImage(data, size)
                                       : ParamTable::CheckRowSize(data, size, required);
        if (!entry.accepted) {
            char line[160];
            std::snprintf(
                line, sizeof(line),
                "DamageParamContainer: %s refused: a row is shorter than %u bytes or the table is malformed",
                DamageParamContainerDetail::kTableNames[index], static_cast<unsigned>(required));
            AppLog::Line(line);
        }
    }
    return entry.accepted ? ParamTable(data, size) : ParamTable();
}

const void* DamageParamContainer::FindDamageParam(zk_uint32 id) const {
    if (id < 100000000u) return FindRow(kPlayerDamageParam, id);
    if (id < 200000000u) return FindRow(kEnemyDamageParam, id);
    if (id < 1000000000u) return FindRow(kSystemDamageParam, id);
    return nullptr;
}

const void* DamageParamContainer::FindRow(zk_int32 index, zk_uint32 id) const {
    if (!DamageParamContainerDetail::ValidIndex(index)) return nullptr;
    const ParamTable table = View(index);
    return table.IsLoaded()
               ? DamageParamContainerDetail::Inside(table, table.FindRow(id), GetRequiredRowSize(index))
               : nullptr;
}

const void* DamageParamContainer::GetFirstRow(zk_int32 index) const {
    if (!DamageParamContainerDetail::ValidIndex(index)) return nullptr;
    const ParamTable table = View(index);
    if (!table.IsLoaded() || table.GetRowCount() == 0) return nullptr;
    return DamageParamContainerDetail::Inside(table, table.GetRow(0).data, GetRequiredRowSize(index));
}

ParamTable DamageParamContainer::GetTable(zk_int32 index) const {
    return DamageParamContainerDetail::ValidIndex(index) ? View(index) : ParamTable();
}

bool DamageParamContainer::IsRowCountBelow(zk_int32 index, zk_int32 n) const {
    const ParamTable table = GetTable(index);
    const zk_int32 rows = table.IsLoaded() ? table.GetRowCount() : 0;
    return rows < n;
}
