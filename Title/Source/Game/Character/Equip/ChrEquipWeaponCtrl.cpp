/*
 * Turns the reported weapon index into effects, a sound and part masks. Update compares the index
 * with the one last shown; on a change it clears the old effects, reads the new weapon's effect
 * row through the character's parameter row, and creates effects from its definitions. Each
 * created effect occupies a slot in the character's slot controller and a record in m_effects, and
 * the two must be added and removed together, since the records are how this class finds its slots
 * again. Later updates test the records' end conditions and move the sound. Missing rows, managers
 * or controllers lead to empty results instead of errors.
 */
#include "Title/Source/Game/Character/Equip/ChrEquipWeaponCtrl.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/DemoCharacterCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace ChrEquipWeaponCtrlDetail {
const CharacterManager* Characters() {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

// The model number of the character's resources (0 without them).
zk_int32 ModelNumber(const CharacterCtrlBase* character) {
    const CharacterResourceEntry* entry = nullptr;
    if (const auto* inGame = dynamic_cast<const CharacterCtrl*>(character))
        entry = inGame->GetResourceEntry();
    else if (const auto* demo = dynamic_cast<const DemoCharacterCtrl*>(character))
        entry = demo->GetResourceEntry();
    return entry != nullptr ? entry->modelId : 0;
}

Vector4 PositionOf(const CharacterCtrlBase* character) {
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    character->GetPosition(&position);
    return position;
}

// Bit b of a 64-bit mask; 0 for a bit number outside 0..63.
zk_uint64 Bit(zk_int32 b) {
    return b >= 0 && b < 64 ? zk_uint64{1} << b : 0;
}
}  // namespace ChrEquipWeaponCtrlDetail

// ClearEffects reaches the slots through m_character, so a stored character must still be alive
// when this runs.
ChrEquipWeaponCtrl::~ChrEquipWeaponCtrl() {
    ClearEffects();
    if (m_sound.IsPlaying()) m_sound.Stop();
}

bool ChrEquipWeaponCtrl::Initialize(CharacterCtrlBase* character) {
    m_character = character;
    ApplyBasePartMask();
    ClearEffects();
    return true;
}

void ChrEquipWeaponCtrl::Finalize() {
    ClearEffects();
    if (m_sound.IsPlaying()) m_sound.Stop();
}

// The row the character itself holds wins; the manager's table is asked by parameter id only when
// there is none.
const void* ChrEquipWeaponCtrl::MainRow() const {
    if (m_character == nullptr) return nullptr;
    if (const void* main = m_character->GetMainRow()) return main;
    const CharacterManager* characters = ChrEquipWeaponCtrlDetail::Characters();
    return characters != nullptr ? characters->GetChrParam(m_character->GetParamId()) : nullptr;
}

zk_int32 ChrEquipWeaponCtrl::GetWeaponIndex() const {
    const void* main = MainRow();
    return main != nullptr ? ReadRow(main, ChrParamRow::kWeaponIndex) : -1;
}

SfxSlotCtrl* ChrEquipWeaponCtrl::Slots() const {
    return m_character != nullptr ? m_character->GetSfxSlotCtrl() : nullptr;
}

// Two lookups: the character's row gives an effect row id for the index, and the manager gives the
// row for that id. Callers may read any field the controller uses from a non-null result, because
// the length was checked here.
const zk_uint8* ChrEquipWeaponCtrl::GetWeaponEffectParam(zk_int32 index) const {
    if (index < 0 || index >= kWeaponCount) return nullptr;
    const void* main = MainRow();
    const CharacterManager* characters = ChrEquipWeaponCtrlDetail::Characters();
    if (main == nullptr || characters == nullptr) return nullptr;
    const zk_int32 id = ReadRow(main, ChrParamRow::kEquipWeaponIds.At(static_cast<zk_uint32>(index)));
    if (id <= 0 || id > kLastEffectRowId) return nullptr;
    zk_size_t bytes = 0;
    const void* row = characters->GetChrEquipWeaponParam(id, &bytes);
    // The tables check their rows only for the enemy's fields: a shorter row counts as missing.
    return row != nullptr && bytes >= kEffectRowBytes ? static_cast<const zk_uint8*>(row) : nullptr;
}

