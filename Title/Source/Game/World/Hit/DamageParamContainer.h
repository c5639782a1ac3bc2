// The 23 damage parameter tables the attack-hit manager holds as parameter resources, and the row
// look-ups by id over them. Ids 0 to 99,999,999 are player damage rows, 100,000,000 to 199,999,999
// enemy rows and 200,000,000 to 999,999,999 system rows.
//
// The rows are read at fixed offsets and the regulation that holds the tables can come from the
// server, so a table whose rows are shorter than the offsets read from them (damage rows 124 bytes,
// damage control rows 192, wind category rows 12, adjustment rows 344, overwrite rows 27, weight
// rows 8, durability rows 20, hit effect material rows 468, hit effect rows 116, hit sound rows
// 34) is refused with a log line: its look-ups answer null as if it were not loaded. The check runs once per table image, at the first look-up after the table was loaded
// or its bytes changed (a read, an unload or a patch in place, even into the old block); a look-up
// is then one binary search over the table's row index, and the row it finds must hold those bytes
// inside the image.
//
// Contract: main thread only. Load and Release hold and drop the resources; a look-up into a table
// that is not loaded, holds no data or lacks the id gives null.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManagerBase;
class ParamFileResourceObject;

class DamageParamContainer {
public:
    enum Table : zk_int32 {
        kPlayerDamageParam = 0,
        kEnemyDamageParam,
        kSystemDamageParam,
        kDamageCtrlParam,
        kDamageAdjustParam,
        kDamageMovementPowerParam,
        kDamageAttackTypeRateParam,
        kDamageStyleRateParam,
        kDamageObjAttackAttrParam,
        kDamageEffectMaterialParam,
        kDamageEffectSfxParam,
        kDamageEffectSeParam,
        kDamageMotionWeightParam,
        kDeadDamageMotionWeightParam,
        kDamageDeadMotionWeightParam,
        kDamageMotionLadderWeightParam,
        kDamageMotionRopeWeightParam,
        kDamageWindCateParam,
        kDamageOverWriteParam,
        kDamageSfxTraceDummyPolyColorParam,
        kPoiseDamageParam,
        kDamageWeaponTypeParam,
        kDamageWeaponTypeDurabilityParam,
        kTableCount
    };
    // The smallest row the readers of each kind of table rely on.
    static constexpr zk_size_t kDamageRowSize = 124;
    static constexpr zk_size_t kDamageCtrlRowSize = 192;
    // One overwrite priority byte per damage type, up to byte 26.
    static constexpr zk_size_t kOverWriteRowSize = 27;
    static constexpr zk_size_t kWindCateRowSize = 12;
    // The game-parameter calculator reads the adjustment row up to its float at 0x154.
    static constexpr zk_size_t kDamageAdjustRowSize = 0x158;
    // A trace colour row's three colour bytes.
    static constexpr zk_size_t kTraceColourRowSize = 3;
    // A weight row's eight type bytes; a durability row's five rates.
    static constexpr zk_size_t kWeightRowSize = 8;
    static constexpr zk_size_t kDurabilityRowSize = 20;
    // The hit effect selection's rows: 39 twelve-byte material entries; an effect row up to its
    // extra value at 112; one sound byte per material index 1 to 34.
    static constexpr zk_size_t kEffectMaterialRowSize = 468;
    static constexpr zk_size_t kEffectSfxRowSize = 116;
    static constexpr zk_size_t kEffectSeRowSize = 34;
    // The table header's 16-bit data version.
    static constexpr zk_size_t kDataVersionOffset = 8;
    // The regulation heap the tables are loaded on.
    static constexpr zk_int32 kRegulationHeapId = 28;

    // "PlayerDamageParam" ... ; null outside the list.
    static const char* GetTableName(zk_int32 index);
    // The bytes every row of the table must own (0: no requirement beyond a sound image).
    static zk_size_t GetRequiredRowSize(zk_int32 index);

    explicit DamageParamContainer(ZKKR::ZKAllocator* allocator);
    DamageParamContainer(const DamageParamContainer&) = delete;
    DamageParamContainer& operator=(const DamageParamContainer&) = delete;
    virtual ~DamageParamContainer();

