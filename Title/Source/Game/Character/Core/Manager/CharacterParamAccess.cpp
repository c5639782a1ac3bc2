/*
 * Answers parameter questions by finding a row through the character manager and reading single
 * values at fixed byte offsets. The accessor keeps the manager and character that Init gave it,
 * while the free functions fetch the manager again on each call. Offsets are either covered by the
 * size the table guarantees or checked against the bytes left in the table before the read.
 * Nothing is cached, so a result follows the tables and the character's state at the time of the
 * call.
 */
#include "Title/Source/Game/Character/Core/Manager/CharacterParamAccess.h"

#include "Title/Source/Game/World/Data/ParamRowField.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Damage/ChrDeathServices.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace CharacterParamAccessDetail {
// Null while no game world exists, so each caller tests the result before using it.
const CharacterManager* Manager() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}
// Rows are read in place, little-endian, within the size their table's check guarantees.
zk_int32 I32(const void* row, zk_uint32 at) {
    return ReadRow(row, ParamRowField<zk_int32>{at});
}
// The int of a SpellParam row at the large or small table's offset, read only inside the image.
zk_int32 SpellValue(const void* row, zk_uint32 atLarge, zk_uint32 atSmall) {
    const CharacterManager* params = Manager();
    if (params == nullptr || row == nullptr) return 0;
    const ParamTable table = params->GetParamTable(ChrParamSlot::SpellParam);
    // The table's row count picks the layout: with 11 rows value A is read at byte 256, with 10 at
    // byte 12.
    const zk_uint32 at = table.GetRowCount() > 10 ? atLarge : atSmall;
    // The whole int must fit: an offset of 256 needs at least 260 bytes from the row's start.
    // Otherwise the answer is 0.
    return table.BytesFrom(row) >= at + 4u ? I32(row, at) : 0;
}
zk_float32 F32(const void* row, zk_uint32 at) {
    return ReadRow(row, ParamRowField<zk_float32>{at});
}
}  // namespace CharacterParamAccessDetail

void CharacterParamAccess::Init(const CharacterCtrl* character) {
    // The manager may be null here; the getters that use it test for that, so Init itself cannot
    // fail.
    m_params = CharacterParamAccessDetail::Manager();
    m_character = character;
}

zk_int32 CharacterParamAccess::GetDeadTypeId(zk_int32 selector, zk_int32 value) const {
    if (m_character == nullptr) return 0;
    zk_int32 id = 0;
    const void* main = m_character->GetMainRow();
    // An active mode overrides both the parameter row and the selector.
    if (m_character->IsModeActive()) {
        id = GetChrDeathServices().GetModeDeadTypeId(m_character);
    } else if (main != nullptr && (selector == 1 || selector == 2)) {
        // Selector 1 reads byte 64 and selector 2 byte 68. The range test above keeps the index
        // within the two offsets.
        id = CharacterParamAccessDetail::I32(main, kDeadTypeIdAt[selector - 1]);
    }
    // The rule is applied on every path, also to an id of 0 and to one that came from the mode.
    return ApplyGroupedDeadTypeRule(id, value);
}

const void* CharacterParamAccess::GetDeadTypeRow(zk_int32 selector, zk_int32 value) const {
    // The id may be 0 when nothing was found; the look-up is still made with it.
    return m_params != nullptr ? m_params->GetDeadTypeParam(GetDeadTypeId(selector, value)) : nullptr;
}

const void* CharacterParamAccess::GetNpcStatusRow() const {
    if (m_params == nullptr || m_character == nullptr || m_character->GetParamId() <= 0) return nullptr;
    return m_params->GetNpcPlayerStatusParam(m_character->GetParamId());
}

const void* CharacterParamAccess::GetMaterialRow() const {
    if (m_params == nullptr || m_character == nullptr) return nullptr;
    return m_params->GetMaterialParam(GetStateMaterialId(m_character, 0));
}

bool TestRowFlagOrEquipByte(const CharacterCtrl* character) {
    if (character == nullptr) return false;
    // The character's parameter row is a ChrParam or EnemyParam row, whose tables guarantee the
    // byte (their rows are at least 868 bytes).
    const void* main = character->GetMainRow();
    // The row's byte decides first; the equipment is consulted only when that byte is 0 or there
    // is no row.
    if (main != nullptr && static_cast<const zk_uint8*>(main)[kRowFlagByteAt] != 0) return true;
    const EquipData* equipment = ChrAsm::GetEquipDataOf(character);
    return equipment != nullptr && equipment->recordByte37 > 0;
}

