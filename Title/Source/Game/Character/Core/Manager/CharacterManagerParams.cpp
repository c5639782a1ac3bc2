// The character manager's 82 parameter tables: loading them as parameter-file resources on the
// "Regulation" heap, releasing them, and the accessors that find rows in them.
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResidentResManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/GameHeapIds.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

namespace CharacterManagerParams {

// Counted from the start of the file's memory block. GetParamDataVersion reads two bytes from
// here, so a block needs at least 10 bytes to have a version.
constexpr zk_size_t kDataVersionOffset = 8;
// The character-mode table's rows: one per mode byte 0 to 17.
constexpr zk_uint8 kModeRowCount = 18;

// The id ranges of the split tables: player-like ids in the first table, enemies in the second.
constexpr zk_uint32 kPlayerIdLast = 999;
// Inclusive, like the other limits here. The second range starts right after the first, so enemy
// ids run from 1000 to 999999, and 1000000 belongs to neither table.
constexpr zk_uint32 kEnemyIdLast = 999999;
constexpr zk_uint32 kPlayerWeaponIdLast = 99999;
constexpr zk_uint32 kEnemyWeaponIdLast = 99999999;

constexpr zk_int32 Index(ChrParamSlot slot) {
    return static_cast<zk_int32>(slot);
}

// Indexed by slot number, so the order must match ChrParamSlot. GetParamTable passes the name
// along with the row check.
const char* const kTableNames[kChrParamSlotCount] = {
#define CHR_PARAM_NAME(slot, name, kind) #name,
    CHR_PARAM_TABLES(CHR_PARAM_NAME)
#undef CHR_PARAM_NAME
};

}  // namespace CharacterManagerParams

// Fills every slot, then the respawn table, then asks for the resident character's resources and
// the common cloth. Without a resource manager each slot is assigned null, which also drops
// whatever it held before.
void CharacterManager::LoadParams() {
    ZKKR::ZKAllocator* heap = GetHeapAllocator(GameHeapIds::kRegulation);
    for (zk_int32 slot = 0; slot < kChrParamSlotCount; ++slot) {
        ZKTX::ZKWString path;
        GameDataPath::CharacterParam(slot, path);
        ParamFileResourceObject* object =
            m_resources != nullptr ? m_resources->GetParamFileResourceObject(path.c_str(), heap, 0) : nullptr;
        // The same object keeps its counts; another one replaces the held one.
        m_params[slot].Assign(object);
    }
    // Held apart from m_params under its own fixed path, so the slot accessors and
    // GetParamTableCount never see it.
    m_respawnTable.Hold(m_resources != nullptr ? m_resources->GetParamFileResourceObject(kRespawnTablePath, heap, 0)
                                               : nullptr);
    if (m_resourceList != nullptr) {
        // ReleaseParams finds this entry again by m_residentCharacterId alone, so that id must
        // stay the same between load and release.
        m_resourceList->AddEntry(m_residentCharacterId, m_residentResourceValue, m_residentResourceValue,
                                 m_residentCharacterId, m_allocator, 0, 1, false);
        m_resourceList->LoaderStep();
    }
    if (m_residentResources != nullptr) m_residentResources->RequestCommonCloth();
}

// Undoes LoadParams in reverse by group: common resources first, then the resident entry, then the
// tables. Row pointers handed out earlier point into table data and must not be used after this.
void CharacterManager::ReleaseParams() {
    if (m_residentResources != nullptr) m_residentResources->ReleaseCommonResource();
    if (m_resourceList != nullptr) {
        m_resourceList->ReleaseEntry(m_residentCharacterId);
        m_resourceList->LoaderStep();
    }
    // A release stamps the object's release time and restores its priority at its last use.
    for (ResourceObjectRef& table : m_params) table.Assign(nullptr);
    m_respawnTable.Release();
}

// The id is searched as unsigned, so -1 is looked up as 4294967295.
const void* CharacterManager::FindRespawnRow(zk_int32 id) const {
    return m_respawnTable.FindRow(static_cast<zk_uint32>(id));
}

zk_int32 CharacterManager::GetRespawnRowCount() const {
    return m_respawnTable.View().GetRowCount();
}

// Returns a borrowed pointer, since the slot keeps the reference. Null means either a slot number
// out of range or a slot with no object, and callers have to allow for both.
ParamFileResourceObject* CharacterManager::GetParamFile(zk_int32 slot) const {
    if (slot < 0 || slot >= kChrParamSlotCount) return nullptr;
    // LoadParams puts nothing but parameter-file objects into the slots.
    return static_cast<ParamFileResourceObject*>(m_params[slot].Get());
}

