/*
 * Maps a table index to its name and minimum row size, keeps one checked table entry per index,
 * and answers row look-ups through those entries. The constructor gives each entry its name and
 * row size before Load fetches a resource for it, and Release empties the entries again. Look-ups
 * by index pass one range check and are then left to the entry, so a bad index gives null or an
 * empty view. The row count and data version checks work on the view that GetTable returns.
 */
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"

namespace DamageParamContainerDetail {

const char* const kOwner = "DamageParamContainer";

// The index picks both the enum value and the string, so the order must match the Table enum
// exactly. A string too many does not compile, but one too few leaves a null pointer at the end,
// which Load would read through when it builds the path.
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

// The index is signed, so negative values have to be turned away too; 0 to 22 pass.
bool ValidIndex(zk_int32 index) {
    return index >= 0 && index < DamageParamContainer::kTableCount;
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
            // The last field read is the float at 120, so a row needs 120 + 4 = 124 bytes. A field
            // added beyond that in DamageRowFields.h needs a larger size here.
            return kDamageRowSize;
        case kDamageCtrlParam:
            // Ends with the float at 188: 188 + 4 = 192.
            return kDamageCtrlRowSize;
        case kDamageWindCateParam:
            return kWindCateRowSize;
        case kDamageAdjustParam:
            return kDamageAdjustRowSize;
        case kDamageSfxTraceDummyPolyColorParam:
            return kTraceColourRowSize;
        // The reaction tables: one type byte per weight class 0 to 7; the weapon-type and durability
        // rates: five floats, one per column.
        case kDamageMotionWeightParam:
        case kDeadDamageMotionWeightParam:
        case kDamageMotionLadderWeightParam:
        case kDamageMotionRopeWeightParam:
            return kWeightRowSize;
        case kDamageWeaponTypeParam:
        case kDamageWeaponTypeDurabilityParam:
            return kDurabilityRowSize;
        case kDamageOverWriteParam:
            return kOverWriteRowSize;
        case kDamageEffectMaterialParam:
            return kEffectMaterialRowSize;
        case kDamageEffectSfxParam:
            return kEffectSfxRowSize;
        case kDamageEffectSeParam:
            return kEffectSeRowSize;
        default:
            // Code that starts reading fixed offsets from a table that lands here needs a case
            // above first, or short rows will reach it.
            return 0;
    }
}

DamageParamContainer::DamageParamContainer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    for (zk_int32 i = 0; i < kTableCount; ++i)
        m_tables[i].Describe(DamageParamContainerDetail::kOwner, DamageParamContainerDetail::kTableNames[i],
                             GetRequiredRowSize(i));
}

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
                // Stops one short of the array so the terminator fits. The longest name has 33
                // characters, giving 7 + 33 + 6 = 46 before the terminator.
                for (; *s != '\0' && n + 1 < sizeof(path) / sizeof(path[0]); ++s)
                    path[n++] = static_cast<zk_wchar>(*s);
            }
            path[n] = 0;
            answer = resources->GetParamFileResourceObject(path, GetHeapAllocator(kRegulationHeapId), 0);
        }
        // Hold keeps the held resource when it is the answer, and otherwise lets it go; the table
        // is checked again at its next look-up.
        m_tables[i].Hold(answer);
    }
}

void DamageParamContainer::Release() {
    // The index must stay signed: an unsigned one would never fall below 0 and the loop would not
    // end.
    for (zk_int32 i = kTableCount - 1; i >= 0; --i) m_tables[i].Release();
}

ParamFileResourceObject* DamageParamContainer::GetResource(zk_int32 index) const {
    return DamageParamContainerDetail::ValidIndex(index) ? m_tables[index].GetResource() : nullptr;
}

// Each test relies on the ones before it having failed, so the limits must stay ascending. Id
// 150,000,000 fails the first, passes the second and is looked up in the enemy table under the
// full id, with no base subtracted.
const void* DamageParamContainer::FindDamageParam(zk_uint32 id) const {
    if (id < 100000000u) return FindRow(kPlayerDamageParam, id);
    if (id < 200000000u) return FindRow(kEnemyDamageParam, id);
    if (id < 1000000000u) return FindRow(kSystemDamageParam, id);
    return nullptr;
}

const void* DamageParamContainer::FindRow(zk_int32 index, zk_uint32 id) const {
    return DamageParamContainerDetail::ValidIndex(index) ? m_tables[index].FindRow(id) : nullptr;
}

const void* DamageParamContainer::GetFirstRow(zk_int32 index) const {
    return DamageParamContainerDetail::ValidIndex(index) ? m_tables[index].GetFirstRow() : nullptr;
}

ParamTable DamageParamContainer::GetTable(zk_int32 index) const {
    return DamageParamContainerDetail::ValidIndex(index) ? m_tables[index].View() : ParamTable();
}

bool DamageParamContainer::IsRowCountBelow(zk_int32 index, zk_int32 n) const {
    const ParamTable table = GetTable(index);
    // An absent table is below 1 but not below 0.
    const zk_int32 rows = table.IsLoaded() ? table.GetRowCount() : 0;
    return rows < n;
}

bool DamageParamContainer::IsDataVersionBelow(zk_int32 index, zk_int32 n) const {
    const ParamTable table = GetTable(index);
    // Both version bytes, at 8 and 9, must lie inside the image, so it needs at least 10 bytes
    // before they are read.
    if (!table.IsLoaded() || table.GetSize() < kDataVersionOffset + 2) return n != 0;
    const zk_uint8* at = table.GetData() + kDataVersionOffset;
    // Low byte first: 0x34 then 0x12 gives 0x1234, or 4660, which is below 4661 but not below
    // 4660.
    return static_cast<zk_int32>(at[0] | (at[1] << 8)) < n;
}