zk_uint64 ChrEquipWeaponCtrl::BaseMask() const {
    const void* main = MainRow();
    if (main == nullptr) return 0;
    zk_uint64 mask = 0;
    for (zk_uint32 i = 0; i < ChrParamRow::kBasePartMaskBitCount; ++i) {
        const zk_int8 b = ReadRow(main, ChrParamRow::kBasePartMaskBits.At(i));
        // A stored 0 adds nothing, so the base mask can never contain bit 0; negative values are
        // skipped too.
        if (b > 0) mask |= ChrEquipWeaponCtrlDetail::Bit(b);
    }
    return mask;
}

void ChrEquipWeaponCtrl::WriteMask(zk_int32 entry, zk_uint64 mask) const {
    ChrCullingGroupCtrl* groups = m_character != nullptr ? m_character->GetCullingGroupCtrl() : nullptr;
    if (groups == nullptr) return;
    groups->SetMask(entry, mask);
    groups->SetMode(entry, entry == kCullingMaskEntry ? ChrCullingGroupCtrl::kModeRemove : ChrCullingGroupCtrl::kModeAdd);
}

void ChrEquipWeaponCtrl::ApplyBasePartMask() {
    WriteMask(kBaseMaskEntry, BaseMask());
}

// An index without a row still writes an empty mask, which takes the previous weapon's groups out
// of the entry.
void ChrEquipWeaponCtrl::ApplyWeaponPartMask(zk_int32 index) {
    zk_uint64 mask = 0;
    if (const zk_uint8* row = GetWeaponEffectParam(index)) {
        for (zk_uint32 i = 0; i < 2; ++i)
            mask |= ChrEquipWeaponCtrlDetail::Bit(ReadRow(row, ChrEquipWeaponParamRow::kPartMaskBits.At(i)));
    }
    WriteMask(kWeaponMaskEntry, mask);
}

void ChrEquipWeaponCtrl::ApplyCullingMask(zk_int32 entry) {
    if (entry < 0) return;
    ApplyBasePartMask();
    zk_uint64 mask = 0;
    const CharacterManager* characters = ChrEquipWeaponCtrlDetail::Characters();
    const void* row = characters != nullptr && m_character != nullptr
                          ? characters->GetEnemyCullingParam(ChrEquipWeaponCtrlDetail::ModelNumber(m_character))
                          : nullptr;
    if (row != nullptr && entry < kCullingEntryCount) {
        const zk_size_t bytes = characters->GetParamTable(ChrParamSlot::EnemyCullingParam).BytesFrom(row);
        // Each entry is eight bytes, each byte a bit number: entry 3 covers bytes 24 to 31, and a
        // row of 28 bytes supplies only 24 to 27.
        const zk_size_t at = static_cast<zk_size_t>(entry) * 8;
        // Only the bytes the row owns are read: a short row gives the bits it holds.
        const auto* bytesOf = static_cast<const zk_uint8*>(row);
        // A zero byte marks an unused place, so bit 0 cannot be named by a row. The mask is
        // written even when it stays empty, replacing that of an earlier entry.
        for (zk_size_t i = at; i < at + 8 && i < bytes; ++i)
            if (bytesOf[i] != 0) mask |= ChrEquipWeaponCtrlDetail::Bit(bytesOf[i]);
    }
    WriteMask(kCullingMaskEntry, mask);
}

void ChrEquipWeaponCtrl::SetDrawGroups(zk_uint32 low, zk_uint32 high) {
    // The high word is widened before the shift so its bits survive: low 1 and high 2 give
    // 0x200000001.
    WriteMask(kDrawGroupEntry, static_cast<zk_uint64>(high) << 32 | low);
}

// Reads without any length check: row must come from GetWeaponEffectParam and k must be 0 to 3.
ChrEquipWeaponCtrl::Definition ChrEquipWeaponCtrl::ReadDefinition(const zk_uint8* row, zk_int32 k) {
    using namespace ChrEquipWeaponParamRow;
    const zk_uint32 i = static_cast<zk_uint32>(k);
    Definition d;
    d.effectId = ReadRow(row, kEffectIds.At(i));
    d.kind = ReadRow(row, kCreationKinds.At(i));
    d.first = ReadRow(row, kFirstDummyPolys.At(i));
    d.last = ReadRow(row, kLastDummyPolys.At(i));
    d.stride = ReadRow(row, kStrides.At(i));
    d.manual = ReadRow(row, kManualFlags.At(i));
    d.endCondition = ReadRow(row, kEndConditions.At(i));
    return d;
}