// Gives 0 to 65535 for a block that is present and long enough, and -1 otherwise, so -1 can't be
// mistaken for a stored version.
zk_int32 CharacterManager::GetParamDataVersion(zk_int32 slot) const {
    const ParamFileResourceObject* file = GetParamFile(slot);
    const Memory* block = file != nullptr ? &file->GetMemory() : nullptr;
    if (block == nullptr || block->GetData() == nullptr ||
        block->GetSize() < CharacterManagerParams::kDataVersionOffset + 2)
        return -1;
    const zk_uint8* bytes =
        static_cast<const zk_uint8*>(block->GetData()) + CharacterManagerParams::kDataVersionOffset;
    // Joined byte by byte with the low byte first, which needs no alignment: bytes 0x34 0x12 give
    // 0x1234, or 4660.
    return static_cast<zk_int32>(bytes[0] | (bytes[1] << 8));
}

ParamTable CharacterManager::GetParamTable(ChrParamSlot slot) const {
    const zk_int32 index = CharacterManagerParams::Index(slot);
    // The enum type alone doesn't keep the index in range, because GetParamTableCount casts plain
    // integers to it. An index outside the range gets an empty table instead of reading past
    // m_rowChecks.
    if (index < 0 || index >= kChrParamSlotCount) return ParamTable();
    // The check runs once for the bytes a load, a reload or a patch put in place.
    return m_rowChecks[index].Check(GetParamFile(index), GetChrParamRequiredRowSize(slot), "CharacterManager",
                                    CharacterManagerParams::kTableNames[index]);
}

// Counts as asked each slot that holds an object, and as loaded those whose table is usable too.
// With 80 slots filled and one table not usable, the result is 80 asked and 79 loaded, so the two
// only match when every requested table can be read.
ResourceLoadCount CharacterManager::GetParamTableCount() const {
    ResourceLoadCount count;
    for (zk_int32 index = 0; index < kChrParamSlotCount; ++index) {
        const ParamFileResourceObject* file = GetParamFile(index);
        if (file == nullptr) continue;
        ++count.asked;
        // The load state is tested first, so the row check isn't run on a file that is still
        // loading.
        if (file->GetLoadState() == kResourceLoadLoaded &&
            GetParamTable(static_cast<ChrParamSlot>(index)).IsLoaded())
            ++count.loaded;
    }
    return count;
}

// The row goes through Bound with the slot's required row size, so callers receive that result and
// not the raw find. Null covers both a table that isn't loaded and an id without a row.
const void* CharacterManager::FindRowById(ChrParamSlot slot, zk_int32 id) const {
    const ParamTable table = GetParamTable(slot);
    return table.IsLoaded() ? ParamRowCheck::Bound(table, table.FindRow(static_cast<zk_uint32>(id)),
                                                   GetChrParamRequiredRowSize(slot))
                            : nullptr;
}

// Picks by position, not by id: if the first row has id 100, that row is returned.
const void* CharacterManager::FindFirstRow(ChrParamSlot slot) const {
    const ParamTable table = GetParamTable(slot);
    return ParamRowCheck::Bound(table, table.GetRow(0).data, GetChrParamRequiredRowSize(slot));
}

// The range alone picks the table, and there is no fallback: with limits 999 and 999999, id 999
// missing from the first table gives null even if the second has it. The id is passed on
// unchanged, so rows of the second table are keyed by the full id, such as 1000, not by an offset.
const void* CharacterManager::FindSplitRow(ChrParamSlot first, ChrParamSlot second, zk_uint32 firstLast,
                                           zk_uint32 secondLast, zk_int32 id) const {
    // Compared unsigned: a negative id lies beyond both ranges.
    const zk_uint32 value = static_cast<zk_uint32>(id);
    if (value <= firstLast) return FindRowById(first, id);
    return value <= secondLast ? FindRowById(second, id) : nullptr;
}

const void* CharacterManager::GetChrParam(zk_int32 id) const {
    using namespace CharacterManagerParams;
    return FindSplitRow(ChrParamSlot::ChrParam, ChrParamSlot::EnemyParam, kPlayerIdLast, kEnemyIdLast, id);
}

const void* CharacterManager::GetChrCommonParam(zk_int32 id) const {
    using namespace CharacterManagerParams;
    return FindSplitRow(ChrParamSlot::ChrCommonParam, ChrParamSlot::EnemyCommonParam, kPlayerIdLast,
                        kEnemyIdLast, id);
}

const void* CharacterManager::GetChrMoveParam(zk_int32 id) const {
    using namespace CharacterManagerParams;
    return FindSplitRow(ChrParamSlot::ChrMoveParam, ChrParamSlot::EnemyMoveParam, kPlayerIdLast, kEnemyIdLast,
                        id);
}

// Weapon ids use wider ranges than character ids: up to 99999 in the first table, 100000 to
// 99999999 in the second.
const void* CharacterManager::GetChrEquipWeaponParam(zk_int32 id) const {
    using namespace CharacterManagerParams;
    return FindSplitRow(ChrParamSlot::ChrEquipWeaponParam, ChrParamSlot::EnemyEquipWeaponParam,
                        kPlayerWeaponIdLast, kEnemyWeaponIdLast, id);
}