const void* FindDeadTypeParam(zk_int32 id) {
    const CharacterManager* params = CharacterParamAccessDetail::Manager();
    return params != nullptr ? params->GetDeadTypeParam(id) : nullptr;
}

bool IsDeadTypeRowNonNegative(const void* row) {
    // A missing row counts as non-negative, so callers can pass the result of FindDeadTypeParam
    // straight in.
    return row == nullptr || CharacterParamAccessDetail::F32(row, 0) >= 0.0f;
}

const void* FindChrNetworkPhantomParam(zk_int32 id) {
    const CharacterManager* params = CharacterParamAccessDetail::Manager();
    return params != nullptr ? params->GetChrNetworkPhantomParam(id) : nullptr;
}

const void* GetPhantomParamRow(const CharacterCtrl* character) {
    return character != nullptr ? FindChrNetworkPhantomParam(character->GetMode()) : nullptr;
}

bool PhantomType::HasFlag61(zk_int32 type) {
    // The mode table is asked first: a type it doesn't know answers false even if a phantom row
    // with that id exists.
    if (GetChrStandInTables().FindModeRow(type) == nullptr) return false;
    const CharacterManager* params = CharacterParamAccessDetail::Manager();
    if (params == nullptr) return false;
    const void* row = params->GetChrNetworkPhantomParam(type);
    const ParamTable table = params->GetParamTable(ChrParamSlot::ChrNetworkPhantomParam);
    // Byte 61 is readable only if at least 62 bytes remain from the row's start, hence the test
    // includes equality.
    if (row == nullptr || table.BytesFrom(row) <= kFlag61At) return false;
    return static_cast<const zk_uint8*>(row)[kFlag61At] != 0;
}

bool HasPhantomFlag61(const CharacterCtrl* character) {
    return character != nullptr && PhantomType::HasFlag61(character->GetMode());
}

bool ModeHasPhantomFlag61(zk_uint8 mode) {
    return PhantomType::HasFlag61(mode);
}

zk_float32 GetPhantomParamRate(zk_int32 mode, zk_int32 field) {
    // The range is tested before the offset is formed, since a negative field would turn into a
    // huge unsigned one. Field 17, the last, is read at byte 68.
    if (field < 0 || field >= kPhantomRateFieldCount) return 0.0f;
    const CharacterManager* params = CharacterParamAccessDetail::Manager();
    const void* row = params != nullptr ? params->GetChrNetworkPhantomVyreRateParam(mode) : nullptr;
    return row != nullptr ? CharacterParamAccessDetail::F32(row, 4u * static_cast<zk_uint32>(field)) : 0.0f;
}

zk_int32 GetFootEffectSfx(zk_int32 id, zk_int32 field) {
    // Fields count from 1 here, unlike in GetPhantomParamRate: field 1 is read at byte 0 and field
    // 32 at byte 124.
    if (field < 1 || field > kFootEffectFieldCount) return 0;
    const CharacterManager* params = CharacterParamAccessDetail::Manager();
    const void* row = params != nullptr ? params->GetFootEffectSfxParam(id) : nullptr;
    return row != nullptr ? CharacterParamAccessDetail::I32(row, 4u * static_cast<zk_uint32>(field - 1)) : 0;
}

zk_int32 SpellRowValueA(const void* row) {
    // Byte 256 belongs to the large table, 12 to the small one; value B lies 4 bytes after A in
    // both.
    return CharacterParamAccessDetail::SpellValue(row, 256, 12);
}

zk_int32 SpellRowValueB(const void* row) {
    return CharacterParamAccessDetail::SpellValue(row, 260, 16);
}

void CopyCycleTable(const void* row, zk_int32 (&out)[kCycleCount]) {
    // The main row's table guarantees the ints (its rows are at least 868 bytes, the last int ends
    // at 348).
    for (zk_int32 i = 0; i < kCycleCount; ++i) {
        // The first int stands apart from the rest: i = 0 reads index 10 (byte 40), i = 1 index 80
        // (byte 320) and i = 7 index 86 (byte 344).
        const zk_uint32 index = i == 0 ? 10u : 79u + static_cast<zk_uint32>(i);
        out[i] = row != nullptr ? CharacterParamAccessDetail::I32(row, 4u * index) : 0;
    }
}