// Walks the dummy polygons from first to last in either direction, creating one effect for each
// that the stride keeps. First 10, last 16 and stride 3 give 10, 13 and 16; first 5, last 3 and
// stride 0 give 5, 4 and 3. It stops early once the slot ids or the records run out, keeping what
// it has already created.
void ChrEquipWeaponCtrl::CreateDefinition(const Definition& d, zk_int32 index) {
    SfxSlotCtrl* slots = Slots();
    if (slots == nullptr || d.effectId < 1) return;
    const zk_int32 first = d.first;
    const zk_int32 last = d.last;
    const zk_int32 step = first < last ? 1 : (first > last ? -1 : 0);
    // A last of 0 means a single polygon, the first one, rather than a run down to 0.
    const zk_int32 count = last == 0 ? 1 : (last > first ? last - first : first - last) + 1;
    const bool single = d.kind == 1;
    CharacterCtrl* inGame = dynamic_cast<CharacterCtrl*>(m_character);
    for (zk_int32 t = 0; t < count; ++t) {
        if (d.stride != 0 && t % d.stride != 0) continue;
        const zk_int32 dummyPoly = single ? first + t * step : (first + t * step) % 256;
        // Skipped polygons still count in t, so hiding one does not shift the thresholds of the
        // others. Characters that are not a CharacterCtrl skip none.
        if (!single && inGame != nullptr && ChrAsm::IsDummyPolyPartHidden(inGame, dummyPoly)) continue;
        const zk_int32 slotId = single ? FindFreeSlotId(kSingleSlotFirst, kSingleSlotLast)
                                       : FindFreeSlotId(kMultiSlotFirst, kMultiSlotLast);
        if (slotId == kNoFreeSlot) return;
        // The single slots are world slot numbers: their effect is placed by the dummy polygon
        // with an identity local matrix and has no end time of its own.
        if (single)
            slots->CreateWorldSlotSfx(slotId, d.effectId, dummyPoly, Matrix44::Identity(), -1.0f, false, 0.0f);
        else
            slots->CreateSlotSfxAtDummyPolys(slotId, d.effectId, dummyPoly, false, 0.0f, 0);
        // Both slot ranges together hold 20 ids but there are only 10 records. An effect without a
        // record could not be found for removal later, so its slot is freed at once.
        if (m_effectCount >= kMaxEffects) {
            slots->DeleteSlotSfx(slotId);
            return;
        }
        zk_float32 threshold = 0.0f;
        if (d.endCondition == 2) {
            // Spreads the ends over the run: with four polygons and stride 0 or 1 the thresholds
            // are 0, 0.25, 0.5 and 0.75, so at a ratio of 0.4 the last two go. The first, at 0,
            // stays at a ratio of 0.
            threshold = static_cast<zk_float32>(t) / static_cast<zk_float32>(count);
            threshold = threshold < 0.0f ? 0.0f : (threshold > 1.0f ? 1.0f : threshold);
        }
        m_effects[m_effectCount++] = {d.effectId, static_cast<zk_uint16>(slotId), static_cast<zk_uint8>(index),
                                      d.endCondition, threshold};
    }
}

zk_int32 ChrEquipWeaponCtrl::FindFreeSlotId(zk_int32 first, zk_int32 last) const {
    const SfxSlotCtrl* slots = Slots();
    if (slots == nullptr) return kNoFreeSlot;
    // A slot counts as free when its handle id is -1, whoever filled it. The failure value -16384
    // lies outside both slot ranges, so it cannot be mistaken for an id.
    for (zk_int32 id = first; id <= last; ++id)
        if (slots->GetHandleId(id) == -1) return id;
    return kNoFreeSlot;
}

// Moves the last record into the gap, so order is not kept and a loop that removes at i must look
// at i again before advancing. The slot id is stored unsigned: -16300 is kept as 49236, and the
// cast to 16 signed bits restores it.
void ChrEquipWeaponCtrl::RemoveEffect(zk_int32 i) {
    if (SfxSlotCtrl* slots = Slots()) slots->DeleteSlotSfx(static_cast<zk_int16>(m_effects[i].slotId));
    m_effects[i] = m_effects[--m_effectCount];
}