// Also reports how many bytes can be read from the row, or 0 when there is none. The slot choice
// below must use the same limit as the lookup, or the row would be measured against the wrong
// table.
const void* CharacterManager::GetChrEquipWeaponParam(zk_int32 id, zk_size_t* bytes) const {
    using namespace CharacterManagerParams;
    const void* row = GetChrEquipWeaponParam(id);
    if (bytes != nullptr) {
        // Only ids of the two ranges find a row; the slot matters only then.
        const ChrParamSlot slot = static_cast<zk_uint32>(id) <= kPlayerWeaponIdLast
                                      ? ChrParamSlot::ChrEquipWeaponParam
                                      : ChrParamSlot::EnemyEquipWeaponParam;
        *bytes = row != nullptr ? GetParamTable(slot).BytesFrom(row) : 0;
    }
    return row;
}

// The kind selects one of three tables that share the id argument. Kind 1 with id 500 searches
// only the second table, and a miss there isn't retried in the others.
const void* CharacterManager::GetEnemyBehaviorParam(zk_int32 kind, zk_int32 id) const {
    switch (kind) {
        case 0:
            return FindRowById(ChrParamSlot::EnemyBehaviorParam, id);
        case 1:
            return FindRowById(ChrParamSlot::EnemyBehaviorSecondParam, id);
        case 2:
            return FindRowById(ChrParamSlot::EnemyBehaviorThirdParam, id);
        default:
            return nullptr;
    }
}

// The size is written even when no row is found, as 0, so the caller's variable is never left
// unset. A null bytes pointer just skips it.
const void* CharacterManager::GetEnemyComboBehaviorParam(zk_int32 id, zk_size_t* bytes) const {
    const void* row = GetEnemyComboBehaviorParam(id);
    if (bytes != nullptr)
        *bytes = row != nullptr ? GetParamTable(ChrParamSlot::EnemyComboBehaviorParam).GetRowBytes(row) : 0;
    return row;
}

// Takes a row position, not a row id. With five rows, 0 to 4 are valid, while 5 and -1 give null.
const void* CharacterManager::GetPlayerLevelUpVyresParam(zk_int32 index) const {
    // The index is compared unsigned against the row count: a negative one is past the rows.
    const ParamTable table = GetParamTable(ChrParamSlot::PlayerLevelUpVyresParam);
    if (index < 0 || index >= table.GetRowCount()) return nullptr;
    return ParamRowCheck::Bound(table, table.GetRow(index).data,
                                GetChrParamRequiredRowSize(ChrParamSlot::PlayerLevelUpVyresParam));
}

// Pastes the kind onto the macro name, so an entry of kind FirstRow expands through
// CHR_PARAM_DEFINE_FirstRow. A new kind in the list needs a matching macro here or the file won't
// compile.
#define CHR_PARAM_DEFINE(slot, name, kind) CHR_PARAM_DEFINE_##kind(name)
#define CHR_PARAM_DEFINE_ById(name)                              \
    const void* CharacterManager::Get##name(zk_int32 id) const { \
        return FindRowById(ChrParamSlot::name, id);              \
    }
// Id 0 means no row for these tables, and null is returned without a search even if a row 0
// exists.
#define CHR_PARAM_DEFINE_ByIdNotId0(name)                               \
    const void* CharacterManager::Get##name(zk_int32 id) const {        \
        return id == 0 ? nullptr : FindRowById(ChrParamSlot::name, id); \
    }
#define CHR_PARAM_DEFINE_FirstRow(name)               \
    const void* CharacterManager::Get##name() const { \
        return FindFirstRow(ChrParamSlot::name);      \
    }
// Expands to nothing, which leaves room for a hand-written accessor. Giving such an entry the kind
// ById would define the same function twice.
#define CHR_PARAM_DEFINE_Special(name)
#define CHR_PARAM_DEFINE_None(name)

// The same list builds kTableNames, so an added entry gets its name and its accessor together.
CHR_PARAM_TABLES(CHR_PARAM_DEFINE)

#undef CHR_PARAM_DEFINE
#undef CHR_PARAM_DEFINE_ById
#undef CHR_PARAM_DEFINE_ByIdNotId0
#undef CHR_PARAM_DEFINE_FirstRow
#undef CHR_PARAM_DEFINE_Special
#undef CHR_PARAM_DEFINE_None

zk_int32 CharacterManager::GetModeClass(zk_uint8 mode) {
    // Modes 18 and up return 0 without a lookup. A missing row also gives 0, so callers can't tell
    // either case from a row whose first byte is 0.
    if (mode >= CharacterManagerParams::kModeRowCount) return 0;
    // The table keeps only rows long enough for its readers, so byte 0 is always the row's.
    const void* row = GetChrStandInTables().FindRow(ChrStandInTables::kChrModeParam, mode);
    return row != nullptr ? static_cast<const zk_uint8*>(row)[0] : 0;
}