    // For each table in order: asks the resource manager for "param:/<name>.param" on the
    // regulation heap and, when the answer differs from the held resource, releases the held one
    // and holds the answer (also when the answer is nothing: the entry is then empty). A null
    // resource manager answers nothing for every table. Every table is checked again at its next
    // look-up.
    void Load(AppResourceManagerBase* resources);
    // Releases every held resource, last table first, and empties the entries.
    void Release();

    // The damage row of the id by its range; null for 1,000,000,000 and above.
    const void* FindDamageParam(zk_uint32 id) const;
    // The row of the id in the table, or null (also for an index outside the list).
    const void* FindRow(zk_int32 index, zk_uint32 id) const;
    const void* FindDamageCtrlParam(zk_uint32 id) const { return FindRow(kDamageCtrlParam, id); }
    const void* FindDamageMovementPowerParam(zk_uint32 id) const {
        return FindRow(kDamageMovementPowerParam, id);
    }
    const void* FindDamageAttackTypeRateParam(zk_uint32 id) const {
        return FindRow(kDamageAttackTypeRateParam, id);
    }
    const void* FindDamageStyleRateParam(zk_uint32 id) const { return FindRow(kDamageStyleRateParam, id); }
    const void* FindDamageObjAttackAttrParam(zk_uint32 id) const {
        return FindRow(kDamageObjAttackAttrParam, id);
    }
    const void* FindDamageEffectMaterialParam(zk_uint32 id) const {
        return FindRow(kDamageEffectMaterialParam, id);
    }
    const void* FindDamageEffectSfxParam(zk_uint32 id) const { return FindRow(kDamageEffectSfxParam, id); }
    const void* FindDamageMotionWeightParam(zk_uint32 id) const {
        return FindRow(kDamageMotionWeightParam, id);
    }
    const void* FindDeadDamageMotionWeightParam(zk_uint32 id) const {
        return FindRow(kDeadDamageMotionWeightParam, id);
    }
    const void* FindDamageMotionLadderWeightParam(zk_uint32 id) const {
        return FindRow(kDamageMotionLadderWeightParam, id);
    }
    const void* FindDamageMotionRopeWeightParam(zk_uint32 id) const {
        return FindRow(kDamageMotionRopeWeightParam, id);
    }
    const void* FindDamageWindCateParam(zk_uint32 id) const { return FindRow(kDamageWindCateParam, id); }
    const void* FindDamageSfxTraceDummyPolyColorParam(zk_uint32 id) const {
        return FindRow(kDamageSfxTraceDummyPolyColorParam, id);
    }
    const void* FindDamageWeaponTypeParam(zk_uint32 id) const { return FindRow(kDamageWeaponTypeParam, id); }
    const void* FindDamageWeaponTypeDurabilityParam(zk_uint32 id) const {
        return FindRow(kDamageWeaponTypeDurabilityParam, id);
    }
    // The data of the table's first row ("DamageAdjustParam"); null when it has no rows.
    const void* GetFirstRow(zk_int32 index) const;
    // The row with id 0 ("DamageOverWriteParam", "PoiseDamageParam"), or null.
    const void* GetRow0(zk_int32 index) const { return FindRow(index, 0); }
    // The table view ("DamageEffectSeParam", for the sound code to walk); a view without data when
    // the resource holds none or the table was refused.
    ParamTable GetTable(zk_int32 index) const;
    // True when the table has fewer than n rows; an absent table counts as 0 rows.
    bool IsRowCountBelow(zk_int32 index, zk_int32 n) const;
    // True when the table's data version is below n; a table without data is below any n but 0.
    bool IsDataVersionBelow(zk_int32 index, zk_int32 n) const;

    // The held resource of the table, or null.
    ParamFileResourceObject* GetResource(zk_int32 index) const;
    // Tables held (asked for) and accepted by their row checks (loaded).
    ResourceLoadCount GetTableCount() const { return CheckedParamTable::Count(m_tables, kTableCount); }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    CheckedParamTable m_tables[kTableCount];
};