void ChrEquipWeaponCtrl::ClearEffects() {
    if (SfxSlotCtrl* slots = Slots())
        for (zk_int32 i = 0; i < m_effectCount; ++i) slots->DeleteSlotSfx(static_cast<zk_int16>(m_effects[i].slotId));
    m_effectCount = 0;
}

void ChrEquipWeaponCtrl::StopEffectGroup(zk_int32 definition) {
    for (zk_int32 i = 0; i < m_effectCount;) {
        if (m_effects[i].definitionIndex == definition)
            RemoveEffect(i);
        else
            ++i;
    }
}

// Stopping first keeps a repeated start from doubling the effects. With no weapon shown there is
// no row, so the call only stops.
void ChrEquipWeaponCtrl::StartEffectGroup(zk_int32 definition) {
    StopEffectGroup(definition);
    if (definition < 0 || definition >= kDefinitionCount) return;
    if (const zk_uint8* row = GetWeaponEffectParam(m_shownIndex))
        CreateDefinition(ReadDefinition(row, definition), definition);
}

void ChrEquipWeaponCtrl::RestartSound(zk_int32 index) {
    Sound::SoundPlayback* sounds = Sound::GetSoundPlayback();
    if (sounds == nullptr) return;
    if (m_sound.IsPlaying()) m_sound.Stop();
    m_sound = Sound::SoundObject();
    if (index < 0 || index >= kWeaponCount || m_character == nullptr) return;
    AppSoundID id;
    zk_uint8 valid = 0;
    // The resident sound number is one-based: weapon index 0 asks for 1 and index 5 for 6. Nothing
    // plays unless the id is reported valid.
    id.SetResidentId(valid, ChrEquipWeaponCtrlDetail::ModelNumber(m_character), index + 1);
    if (valid != 0) m_sound = sounds->PlaySoundAt(id, ChrEquipWeaponCtrlDetail::PositionOf(m_character), kSoundGroup);
}

void ChrEquipWeaponCtrl::Update(zk_float32 frameTime) {
    (void)frameTime;
    const zk_int32 index = GetWeaponIndex();
    // The shown index starts at -1, so the first update that reports 0 to 5 counts as a change.
    // Old effects are cleared before new ones are created, which frees their slots and records for
    // the new weapon.
    if (index != m_shownIndex) {
        ClearEffects();
        if (const zk_uint8* row = GetWeaponEffectParam(index)) {
            for (zk_int32 k = 0; k < kDefinitionCount; ++k) {
                // Disabled bits and the manual flag hold back only this automatic start;
                // StartEffectGroup checks neither.
                if ((m_disabledDefinitions & (1u << k)) != 0) continue;
                const Definition d = ReadDefinition(row, k);
                if (d.manual == 0) CreateDefinition(d, k);
            }
        }
        RestartSound(index);
        ApplyWeaponPartMask(index);
        m_shownIndex = index;
    }
    if (Slots() != nullptr && m_character != nullptr) {
        // Without a maximum there is no ratio: effects that end by it stay.
        const zk_int32 limit = m_character->GetVitalLimit();
        const bool hasRatio = limit > 0;
        const zk_float32 ratio =
            hasRatio ? static_cast<zk_float32>(m_character->GetVitalValue()) / static_cast<zk_float32>(limit) : 0.0f;
        for (zk_int32 i = 0; i < m_effectCount;) {
            const WeaponEffectRecord& record = m_effects[i];
            // The comparison is strict: an effect whose threshold equals the ratio stays. The
            // result is taken before RemoveEffect, which overwrites the record that the reference
            // points to.
            const bool ended = (record.endCondition == 1 && !m_character->IsVitalAboveZero()) ||
                               (record.endCondition == 2 && hasRatio && ratio < record.threshold);
            if (ended)
                RemoveEffect(i);
            else
                ++i;
        }
    }
    // Runs after any restart above, so a sound started in this update is positioned in the same
    // call.
    if (m_character != nullptr && m_sound.IsPlaying()) m_sound.SetPosition(ChrEquipWeaponCtrlDetail::PositionOf(m_character));
}
